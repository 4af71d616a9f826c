// LoadMate over a generated work of 3,000 resources from three material libraries with four
// price kinds (market, settlement, quota, regional), beside the floor: one prepared join that
// reads the same rows with every value the grid shows of them, timed in the same iterations; the
// ratio of the two is the counter "ratio". Also the load of a division whose subtree
// holds 2,000 quota items, and the cells of the loaded list put into a bare table view, which
// the join leaves out.
#include "matebenchworld.h"

#include "mateloader.h"
#include "matesheet.h"
#include "qvmatetable.h"

#include "com/dispatch.h"
#include "com/registry.h"
#include "grid/grid.h"

#include "dao/rowreader.h"
#include "foundation/keyinfo.h"

#include "besidefloor.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QImage>
#include <QTableView>

#include <functional>
#include <stdexcept>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

// The floor: one prepared statement that reads every value the grid shows of the 3,000
// resources (the analysis row, the library record, the market and settlement rows of the work,
// the quota and regional price files), with the libraries and price files attached to the work
// database beforehand, through the same forward-only reader the load uses.
class Join
{
public:
    explicit Join(const MateBenchWorld &world) : m_db(qv::OpenDB(world.workDB()))
    {
        const qv::mate::MateContext ctx = world.context();
        QStringList parts;
        for (int lib = 1; lib <= MateBenchWorld::kLibraries; ++lib) {
            const QString key = QStringLiteral("L%1").arg(lib);
            const QString prices = ctx.dataPath + QStringLiteral("材料价格文件/%1/").arg(key);
            attach(ctx.dataPath + QStringLiteral("材料库/%1.KXCJ").arg(key), QStringLiteral("m%1").arg(lib));
            attach(prices + QStringLiteral("base.KXJG"), QStringLiteral("b%1").arg(lib));
            attach(prices + QStringLiteral("region.KXJG"), QStringLiteral("r%1").arg(lib));
            parts << QStringLiteral(
                         "SELECT a.ID, a.MateID, a.MateKey, a.DEKey, a.Number, a.RealNum, a.JG, a.SH, a.IsZ, a.\"NoT\", a.ZG, "
                         "a.Num_JG, a.Num_SH, a.OCode, m.Code, m.Name, m.Unit, m.Kind, m.Class, m.SLCoe2019, s.HaveSJPrice, "
                         "s.NoSJPrice, s.SLCoe, s.TranKind, j.Price, b.Price, r.Price "
                         "FROM Mate_Analyz a LEFT JOIN m%1.Mate m ON m.ID=a.MateID "
                         "LEFT JOIN MatePrice s ON s.WorkID=a.WorkID AND s.MateID=a.MateID AND s.MateKey=a.MateKey "
                         "AND s.DEKey=a.DEKey AND s.PriceKey='SC' "
                         "LEFT JOIN MatePrice j ON j.WorkID=a.WorkID AND j.MateID=a.MateID AND j.MateKey=a.MateKey "
                         "AND j.DEKey=a.DEKey AND j.PriceKey='JS' "
                         "LEFT JOIN b%1.Price b ON b.MateID=a.MateID LEFT JOIN r%1.Price r ON r.MateID=a.MateID "
                         "WHERE a.WorkID=1 AND a.Number <> 0 AND a.NodeID=0 AND a.MateKey='%2'")
                         .arg(lib)
                         .arg(key);
        }
        m_sql = parts.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY 3, 14");
    }

    // Every value into the types the grid keeps: texts as QString, numbers as double.
    void read() const
    {
        qv::dao::RowReader reader(m_db, m_sql);
        int rows = 0;
        while (reader.next()) {
            for (int i = 0; i < reader.fieldCount(); ++i) {
                bool isNumber = false;
                const double number = reader.number(i, &isNumber);
                if (isNumber)
                    benchmark::DoNotOptimize(number);
                else
                    benchmark::DoNotOptimize(reader.text(i));
            }
            ++rows;
        }
        if (rows != MateBenchWorld::kLibraries * MateBenchWorld::kPerLibrary)
            throw std::logic_error("the join read " + std::to_string(rows) + " rows");
    }

private:
    void attach(const QString &file, const QString &name)
    {
        m_db.execute(QStringLiteral("ATTACH DATABASE ? AS %1").arg(name), {file});
    }

    qv::dao::Database m_db;
    QString m_sql;
};

const Join &join()
{
    static const Join j(benchWorld());
    return j;
}

// Each iteration times the load, then the join: on a shared machine both meet the same load, so
// their ratio holds where the times themselves drift.
void beside(benchmark::State &state, const std::function<void()> &load)
{
    qv::bench::BesideFloor run(state);
    for (auto _ : state) {
        run.measure(load);
        run.floor([] { join().read(); });
    }
}

