#include "treeloader.h"

#include "dao/daoerror.h"
#include "dao/rowreader.h"
#include "foundation/numbers.h"
#include "ui/treeview.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace qv::tree {
namespace {

thread_local short t_nodeState = 0;

struct Row
{
    qint64 id = 0;
    QString name;
    bool book = false;
    int next = -1; // position of the next record of the same parent, -1 for none
    bool walked = false;
};

} // namespace

short nodeStateFilter() { return t_nodeState; }
void setNodeStateFilter(short state) { t_nodeState = state; }

QString nodeKey(qint64 id)
{
    // Written straight into one string: a load makes one key per node.
    QChar digits[21];
    int at = 21;
    quint64 rest = id < 0 ? 0 - quint64(id) : quint64(id);
    do {
        digits[--at] = QChar(u'0' + int(rest % 10));
        rest /= 10;
    } while (rest);
    if (id < 0)
        digits[--at] = QLatin1Char('-');
    QString key(22 - at, Qt::Uninitialized);
    key[0] = QLatin1Char('A');
    std::copy(digits + at, digits + 21, key.begin() + 1);
    return key;
}

qint32 recordIdOfKey(const QString &key)
{
    const double value = std::nearbyint(Val(QStringView(key).mid(1)));
    if (!(value >= double(std::numeric_limits<qint32>::min()) && value <= double(std::numeric_limits<qint32>::max())))
        return 0;
    return qint32(value);
}

void LoadTreeNodes(const dao::Database &db, const QString &table, ui::TreeView &view, short image)
{
    const QString quoted = db.quoteTable(table);
    bool hasNodeState = false; // only a column spelled exactly so marks book parents
    {
        const dao::RowReader columns(db, QStringLiteral("SELECT * FROM %1").arg(quoted)); // prepared, never run
        for (const char *name : {"ID", "ParentID", "OCode", "Name"})
            if (columns.fieldIndex(QLatin1String(name)) < 0)
                throw dao::DaoError(db.fileName(), table,
                                    QStringLiteral("the tree table has no column %1").arg(QLatin1String(name)));
        for (int i = 0; i < columns.fieldCount(); ++i)
            hasNodeState = hasNodeState || columns.fieldName(i) == QLatin1String("NodeState");
    }
    // Only the columns the nodes need: the engine sorts less.
    QString sql = QStringLiteral("SELECT ID, ParentID, Name%1 FROM %2")
                      .arg(hasNodeState ? QStringLiteral(", NodeState") : QString(), quoted);
    QVariantList params;
    if (const short state = nodeStateFilter(); state > 0) {
        sql += QStringLiteral(" WHERE State=?");
        params.append(state);
    }
    sql += QStringLiteral(" ORDER BY OCode, ID");
    dao::RowReader rs(db, sql, params);

    // The records in table order; the children of an ID are a list through the records, so
    // records that share an ID (an error the view reports) share their children as well.
    std::vector<Row> rows;
    std::vector<qint64> parentIds;
    while (rs.next()) {
        if (rs.isNull(1))
            continue;
        Row row;
        row.id = rs.integer(0);
        row.name = rs.text(2);
        row.book = hasNodeState && rs.text(3).startsWith(QLatin1Char('1'));
        rows.push_back(std::move(row));
        parentIds.push_back(rs.integer(1));
    }
    QHash<qint64, int> firstChild; // position + 1 of the first child of an ID
    int firstRoot = -1;
    for (int at = int(rows.size()) - 1; at >= 0; --at) { // backwards, so each list keeps table order
        const qint64 parentId = parentIds[size_t(at)];
        int &head = parentId <= 0 ? firstRoot : firstChild[parentId];
        rows[size_t(at)].next = parentId <= 0 ? head : head - 1;
        head = parentId <= 0 ? at : at + 1;
    }

    // Depth first with an explicit stack, each node before its children: the add order is the
    // index order hosts rely on. A record reached a second time means that two nodes already
    // share a key (a duplicate ID, or a ParentID loop through one): the view refuses the second
    // of them with the nodes before it added, so the walk ends there.
    std::vector<ui::TreeView::NewNode> nodes;
    nodes.reserve(rows.size());
    struct Frame
    {
        int row;  // the next record to add at this level, -1 when the level is done
        int node; // the parent's position in the batch
    };
    std::vector<Frame> stack{{firstRoot, -1}};
    while (!stack.empty()) {
        Frame &top = stack.back();
        if (top.row < 0) {
            stack.pop_back();
            continue;
        }
        Row &row = rows[size_t(top.row)];
        if (row.walked)
            break;
        row.walked = true;
        top.row = row.next;
        const int kids = firstChild.value(row.id) - 1;
        const int picture = kids >= 0 ? (row.book ? int(BookImage) : int(FolderImage)) : int(image);
        nodes.push_back({top.node, nodeKey(row.id), std::move(row.name), picture, picture});
        if (kids >= 0)
            stack.push_back({kids, int(nodes.size()) - 1});
    }
    view.addNodes(nodes);
}

bool ReorderChildNodes(const dao::Database &db, const QString &table, ui::TreeView &view, const QString &parentKey)
{
    QString sql = QStringLiteral("SELECT ID FROM %1 WHERE ").arg(db.quoteTable(table));
    QVariantList params;
    if (parentKey.isEmpty()) {
        sql += QStringLiteral("ParentID<=0");
    } else {
        sql += QStringLiteral("ParentID=?");
        params.append(recordIdOfKey(parentKey));
    }
    if (const short state = nodeStateFilter(); state > 0) {
        sql += QStringLiteral(" AND State=?");
        params.append(state);
    }
    sql += QStringLiteral(" ORDER BY OCode, ID");
    QStringList keys;
    for (dao::RowReader rs(db, sql, params); rs.next();)
        keys << nodeKey(rs.integer(0));

    QStringList shown = view.childKeys(parentKey);
    if (shown != keys) {
        QStringList sortedKeys = keys;
        sortedKeys.sort();
        shown.sort();
        if (shown != sortedKeys)
            return false;
        view.arrangeChildren(parentKey, keys);
    }
    view.renumberInDisplayOrder();
    return true;
}

} // namespace qv::tree
