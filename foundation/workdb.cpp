/*
 * Answers questions about one work from an open work database and marks the analysis state of its
 * items stale. The price columns come from the work's DEIndex row, the resource flags from
 * Mate_Analyz, and the per-work settings from KeyInfo under a code that WorkKeyCode builds. Stored
 * numbers are taken as text and pass through Val and WholeNumber, so an odd or oversized value
 * ends as a number in range instead of overflowing. Nothing is kept between calls: a reader sees
 * the database as it stands when called, and GetSQL_MateAnalyz only builds a statement for its
 * caller to open.
 */
#include "foundation/workdb.h"

#include "dao/daoerror.h"
#include "dao/text.h"
#include "foundation/keyinfo.h"
#include "foundation/library.h"
#include "foundation/numbers.h"
#include "foundation/text.h"
#include "foundation/wholenumber.h"

#include <QSet>

#include <algorithm>

namespace qv {

namespace {

// The named column of the work's DEIndex row; Null when the work has no row for the library.
QVariant deIndexColumn(const dao::Database &db, const QString &deKey, short workID, const QString &column)
{
    // Only the first matching row is read, so the callers rely on DEKey and WorkID together naming
    // one row.
    const dao::Recordset rs = db.openRecordset(
        QStringLiteral("SELECT * FROM DEIndex WHERE DEKey=? AND WorkID=?"), {deKey, workID});
    return rs.eof() ? QVariant() : rs.value(column);
}

// Looks the key up in one "|" list and takes the name at the same position of another. With count
// 2, keys "DE|SC" and names "a|b", the key "SC" matches at position 2 and gives "b". The two lists
// must therefore keep the same order.
QString priceFileName(const dao::Database &db, short workID, const QString &deKey, const QString &priceKey)
{
    const dao::Recordset rs = db.openRecordset(
        QStringLiteral("SELECT WithPriceCount, WithPriceName, WithPriceKey FROM DEIndex WHERE DEKey=? AND WorkID=?"),
        {deKey, workID});
    if (rs.eof())
        return {};
    // The stored count, not the length of the lists, ends the search: a key standing beyond it is
    // not found. Held in an int, so the loop counter can pass the largest short without wrapping.
    const int count = WholeNumber<short>(Val(dao::text(rs.value(0))));
    const QString names = dao::text(rs.value(1));
    const QString keys = dao::text(rs.value(2));
    for (int i = 1; i <= count; ++i) {
        if (GetStrItem(keys, QLatin1Char('|'), i) == priceKey)
            return GetStrItem(names, QLatin1Char('|'), i);
    }
    return {};
}

// The filter does the work: the flag and NodeID 0 are both conditions of the query, so a row
// coming back at all means 1. The column name goes in through arg because SQL can bind values but
// not names.
short workLevelFlag(const dao::Database &db, short workID, qint32 mateID, const QString &mateKey,
                    const QString &deKey, const QString &flag)
{
    // The flag column is one of two fixed names, never outside text.
    const dao::Recordset rs = db.openRecordset(
        QStringLiteral("SELECT NodeID FROM Mate_Analyz WHERE WorkID=? AND MateID=? AND MateKey=? AND DEKey=? AND %1=1 "
                       "AND NodeID=0")
            .arg(flag),
        {workID, mateID, mateKey, deKey});
    return rs.eof() ? 0 : 1;
}

// The items of the work whose analysis lists the resource. "+WorkID" keeps the engine from
// scanning the whole work by its WorkID index: the few nodes of the resource are found by ID.
const QString kUsedByResource = QStringLiteral(
    "+WorkID=? AND ID IN (SELECT NodeID FROM Mate_Analyz WHERE MateID=? AND MateKey=? AND DEKey=?)");

// Reads an ID column of Items. Null gives 0, and a number beyond 32 bits gives the nearest bound
// rather than a wrapped ID that could hit another row.
qint32 toID(const QVariant &value)
{
    return WholeNumber<qint32>(Val(dao::text(value)));
}

// Caps the digits from above only: "20" gives 15, while a negative number comes through as it is,
// so a caller that needs a positive count tests for it, as GetNoSJDigits does.
int DigitsFromText(const QString &text)
{
    // More decimals than a double holds change nothing; the bound keeps any stored text harmless.
    return std::min(WholeNumber<int>(Val(text)), 15);
}

} // namespace

// A stored count above the range of short reads as 32767, for example 40000.
short GetWithPriceCount(const dao::Database &p_DB, const QString &p_DEKey, short p_WorkID)
{
    return WholeNumber<short>(Val(dao::text(deIndexColumn(p_DB, p_DEKey, p_WorkID, QStringLiteral("WithPriceCount")))));
}

QString GetWithPriceTitle(const dao::Database &p_DB, const QString &p_DEKey, short p_WorkID)
{
    return dao::text(deIndexColumn(p_DB, p_DEKey, p_WorkID, QStringLiteral("WithPriceTitle")));
}

QString GetWithPriceName(const dao::Database &p_DB, const QString &p_DEKey, short p_WorkID)
{
    return dao::text(deIndexColumn(p_DB, p_DEKey, p_WorkID, QStringLiteral("WithPriceName")));
}

QString GetWithPriceKey(const dao::Database &p_DB, const QString &p_DEKey, short p_WorkID)
{
    return dao::text(deIndexColumn(p_DB, p_DEKey, p_WorkID, QStringLiteral("WithPriceKey")));
}

QString GetPriceFileName_DE(const dao::Database &p_DB, short p_WorkID, const QString &p_DEKey)
{
    return priceFileName(p_DB, p_WorkID, p_DEKey, QStringLiteral("DE"));
}

QString GetPriceFileName_SC(const dao::Database &p_DB, short p_WorkID, const QString &p_DEKey)
{
    return priceFileName(p_DB, p_WorkID, p_DEKey, QStringLiteral("SC"));
}

QString GetPriceFileName_DQ(const dao::Database &p_DB, short p_WorkID, const QString &p_DEKey)
{
    return priceFileName(p_DB, p_WorkID, p_DEKey, QStringLiteral("DQ"));
}

QString GetWithDEKey(const dao::Database &p_DB, short p_WorkID)
{
    const dao::Recordset rs =
        p_DB.openRecordset(QStringLiteral("SELECT WithDEKey FROM WorkStruct WHERE ID=?"), {p_WorkID});
    return rs.eof() ? QString() : dao::text(rs.value(0));
}

QString GetWorkMateKey(const dao::Database &p_DB, short p_WorkID, const QString &p_DEPath)
{
    // The empty key would match any quota library with an empty KeyInfo value: it names none.
    const QString deKey = GetWithDEKey(p_DB, p_WorkID);
    // Tested before the folder is searched, so the error names the work and not some library file.
    if (deKey.isEmpty())
        throw dao::DaoError(p_DB.fileName(), QStringLiteral("WorkStruct work %1").arg(p_WorkID),
                            QStringLiteral("the work names no quota library"));
    return GetDEMateKey(p_DEPath, deKey);
}

QString GetEditKind(const dao::Database &p_DB)
{
    return GetKeyInfo(p_DB, QStringLiteral("EditKind"));
}

short GetMateIsZ(const dao::Database &p_DB, short p_WorkID, qint32 p_MateID, const QString &p_MateKey,
                 const QString &p_DEKey)
{
    return workLevelFlag(p_DB, p_WorkID, p_MateID, p_MateKey, p_DEKey, QStringLiteral("IsZ"));
}

short GetMateZG(const dao::Database &p_DB, short p_WorkID, qint32 p_MateID, const QString &p_MateKey,
                const QString &p_DEKey)
{
    return workLevelFlag(p_DB, p_WorkID, p_MateID, p_MateKey, p_DEKey, QStringLiteral("ZG"));
}

// Climbs one row per query from the item's ParentID, noting each ID it passes. An item 9 under row
// 5 under row 2, where only row 2 is a "DataBook", visits 5, then 2, and returns 2. The item's own
// kind is not looked at.
qint32 GetDataBookID(const dao::Database &p_DB, const dao::Recordset &p_Item)
{
    // The tree is the host's data: a ParentID chain that comes back to a row it passed must end
    // with an error rather than climb for ever.
    QSet<qint32> passed;
    // The recordset may have been opened without an ID column. A circle is then still noticed,
    // when a row read in the loop comes round again.
    if (p_Item.hasField(QStringLiteral("ID")))
        passed.insert(toID(p_Item.value(QStringLiteral("ID"))));
    qint32 parentID = toID(p_Item.value(QStringLiteral("ParentID")));
    for (;;) {
        const dao::Recordset rs = p_DB.openRecordset(
            QStringLiteral("SELECT ID, ParentID, ProjectKind FROM Items WHERE ID=?"), {parentID});
        // A parent without a row is the top of the tree; a Null ParentID arrives here as 0.
        if (rs.eof())
            return 0;
        const qint32 id = toID(rs.value(0));
        // Comes before the kind test, so an item with a known ID that is itself a "DataBook" is
        // not returned as its own ancestor when the chain leads back to it.
        if (passed.contains(id))
            throw dao::DaoError(p_DB.fileName(), QStringLiteral("Items row ID %1").arg(id),
                                QStringLiteral("its ParentID chain runs in a circle"));
        passed.insert(id);
        if (dao::text(rs.value(2)) == QLatin1String("DataBook"))
            return id;
        parentID = toID(rs.value(1));
    }
}

// The values stand in the order of the question marks; changing one side means changing the other.
// NodeID 0 asks for the work-level row.
SqlQuery GetSQL_MateAnalyz(short p_WorkID, qint32 p_NodeID, qint32 p_MateID, const QString &p_MateKey,
                           const QString &p_DEKey)
{
    return {QStringLiteral("SELECT * FROM Mate_Analyz WHERE WorkID=? AND NodeID=? AND MateID=? AND MateKey=? AND DEKey=?"),
            {p_WorkID, p_NodeID, p_MateID, p_MateKey, p_DEKey}};
}

// Replaces just the first character: "123" becomes "023". Empty and Null states both compare as ''
// and are skipped, so an item without a state does not gain one. The bound values follow the order
// of the marks in kUsedByResource.
void ClearAnalyzState_First(const dao::Database &p_DB, short p_WorkID, qint32 p_MateID,
                            const QString &p_MateKey, const QString &p_DEKey)
{
    // A state already beginning with "0" stays as it is: leaving its row alone writes no page.
    p_DB.execute(QStringLiteral("UPDATE Items SET AnalyzState='0'||substr(AnalyzState,2) "
                                "WHERE ifnull(substr(AnalyzState,1,1),'') NOT IN ('','0') AND ")
                     + kUsedByResource,
                 {p_WorkID, p_MateID, p_MateKey, p_DEKey});
}

void ClearAnalyzState(const dao::Database &p_DB, short p_WorkID, qint32 p_MateID, const QString &p_MateKey,
                      const QString &p_DEKey)
{
    // No test of the old state here: a Null one becomes an empty text, and an already empty one is
    // written again.
    p_DB.execute(QStringLiteral("UPDATE Items SET AnalyzState='' WHERE ") + kUsedByResource,
                 {p_WorkID, p_MateID, p_MateKey, p_DEKey});
}

// Nothing separates code and number, so a code should not end in a digit: "X1" with work 2 and "X"
// with work 12 would share one setting.
QString WorkKeyCode(const QString &p_Code, short p_WorkID)
{
    return p_Code + QString::number(p_WorkID);
}

QString GetTaxMethod(const dao::Database &p_DB, short p_WorkID)
{
    return GetKeyInfo(p_DB, WorkKeyCode(QStringLiteral("计税方式"), p_WorkID));
}

bool IsGeneralVAT(const dao::Database &p_DB, short p_WorkID)
{
    // An unset method is an empty text and so counts as not general VAT.
    return GetTaxMethod(p_DB, p_WorkID) == QStringLiteral("一般增值税");
}

QString GetRateStandard(const dao::Database &p_DB, short p_WorkID)
{
    return GetKeyInfo(p_DB, WorkKeyCode(QStringLiteral("税率标准"), p_WorkID));
}

double GetDefaultVATRate(const dao::Database &p_DB, short p_WorkID)
{
    // Compares the whole text, so an unset standard falls to 17. The result is a percentage, 16
    // and not 0.16.
    return GetRateStandard(p_DB, p_WorkID) == QLatin1String("2018") ? 16 : 17;
}

int GetNoSJDigits(const dao::Database &p_DB, short p_WorkID)
{
    const int digits = DigitsFromText(GetKeyInfo(p_DB, WorkKeyCode(QStringLiteral("除税位数"), p_WorkID)));
    // A stored "0" or a negative number gives 2 just as a missing setting does; "20" gives 15
    // through the cap.
    return digits > 0 ? digits : 2;
}

int GetSJDigits(const dao::Database &p_DB, short p_WorkID)
{
    // Unlike GetNoSJDigits this puts no default in: a stored or missing 0 reaches the caller as 0.
    return DigitsFromText(GetKeyInfo(p_DB, WorkKeyCode(QStringLiteral("计税位数"), p_WorkID)));
}

} // namespace qv
