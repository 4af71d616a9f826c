// The values of fee-base variables over the work of costworld.h, the fee classes of a work or a
// node, and a whole fee list from its stored formulas to its amounts.
#include "costworld.h"
#include "feerows.h"
#include "fybase.h"
#include "fybasevalues.h"
#include "wffscalc.h"

#include "dao/daoerror.h"
#include "ui/scripteddialogs.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace qv::fee;
using qv::fee::test::CostWorld;

namespace {

class FYBaseValuesTest : public CostWorld
{
protected:
    // The value of one variable for work 1.
    double value(const char *name, const char *qfClass, qint32 nodeID = 0) const
    {
        FYBaseList list;
        list.add(QString::fromUtf8(name));
        ValueFYBase(list, qv::dao::Engine().openDatabase(m_world.dataPath() + kParaFLName), m_world.openWork(),
                    {m_world.dataPath(), 1, QString::fromUtf8(qfClass), nodeID});
        return list.Value.first();
    }

    // Stores the fee rows (QFClass, Key, Name, FL, Wffs) of work 1.
    void storeFeeList(const qv::fee::test::Rows &rows) const
    {
        qv::dao::Database db = m_world.openWork();
        for (const QVariantList &r : rows)
            db.execute(QStringLiteral("INSERT INTO FY (WorkID, QFClass, \"Key\", Name, FL, Wffs) VALUES (?,?,?,?,?,?)"),
                       QVariantList{r.value(5, 1)} + r.mid(0, 5));
    }
};

} // namespace

TEST_F(FYBaseValuesTest, shouldSumTheCostComponentsOfTheWorkTheFeeClassOrTheItem)
{
    struct Case { const char *name, *qfClass; qint32 node; double value; };
    const Case cases[] = {
        {"$RGF_SC$", "", 0, 1164},      // 100 + 50 + 7 (a Null adds nothing) + 1000 + 7; not work 2's 5000
        {"$RGF_SC$", "土建", 0, 164},
        {"$RGF_SC$", "", 12, 7},
        {"$rgf_sc$", "土建", 0, 164},   // keys compare as stored text does, without letter case
        {"$RGF_SC!$", "", 0, 1375},     // "$RGF_SC$" and "$RGF_SC_CS$": 1164 + 10 + 200 + 1
        {"$RGF_SC!$", "土建", 0, 175},
        {"<N>", "", 0, 0},
        {"$A'B$", "", 0, 2},            // a quote in a variable stays a value
        {"$RGF_SC$", "土'建", 0, 0},    // and in a fee class
        {"$JC_R_S_D", "土建", 0, 4},     // too short for a price difference: a component
    };
    for (const Case &c : cases)
        EXPECT_EQ(value(c.name, c.qfClass, c.node), c.value) << c.name << " " << c.qfClass << " " << c.node;
}

