/*
 * Reads and edits the records of one tree table, where ParentID links a record to its parent and
 * OCode orders siblings. Values go into the SQL as bound parameters, and only the quoted table
 * name is spliced in. To insert at a position, shiftOCode has to free the OCode before addRecord
 * uses it. No transaction is opened here, so a caller whose steps must land together needs one
 * around them.
 */
#include "treetable.h"

#include "treeerror.h"

#include "dao/recordset.h"

#include <QHash>
#include <QSet>

#include <limits>
#include <vector>

namespace qv::tree {
namespace {

// Null counts as 0, while text that is no number or a value such as 2147483648 throws instead of
// being cut to 32 bits.
qint32 whole(const QVariant &value, const QString &what)
{
    bool ok = true;
    const qint64 v = value.isNull() ? 0 : value.toLongLong(&ok);
    if (!ok || v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
        throw TreeCommandError(what, QStringLiteral("value %1 is no 32-bit whole number").arg(value.toString()));
    return qint32(v);
}

bool isPlaceField(const QString &name)
{
    return name.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("ParentID"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("OCode"), Qt::CaseInsensitive) == 0;
}

} // namespace

// The quoting goes through m_db because db has already been moved from, so m_db must be declared
// before m_quoted.
TreeTable::TreeTable(dao::Database db, const QString &table)
    : m_db(std::move(db)), m_table(table), m_quoted(m_db.quoteTable(table))
{
}

std::optional<TreeTable::Place> TreeTable::place(qint32 id) const
{
    dao::Recordset rs = m_db.openRecordset(QStringLiteral("SELECT ParentID, OCode FROM %1 WHERE ID=?").arg(m_quoted), {id});
    if (rs.eof())
        return std::nullopt;
    const QString what = QStringLiteral("%1 record %2").arg(m_table).arg(id);
    return Place{whole(rs.value(0), what), whole(rs.value(1), what)};
}

qint32 TreeTable::maxChildOCode(qint32 parentId) const
{
    dao::Recordset rs =
        m_db.openRecordset(QStringLiteral("SELECT Max(OCode) AS MaxCode FROM %1 WHERE ParentID=?").arg(m_quoted), {parentId});
    // Max over no children still yields one row, holding Null, which whole turns into 0.
    return rs.eof() ? 0 : whole(rs.value(0), QStringLiteral("%1 children of %2").arg(m_table).arg(parentId));
}

bool TreeTable::hasChildren(qint32 parentId) const
{
    return !m_db.openRecordset(QStringLiteral("SELECT ID FROM %1 WHERE ParentID=? LIMIT 1").arg(m_quoted), {parentId}).eof();
}

// Shifts records under every parent, not just one: with n = 5, codes 4, 5, 7 become 4, 6, 8 and 5
// is free.
void TreeTable::shiftOCode(qint32 n) const
{
    m_db.execute(QStringLiteral("UPDATE %1 SET OCode=OCode+1 WHERE OCode>=?").arg(m_quoted), {n});
}

qint32 TreeTable::addRecord(const QString &name, qint32 parentId, qint32 oCode) const
{
    // WHERE 0 matches no row, so the recordset supplies just the columns for addNew.
    dao::Recordset rs = m_db.openRecordset(QStringLiteral("SELECT * FROM %1 WHERE 0").arg(m_quoted));
    rs.addNew();
    rs.setValue(QStringLiteral("Name"), name);
    rs.setValue(QStringLiteral("ParentID"), parentId);
    rs.setValue(QStringLiteral("OCode"), oCode);
    // Read before update, so an ID beyond 32 bits throws while the record is still unsaved.
    const qint32 id = whole(rs.value(QStringLiteral("ID")), QStringLiteral("%1 new record").arg(m_table));
    rs.update();
    return id;
}

void TreeTable::setOCode(qint32 id, qint32 oCode) const
{
    m_db.execute(QStringLiteral("UPDATE %1 SET OCode=? WHERE ID=?").arg(m_quoted), {oCode, id});
}

bool TreeTable::setName(qint32 id, const QString &name) const
{
    return m_db.execute(QStringLiteral("UPDATE %1 SET Name=? WHERE ID=?").arg(m_quoted), {name, id}) > 0;
}

int TreeTable::deleteSubtree(qint32 id) const
{
    // One read of the links, then the walk in memory: the table is never re-queried per level.
    QHash<qint64, std::vector<qint64>> children;
    dao::Recordset rs = m_db.openRecordset(QStringLiteral("SELECT ID, ParentID FROM %1").arg(m_quoted));
    for (; !rs.eof(); rs.moveNext()) {
        const QVariant parent = rs.value(1);
        // A Null parent would convert to 0 and pass for a child of record 0.
        if (!parent.isNull())
            children[parent.toLongLong()].push_back(rs.value(0).toLongLong());
    }
    // The visited set ends the walk when ParentIDs form a loop.
    QSet<qint64> visited{id};
    std::vector<qint64> order{id};
    // Indexed because order grows during the walk: if 1 has children 2 and 3, and 2 has child 4,
    // it becomes 1, 2, 3, 4 and is deleted as 4, 3, 2, 1.
    for (size_t i = 0; i < order.size(); ++i) {
        for (qint64 child : children.value(order[i])) {
            if (!visited.contains(child)) {
                visited.insert(child);
                order.push_back(child);
            }
        }
    }
    int deleted = 0;
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE ID=?").arg(m_quoted);
    for (auto it = order.rbegin(); it != order.rend(); ++it) // descendants before their ancestors
        deleted += int(m_db.execute(sql, {*it}));
    return deleted;
}

bool TreeTable::copyFields(qint32 targetId, const TreeTable &source, qint32 sourceId) const
{
    dao::Recordset target = m_db.openRecordset(QStringLiteral("SELECT * FROM %1 WHERE ID=?").arg(m_quoted), {targetId});
    const dao::Recordset from =
        source.m_db.openRecordset(QStringLiteral("SELECT * FROM %1 WHERE ID=?").arg(source.m_quoted), {sourceId});
    if (target.eof() || from.eof())
        return false;
    target.edit();
    for (int i = 0; i < target.fieldCount(); ++i) {
        const QString name = target.fieldName(i);
        const int at = from.fieldIndex(name);
        // Columns the source lacks keep the target's value, as do the place fields, so the record
        // stays where it is in the tree.
        if (at >= 0 && !isPlaceField(name))
            target.setValue(i, from.value(at));
    }
    target.update();
    return true;
}

} // namespace qv::tree
