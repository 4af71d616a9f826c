// Evaluation of fee lists: references, rates, rounding per row, memoised rows, and the rows that
// cannot be computed (self-references, loops, oversized ranges) ending cleanly with one message.
#include "feemessages.h"
#include "feerows.h"
#include "wffscalc.h"

#include "ui/scripteddialogs.h"

#include <gtest/gtest.h>

using namespace qv::fee;
using qv::fee::test::amounts;
using qv::fee::test::feeRows;

namespace {

struct ListCase
{
    const char *what;
    QList<FYCalcRow> rows;
    const char *amounts;
};

// Runs the list with no message box allowed.
QString calculate(QList<FYCalcRow> rows, const QString &format = QStringLiteral("0.00"))
{
    qv::ui::ScriptedDialogs noBoxes;
    EXPECT_TRUE(CalcFY_Wffs(rows, format).isEmpty());
    EXPECT_TRUE(noBoxes.shown().isEmpty());
    return amounts(rows);
}

} // namespace

TEST(CalcFYWffs, shouldComputeEveryRowFromNumbersReferencesAndRates)
{
    const ListCase cases[] = {
        {"negative operand after +", feeRows({{"A", "10"}, {"B", "-5"}, {"X", "[A]+[B]"}}), "10|-5|5"},
        {"leading minus", feeRows({{"A", "3"}, {"X", "-[A]"}}), "3|-3"},
        {"rate factor held apart", feeRows({{"A", "100"}, {"B", "50"}, {"X", "([A]+[B])*0.05"}}), "100|50|7.5"},
        {"single negative reference", feeRows({{"A", "-2"}, {"X", "[A]"}}), "-2|-2"},
        {"bare key", feeRows({{"A", "4"}, {"X", "A+1"}}), "4|5"},
        {"positive number is a number", feeRows({{"2", "100"}, {"X", "2+1"}}), "100|3"},
        {"bracketed number is a key", feeRows({{"2", "100"}, {"X", "[2]+1"}}), "100|101"},
        {"unknown key counts 0", feeRows({{"X", "[Q]+1"}, {"Y", "[Q]"}, {"Z", "<N>*2"}}), "1|0|0"},
        {"forward reference", feeRows({{"X", "[Y]*2"}, {"Y", "[Z]+1"}, {"Z", "4"}}), "10|5|4"},
        {"empty formula counts 0", feeRows({{"A", ""}, {"X", "[A]+3"}}), "0|3"},
        {"references use rounded amounts", feeRows({{"A", "1.005"}, {"X", "[A]*100"}}), "1.01|101"},
        {"halves away from zero", feeRows({{"A", "2.675"}, {"B", "-2.675"}}), "2.68|-2.68"},
        {"division by zero divides by 1", feeRows({{"A", "7/0"}}), "7"},
        {"first row with the key wins", feeRows({{"A", "1"}, {"A", "2"}, {"X", "[A]"}}), "1|2|1"},
        {"fee-table example", feeRows({{"1", "(1000)*0.0300"}, {"2", "[1]+500"}}), "30|530"},
    };
    for (const ListCase &c : cases)
        EXPECT_EQ(calculate(c.rows), QString::fromUtf8(c.amounts)) << c.what;
}

TEST(CalcFYWffs, shouldEvaluateNegativesExponentsAndUnaryMinusToTheirTrueValues)
{
    const ListCase cases[] = {
        {"exponent form", feeRows({{"X", "1E-05*100000"}, {"Y", "2.5E+2"}, {"Z", "(1e-05)*100000"}}), "1|250|1"},
        {"unary minus after (", feeRows({{"A", "3"}, {"X", "(-[A])*2"}, {"Y", "[A]*(-2)"}}), "3|-6|-6"},
        {"unary minus after *", feeRows({{"A", "3"}, {"X", "3*-[A]"}}), "3|-9"},
        {"minus a negative row", feeRows({{"B", "-5"}, {"X", "(-[B])"}, {"Y", "0-[B]"}, {"Z", "[B]*[B]"}}),
         "-5|5|5|25"},
        {"negative rate shape", feeRows({{"A", "200"}, {"X", "0-([A])*0.05"}}), "200|-10"},
    };
    for (const ListCase &c : cases)
        EXPECT_EQ(calculate(c.rows), QString::fromUtf8(c.amounts)) << c.what;
}

