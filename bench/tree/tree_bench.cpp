// LoadTree into a shown tree up to its first paint, beside its floor in the same iteration: one raw
// prepared statement over the same rows and a bare QTreeWidget of the same nodes, shown and
// painted. Trees of 999, 9,999 and 99,999 records (9 roots, 10 children each, 3 to 5 levels),
// collapsed and with every node expanded; the counter "ratio" is load time over floor time.
// Then a move down and up and an add, each followed by a paint, on the tree of 9,999 records.
#include "qvtree.h"

#include "com/propertybag.h"
#include "dao/engine.h"
#include "dao/transaction.h"
#include "ui/treeview.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QHash>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <chrono>
#include <map>
#include <memory>

using qv::tree::QvTree;

namespace {

using Clock = std::chrono::steady_clock;

QString makeTable(const QString &file, int levels)
{
    qv::dao::Database db = qv::dao::Engine().createDatabaseFromFiles(
        file, {QStringLiteral(QV_SCHEMA_DIR "/treetable.sql")});
    qv::dao::Transaction transaction(db);
    int next = 1;
    int oCode = 1;
    const QString sql = QStringLiteral("INSERT INTO Tree (ID, ParentID, OCode, Name, NodeState) VALUES (?, ?, ?, ?, ?)");
    std::vector<int> level;
    for (int i = 0; i < 9; ++i) {
        db.execute(sql, {next, 0, oCode++, QStringLiteral("分类%1").arg(next), QStringLiteral("1")});
        level.push_back(next++);
    }
    for (int depth = 2; depth <= levels; ++depth) {
        std::vector<int> below;
        for (int parent : level) {
            for (int i = 0; i < 10; ++i) {
                db.execute(sql, {next, parent, oCode++, QStringLiteral("定额子目节点%1").arg(next), QVariant()});
                below.push_back(next++);
            }
        }
        level = std::move(below);
    }
    transaction.commit();
    return file;
}

// One generated table per depth, made on first use and kept for the run.
QString table(int levels)
{
    static QTemporaryDir dir;
    static std::map<int, QString> files;
    auto it = files.find(levels);
    if (it == files.end())
        it = files.emplace(levels, makeTable(dir.filePath(QStringLiteral("tree%1.mdb").arg(levels)), levels)).first;
    return it->second;
}

void showAndSettle(QWidget &widget)
{
    widget.resize(400, 700);
    widget.show();
    QApplication::processEvents();
}

// The floor: the rows through one prepared statement, the nodes built detached and put into a
// bare QTreeWidget at once, then the first paint.
int floorLoad(QTreeWidget &bare, const QString &file, bool expanded, const QIcon &icon)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "SELECT ID, ParentID, Name FROM Tree ORDER BY OCode, ID", -1, &st, nullptr);
    QHash<qint64, QTreeWidgetItem *> items;
    QList<QTreeWidgetItem *> roots;
    while (sqlite3_step(st) == SQLITE_ROW) {
        auto *item = new QTreeWidgetItem;
        item->setText(0, QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 2)),
                                           sqlite3_column_bytes(st, 2)));
        item->setIcon(0, icon);
        items.insert(sqlite3_column_int64(st, 0), item);
        const qint64 parent = sqlite3_column_int64(st, 1);
        if (parent <= 0)
            roots.append(item);
        else if (QTreeWidgetItem *p = items.value(parent))
            p->addChild(item);
        else
            delete item;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    bare.clear();
    bare.addTopLevelItems(roots);
    if (expanded)
        bare.expandAll();
    bare.repaint();
    return int(items.size());
}

void BM_LoadTree(benchmark::State &state)
{
    const int levels = int(state.range(0));
    const bool expanded = state.range(1) != 0;
    const QString file = table(levels);
    QString tableName = QStringLiteral("Tree");

    QTreeWidget bare;
    bare.setHeaderHidden(true);
    bare.setUniformRowHeights(true);
    showAndSettle(bare);
    const QIcon icon(QPixmap(16, 16));

    QvTree tree;
    tree.readProperties(qv::com::PropertyBag());
    tree.setCloseNode(!expanded);
    showAndSettle(tree);

    double floorSeconds = 0;
    double loadSeconds = 0;
    int floorNodes = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        floorNodes = floorLoad(bare, file, expanded, icon);
        const auto t1 = Clock::now();
        QString db = file;
        tree.LoadTree(db, tableName);
        tree.repaint();
        const auto t2 = Clock::now();
        floorSeconds += std::chrono::duration<double>(t1 - t0).count();
        loadSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
    }
    const double n = double(state.iterations());
    state.counters["nodes"] = tree.GetNodeCount();
    if (floorNodes != tree.GetNodeCount())
        state.SkipWithError("the floor read another number of nodes");
    state.counters["floor_ms"] = floorSeconds / n * 1e3;
    state.counters["load_ms"] = loadSeconds / n * 1e3;
    state.counters["ratio"] = loadSeconds / floorSeconds;
}

struct ShownTree
{
    QString file = table(4);
    QString tableName = QStringLiteral("Tree");
    QvTree tree;

    ShownTree()
    {
        tree.readProperties(qv::com::PropertyBag());
        showAndSettle(tree);
        tree.LoadTree(file, tableName);
        tree.repaint();
    }
};

// A root of ten children, each with its subtree, moved down past its neighbour and back.
void BM_MoveDownAndUp(benchmark::State &state)
{
    ShownTree shown;
    qint32 id = 2;
    shown.tree.SelectNode(id);
    for (auto _ : state) {
        shown.tree.MoveDown();
        shown.tree.repaint();
        shown.tree.MoveUp();
        shown.tree.repaint();
    }
    state.counters["nodes"] = shown.tree.GetNodeCount();
}

// A sibling after a node deep in the tree, which shifts the OCodes of most of the table.
void BM_AddNextNode(benchmark::State &state)
{
    ShownTree shown;
    QString text = QStringLiteral("新节点");
    for (auto _ : state) {
        state.PauseTiming();
        qint32 id = 500;
        shown.tree.SelectNode(id);
        state.ResumeTiming();
        shown.tree.AddNextNode(text);
        shown.tree.repaint();
    }
    state.counters["nodes"] = shown.tree.GetNodeCount();
}

BENCHMARK(BM_LoadTree)
    ->ArgNames({"levels", "expanded"})
    ->ArgsProduct({{3, 4, 5}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveDownAndUp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddNextNode)->Unit(benchmark::kMillisecond);

} // namespace
