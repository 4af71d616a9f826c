// Calculating a fee list through the fee engine: hand-computed amounts for rates, references,
// skipped and empty rates, five-decimal rows and ranges; a partial range and its head row; the
// fee class handed to the engine; the total handed to the host.
#include "feetablefixture.h"

#include "dao/daoerror.h"

using namespace feetable;

namespace {

class CalcTest : public FeeTableTest
{
protected:
    void SetUp() override
    {
        world.buildStandard(gradedStandard());
        QList<TableRows> rows = items({{1, kClassA, ""}, {2, kClassB, ""}}, {{1, "$RGF$", 1000}, {2, "$RGF$", 5000}});
        rows << feeRows({
            {kClassA, 0, 1, "1", "直接费", "3%", "1000", "", 1},       // 1000 x 0.03 = 30.00
            {kClassA, 0, 2, "2", "引用", "", "[1]+500", "", 1},        // row 1 after its rate: 530.00
            {kClassA, 0, 3, "3", "百元", "5%", "100", "", 1},          // 5.00
            {kClassA, 0, 4, "Q", "公式费率", "XS_Q*", "100", "", 1},   // rate skipped: 100.00
            {kClassA, 0, 5, "R", "无费率", "FL_X", "100", "", 1},      // empty rate with a key: no amount
            {kClassA, 0, 6, "S", "*精确", "33.33%", "10", "", 1},      // 3.333 kept, 3.33 shown
            {kClassA, 0, 7, "T", "引用精确", "", "[S]*3", "", 1},      // 9.999: 10.00
            {kClassA, 0, 8, "U", "区间", "", "[1]+...+[3]", "", 1},    // 30 + 530 + 5 = 565.00
            {kClassA, 0, 9, "V", "人工", "", "$RGF$", "总合计", 1},    // the class's labour: 1000.00
        });
        world.buildWork(rows);
    }

    QStringList amounts()
    {
        QStringList out;
        for (int r = 1; r < grid().rows(); ++r)
            out << grid().textMatrix(r, d().m_Col.price);
        return out;
    }
};

} // namespace

TEST_F(CalcTest, shouldComputeTheHandWorkedAmountsAndHandTheTotalToTheHost)
{
    load();
    EXPECT_EQ(amounts(), (QStringList{"30.00", "530.00", "5.00", "100.00", "", "3.33", "10.00", "565.00", "1000.00"}));
    EXPECT_EQ(events.first(), "ReCalc:1000.00");

    // The rate as shown counts: 5.000% on 100 gives 5.00, an emptied rate cell none
    grid().setTextMatrix(3, d().m_Col.fl, QStringLiteral("5.000%"));
    grid().setTextMatrix(1, d().m_Col.fl, QString());
    grid().setTextMatrix(1, d().m_Col.flKey, QStringLiteral("FL_ZJF"));
    call(id::CalcFY);
    EXPECT_EQ(amounts(), (QStringList{"", "500.00", "5.00", "100.00", "", "3.33", "10.00", "505.00", "1000.00"}));
}

TEST_F(CalcTest, shouldCalculateAPartialRangeAsOneListAndGiveItsHeadRowTheLastAmount)
{
    load();
    events.clear();
    QVariantList args{short(5), short(9)};
    call(id::CalcFY_One, args);
    // Only rows 5 to 9 are looked up: the range of rows 1 to 3 names rows outside it
    EXPECT_EQ(grid().textMatrix(8, d().m_Col.price), "");
    EXPECT_EQ(grid().textMatrix(4, d().m_Col.price), "1000.00");
    EXPECT_EQ(events, (QStringList{"ReCalc:1000.00"}));

    grid().setTextMatrix(9, d().m_Col.wffs, QString());
    call(id::CalcFY_One, args);
    EXPECT_EQ(grid().textMatrix(9, d().m_Col.price), "");
    EXPECT_EQ(grid().textMatrix(4, d().m_Col.price), "0.00");
    EXPECT_EQ(events.last(), "ReCalc:0.00");

    QVariantList outside{short(5), short(10)};
    EXPECT_THROW(call(id::CalcFY_One, outside), std::out_of_range);
}

TEST_F(CalcTest, shouldTakeTheFeeBaseFromTheStoredFormulasOfTheClassOrOfTheWholeWork)
{
    load();
    // A variable typed into the grid but not saved gets no value
    grid().setTextMatrix(9, d().m_Col.wffs, QStringLiteral("$RGF$+$CLF$"));
    call(id::CalcFY);
    EXPECT_EQ(grid().textMatrix(9, d().m_Col.price), "1000.00");

    // With one class only, the engine gets no class: the whole work's labour
    put(id::SetQFKind, 1);
    call(id::CalcFY);
    EXPECT_EQ(grid().textMatrix(9, d().m_Col.price), "6000.00");
}

TEST_F(CalcTest, shouldReadTheFeeBaseButRaiseNothingForAListWithoutRows)
{
    world.openWork().execute(QStringLiteral("DELETE FROM FY"));
    load();
    EXPECT_EQ(events, (QStringList{"ChangeQFClass:" + kClassA}));
    QFile::remove(world.dataPath() + QStringLiteral("System/ParaFL.mdb"));
    EXPECT_NO_THROW(call(id::CalcFY));
    QVariantList args{short(1), short(1)};
    EXPECT_THROW(call(id::CalcFY_One, args), qv::dao::DaoError);
    EXPECT_EQ(events, (QStringList{"ChangeQFClass:" + kClassA}));
}

TEST_F(CalcTest, shouldHandZeroWhenNoRowCarriesTheTotalKey)
{
    world.openWork().execute(QStringLiteral("UPDATE FY SET CalcKey=''"));
    load();
    EXPECT_EQ(events.first(), "ReCalc:0.00");
}
