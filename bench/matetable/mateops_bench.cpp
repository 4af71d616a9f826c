// The resource grid's operations on many rows, driven through the control as a host drives it
// over the generated work of 3,000 resources: TPrice with its coefficients confirmed, FillPrice
// down every row, SaveAsPrice of every market price into a new user price file, 100 market prices
// set one call each, each committed through the edit path with the rows and subtotals shown once
// per call; and the merge of 20,000 rows of the row model (runs of one resource to 1 to 3 rows).
// Each iteration starts from the prices it found: the member is timed, the reset is not.
#include "matebenchworld.h"

#include "matelayout.h"
#include "matesheet.h"
#include "qvmatetable.h"

#include "com/dispatch.h"
#include "com/registry.h"
#include "dao/engine.h"
#include "dao/recordset.h"
#include "foundation/keyinfo.h"
#include "foundation/pricefiles.h"
#include "grid/grid.h"
#include "ui/scripteddialogs.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

using qv::com::InvokeKind;

// The control over the whole work, loaded, with the amount columns shown.
class LoadedControl
{
public:
    LoadedControl()
    {
        const qv::mate::MateContext ctx = benchWorld().context();
        m_control.reset(qv::com::ControlRegistry::instance().create(QStringLiteral("Qv_MateTable.QvMateTable")));
        mate = static_cast<qv::mate::QvMateTable *>(m_control.get());
        mate->setPath_App(ctx.appPath);
        mate->setPath_Data(ctx.dataPath);
        mate->setWorkDBFullName(ctx.workDBFullName);
        mate->setWorkID(ctx.workID);
        mate->setNodeID(0);
        mate->setTableClass(ctx.tableClass);
        mate->setDeKey(ctx.deKey);
        mate->setCanEdit(true);
        mate->resize(1200, 800);
        mate->show();
        mate->InitTable();
        bool node = false;
        mate->LoadMate(node);
        mate->ShowOrHideHJCol();
        appPath = ctx.appPath;
    }
    qv::grid::Grid &grid() const { return *mate->grid(); }
    int marketCol() const
    {
        QString key = QStringLiteral("SC");
        return mate->GetPriceColIndex(key).toInt();
    }
    // The first and the last row of a resource.
    int firstResource() const { return resourceRow(1, 1); }
    int lastResource() const { return resourceRow(grid().rows() - 1, -1); }
    // Puts every market price back to 100 in one operation (not timed).
    void reset()
    {
        grid().select(firstResource(), marketCol(), firstResource(), marketCol());
        double price = 100;
        mate->SetOneRowPrice(price);
        grid().select(firstResource(), marketCol(), grid().rows() - 1, marketCol());
        mate->FillPrice();
    }

    qv::mate::QvMateTable *mate = nullptr;
    QString appPath;

private:
    int resourceRow(int from, int step) const
    {
        const int idCol = qv::mate::BuildMateLayout(benchWorld().context()).m_Col_MateID;
        int r = from;
        while (r > 0 && r < grid().rows() && grid().textMatrix(r, idCol).toInt() == 0)
            r += step;
        return r;
    }
    std::unique_ptr<QWidget> m_control;
};

LoadedControl &control()
{
    static LoadedControl c;
    return c;
}

template <class F> double seconds(F &&f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_TPrice(benchmark::State &state)
{
    LoadedControl &c = control();
    qv::ui::ScriptedDialogs dialogs;
    for (auto _ : state) {
        c.reset();
        dialogs.answerForm([](QDialog &form) {
            for (const char *box : {"txtRCoe", "txtCCoe", "txtJCoe", "txtZCCoe"})
                form.findChild<QLineEdit *>(QLatin1String(box))->setText(QStringLiteral("1.05"));
            form.findChild<QWidget *>(QStringLiteral("cmdSure"))->findChild<QAbstractButton *>()->click();
        });
        state.SetIterationTime(seconds([&] { c.mate->TPrice(); }));
        if (c.grid().textMatrix(c.lastResource(), c.marketCol()) != QLatin1String("105.00"))
            state.SkipWithError("TPrice changed no price");
    }
    state.counters["rows"] = c.grid().rows() - 1;
}
BENCHMARK(BM_TPrice)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2);

