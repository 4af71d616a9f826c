// The rate standard read once for a load gives the engine's answer for every case of the mark
// rule; formula rates are computed from the rates of the other rows, in any order, and a loop
// of them keeps its cells waiting.
#include "feetablefixture.h"

#include "formularates.h"
#include "markrates.h"

#include "ratestandard.h"

using namespace feetable;
using qv::fytable::CalcFormulaRates;
using qv::fytable::MarkRates;

namespace {

class MarkRatesTest : public FeeTableTest
{
protected:
    void SetUp() override
    {
        world.buildStandard(standard(
            {{1, "FL_A"}, {2, "fl_b"}, {3, "FL_B"}, {4, "FL_EMPTY"}, {5, "FL_QUOTE"}},
            {{1, "", "甲=1", "10%"},           {1, "", "甲=2,乙=x", "20%"},  {1, "类", "甲=2", "30%"},
             {1, QVariant(), "甲=2", "35%"},   {2, "", "甲=1", "40%"},       {3, "", "甲=1", "50%"},
             {4, "", "", "60%"},               {5, "", "丙='a,b'", "70%"},   {1, "", "甲=2", QVariant()}},
            {{1, "甲"}, {1, "乙"}, {2, "丙"}, {1, "甲"}},
            {{"甲", "甲", "1|2"}, {"甲", "重复", "3"}}));
        world.buildWork({{QStringLiteral("FY_Mark"),
                          {"WorkID", "QFClass", "MarkKey", "Value"},
                          {{kWork, kClassA, "甲", "2"}, {kWork, kClassA, "乙", "X"}, {kWork, kClassA, "丙", "'a,b'"},
                           {kWork, kClassB, "甲", "1"}, {2, kClassA, "甲", "1"}}}});
    }
};

} // namespace

TEST_F(MarkRatesTest, shouldAnswerEveryLookupAsTheEnginesMarkRule)
{
    MarkRates rates(world.standardFile());
    const QStringList keys{"FL_A", "fl_a", "FL_B", "FL_EMPTY", "FL_QUOTE", "FL_NONE", ""};
    const QStringList classes{"", "类", "类别", "LEI"};
    for (const QString &qfClass : {kClassA, kClassB, QStringLiteral("没有")}) {
        rates.readChosenMarks(world.openWork(), kWork, qfClass);
        for (const QString &key : keys)
            for (const QString &projectClass : classes)
                EXPECT_EQ(rates.rate(key, projectClass),
                          qv::fee::GetFLByMark(world.work(), kWork, world.standardFile(), key, qfClass, projectClass))
                    << qfClass.toStdString() << " " << key.toStdString() << " " << projectClass.toStdString();
    }
    rates.readChosenMarks(world.openWork(), kWork, kClassA);
    EXPECT_EQ(rates.rate(QStringLiteral("FL_A"), QString()), "20%");
    EXPECT_EQ(rates.rate(QStringLiteral("FL_A"), QStringLiteral("类")), "30%");
}

TEST_F(MarkRatesTest, shouldListTheMarksOfAKeyAndTheFirstDefinitionOfAMark)
{
    MarkRates rates(world.standardFile());
    EXPECT_EQ(rates.marksOf(QStringLiteral("fl_a")), (QStringList{"甲", "乙", "甲"}));
    EXPECT_EQ(rates.marksOf(QStringLiteral("FL_B")), (QStringList{"丙"}));
    EXPECT_TRUE(rates.marksOf(QStringLiteral("FL_NONE")).isEmpty());
    ASSERT_TRUE(rates.mark(QStringLiteral("甲")));
    EXPECT_EQ(rates.mark(QStringLiteral("甲"))->withItem, "1|2");
    EXPECT_FALSE(rates.mark(QStringLiteral("乙")));
}

TEST(FormulaRates, shouldComputeEachPendingCellFromTheRatesOfTheRowsItNames)
{
    const QString p = qv::fytable::kPendingRate;
    struct Case
    {
        QStringList codes, formulas, cells, expected;
    };
    const Case cases[] = {
        // 1.5% counts 1.5, the plain 0.02 counts 2: 3.5%
        {{"A", "B", "S"}, {"", "", "A+B"}, {"1.5%", "0.02", p}, {"1.5%", "0.02", "3.5%"}},
        // a formula rate naming a later one computes that one first
        {{"S", "T", "A"}, {"T+T", "A+A", ""}, {p, p, "2%"}, {"8%", "4%", "2%"}},
        // a number keeps its value; operands are replaced where they stand, so the 3 put in for A
        // is not taken for the code 3, nor the 2 of "/2" for anything
        {{"A", "S", "3"}, {"", "A*2+3", ""}, {"3%", p, "1%"}, {"3%", "7%", "1%"}},
        {{"A", "S"}, {"", "A/2"}, {"3%", p}, {"3%", "1.5%"}},
        // a code inside brackets names its row as it does in an amount's formula
        {{"A", "B", "S"}, {"", "", "[A]+[B]"}, {"1%", "2%", p}, {"1%", "2%", "3%"}},
        // an empty formula and one naming its own row keep waiting
        {{"S", "T", "U"}, {"", "T+1", "U*2"}, {p, p, p}, {p, p, p}},
        // a loop keeps its cells waiting; a row naming the loop counts it 0
        {{"S", "T", "U", "A"}, {"T", "S", "S+A", ""}, {p, p, p, "4%"}, {p, p, "4%", "4%"}},
        // 0 gives an empty cell; three decimals
        {{"A", "B", "S", "T"}, {"", "", "A-A", "A-B"}, {"1%", "0.667%", p, p}, {"1%", "0.667%", "", "0.333%"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CalcFormulaRates(c.codes, c.formulas, c.cells), c.expected) << c.formulas.join(' ').toStdString();

    // A chain of many formula rates needs no deep recursion
    QStringList codes, formulas, cells;
    for (int i = 0; i < 20000; ++i) {
        codes << QStringLiteral("R%1").arg(i);
        formulas << (i + 1 < 20000 ? QStringLiteral("R%1").arg(i + 1) : QString());
        cells << (i + 1 < 20000 ? p : QStringLiteral("2%"));
    }
    EXPECT_EQ(CalcFormulaRates(codes, formulas, cells).first(), "2%");
}

namespace {

class FormulaLoadTest : public FeeTableTest
{
protected:
    void SetUp() override
    {
        world.buildStandard(gradedStandard());
        QList<TableRows> rows = items({{1, kClassA, ""}}, {{1, "$RGF$", 1000}});
        rows << feeRows({{kClassA, 0, 1, "A", "人工费", "", "$RGF$", "", 1},
                         {kClassA, 0, 2, "B", "管理费", "FL_GLF", "[A]", "", 1},
                         {kClassA, 0, 3, "C", "规费", "2%", "[A]", "", 1},
                         {kClassA, 0, 4, "S", "综合费率", "XS_S*", "B+C", "", 1}})
             << TableRows{QStringLiteral("FY_Mark"), {"WorkID", "QFClass", "MarkKey", "Value"}, {{kWork, kClassA, "工程类别", "一类"}}};
        world.buildWork(rows);
    }
};

} // namespace

TEST_F(FormulaLoadTest, shouldComputeTheFormulaRatesOfALoadedListBeforeItsAmounts)
{
    load();
    // 28% + 2%; the rate is computed, not applied: the row's amount is its formula's, 280 + 20
    EXPECT_EQ(row(4), "S|综合费率|30%||300.00|B+C");
}