TEST(CalcFYWffs, shouldReplaceEachOperandWhereItStands)
{
    // Given a reference whose value text contains a later operand (1.5 holds ".5", 105 holds
    // "05"), when the list is evaluated, then each operand is replaced at its own place.
    EXPECT_EQ(calculate(feeRows({{"A", "1.5"}, {"X", "[A]+.5"}})), QStringLiteral("1.5|2"));
    EXPECT_EQ(calculate(feeRows({{"A", "105"}, {"X", "[A]+05"}})), QStringLiteral("105|110"));
}

TEST(CalcFYWffs, shouldResolveReferencesAfterABracketedPart)
{
    // Given a formula of the rate shape whose factor is a reference, the factor is that row.
    EXPECT_EQ(calculate(feeRows({{"A", "1"}, {"B", "2"}, {"C", "3"}, {"X", "([A]+[B])*[C]"}})),
              QStringLiteral("1|2|3|9"));
    EXPECT_EQ(calculate(feeRows({{"A", "2"}, {"B", "5"}, {"X", "([A])*([B])"}})), QStringLiteral("2|5|10"));
    // A zero rate factor stays a number even when a row is keyed "0".
    EXPECT_EQ(calculate(feeRows({{"0", "7"}, {"X", "(100)*0"}})), QStringLiteral("7|0"));
}

TEST(CalcFYWffs, shouldLetFullWidthBracketsDelimitWithoutGrouping)
{
    EXPECT_EQ(calculate(feeRows({{"A", "10"}, {"B", "5"}, {"X", "（[A]+[B]）*2"}})), QStringLiteral("10|5|20"));
}

TEST(CalcFYWffs, shouldRoundEachRowThroughItsFormat)
{
    // A name beginning with "*" keeps five decimals; other rows take the format passed.
    EXPECT_EQ(calculate(feeRows({{"X", "0.123456", "*小计"}, {"Y", "0.123456", "合计"}})),
              QStringLiteral("0.12346|0.12"));
    EXPECT_EQ(calculate(feeRows({{"X", "0.123456"}}), QStringLiteral("0.0000")), QStringLiteral("0.1235"));
}

TEST(CalcFYWffs, shouldKeepTheFormatOfTheRowWhoseEvaluationReachedARowFirst)
{
    // Given a "*" row referenced by an earlier ordinary row, it is computed with "0.00" and keeps
    // that amount on its own turn; listed first, it keeps its five decimals.
    EXPECT_EQ(calculate(feeRows({{"X", "[B]*1"}, {"B", "0.123456", "*B"}})), QStringLiteral("0.12|0.12"));
    EXPECT_EQ(calculate(feeRows({{"B", "0.123456", "*B"}, {"X", "[B]*1"}})), QStringLiteral("0.12346|0.12"));
}

TEST(CalcFYWffs, shouldLeaveRowsWithoutFormulaAsHandedIn)
{
    QList<FYCalcRow> rows = feeRows({{"A", ""}, {"X", "1+1"}});
    rows[0].Amount = 7;
    qv::ui::ScriptedDialogs noBoxes;
    CalcFY_Wffs(rows, QStringLiteral("0.00"));
    EXPECT_EQ(amounts(rows), QStringLiteral("7|2"));
}

TEST(CalcFYWffs, shouldTakeNumbersAndEmptyOperandsForWhatTheyAreNotForTheRowKey)
{
    // Given row "2" with [1]*2, the 2 is a factor; given a row without key whose formula has the
    // rate shape (empty operands), it is no reference to itself.
    EXPECT_EQ(calculate(feeRows({{"1", "100"}, {"2", "[1]*2"}})), QStringLiteral("100|200"));
    EXPECT_EQ(calculate(feeRows({{"", "(100)*0.05"}, {"", "(20)"}})), QStringLiteral("5|20"));
}

struct FaultCase
{
    const char *what;
    QList<FYCalcRow> rows;
    const char *amounts;
    QList<int> faulty;
};


