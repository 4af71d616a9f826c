// Price-difference totals over the resource rows of a work, a fee class and a node, with the
// cost components that correct them; the figures are those of costworld.h.
#include "costcomponents.h"
#include "costworld.h"
#include "pricedifference.h"
#include "worklookups.h"

#include "foundation/numbers.h"
#include "foundation/priceerror.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace qv::fee;
using qv::fee::test::CostWorld;

namespace {

// Checks totals through GetJCSum, which takes the work by path, and checks the correction sums and
// work lookups directly on an opened database. The fixture adds one shorthand, total(), to the
// data that CostWorld supplies. The tests share that data's figures, so changing one there shifts
// expected values in several of them.
class PriceDifferenceTest : public CostWorld
{
protected:
    double total(const char *name, const char *qfClass, qint32 nodeID = 0) const
    {
        // Fee class names are Chinese literals, so they must be decoded as UTF-8 to match the
        // stored text.
        return GetJCSum(m_world.dataPath(), m_world.work(), 1, nodeID, QString::fromUtf8(name),
                        QString::fromUtf8(qfClass));
    }
};

} // namespace

TEST_F(PriceDifferenceTest, shouldSumEachKindAndPricePairOverTheFeeClass)
{
    // Node 0 stands for the whole work, and an empty qfClass for every fee class. The how text is
    // printed on failure and holds the arithmetic, for example 4 x 20 + 3 + 1.5 = 84.5.
    struct Case { const char *name, *qfClass; qint32 node; double total; const char *how; };
    // For a class with a regional price, S_Q and Q_D add up to S_D: 53 + 31.5 = 84.5. Without one,
    // Q is replaced by D, so S_Q becomes S_D and Q_D becomes 0. The J rows show the rounding:
    // 0.1235 x 50 = 6.175 gives 6.18.
    const Case cases[] = {
        {"$JC_R_S_D$", "土建", 0, 84.5, "4 x (120-100) + other 5-2 + SX 8-6.5"},
        {"$JC_R_S_Q$", "土建", 0, 53, "4 x (120-110) + other 5-0 + SX 8-0"},
        {"$JC_R_Q_D$", "土建", 0, 31.5, "4 x (110-100) + other 0-2 + SX 0-6.5"},
        {"$JC_C_S_D$", "土建", 0, 50.1, "0.05 + 0.05 (JG rows apart) + 100 (ready-mixed) + 30 (no quota row) - 80 (no market price)"},
        {"$JC_C_S_Q$", "土建", 0, 0.06, "0.03 + 0.03 + 60 + 30 - 90"},
        {"$JC_C_Q_D$", "土建", 0, 50.04, "0.02 + 0.02 + 40 + 0 + 10"},
        {"$JC_J_S_D$", "土建", 0, 6.18, "0.1235 x (300-250), price files, rounded to the cent"},
        {"$JC_J_S_Q$", "土建", 0, 2.47, "0.1235 x (300-280)"},
        {"$JC_J_Q_D$", "土建", 0, 3.71, "0.1235 x (280-250)"},
        {"$JC_R_S_Q$", "安装", 0, 1140, "no regional column: S_D, 7 x 20 + other 1000"},
        {"$JC_R_Q_D$", "安装", 0, 0, "no regional column: D_D gives nothing"},
        {"$JC_R_S_D$", "", 0, 1224.5, "every node of the work: 11 x 20 + other 1005-2 + SX 1.5"},
        {"$JC_R_S_Q$", "", 0, 1224.5, "no item has an empty class, so no regional column"},
        {"$JC_R_S_D$", "土建", 10, 53, "node 10: 2.5 x 20 + its own other 5-2"},
        {"$JC_C_S_D$", "土建", 10, 100.1, "node rows one by one; the mix ready-mixed at work level"},
        {"$JC_R_S_D$", "土建", -5, 4.5, "a material's sheet: no rows, corrections of the fee class"},
        {"$JC_R_S_D$", "土建", 12, 0, "a node without rows or corrections"},
        {"$JC_R_D_D$", "土建", 0, 0, "no pair of the rows, corrections cancel"},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(total(c.name, c.qfClass, c.node), c.total, 1e-9) << c.name << " " << c.qfClass << " " << c.how;
}

TEST_F(PriceDifferenceTest, shouldGiveTheSameTotalsForAWholeListInOneCall)
{
    // One name lacks its closing "$" and one appears twice. Each must still fill its own position,
    // since results are matched to names by index.
    const QStringList names{"$JC_R_S_D$", "$JC_C_S_Q$", "$JC_J_Q_D$", "$JC_R_S_D", "$JC_R_S_D$"};
    const qv::dao::Database db = m_world.openWork();
    const QList<double> totals = PriceDifferenceTotals(m_world.dataPath(), db, 1, 0, names, QStringLiteral("土建"));
    // This has to stop the test on a mismatch, because the loop indexes totals by the positions of
    // names.
    ASSERT_EQ(totals.size(), names.size());
    for (qsizetype i = 0; i < names.size(); ++i)
        EXPECT_NEAR(totals[i], total(names[i].toUtf8().constData(), "土建"), 1e-9) << names[i].toStdString();
}

TEST_F(PriceDifferenceTest, shouldGiveZeroForANameOfAnotherLengthWithoutOpeningTheWork)
{
    // The lengths here are 9, 11 and 0, where a full name has 10 characters. The path with ".none"
    // appended is one the test never creates, so the 0 has to come from the name alone.
    for (const char *name : {"$JC_R_S_D", "$JC_R_S_D$$", ""})
        EXPECT_EQ(GetJCSum(m_world.dataPath(), m_world.work() + QStringLiteral(".none"), 1, 0,
                           QString::fromUtf8(name), QStringLiteral("土建")),
                  0);
}

TEST_F(PriceDifferenceTest, shouldFallBackToTheDefaultPriceFileOfTheMaterialLibrary)
{
    // Given the regional price file is gone, the library's default (the quota prices) stands in
    ASSERT_TRUE(QFile::remove(m_world.priceFolder() + QStringLiteral("地区.KXJG")));
    // With the regional file present this total is 2.47, from 300-280. The fallback price of 250
    // makes it equal to S_D, which is why the S_Q pair is used to show the change.
    EXPECT_NEAR(total("$JC_J_S_Q$", "土建"), 6.18, 1e-9) << "0.1235 x (300-250)";
}

TEST_F(PriceDifferenceTest, shouldRefuseABoundPriceFileNameThatLeavesItsFolder)
{
    // The field holds three file names separated by "|", and only the first one climbs out of the
    // folder.
    m_world.openWork().execute(QStringLiteral("UPDATE DEIndex SET WithPriceName='../../市场.KXJG|基期.KXJG|地区.KXJG' "
                                              "WHERE DEKey='DE1'"));
    // A refused name must surface as an error, not as a total of 0 that would look like a valid
    // result.
    EXPECT_THROW(total("$JC_J_S_D$", "土建"), qv::PriceError);
    EXPECT_NEAR(total("$JC_R_S_D$", "土建"), 84.5, 1e-9) << "resources priced by MateInfo need no file";
}

TEST_F(PriceDifferenceTest, shouldSumTheCorrectionComponentsByScope)
{
    const qv::dao::Database db = m_world.openWork();
    // A positive node selects by node, not by class: node 10 asked with 安装 still gives its own 5.
    // Node -1 falls back to the class and gives 1000, and node 0 with no class adds both to 1005.
    struct Case { qint32 node; const char *qfClass, *kind, *key; double other, sx; };
    const Case cases[] = {
        {0, "土建", "R", "SC", 5, 8},   {0, "", "R", "SC", 1005, 8}, {10, "安装", "R", "SC", 5, 0},
        {30, "", "R", "DE", 0, 6.5},  {-1, "安装", "R", "SC", 1000, 0}, {0, "", "C", "SC", 0, 0},
        {0, "", "X", "SC", 0, 0},
    };
    for (const Case &c : cases) {
        const QString kind = QString::fromUtf8(c.kind), key = QString::fromUtf8(c.key);
        const QString qfClass = QString::fromUtf8(c.qfClass);
        // Exact comparison works because sums such as 6.5 and 1005 have exact binary values.
        EXPECT_EQ(GetOtherPriceSum(db, 1, c.node, kind, key, qfClass), c.other) << c.node << c.kind << c.key;
        EXPECT_EQ(GetSXPriceSum(db, 1, c.node, kind, key, qfClass), c.sx) << c.node << c.kind << c.key;
    }
    EXPECT_EQ(OtherPriceKey(QStringLiteral("J"), QStringLiteral("DQ")), QStringLiteral("$JXF_Other_DQ$"));
    EXPECT_EQ(SXPriceKeys(QStringLiteral("C"), QStringLiteral("DE")), (QStringList{"$CLF_DE$", "$CLF_DE_CS$"}));
}

TEST_F(PriceDifferenceTest, shouldAnswerTheWorkLookupsOfTheTotals)
{
    const qv::dao::Database db = m_world.openWork();
    // The lower-case kind must find the same row as "CJ" does.
    EXPECT_EQ(HasSHRow(db, 1, 5, QStringLiteral("cj"), QStringLiteral("DE1"), 0), 1);
    EXPECT_EQ(HasSHRow(db, 1, 5, QStringLiteral("CJ"), QStringLiteral("DE1"), 10), 1) << "work level counts for a node";
    EXPECT_EQ(HasSHRow(db, 1, 4, QStringLiteral("CJ"), QStringLiteral("DE1"), 10), 0);
    EXPECT_EQ(HasSHRow(db, 1, 5, QStringLiteral("CJ"), QStringLiteral("DE2"), 0), 0);
    // This answer decides whether Q prices exist for a class; the two false cases below are the
    // ones whose S_Q total equals S_D in the first test.
    EXPECT_TRUE(HasDQPriceColumn(db, QStringLiteral("土建"), 1));
    EXPECT_FALSE(HasDQPriceColumn(db, QStringLiteral("安装"), 1));
    EXPECT_FALSE(HasDQPriceColumn(db, QString(), 1));
    EXPECT_EQ(GetDefaultQFClass(db, 1), QStringLiteral("土建"));
    // Qt compares a null and an empty QString as equal, so this accepts either for an unknown
    // work.
    EXPECT_EQ(GetDefaultQFClass(db, 99), QString());
    EXPECT_EQ(GetWorkTotalPrice(db, 7), 888);
    EXPECT_EQ(GetWorkTotalPrice(db, 8), 0) << "a Null total is 0";
    EXPECT_EQ(GetWorkInfoText(db, 7, QStringLiteral("m_fh_price")), QStringLiteral("1234.5"));
    EXPECT_EQ(GetWorkInfoText(db, 8, QStringLiteral("M_FH_Price")), QString());
}
