/*
 * Reads and writes information rows with SQL on databases the caller has already opened. A table
 * name cannot be a bound parameter, so the functions that take one splice in the quoted result of
 * CheckedTable and bind the remaining values. Readers copy a recordset into plain rows or string
 * lists, so nothing they return depends on the recordset. ReplaceWorkRows and StoreRowText open
 * their own transaction and compare the old "M_Coe" text before overwriting it; AddWorkRows opens
 * none and joins its caller's.
 */
#include "infotable.h"

#include "workinfoerror.h"

#include "dao/recordset.h"
#include "dao/text.h"
#include "dao/transaction.h"

#include <QDir>

#include <algorithm>

namespace qv::workinfo {

namespace {

// Code of the row whose text the stored analysis depends on: changing a text already stored there
// clears AnalyzState in Items.
const QString kCoeCode = QStringLiteral("M_Coe");

} // namespace

// The result goes straight into SQL text, so a name that is not a table of p_DB must stop here. An
// empty name is refused before the database is asked.
QString CheckedTable(const dao::Database &p_DB, const QString &p_Table)
{
    if (p_Table.isEmpty() || !p_DB.hasTable(p_Table))
        throw WorkInfoError(QStringLiteral("数据库%1中没有信息表[%2]。")
                                .arg(QDir::toNativeSeparators(p_DB.fileName()), p_Table));
    return p_DB.quoteTable(p_Table);
}

// The SELECT list follows the field order of InfoRow, because the rows are filled by position; a
// column added to one must be added to the other at the same place. ID breaks ties between rows of
// equal OCode.
std::vector<InfoRow> ReadWorkRows(const dao::Database &p_Work, const QString &p_Table, short p_WorkID)
{
    dao::Recordset rs = p_Work.openRecordset(
        QStringLiteral("SELECT ID, Code, Title, \"Text\", Kind FROM %1 WHERE WorkID=? ORDER BY OCode, ID")
            .arg(CheckedTable(p_Work, p_Table)),
        {p_WorkID});
    std::vector<InfoRow> rows;
    rows.reserve(size_t(rs.recordCount()));
    for (; !rs.eof(); rs.moveNext())
        rows.push_back({rs.value(0).toInt(), dao::text(rs.value(1)), dao::text(rs.value(2)), dao::text(rs.value(3)),
                        dao::text(rs.value(4))});
    return rows;
}

// The column order matches the fields of TemplateRow, not those of InfoRow. OCode stays a
// QVariant, so AddWorkRows can bind it as it was read, without a conversion here.
std::vector<TemplateRow> ReadTemplateRows(const dao::Database &p_Template, const QString &p_Table,
                                          const QString &p_Class)
{
    dao::Recordset rs = p_Template.openRecordset(
        QStringLiteral("SELECT Title, \"Text\", Code, Kind, OCode FROM %1 WHERE Class=? ORDER BY OCode")
            .arg(CheckedTable(p_Template, p_Table)),
        {p_Class});
    std::vector<TemplateRow> rows;
    for (; !rs.eof(); rs.moveNext())
        rows.push_back({dao::text(rs.value(0)), dao::text(rs.value(1)), dao::text(rs.value(2)), dao::text(rs.value(3)),
                        rs.value(4)});
    return rows;
}

SeedSource SeedSourceOf(const dao::Database &p_Work, short p_WorkID, const QString &p_Class)
{
    const dao::Recordset rs =
        p_Work.openRecordset(QStringLiteral("SELECT Kind, Name FROM WorkStruct WHERE ID=?"), {p_WorkID});
    if (!rs.eof() && dao::text(rs.value(0)) == QStringLiteral("项目"))
        return {QStringLiteral("XM"), dao::text(rs.value(1))};
    // Also reached when WorkStruct has no row for the work. The empty name makes AddWorkRows keep
    // the template's own text in the "M_WorkName" row.
    return {p_Class, QString()};
}

// Runs one INSERT per template row. ID is left out of the column list and so is up to the
// database; callers that need the new IDs must read the rows back.
void AddWorkRows(const dao::Database &p_Work, const QString &p_Table, short p_WorkID,
                 const std::vector<TemplateRow> &p_Rows, const QString &p_WorkName)
{
    const QString sql = QStringLiteral("INSERT INTO %1 (WorkID, Code, Title, \"Text\", Kind, OCode) VALUES (?, ?, ?, ?, ?, ?)")
                            .arg(CheckedTable(p_Work, p_Table));
    for (const TemplateRow &row : p_Rows) {
        const bool named = row.code == QStringLiteral("M_WorkName") && !p_WorkName.isEmpty();
        p_Work.execute(sql, {p_WorkID, row.code, row.title, named ? p_WorkName : row.text, row.kind, row.oCode});
    }
}

// The old "M_Coe" text has to be read before the DELETE, which removes it. Clearing AnalyzState,
// deleting and inserting share one transaction, so a failed insert cannot leave the work without
// its rows.
void ReplaceWorkRows(const dao::Database &p_Work, const QString &p_Table, short p_WorkID,
                     const std::vector<TemplateRow> &p_Rows)
{
    const QString table = CheckedTable(p_Work, p_Table);
    dao::Transaction transaction(p_Work);
    const dao::Recordset old = p_Work.openRecordset(
        QStringLiteral("SELECT \"Text\" FROM %1 WHERE WorkID=? AND Code=? ORDER BY OCode, ID").arg(table),
        {p_WorkID, kCoeCode});
    if (!old.eof() && !old.value(0).isNull()) {
        // The texts are compared, not their numeric values: an old "1.0" against a new "1" counts
        // as a change and clears AnalyzState.
        const auto coe = std::find_if(p_Rows.begin(), p_Rows.end(), [](const TemplateRow &r) { return r.code == kCoeCode; });
        if (coe == p_Rows.end() || coe->text != old.value(0).toString())
            p_Work.execute(QStringLiteral("UPDATE Items SET AnalyzState='' WHERE WorkID=?"), {p_WorkID});
    }
    p_Work.execute(QStringLiteral("DELETE FROM %1 WHERE WorkID=?").arg(table), {p_WorkID});
    // With an empty name the "M_WorkName" row takes the text already in p_Rows, so a caller
    // keeping the user's value must have put it there.
    AddWorkRows(p_Work, p_Table, p_WorkID, p_Rows, QString());
    transaction.commit();
}

// The row is found by p_ID alone; p_WorkID serves to pick the Items to clear. The two must
// therefore belong together.
bool StoreRowText(const dao::Database &p_Work, const QString &p_Table, short p_WorkID, qint32 p_ID,
                  const QString &p_Text)
{
    const QString table = CheckedTable(p_Work, p_Table);
    dao::Transaction transaction(p_Work);
    const dao::Recordset rs =
        p_Work.openRecordset(QStringLiteral("SELECT Code, \"Text\" FROM %1 WHERE ID=?").arg(table), {p_ID});
    if (rs.eof())
        return false;
    // Kept as a QVariant because Null and "" are treated differently for "M_Coe": going from "" to
    // "1.2" clears AnalyzState, going from Null to "1.2" does not.
    const QVariant stored = rs.value(1);
    // A Null text is no value yet: its first value changes nothing the analysis used.
    if (dao::text(rs.value(0)) == kCoeCode && !stored.isNull() && stored.toString() != p_Text)
        p_Work.execute(QStringLiteral("UPDATE Items SET AnalyzState='' WHERE WorkID=?"), {p_WorkID});
    p_Work.execute(QStringLiteral("UPDATE %1 SET \"Text\"=? WHERE ID=?").arg(table), {p_Text, p_ID});
    transaction.commit();
    return true;
}

// An empty optional means no such row, while a row with an empty Kind gives an empty string. Among
// rows sharing a code the lowest ID wins.
std::optional<QString> RowKind(const dao::Database &p_Work, const QString &p_Table, short p_WorkID,
                               const QString &p_Code)
{
    const dao::Recordset rs = p_Work.openRecordset(
        QStringLiteral("SELECT Kind FROM %1 WHERE WorkID=? AND Code=? ORDER BY ID").arg(CheckedTable(p_Work, p_Table)),
        {p_WorkID, p_Code});
    if (rs.eof())
        return std::nullopt;
    return dao::text(rs.value(0));
}

// The order matters beyond display: the sheet takes the first name as the default of an empty
// value.
QStringList WithItemNames(const dao::Database &p_Template, const QString &p_Code)
{
    dao::Recordset rs =
        p_Template.openRecordset(QStringLiteral("SELECT Name FROM WithItem WHERE ParentCode=? ORDER BY rowid"), {p_Code});
    QStringList names;
    for (; !rs.eof(); rs.moveNext())
        names << dao::text(rs.value(0));
    return names;
}

// GROUP BY folds equal texts into one entry. Null texts drop out too, since comparing Null with ''
// is not true in SQL.
QStringList EarlierTexts(const dao::Database &p_Work, const QString &p_Table, const QString &p_Code)
{
    dao::Recordset rs = p_Work.openRecordset(
        QStringLiteral("SELECT \"Text\" FROM %1 WHERE Code=? AND \"Text\"<>'' GROUP BY \"Text\"")
            .arg(CheckedTable(p_Work, p_Table)),
        {p_Code});
    QStringList texts;
    for (; !rs.eof(); rs.moveNext())
        texts << dao::text(rs.value(0));
    return texts;
}

// Empty names are dropped after reading; duplicates stay, as the query does not group them.
QStringList ReferenceValues(const dao::Database &p_Reference, const QString &p_Key)
{
    dao::Recordset rs = p_Reference.openRecordset(
        QStringLiteral("SELECT WithName FROM LinkWorkInfo WHERE \"Key\"=? ORDER BY WithName"), {p_Key});
    QStringList values;
    for (; !rs.eof(); rs.moveNext())
        if (const QString v = dao::text(rs.value(0)); !v.isEmpty())
            values << v;
    return values;
}

} // namespace qv::workinfo
