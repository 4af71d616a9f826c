#pragma once
// The descriptive record of one resource, read from its material library's Mate table or, for a
// resource defined in the work (MateID below 0), from the work database's own Mate table.
// It only reads; prices and flags of the resource are read elsewhere.
#include "dao/database.h"

#include <QString>

namespace qv {

struct MateRec
{
    qint32 ID = 0;      // the MateID as given; 0 when the record was not found
    QString Code;
    QString Name;
    QString Unit;
    QString Kind;       // "R", "C", "J", "ZC", "SB", "CC"
    QString Class;
    double Number = 0;  // the number the caller handed in, unchanged
    QString MateKey;    // the MateKey given
    qint32 OCode = 0;   // display order in the library; 0 when Null
    double Waste = 0;
    short IsZ = 0;
};

// The record of MateID: the library's Mate row with that ID for 0 and above, the work database's
// row with the absolute value below 0. A missing row gives the empty record (ID 0, texts "",
// numbers 0, MateKey and Number included). Both databases stay open; nothing is written.
// Errors: DaoError of the database layer; DaoError naming the row when its OCode is not a number.
MateRec ReadMate(const dao::Database &p_WorkDB, const dao::Database &p_MateDB, qint32 p_MateID,
                 const QString &p_MateKey, double p_Number);

} // namespace qv
