// The fee content of the sample: every work's fee list evaluates through the fee engine to
// amounts that follow from its components, its rate standard and its chosen marks.
#include "samplebuilder.h"
#include "samplesuite.h"
#include "samplefee.h"

#include "fybase.h"
#include "ratestandard.h"
#include "wffscalc.h"

#include "dao/recordset.h"
#include "dao/text.h"
#include "foundation/keyinfo.h"
#include "foundation/mateprice.h"
#include "foundation/pricefiles.h"
#include "foundation/workdb.h"
#include "foundation/numbers.h"
#include "ui/scripteddialogs.h"

#include "tempfolder.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::sample;

namespace {

// The tests compare two separate routes to the same money: calculate runs a work's fee list
// through the fee engine, while component adds up the stored item prices in SQL without the
// engine.
class SampleFees : public test::SampleSuite
{
protected:
    // The fee list of a work as the fee table shows and calculates it: rate keys resolved by the
    // list's marks, then the engine; amounts by key.
    static QHash<QString, double> calculate(short workID, const QString &qfClass)
    {
        const dao::Database work = OpenDB(s_sample.workDBFullName);
        // The rate standard is the one bound to this work and fee class, so works in one file can
        // use different standards.
        const QString standard =
            fee::RateStandardPath(s_sample.dataPath, fee::GetFLFileName(work, workID, qfClass));
        QList<fee::FYCalcRow> rows;
        // The order by Code decides the row numbers given below. Key is an SQL keyword and needs
        // its quotes.
        for (dao::Recordset rs = work.openRecordset(
                 QStringLiteral("SELECT \"Key\", Name, FL, Wffs FROM FY WHERE WorkID=? AND QFClass=? ORDER BY Code"),
                 {workID, qfClass});
             !rs.eof(); rs.moveNext()) {
            fee::FYCalcRow row;
            // Rows are numbered from 1: the list is still empty when the first row is made, so 0 +
            // 1 gives 1.
            row.Row = qint16(rows.size() + 1);
            row.Key = dao::text(rs.value(0));
            row.Name = dao::text(rs.value(1));
            row.FLKey = dao::text(rs.value(2));
            // A rate key starting with "FL_" is a mark, looked up in the standard for this work
            // and class. Other text, an empty one included, is passed on unchanged as the rate.
            row.FL = row.FLKey.startsWith(QLatin1String("FL_"))
                         ? fee::GetFLByMark(s_sample.workDBFullName, workID, standard, row.FLKey, qfClass, QString())
                         : row.FLKey;
            row.Wffs = dao::text(rs.value(3));
            rows.append(row);
        }
        const fee::FYBaseList base =
            fee::CalcFYBase(s_sample.dataPath, standard, s_sample.workDBFullName, workID, qfClass, 0, QString());
        ui::ScriptedDialogs noBoxes;
        // The bases have to be put into the rows before the formulas are calculated. Both calls
        // are expected to return an empty result.
        EXPECT_TRUE(fee::ApplyFYBase(rows, base).isEmpty());
        // The format makes the engine work to two decimals, which is why the expectations pass
        // through cents().
        EXPECT_TRUE(fee::CalcFY_Wffs(rows, QStringLiteral("0.00")).isEmpty());
        QHash<QString, double> amounts;
        // Amounts are looked up by key; if two rows shared a key, the later one would win.
        for (const fee::FYCalcRow &r : rows)
            amounts.insert(r.Key, r.Amount);
        return amounts;
    }

    // A component summed over the work's items.
    static double component(short workID, const char *key)
    {
        // Items_Price has no work of its own in this query, so the join to Items limits the sum to
        // one work. The key is the full component name with its dollar signs, such as $RGF_DE$.
        const dao::Database work = OpenDB(s_sample.workDBFullName);
        const dao::Recordset rs = work.openRecordset(
            QStringLiteral("SELECT sum(p.Price) FROM Items_Price p JOIN Items i ON i.ID=p.ItemsID WHERE i.WorkID=? "
                           "AND p.\"Key\"=?"),
            {workID, QString::fromUtf8(key)});
        return rs.value(0).toDouble();
    }

};


// Rounds by formatting to two decimals and reading the text back, so 12.3 becomes "12.30" and then
// 12.3 again. Using the fee list's own format keeps the exact comparisons below meaningful.
double cents(double value) { return Val(FormatNumber(value, QStringLiteral("0.00"))); }

} // namespace

