#include "treeloader.h"

#include "dao/daoerror.h"
#include "dao/recordset.h"
#include "dao/text.h"
#include "foundation/numbers.h"
#include "ui/treeview.h"

#include <QHash>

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
};

int requireField(const dao::Database &db, const dao::Recordset &rs, const QString &table, const char *name)
{
    const int index = rs.fieldIndex(QLatin1String(name));
    if (index < 0)
        throw dao::DaoError(db.fileName(), table, QStringLiteral("the tree table has no column %1").arg(QLatin1String(name)));
    return index;
}

} // namespace

short nodeStateFilter() { return t_nodeState; }
void setNodeStateFilter(short state) { t_nodeState = state; }

QString nodeKey(qint64 id)
{
    return QLatin1Char('A') + QString::number(id);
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
    const short state = nodeStateFilter();
    QString sql = QStringLiteral("SELECT * FROM %1").arg(quoted);
    QVariantList params;
    if (state > 0) {
        sql += QStringLiteral(" WHERE State=?");
        params.append(state);
    }
    sql += QStringLiteral(" ORDER BY OCode, ID");
    dao::Recordset rs = db.openRecordset(sql, params);

    const int idField = requireField(db, rs, table, "ID");
    const int parentField = requireField(db, rs, table, "ParentID");
    const int nameField = requireField(db, rs, table, "Name");
    requireField(db, rs, table, "OCode");
    int stateField = -1; // only a column spelled exactly so marks book parents
    for (int i = 0; i < rs.fieldCount(); ++i)
        if (rs.fieldName(i) == QLatin1String("NodeState"))
            stateField = i;

    std::vector<Row> rows;
    rows.reserve(size_t(rs.recordCount()));
    std::vector<int> roots;
    QHash<qint64, std::vector<int>> children;
    for (; !rs.eof(); rs.moveNext()) {
        const QVariant parent = rs.value(parentField);
        if (parent.isNull())
            continue;
        Row row;
        row.id = rs.value(idField).toLongLong();
        row.name = dao::text(rs.value(nameField));
        row.book = stateField >= 0 && dao::text(rs.value(stateField)).startsWith(QLatin1Char('1'));
        const qint64 parentId = parent.toLongLong();
        const int at = int(rows.size());
        rows.push_back(std::move(row));
        if (parentId <= 0)
            roots.push_back(at);
        else
            children[parentId].push_back(at);
    }

    // Depth first with an explicit stack, each node before its children: the add order is the
    // index order hosts rely on. Keys are unique in the view, so no record is added twice and a
    // loop of ParentIDs cannot be walked.
    struct Frame
    {
        const std::vector<int> *kids;
        size_t next;
        QString key;
    };
    std::vector<Frame> stack;
    auto add = [&](int at, const QString &parentKey) {
        const Row &row = rows[size_t(at)];
        const auto found = children.constFind(row.id);
        const std::vector<int> *kids = found != children.constEnd() && !found->empty() ? &*found : nullptr;
        const int picture = kids ? (row.book ? int(BookImage) : int(FolderImage)) : int(image);
        const QString key = nodeKey(row.id);
        view.add(parentKey, ui::TreeView::Relationship::Child, key, row.name, picture, picture);
        if (kids)
            stack.push_back({kids, 0, key});
    };
    for (int root : roots) {
        add(root, QString());
        while (!stack.empty()) {
            Frame &top = stack.back();
            if (top.next == top.kids->size()) {
                stack.pop_back();
                continue;
            }
            const int kid = (*top.kids)[top.next++];
            const QString parentKey = top.key;
            add(kid, parentKey);
        }
    }
}

} // namespace qv::tree