void BM_FillPrice(benchmark::State &state)
{
    LoadedControl &c = control();
    int pass = 0;
    for (auto _ : state) {
        const int first = c.firstResource();
        c.grid().select(first, c.marketCol(), first, c.marketCol());
        double price = 120 + pass++ % 7;
        c.mate->SetOneRowPrice(price);
        c.grid().select(first, c.marketCol(), c.grid().rows() - 1, c.marketCol());
        state.SetIterationTime(seconds([&] { c.mate->FillPrice(); }));
        if (c.grid().textMatrix(c.lastResource(), c.marketCol()).toDouble() != price)
            state.SkipWithError("FillPrice filled nothing");
    }
    state.counters["rows"] = c.grid().rows() - 1;
}
BENCHMARK(BM_FillPrice)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2);

void BM_SaveAsPrice(benchmark::State &state)
{
    LoadedControl &c = control();
    qv::CreatePriceTemplates(c.appPath, QStringLiteral(QV_SCHEMA_DIR));
    QTemporaryDir folder;
    qv::ui::ScriptedDialogs dialogs;
    int n = 0;
    for (auto _ : state) {
        const QString file = folder.filePath(QStringLiteral("价格%1.JG").arg(n++));
        dialogs.answerPath(file);
        state.SetIterationTime(seconds([&] { c.mate->SaveAsPrice(); }));
        if (!dialogs.messages().isEmpty())
            state.SkipWithError(dialogs.messages().constFirst().toStdString().c_str());
        else if (qv::OpenDB(file).openRecordset(QStringLiteral("SELECT count(*) FROM Price")).value(0).toInt() != 3000)
            state.SkipWithError("SaveAsPrice wrote another count of prices");
    }
}
BENCHMARK(BM_SaveAsPrice)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2);

// 100 calls of SetOnePrice, each its own transaction with its row and the subtotals shown.
void BM_HundredRowChanges(benchmark::State &state)
{
    LoadedControl &c = control();
    qv::grid::Grid &g = c.grid();
    const qv::mate::MateLayout layout = qv::mate::BuildMateLayout(benchWorld().context());
    const int idCol = layout.m_Col_MateID, keyCol = layout.m_Col_MateKey, deCol = layout.m_Col_DEKey;
    std::vector<int> rows;
    for (int r = 1; r < g.rows() && rows.size() < 100; r += 29)
        if (g.textMatrix(r, idCol).toInt() != 0)
            rows.push_back(r);
    int pass = 0;
    for (auto _ : state) {
        const double base = 200 + pass++ % 9;
        state.SetIterationTime(seconds([&] {
            for (const int r : rows) {
                double price = base + r % 5;
                qint32 id = g.textMatrix(r, idCol).toInt();
                QString mateKey = g.textMatrix(r, keyCol), deKey = g.textMatrix(r, deCol);
                c.mate->SetOnePrice(price, id, mateKey, deKey);
            }
        }));
    }
    state.counters["changes"] = double(rows.size());
}
BENCHMARK(BM_HundredRowChanges)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2);

// The row model's merge over 20,000 resource rows, each resource in a run of 1 to 3 rows.
void BM_ReSumNum(benchmark::State &state)
{
    const qv::mate::MateContext ctx = benchWorld().context();
    const qv::mate::MateLayout layout = qv::mate::BuildMateLayout(ctx);
    int kept = 0;
    for (auto _ : state) {
        state.PauseTiming();
        qv::mate::MateSheet sheet(layout);
        for (int r = 0, resource = 0; r < 20000; ++resource)
            for (int k = 0; k <= resource % 3 && r < 20000; ++k, ++r) {
                const int row = sheet.appendRow(qv::mate::RowKind::Resource);
                sheet.setText(row, qv::mate::QvMateTable::Col_Code, QStringLiteral("M%1").arg(resource));
                sheet.setText(row, qv::mate::QvMateTable::Col_Name, QStringLiteral("材料%1").arg(resource));
                sheet.setText(row, qv::mate::QvMateTable::Col_Unit, QStringLiteral("t"));
                sheet.setText(row, qv::mate::QvMateTable::Col_Num, QStringLiteral("1.25"));
                sheet.setText(row, layout.m_Col_MateKey, QStringLiteral("L1"));
                sheet.setText(row, layout.m_Col_DEKey, QStringLiteral("DE1"));
                sheet.setText(row, layout.m_Col_MateKind, QStringLiteral("C"));
            }
        state.ResumeTiming();
        kept = int(sheet.ReSumNum().keptFrom.size());
    }
    state.counters["rows"] = 20000;
    state.counters["kept"] = kept;
}
BENCHMARK(BM_ReSumNum)->Unit(benchmark::kMillisecond)->MinTime(1);

} // namespace
