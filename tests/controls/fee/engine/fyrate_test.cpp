// The rate step before the evaluation, and a fee list taken from rates to amounts.
#include "feemessages.h"
#include "feerows.h"
#include "fyrate.h"
#include "wffscalc.h"

#include "ui/scripteddialogs.h"

#include <gtest/gtest.h>

using namespace qv::fee;
using qv::fee::test::amounts;
using qv::fee::test::feeRows;

TEST(ApplyFYRate, shouldWrapTheFormulaWithItsRate)
{
    struct Case { const char *wffs, *fl, *flKey, *expected, *flAfter; };
    const Case cases[] = {
        {"F", "5%", "5%", "(F)*0.0500", "0.0500"},
        {"F", "-5%", "-5%", "0-(F)*0.05", "-0.0500"},
        {"F", "1", "1", "(F)*1", "1"},
        {"F", "5.000%", "FL_GLF_X", "(F)*0.0500", "0.0500"},
        // A rate computed by a formula (stored key ending "*") is not applied.
        {"F", "5%", "FL_X*", "F", "5%"},
        // No rate shown although a rate key is stored: the amount is 0.
        {"F", "", "FL_GLF_GL", "(F)*0", ""},
        {"F", "", "", "F", ""},
        {"", "5%", "5%", "", "5%"},
    };
    for (const Case &c : cases) {
        FYCalcRow row;
        row.Wffs = QString::fromUtf8(c.wffs);
        row.FL = QString::fromUtf8(c.fl);
        row.FLKey = QString::fromUtf8(c.flKey);
        EXPECT_TRUE(ApplyFYRate(row)) << c.fl;
        EXPECT_EQ(row.Wffs, QString::fromUtf8(c.expected)) << c.fl << " " << c.flKey;
        EXPECT_EQ(row.FL, QString::fromUtf8(c.flAfter)) << c.fl;
    }
}

TEST(ApplyFYRates, shouldStopOnlyTheRowWhoseRateIsNotANumber)
{
    // Given five rows whose third rate is not a number, when the rates are applied, then row 3
    // gets the factor 0 and a message naming the rate, and rows 4 and 5 get their rates.
    QList<FYCalcRow> rows = feeRows({{"1", "100", "", "5%", "5%"},
                                     {"2", "200", "", "10%", "10%"},
                                     {"3", "300", "", "待定", "FL_X"},
                                     {"4", "400", "", "1", "1"},
                                     {"5", "[4]+[3]", "", "50%", "50%"}});
    qv::ui::ScriptedDialogs script;
    script.answer(qv::ui::Button::Ok);
    EXPECT_EQ(ApplyFYRates(rows), QList<int>{3});
    ASSERT_EQ(script.messages(), QStringList{kBadRateMessage.arg(QStringLiteral("待定"))});
    EXPECT_EQ(script.shown()[0].title, kFeeMessageTitle);
    EXPECT_EQ(rows[3].Wffs, QStringLiteral("(400)*1"));
    EXPECT_EQ(rows[4].Wffs, QStringLiteral("([4]+[3])*0.5000"));

    CalcFY_Wffs(rows, QStringLiteral("0.00"));
    EXPECT_EQ(amounts(rows), QStringLiteral("5|20|0|400|200"));
}

TEST(ApplyFYRates, shouldTakeAFeeListFromShownRatesToAmounts)
{
    // Row 1 coded 1 with 1000 at 3.000%, row 2 with [1]+500 and no rate: 30 and 530.
    QList<FYCalcRow> rows = feeRows({{"1", "1000", "", "3.000%", "3%"}, {"2", "[1]+500"}});
    qv::ui::ScriptedDialogs noBoxes;
    EXPECT_TRUE(ApplyFYRates(rows).isEmpty());
    CalcFY_Wffs(rows, QStringLiteral("0.00"));
    EXPECT_EQ(amounts(rows), QStringLiteral("30|530"));

    // The same formula at 5.000%, with a rate computed by formula, and with a rate key unresolved.
    rows = feeRows({{"A", "100", "", "5.000%", "5%"}, {"B", "100", "", "5.000%", "FL_X*"}, {"C", "100", "", "", "FL_X"}});
    EXPECT_TRUE(ApplyFYRates(rows).isEmpty());
    CalcFY_Wffs(rows, QStringLiteral("0.00"));
    EXPECT_EQ(amounts(rows), QStringLiteral("5|100|0"));
}
