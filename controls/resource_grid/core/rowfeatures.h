#pragma once
// The marks of one row of the resource grid: a market price that differs from the price it is
// compared with, a settlement price, a mix and whether the work holds a composition of its own
// for it, a resource the work defined, and calculation items. They change no value.
#include "loadnotes.h"
#include "loadsupport.h"

#include "dao/database.h"

#include <QSet>
#include <QString>
#include <optional>

namespace qv::mate {

class MateSheet;

// What the marks read of the work database: the mixes with a composition of the work (MS) and
// the resources with calculation items (Items of section "C" followed by the MateID). Each is
// read once, for the whole work, when first needed.
class FeatureIndex
{
public:
    // appPath: where the edit icon "System/Ico/Edit/Edit.ico" lies. The work database is opened
    // when first needed, or is the one given.
    FeatureIndex(const QString &workDBFullName, short workID, const QString &appPath);
    FeatureIndex(const dao::Database &work, short workID, const QString &appPath);

    // Errors (both): dao::DaoError when the work database cannot be read.
    bool hasOwnComposition(qint32 mateID, const QString &mateKey);
    bool hasCalcItems(qint32 mateID);
    // Reads again whether the resource has a composition and calculation items, after they
    // changed; what is not read yet stays unread. Errors: dao::DaoError.
    void reread(qint32 mateID, const QString &mateKey);
    QString workDBFullName() const { return m_workDB; }
    QString editIconFile() const { return m_icon; }
    bool editIconPresent();

private:
    const dao::Database &work();

    QString m_workDB;
    short m_workID;
    QString m_icon;
    std::optional<bool> m_iconPresent;
    std::optional<dao::Database> m_db;
    std::optional<QSet<ResourceKey>> m_compositions;
    std::optional<QSet<qint32>> m_calcItems;
};

// Writes the marks of row p_Row into the sheet's look of the row. A mix with a composition of
// its own gets the edit icon when its file is there; otherwise it keeps the mix picture and the
// notes say the icon is missing. The market price is compared with the price column left of it,
// or with the quota price when it is the first price column.
// Errors: std::out_of_range for a row outside the sheet; dao::DaoError of the work database.
void SetRowFeatures(MateSheet &sheet, int p_Row, FeatureIndex &index, LoadNotes &notes);

} // namespace qv::mate
