// LoadTree over a generated tree table of 9,999 records, four levels deep (9 roots, 10 children
// each), collapsed and with every node expanded; and a move, which reloads the whole tree.
#include "qvtree.h"

#include "com/propertybag.h"
#include "dao/engine.h"
#include "dao/transaction.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

using qv::tree::QvTree;

namespace {

QString makeTable(const QString &file)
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
    for (int depth = 2; depth <= 4; ++depth) {
        std::vector<int> below;
        for (int parent : level) {
            for (int i = 0; i < 10; ++i) {
                db.execute(sql, {next, parent, oCode++, QStringLiteral("节点%1").arg(next), QVariant()});
                below.push_back(next++);
            }
        }
        level = std::move(below);
    }
    transaction.commit();
    return file;
}

struct Fixture
{
    QTemporaryDir dir;
    QString file = makeTable(dir.filePath(QStringLiteral("tree.mdb")));
    QString table = QStringLiteral("Tree");
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void loadTree(benchmark::State &state, bool expanded)
{
    QvTree tree;
    tree.readProperties(qv::com::PropertyBag());
    tree.setCloseNode(!expanded);
    for (auto _ : state) {
        tree.LoadTree(fixture().file, fixture().table);
        benchmark::DoNotOptimize(tree.GetNodeCount());
    }
    state.counters["nodes"] = tree.GetNodeCount();
}

void BM_LoadTree_Collapsed(benchmark::State &state) { loadTree(state, false); }
void BM_LoadTree_Expanded(benchmark::State &state) { loadTree(state, true); }

void BM_MoveDownAndUp(benchmark::State &state)
{
    QvTree tree;
    tree.readProperties(qv::com::PropertyBag());
    tree.LoadTree(fixture().file, fixture().table);
    qint32 id = 2;
    tree.SelectNode(id);
    for (auto _ : state) {
        tree.MoveDown();
        tree.MoveUp();
    }
}

BENCHMARK(BM_LoadTree_Collapsed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadTree_Expanded)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveDownAndUp)->Unit(benchmark::kMillisecond);

} // namespace