TEST_F(FYBaseValuesTest, shouldTakeAnAliasFromBaseLink)
{
    struct Case { const char *name, *qfClass; double value; const char *how; };
    const Case cases[] = {
        {"<RGF>", "", 1164, "the first row of <RGF> names $RGF_SC$"},
        {"<RGF!>", "土建", 175, "$RGF_SC!$: with the _CS$ key"},
        {"<CLF!>", "", 3, "no row: counted as <CLF>"},
        {"<EMPTY>", "", 0, "an empty LinkName is worth 0, not the rows keyed \"\""},
        {"<EMPTY!>", "", 0, "the same with the alias mark"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(value(c.name, c.qfClass), c.value) << c.name << ": " << c.how;
}

TEST_F(FYBaseValuesTest, shouldValueAReferenceToAnotherWork)
{
    EXPECT_EQ(value("<[7]>", ""), 1234.5) << "its M_FH_Price";
    EXPECT_EQ(value("<[9]>", ""), 50) << "M_FH_Price 0: its TotalPrice";
    EXPECT_EQ(value("<[8]>", ""), 0) << "a Null TotalPrice";
    EXPECT_EQ(value("<[6]>", ""), 0) << "no such work";
    EXPECT_EQ(value("<[7]>", "", 12), 3) << "for an item it is a component like any other";
}

TEST_F(FYBaseValuesTest, shouldValuePriceDifferencesWhateverTheComponentsHold)
{
    EXPECT_NEAR(value("<Rc1>", "土建"), 84.5, 1e-9);
    EXPECT_NEAR(value("<Cc>", "土建"), 0.06, 1e-9);
    EXPECT_NEAR(value("<Jc2>", "土建"), 3.71, 1e-9);
    EXPECT_NEAR(value("$JC_R_S_D$", "土建", 10), 53, 1e-9);
    EXPECT_EQ(value("<Rc3>", "土建"), 0);
    EXPECT_EQ(PriceDifferenceName(QStringLiteral("<Rc2>")), QStringLiteral("$JC_R_Q_D$"));
    EXPECT_EQ(PriceDifferenceName(QStringLiteral("<Rc3>")), QStringLiteral("<Rc3>"));
    EXPECT_EQ(PriceDifferenceName(QStringLiteral("<rc1>")), QString());
    EXPECT_EQ(PriceDifferenceName(QStringLiteral("$JC_R_S_D")), QString());
}

TEST_F(FYBaseValuesTest, shouldCalculateAWholeFeeListFromItsStoredFormulas)
{
    // Given the fee list 土建 of work 1, one of 安装 and one of work 2
    storeFeeList({{"土建", "A", "人工费", "", "$RGF_SC$"},
                  {"土建", "B", "措施费", "10%", "<RGF!>"},
                  {"土建", "C", "价差", "", "<Rc1>+$JC_C_S_D$"},
                  {"土建", "D", "变更", "", "<[7]>*2"},
                  {"土建", "E", "合计", "", "[A]+[B]+[C]+[D]"},
                  {"土建", "F", "税金", "9%", "[E]"},
                  {"土建", "G", "工程造价", "", "[E]+[F]"},
                  {"安装", "A", "人工费", "", "$JC_J_S_D$"},
                  {"土建", "A", "人工费", "", "<CLF!>", 2}});

    // When it is calculated with a row typed since the last save
    const FYBaseList base = CalcFYBase(m_world.dataPath(), QString(), m_world.work(), 1, QStringLiteral("土建"), 0,
                                       QString());
    QList<FYCalcRow> rows = qv::fee::test::feeRows({{"A", "$RGF_SC$"},
                                                    {"B", "<RGF!>", "", "10%", "10%"},
                                                    {"C", "<Rc1>+$JC_C_S_D$"},
                                                    {"D", "<[7]>*2"},
                                                    {"E", "[A]+[B]+[C]+[D]"},
                                                    {"F", "[E]", "", "9%", "9%"},
                                                    {"G", "[E]+[F]"},
                                                    {"H", "<NEW>+1"}});
    qv::ui::ScriptedDialogs noBoxes;
    EXPECT_TRUE(ApplyFYBase(rows, base).isEmpty());
    CalcFY_Wffs(rows, QStringLiteral("0.00"));

    // Then the variables are those of the stored rows, and the amounts:
    // A 164; B 175 x 10% = 17.5; C 84.5 + 50.1; D 1234.5 x 2; E 2785.1; F 9% = 250.659; G 3035.76;
    // H: a variable the list does not know reads as 0
    EXPECT_EQ(base.Name, (QStringList{"$RGF_SC$", "<RGF!>", "<Rc1>", "$JC_C_S_D$", "<[7]>"}));
    EXPECT_EQ(qv::fee::test::amounts(rows), QStringLiteral("164|17.5|134.6|2469|2785.1|250.66|3035.76|1"));
    EXPECT_TRUE(noBoxes.shown().isEmpty());
}

TEST_F(FYBaseValuesTest, shouldReadTheDefaultFeeClassButSumTheWholeWorkWithoutAClass)
{
    storeFeeList({{"土建", "A", "人工费", "", "$RGF_SC$"}, {"安装", "A", "人工费", "", "<N>"}});
    const FYBaseList base = CalcFYBase(m_world.dataPath(), QString(), m_world.work(), 1, QString(), 0, QString());
    EXPECT_EQ(base.Name, QStringList{"$RGF_SC$"});
    EXPECT_EQ(base.Value, QList<double>{1164});
}

TEST_F(FYBaseValuesTest, shouldFailNamingAMissingParameterDatabase)
{
    ASSERT_TRUE(QFile::remove(m_world.dataPath() + kParaFLName));
    try {
        CalcFYBase(m_world.dataPath(), QString(), m_world.work(), 1, QStringLiteral("土建"), 0, QString());
        FAIL() << "no error";
    } catch (const qv::dao::DaoError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("ParaFL.mdb"))) << e.message().toStdString();
    }
}

TEST(GetQFClassList, shouldListTheClassesOfTheWorkOrOfTheNodesSubtree)
{
    qv::test::TempFolder folder;
    const QString work = qv::test::createDatabase(
        folder.file(QStringLiteral("work.mdb")), {QStringLiteral("keyinfo"), QStringLiteral("workdb")},
        {{QStringLiteral("Items"),
          {"ID", "WorkID", "Level", "OCode", "TableClass", "QFClass"},
          {{1, 3, 1, 1, "1", "B"}, {2, 3, 2, 2, "1", ""}, {3, 3, 2, 3, "1", "A"}, {4, 3, 3, 4, "1", "b"},
           {5, 3, 1, 5, "1", "C"}, {6, 3, 2, 6, "2", "D"}, {7, 3, 1, 7, "1", QVariant()}, {8, 4, 1, 1, "1", "土'建"}}}});
    struct Case { short work; qint32 node; const char *tableClass, *list; };
    const Case cases[] = {
        {3, 0, "", "A|B|C|D"}, {3, 1, "1", "B|A"}, {3, 3, "1", "A|b"}, {3, 5, "1", "C"},
        {3, 5, "", "C|D"},     {3, 6, "1", ""},    {3, 99, "", ""},   {4, 0, "", "土'建"}, {5, 0, "", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GetQFClassList(work, c.work, c.node, QString::fromUtf8(c.tableClass)), QString::fromUtf8(c.list))
            << c.work << "/" << c.node << "/" << c.tableClass;
}
