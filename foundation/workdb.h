#pragma once
// Readers of the work database's structure: the price columns of a work's quota library
// (DEIndex), the work's libraries, the project kind, the work-level flags of a resource, the bill
// item above an item, the per-work KeyInfo settings, and the invalidation of Items.AnalyzState.
// Every function takes the work database open and leaves it open; none shows a message.
#include "dao/database.h"
#include "dao/recordset.h"

#include <QString>
#include <QVariantList>

namespace qv {

// A statement with its bound values, for a caller that opens it itself.
struct SqlQuery
{
    QString sql;
    QVariantList params;
};

// The DEIndex row of one quota library in a work. A work without such a row has no price
// columns: the count reads 0 and the lists "" (a Null column reads the same).
// Errors: DaoError of the database layer (no DEIndex table, unreadable file).
short GetWithPriceCount(const dao::Database &p_DB, const QString &p_DEKey, short p_WorkID);
QString GetWithPriceTitle(const dao::Database &p_DB, const QString &p_DEKey, short p_WorkID);
QString GetWithPriceName(const dao::Database &p_DB, const QString &p_DEKey, short p_WorkID);
QString GetWithPriceKey(const dao::Database &p_DB, const QString &p_DEKey, short p_WorkID);

// The name of the price file bound to the work's quota-price ("DE") or market-price ("SC")
// column: the WithPriceName entry at the first position whose WithPriceKey entry equals the key
// exactly (letter case counts); "" when no column has that key. Errors: as GetWithPriceCount.
QString GetPriceFileName_DE(const dao::Database &p_DB, short p_WorkID, const QString &p_DEKey);
QString GetPriceFileName_SC(const dao::Database &p_DB, short p_WorkID, const QString &p_DEKey);
// The same for the regional-price ("DQ") column.
QString GetPriceFileName_DQ(const dao::Database &p_DB, short p_WorkID, const QString &p_DEKey);

// WithDEKey of the work's WorkStruct row; "" when the work has no row. Errors: DaoError.
QString GetWithDEKey(const dao::Database &p_DB, short p_WorkID);
// The MateKey of the material library that the work's quota library names (GetDEMateKey in the
// quota-library folder, which ends with a separator). Errors: DaoError naming the work when it
// has no WorkStruct row or an empty WithDEKey (no library matches an empty key); as GetDEMateKey
// when no quota library of the folder carries the work's DEKey.
QString GetWorkMateKey(const dao::Database &p_DB, short p_WorkID, const QString &p_DEPath);
// KeyInfo "EditKind"; "" when missing. Errors: DaoError (no KeyInfo table).
QString GetEditKind(const dao::Database &p_DB);

// 1 when the resource's work-level analysis row (NodeID 0) is a main material (IsZ = 1) or
// provisional (ZG = 1), else 0; per-item rows never count. Errors: DaoError.
short GetMateIsZ(const dao::Database &p_DB, short p_WorkID, qint32 p_MateID, const QString &p_MateKey,
                 const QString &p_DEKey);
short GetMateZG(const dao::Database &p_DB, short p_WorkID, qint32 p_MateID, const QString &p_MateKey,
                const QString &p_DEKey);

// ID of the nearest proper ancestor of the Items row the recordset stands on whose ProjectKind is
// "DataBook"; 0 when none is (a Null ParentID counts as the top). Errors: DaoError naming the row
// where the ParentID chain runs in a circle; DaoError when the recordset has no current row.
qint32 GetDataBookID(const dao::Database &p_DB, const dao::Recordset &p_Item);

// The query of the one Mate_Analyz row of a node and resource, all columns. Never fails.
SqlQuery GetSQL_MateAnalyz(short p_WorkID, qint32 p_NodeID, qint32 p_MateID, const QString &p_MateKey,
                           const QString &p_DEKey);

// Marks stale every item of the work whose analysis lists the resource: ClearAnalyzState_First
// sets the first character of a non-empty AnalyzState to "0" and leaves empty (and Null) states;
// ClearAnalyzState empties them all. Errors: DaoError (write errors).
void ClearAnalyzState_First(const dao::Database &p_DB, short p_WorkID, qint32 p_MateID,
                            const QString &p_MateKey, const QString &p_DEKey);
void ClearAnalyzState(const dao::Database &p_DB, short p_WorkID, qint32 p_MateID, const QString &p_MateKey,
                      const QString &p_DEKey);

// Per-work KeyInfo settings (the code followed by the WorkID). Errors: DaoError (no KeyInfo).
// The code of a per-work setting: "计税方式" and 3 give "计税方式3".
QString WorkKeyCode(const QString &p_Code, short p_WorkID);
// "计税方式": the tax method; "" when unset.
QString GetTaxMethod(const dao::Database &p_DB, short p_WorkID);
// True under "一般增值税" (general VAT), where the price without VAT is the price used in calculation.
bool IsGeneralVAT(const dao::Database &p_DB, short p_WorkID);
// "税率标准": the VAT-rate standard; "" when unset.
QString GetRateStandard(const dao::Database &p_DB, short p_WorkID);
// Default VAT rate of a resource in percent: 16 under the standard "2018", else 17.
double GetDefaultVATRate(const dao::Database &p_DB, short p_WorkID);
// "除税位数": decimals of a price without VAT; 2 when missing or not above 0.
int GetNoSJDigits(const dao::Database &p_DB, short p_WorkID);
// "计税位数": the decimals the grid uses when it splits a price entered with VAT, as stored (whole
// number of the leading number; 0 when unset, which GetNoSJPrice turns into 2).
int GetSJDigits(const dao::Database &p_DB, short p_WorkID);

} // namespace qv