void BM_PreparedJoin(benchmark::State &state)
{
    for (auto _ : state)
        join().read();
}
BENCHMARK(BM_PreparedJoin)->Unit(benchmark::kMillisecond);

// The control created as a host creates it, given the context of the node and laid out.
std::unique_ptr<QWidget> hostedControl(qint32 node)
{
    const qv::mate::MateContext ctx = benchWorld().context(node);
    std::unique_ptr<QWidget> control(qv::com::ControlRegistry::instance().create(QStringLiteral("Qv_MateTable.QvMateTable")));
    auto *mate = static_cast<qv::mate::QvMateTable *>(control.get());
    mate->setPath_App(ctx.appPath);
    mate->setPath_Data(ctx.dataPath);
    mate->setWorkDBFullName(ctx.workDBFullName);
    mate->setWorkID(ctx.workID);
    mate->setNodeID(node);
    mate->setTableClass(ctx.tableClass);
    mate->setDeKey(ctx.deKey);
    mate->resize(1200, 800);
    mate->show();
    mate->InitTable();
    return control;
}

// The control's LoadMate of the whole work, the grid filled and painted once, against the floor.
void BM_LoadMateWork(benchmark::State &state)
{
    const std::unique_ptr<QWidget> control = hostedControl(0);
    auto *mate = static_cast<qv::mate::QvMateTable *>(control.get());
    beside(state, [&] {
        bool loadNode = false;
        mate->LoadMate(loadNode);
        mate->grid()->viewport()->repaint();
    });
    state.counters["rows"] = mate->grid()->rows() - 1;
}
BENCHMARK(BM_LoadMateWork)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2);

// The core's load into the row model, without a grid.
void BM_LoadMateWorkCore(benchmark::State &state)
{
    const qv::mate::MateContext ctx = benchWorld().context();
    qv::mate::MateSheet sheet(qv::mate::BuildMateLayout(ctx));
    sheet.setShowHJCol(true);
    beside(state, [&] { qv::mate::LoadMate(sheet, ctx, false); });
    state.counters["rows"] = sheet.rowCount();
}
BENCHMARK(BM_LoadMateWorkCore)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2);

// A bare table model over the cells of a list, row-major, as a Qt developer would write one.
class ListModel : public QAbstractTableModel
{
public:
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_cols; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(m_cells[size_t(index.row() * m_cols + index.column())]) : QVariant();
    }
    void load(const std::vector<QString> &cells, int rows, int cols)
    {
        beginResetModel();
        m_cells.assign(cells.begin(), cells.end());
        m_rows = rows;
        m_cols = cols;
        endResetModel();
    }

private:
    std::vector<QString> m_cells;
    int m_rows = 0, m_cols = 0;
};

// The grid's part of the work's load done bare: the texts the control shows of its 3,000
// resources (hidden columns too, as the grid holds them) put into a bare view of the control's
// size and painted once, timed beside the join: "ratio" here is the bare fill's time over the
// join's, what a floor holding a bare grid fill too would add to the join.
void BM_BareFillOfTheList(benchmark::State &state)
{
    const std::unique_ptr<QWidget> control = hostedControl(0);
    auto *mate = static_cast<qv::mate::QvMateTable *>(control.get());
    bool loadNode = false;
    mate->LoadMate(loadNode);
    const qv::grid::Grid &g = *mate->grid();
    std::vector<QString> cells;
    for (int r = 1; r < g.rows(); ++r)
        for (int c = 1; c < g.cols(); ++c)
            cells.push_back(g.textMatrix(r, c));
    ListModel model;
    QTableView view;
    view.setModel(&model);
    view.resize(control->size());
    view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view.horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view.show();
    QImage image(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    qv::bench::BesideFloor run(state);
    for (auto _ : state) {
        run.measure([&] {
            model.load(cells, g.rows() - 1, g.cols() - 1);
            view.viewport()->render(&image);
        });
        run.floor([] { join().read(); });
    }
    state.counters["cells"] = double(cells.size());
}
BENCHMARK(BM_BareFillOfTheList)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1);

// The division's subtree of 2,000 quota items with five resources each: one bound list of item
// IDs, the 10,000 analysis rows merged per resource in one pass.
void BM_LoadSubtree(benchmark::State &state)
{
    const std::unique_ptr<QWidget> control = hostedControl(benchWorld().division());
    auto *mate = static_cast<qv::mate::QvMateTable *>(control.get());
    for (auto _ : state) {
        bool loadNode = true;
        mate->LoadMate(loadNode);
    }
    state.counters["rows"] = mate->grid()->rows() - 1;
}
BENCHMARK(BM_LoadSubtree)->Unit(benchmark::kMillisecond);

} // namespace