TEST(CalcFYWffs, shouldGiveNoAmountToRowsThatCannotBeComputedAndWarnOnce)
{
    const FaultCase cases[] = {
        {"self-references", feeRows({{"X", "[X]*2"}, {"Y", "Y+1"}, {"Z", "5"}}), "0|0|5", {1, 2}},
        {"two rows in a loop", feeRows({{"A", "[B]+1"}, {"B", "[A]+1"}, {"C", "[A]+5"}}), "0|0|5", {1, 2}},
        {"three rows in a loop", feeRows({{"A", "[B]*2"}, {"B", "[C]*2"}, {"C", "[A]/2"}, {"D", "9"}}),
         "0|0|0|9", {1, 2, 3}},
        {"loop below a row", feeRows({{"X", "[A]+1"}, {"A", "[B]+1"}, {"B", "[A]"}}), "1|0|0", {2, 3}},
        {"rate on a self-reference", feeRows({{"X", "([X]+1)*0.05"}}), "0", {1}},
        {"range of more rows than the list", feeRows({{"1", "1"}, {"2", "2"}, {"3", "[1]+...+[99]"}}), "1|2|0", {3}},
    };
    for (const FaultCase &c : cases) {
        QList<FYCalcRow> rows = c.rows;
        qv::ui::ScriptedDialogs script;
        script.answer(qv::ui::Button::Ok);
        EXPECT_EQ(CalcFY_Wffs(rows, QStringLiteral("0.00")), c.faulty) << c.what;
        EXPECT_EQ(amounts(rows), QString::fromUtf8(c.amounts)) << c.what;
        ASSERT_EQ(script.shown().size(), 1) << c.what;
        EXPECT_EQ(script.shown()[0].text, kFormulaBaseMessage);
        EXPECT_EQ(script.shown()[0].title, kFeeMessageTitle);
        EXPECT_EQ(script.shown()[0].icon, qv::ui::Icon::Exclamation);
    }
}

TEST(CalcFYWffs, shouldExpandRangesOfTheList)
{
    EXPECT_EQ(calculate(feeRows({{"1", "1"}, {"2", "2"}, {"3", "3"}, {"4", "[1]+...+[3]"}})),
              QStringLiteral("1|2|3|6"));
    // A "..." that is not a range counts as an unknown key.
    EXPECT_EQ(calculate(feeRows({{"1", "1"}, {"2", "2"}, {"3", "[1]+...+[2]"}})), QStringLiteral("1|2|3"));
}

TEST(CalcFYWffs, shouldEndOnLongLoopsAndDeepChains)
{
    // Given a loop through 5000 rows, every row of it ends with 0.
    QList<FYCalcRow> loop;
    for (int i = 1; i <= 5000; ++i)
        loop.append({qint16(i), {}, QStringLiteral("K%1").arg(i), QStringLiteral("[K%1]+1").arg(i % 5000 + 1), 0, {}, {}});
    qv::ui::ScriptedDialogs script;
    script.answer(qv::ui::Button::Ok);
    EXPECT_EQ(CalcFY_Wffs(loop, QStringLiteral("0.00")).size(), 5000);
    EXPECT_EQ(loop.last().Amount, 0);

    // Given a chain 30000 rows deep, the first row gets the whole chain's value.
    QList<FYCalcRow> chain;
    for (int i = 1; i <= 30000; ++i)
        chain.append({qint16(i), {}, QStringLiteral("K%1").arg(i),
                      i == 30000 ? QStringLiteral("1") : QStringLiteral("[K%1]+1").arg(i + 1), 0, {}, {}});
    EXPECT_EQ(calculate(chain).section(QLatin1Char('|'), 0, 0), QStringLiteral("30000"));
}

TEST(CalcOneWffs, shouldComputeAReferencedRowOnceAndReuseIt)
{
    QList<FYCalcRow> rows = feeRows({{"A", "2"}, {"X", "[A]+[A]"}, {"Y", "[X]*[A]"}});
    FYCalcState state(rows);
    EXPECT_EQ(CalcOneWffs(3, rows, state, QStringLiteral("0.00")), 8);
    EXPECT_TRUE(state.isComputed(1));
    EXPECT_TRUE(state.isComputed(2));
    // A value already final is returned as stored, even if the row were changed meanwhile.
    rows[0].Amount = 99;
    EXPECT_EQ(CalcOneWffs(1, rows, state, QStringLiteral("0.00")), 2);
    EXPECT_EQ(state.fault(1), FYCalcState::Fault::None);
}

TEST(FormatNonZero, shouldGiveNothingForZeroAndForFormatsItCannotUse)
{
    EXPECT_EQ(FormatNonZero(0, QStringLiteral("0.00")), QString());
    EXPECT_EQ(FormatNonZero(1.234, QStringLiteral("0.00")), QStringLiteral("1.23"));
    EXPECT_EQ(FormatNonZero(1.234, QStringLiteral("not a format")), QString());
}