TEST_F(SampleFees, shouldCalculateEveryWorksFeeListFromItsComponentsRatesAndMarks)
{
    // Rates are fractions, not percentages: 0.086 stands for 8.6 %.
    struct Case { short work; const char *qfClass; double measure, overhead, profit, tax; };
    const Case cases[] = {
        {1, "建筑工程", 0.086, 0.24, 0.15, 0.09}, // 二类, general VAT
        {2, "安装工程", 0.086, 0.24, 0.15, 0.09},
        {3, "市政工程", 0.075, 0.20, 0.12, 0.03}, // 三类, simple method
    };
    for (const Case &c : cases) {
        const QHash<QString, double> a = calculate(c.work, QString::fromUtf8(c.qfClass));
        const double labour = component(c.work, "$RGF_DE$");
        const double machines = component(c.work, "$JXF_DE$");
        // Guards the checks below: with no labour, several of them would compare zero with zero.
        EXPECT_GT(labour, 0) << c.work;
        EXPECT_DOUBLE_EQ(a["A1"], cents(labour)) << c.work;
        // A adds up amounts that are already rounded, so cents() only removes floating-point
        // residue here; B to F round once, from unrounded components.
        EXPECT_DOUBLE_EQ(a["A"], cents(a["A1"] + a["A2"] + a["A3"] + a["A4"] + a["A5"])) << c.work;
        // B, C and D share the base of labour plus machines. For a base of 1000, works 1 and 2
        // give 86, 240 and 150, and work 3 gives 75, 200 and 120.
        EXPECT_DOUBLE_EQ(a["B"], cents((labour + machines) * c.measure)) << c.work;
        EXPECT_DOUBLE_EQ(a["C"], cents((labour + machines) * c.overhead)) << c.work;
        EXPECT_DOUBLE_EQ(a["D"], cents((labour + machines) * c.profit)) << c.work;
        // E rests on labour alone, with the same rate of 0.26 for the three works.
        EXPECT_DOUBLE_EQ(a["E"], cents(labour * 0.26)) << c.work;
        // Market price minus quota price over labour, materials and machines. With market 110, 210
        // and 50 and quota 100, 200 and 40, the difference is 10 + 10 + 10 = 30.
        const double difference = component(c.work, "$RGF_SC$") - labour + component(c.work, "$CLF_SC$")
                                  - component(c.work, "$CLF_DE$") + component(c.work, "$JXF_SC$") - machines;
        EXPECT_DOUBLE_EQ(a["F"], cents(difference)) << c.work;
        EXPECT_DOUBLE_EQ(a["H"], cents(a["G"] * c.tax)) << c.work;
        EXPECT_DOUBLE_EQ(a["I"], cents(a["G"] + a["H"])) << c.work;
    }
    // Main materials and equipment are priced only in the installation work
    EXPECT_GT(calculate(2, QStringLiteral("安装工程"))["A4"], 0);
    EXPECT_EQ(calculate(1, QStringLiteral("建筑工程"))["A4"], 0);
}

TEST_F(SampleFees, shouldBindTheRateStandardAndTheAliasesOfTheDataFolder)
{
    const dao::Database work = OpenDB(s_sample.workDBFullName);
    EXPECT_EQ(fee::GetFLFileName(work, 1, QStringLiteral("建筑工程")), kSampleRateStandard);
    const dao::Database para = OpenDB(s_sample.dataPath + fee::kParaFLName);
    // The alias <RGF> leads to $RGF_DE$, the same component the fee test sums as labour.
    EXPECT_EQ(para.openRecordset(QStringLiteral("SELECT LinkName FROM BaseLink WHERE Name='<RGF>'")).value(0).toString(),
              QStringLiteral("$RGF_DE$"));
    EXPECT_EQ(fee::GetQFClassList(s_sample.workDBFullName, 2, 0, QString()), QStringLiteral("安装工程"));
}

TEST_F(SampleFees, shouldPriceTheComponentsAsTheResourceGridShowsTheWorksResources)
{
    // Each work's resources at the work level, at the prices the grid shows for them (the work's
    // own market price, else the bound price file's, which counts as tax-exclusive under general
    // VAT), add up to the components of its items.
    const dao::Database work = OpenDB(s_sample.workDBFullName);
    const QString priceRoot = s_sample.dataPath + kPriceRootName;
    // Runs over four works, one more than the fee test's table.
    for (short w = 1; w <= 4; ++w) {
        QHash<QString, double> expected;
        // The kind is reduced to its first letter in upper case, so kinds that differ only in case
        // or in later letters fall together. NodeID=0 picks the work-level rows.
        for (dao::Recordset rs = work.openRecordset(
                 QStringLiteral("SELECT upper(substr(MateKind, 1, 1)), MateID, MateKey, DEKey, Number FROM Mate_Analyz "
                                "WHERE WorkID=? AND NodeID=0"),
                 {w});
             !rs.eof(); rs.moveNext()) {
            const QString kind = rs.value(0).toString();
            // Labour, material and machine kinds map to a component prefix. Other kinds give a
            // null pointer and are skipped, so they add to no component.
            const char *prefix = kind == QLatin1String("R")   ? "RGF"
                                 : kind == QLatin1String("C") ? "CLF"
                                 : kind == QLatin1String("J") ? "JXF"
                                                              : nullptr;
            if (!prefix)
                continue;
            const QString deKey = rs.value(3).toString();
            // Each resource is priced twice, once from the market price file and once from the
            // quota price file, both chosen by the library it belongs to.
            for (const char *key : {"SC", "DE"}) {
                const QString file = qstrcmp(key, "SC") == 0 ? GetPriceFileName_SC(work, w, deKey)
                                                             : GetPriceFileName_DE(work, w, deKey);
                const double p = FindMatePrice(work, w, rs.value(1).toInt(), rs.value(2).toString(), deKey, priceRoot,
                                               file, QString::fromLatin1(key));
                // A new key starts at 0. A machine resource with number 2.5 and SC price 40 adds
                // 100 to $JXF_SC$; a negative price counts as 0 and so takes nothing away.
                expected[QStringLiteral("$%1_%2$").arg(QLatin1String(prefix), QLatin1String(key))] +=
                    rs.value(4).toDouble() * std::max(p, 0.0);
            }
        }
        // Without resource rows the loop below would have nothing to compare, so this check makes
        // sure that there is labour.
        EXPECT_GT(expected.value(QStringLiteral("$RGF_DE$")), 0) << w;
        // The two sides are added up from different rows, resources here and item prices there, so
        // they are compared within 0.1 and not exactly.
        for (auto e = expected.cbegin(); e != expected.cend(); ++e)
            EXPECT_NEAR(component(w, e.key().toUtf8().constData()), e.value(), 0.1) << w << " " << e.key().toStdString();
    }
}
