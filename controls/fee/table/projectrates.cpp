/*
 * Looks up and stores a work's own rates through a cache in front of FY_FL. Both value() and
 * save() go through list(), which loads all rows of a fee list on first use and afterwards answers
 * from memory. A write goes to the database first and to the cache second, so a failed statement
 * leaves the cache unchanged.
 */
#include "projectrates.h"

#include "storedvalue.h"

#include "dao/recordset.h"
#include "dao/rowreader.h"

namespace qv::fytable {

using qv::fee::NoCaseKey;

namespace {
const QString kPending = QStringLiteral("...");
}

ProjectRates::ProjectRates(const qv::dao::Database &p_Work, short p_WorkID) : m_work(p_Work), m_workID(p_WorkID) {}

// The reference points into m_lists and holds only until another list is inserted, so callers use
// it at once.
ProjectRates::List &ProjectRates::list(const QString &p_QFClass)
{
    const QString listKey = NoCaseKey(p_QFClass);
    auto found = m_lists.find(listKey);
    if (found != m_lists.end())
        return *found;
    List rows;
    qv::dao::RowReader read(m_work,
                            QStringLiteral("SELECT rowid, FL, Class, \"Value\" FROM FY_FL WHERE WorkID=? AND QFClass=? "
                                           "ORDER BY rowid"),
                            {m_workID, p_QFClass});
    while (read.next()) {
        // A Null key or class equals no text, as in a query.
        if (read.isNull(1) || read.isNull(2))
            continue;
        const QPair<QString, QString> key{NoCaseKey(read.text(1)), NoCaseKey(read.text(2))};
        // Keeps the first row in rowid order when a key and class repeat; save() then updates that
        // same row.
        if (!rows.contains(key))
            rows.insert(key, {read.integer(0), read.text(3)});
    }
    return *m_lists.insert(listKey, rows);
}

std::optional<QString> ProjectRates::value(const QString &p_Key, const QString &p_Class, const QString &p_QFClass)
{
    const List &rows = list(p_QFClass);
    const auto found = rows.constFind({NoCaseKey(p_Key), NoCaseKey(p_Class)});
    if (found == rows.constEnd())
        return std::nullopt;
    return found->value;
}

void ProjectRates::save(const QString &p_Key, const QString &p_Class, const QString &p_Value, const QString &p_QFClass)
{
    if (p_Value == kPending)
        return;
    List &rows = list(p_QFClass);
    const QPair<QString, QString> key{NoCaseKey(p_Key), NoCaseKey(p_Class)};
    const auto found = rows.find(key);
    if (found != rows.end()) {
        m_work.execute(QStringLiteral("UPDATE FY_FL SET WorkID=?, FL=?, Class=?, \"Value\"=?, QFClass=? WHERE rowid=?"),
                       {m_workID, p_Key, p_Class, p_Value, p_QFClass, found->rowid});
        found->value = p_Value;
        return;
    }
    m_work.execute(QStringLiteral("INSERT INTO FY_FL (WorkID, FL, Class, \"Value\", QFClass) VALUES (?, ?, ?, ?, ?)"),
                   {m_workID, p_Key, p_Class, p_Value, p_QFClass});
    // Must directly follow the INSERT, since another insert on this connection would change the
    // result. The rowid lets a later save() update the new row.
    const qint64 rowid = m_work.openRecordset(QStringLiteral("SELECT last_insert_rowid()")).value(0).toLongLong();
    rows.insert(key, {rowid, p_Value});
}

} // namespace qv::fytable
