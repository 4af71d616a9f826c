// Speed of the fee formula evaluation: typical fee lists, a long row range, a deep reference chain.
#include "fyrate.h"
#include "wffscalc.h"
#include "wffsrange.h"

#include <benchmark/benchmark.h>

using namespace qv::fee;

namespace {

FYCalcRow row(const QString &key, const QString &wffs, const QString &fl = {}, const QString &name = {})
{
    FYCalcRow r;
    r.Key = key;
    r.Wffs = wffs;
    r.FL = fl;
    r.FLKey = fl;
    r.Name = name;
    return r;
}

// A construction fee list of 20 rows as a fee file would give it, fee-base variables already
// replaced by amounts, before the rates are applied.
QList<FYCalcRow> typicalList()
{
    return {
        row("1", "1285634.27+35210.5", {}, "直接工程费"),
        row("2", "412983.61", {}, "其中：人工费"),
        row("3", "[2]", "4.5%", "措施费"),
        row("4", "[2]", "1.2%", "安全文明施工费"),
        row("5", "[3]+[4]", {}, "措施费合计"),
        row("6", "[1]+[5]", {}, "直接费"),
        row("7", "[2]", "18%", "企业管理费"),
        row("8", "[2]", "12%", "利润"),
        row("9", "[2]", "9.5%", "规费"),
        row("10", "[7]+[8]+[9]", {}, "间接费"),
        row("11", "(0-1520.35)", {}, "价差"),
        row("12", "[6]+[10]+[11]", {}, "不含税造价"),
        row("13", "[12]", "9%", "增值税"),
        row("14", "[12]+[13]", {}, "含税造价"),
        row("15", "[14]", "0.3%", "*工程保险费"),
        row("16", "[14]*0.001", {}, "*质量检测费"),
        row("17", "[15]+[16]", {}, "其他费"),
        row("18", "[14]+[17]", {}, "工程造价"),
        row("19", "[18]/10000", {}, "*万元"),
        row("20", "[1]+...+[4]", {}, "前四项"),
    };
}

void prepare(QList<FYCalcRow> &rows)
{
    for (FYCalcRow &r : rows)
        if (r.Wffs.indexOf(QLatin1String("...")) >= 1)
            r.Wffs = ExpandWffsRange(r.Wffs, int(rows.size()));
    ApplyFYRates(rows);
}

// 100,000 row evaluations: 5,000 calculations of the 20-row list, rates applied each time.
void BM_TypicalRows(benchmark::State &state)
{
    const QList<FYCalcRow> list = typicalList();
    for (auto _ : state) {
        QList<FYCalcRow> rows = list;
        prepare(rows);
        CalcFY_Wffs(rows, QStringLiteral("0.00"));
        benchmark::DoNotOptimize(rows.last().Amount);
    }
    state.SetItemsProcessed(state.iterations() * list.size());
}
BENCHMARK(BM_TypicalRows)->Iterations(5000)->Unit(benchmark::kMicrosecond);

// A list of 500 rows and one more that sums them as "[1]+...+[500]".
void BM_Range500(benchmark::State &state)
{
    QList<FYCalcRow> list;
    for (int i = 1; i <= 500; ++i)
        list.append(row(QString::number(i), QString::number(i * 1.25)));
    list.append(row(QStringLiteral("501"), QStringLiteral("[1]+...+[500]")));
    for (auto _ : state) {
        QList<FYCalcRow> rows = list;
        prepare(rows);
        CalcFY_Wffs(rows, QStringLiteral("0.00"));
        benchmark::DoNotOptimize(rows.last().Amount);
    }
}
BENCHMARK(BM_Range500)->Unit(benchmark::kMicrosecond);

// The expansion of the 500-row range alone.
void BM_ExpandRange500(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ExpandWffsRange(QStringLiteral("[1]+...+[500]"), 501));
}
BENCHMARK(BM_ExpandRange500)->Unit(benchmark::kMicrosecond);

// Row 1 refers to row 2, ... row 50 holds a number: every row reached from the first.
void BM_Chain50(benchmark::State &state)
{
    QList<FYCalcRow> list;
    for (int i = 1; i <= 50; ++i)
        list.append(row(QStringLiteral("F%1").arg(i),
                        i == 50 ? QStringLiteral("1000") : QStringLiteral("[F%1]*1.01+1").arg(i + 1)));
    for (auto _ : state) {
        QList<FYCalcRow> rows = list;
        CalcFY_Wffs(rows, QStringLiteral("0.00"));
        benchmark::DoNotOptimize(rows.first().Amount);
    }
}
BENCHMARK(BM_Chain50)->Unit(benchmark::kMicrosecond);

} // namespace

