// Machine shift prices, the pricing of machines from their compositions, and the compositions the
// machine-mix panel loads and saves, over the fixture's library "CJ1" with machine cost items.
#include "machinery_world.h"

#include "libraryset.h"
#include "mateerror.h"
#include "machanalysis.h"
#include "machcost.h"
#include "mixcomposition.h"

#include "dao/rowreader.h"
#include "foundation/keyinfo.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

using mate::MachCostRec;

// The shift of the worked case: fixed costs, a road-fee item, labour, fuel, the road fee and
// usage tax parameters, 250 shifts a year, the two coefficients.
MachCostRec workedShift()
{
    return {{"F1", 1, 100}, {"F2", 2, 10}, {"R", 2, 50},   {"C", 10, 7.5}, {"YA", 100, 0}, {"YB", 5, 0},
            {"YE", 12, 0},  {"TB", 250, 0}, {"YC", 60, 0}, {"YD", 5, 0},   {"QX_A", 0, 1.1}, {"QX_B", 0, 1}};
}

TEST(MachShiftPrice, shouldPriceTheWorkedShiftByTheWorkingDays)
{
    const struct
    {
        int workDay;
        double total, fixed, roadTax, labourFuel;
    } cases[] = {{250, 330.20, 110, 45.2, 175}, {300, 350.20, 110, 45.2, 195}, {0, 330.20, 110, 45.2, 175}};
    for (const auto &c : cases) {
        const mate::MachShiftPrice p = mate::CalcMachShiftPrice(workedShift(), c.workDay, 1, 1);
        EXPECT_NEAR(p.Total, c.total, 1e-9) << c.workDay;
        EXPECT_DOUBLE_EQ(p.FixedPart, c.fixed);
        EXPECT_DOUBLE_EQ(p.RoadTaxPart, c.roadTax);
        EXPECT_NEAR(p.LabourFuelPart, c.labourFuel, 1e-9);
    }
}

TEST(MachShiftPrice, shouldKeepTheEdgesOfTheCostItems)
{
    const struct
    {
        const char *what;
        MachCostRec rec;
        int workDay;
        double qxA, qxB, total;
    } cases[] = {
        {"empty", {}, 250, 1, 1, 0},
        // Without shifts a year there is nothing to spread labour over: a shift keeps its own.
        {"labour without TB", {{"R", 2, 50}}, 250, 1, 1, 100},
        {"TB after labour", {{"R", 2, 50}, {"TB", 200, 0}}, 250, 1, 1, 125},
        {"coefficients 0 count as 1", {{"F1", 1, 100}, {"F2", 1, 10}}, 0, 0, 0, 110},
        {"a QX_A of price 0 clears the fixed part", {{"F1", 1, 100}, {"QX_A", 0, 0}}, 0, 2, 1, 0},
        {"kinds compare exactly", {{"r", 2, 50}, {"R ", 1, 3}, {"TB", 100, 0}}, 300, 1, 1, 103},
        {"ZJ is an other item", {{"ZJ", 3, 2.005}}, 0, 1, 1, 6.02},
        {"the last TB counts", {{"R", 1, 100}, {"TB", 100, 0}, {"TB", 200, 0}}, 200, 1, 1, 100},
    };
    for (const auto &c : cases)
        EXPECT_NEAR(mate::CalcMachShiftPrice(c.rec, c.workDay, c.qxA, c.qxB).Total, c.total, 1e-9) << c.what;
}

class MachPricingTest : public ::testing::Test
{
protected:
    MachPricingTest() { m.workedMachine(); }

    double priceOf(const QString &key, const std::vector<qint32> &machines = {4}, qint32 machine = 4)
    {
        const dao::Database work = OpenDB(m.world.workDB());
        mate::LibrarySet libraries(m.world.dataPath() + QStringLiteral("材料库/"), QStringLiteral("SLCoe"));
        const mate::MachinePricing pricing(work, m.world.context(), libraries, mate::PriceSourceOf(key),
                                           QStringLiteral("CJ1"), QStringLiteral("DE1"), machines);
        const std::optional<double> p = pricing.price(machine);
        return p ? *p : -1;
    }

    MachineryWorld m;
};

TEST_F(MachPricingTest, shouldPriceTheWorkedMachineFromTheWorkOrTheMarketFile)
{
    EXPECT_DOUBLE_EQ(priceOf(QStringLiteral("ReDo")), 285);
    EXPECT_DOUBLE_EQ(priceOf(QStringLiteral("UnDo")), 275);
    // No source: every component 0, the coefficients 1.
    EXPECT_DOUBLE_EQ(priceOf(QStringLiteral("Other")), 0);

    // Cement's difference listed apart at work level: priced at its quota price 6.
    m.world.analysis({.mateID = 2, .noT = 1});
    EXPECT_DOUBLE_EQ(priceOf(QStringLiteral("ReDo")), 270);
    EXPECT_DOUBLE_EQ(priceOf(QStringLiteral("UnDo")), 275);
}

TEST_F(MachPricingTest, shouldTakeTheFlagOfTheComponentsOwnLibraryOnly)
{
    // MateID 2 of another library is another resource: its flag does not touch cement.
    m.world.analysis({.mateID = 2, .mateKey = QStringLiteral("AA0"), .noT = 1});
    EXPECT_DOUBLE_EQ(priceOf(QStringLiteral("ReDo")), 285);
}

TEST_F(MachPricingTest, shouldReadTheStandardTableOfTheTaxMethodAndPriceNoMachineWithoutOne)
{
    m.world.workKey(QStringLiteral("计税方式1"), QStringLiteral("一般增值税"));
    // Under general VAT the compositions come from MS_NS, which lists no machine 4.
    EXPECT_DOUBLE_EQ(priceOf(QStringLiteral("ReDo")), -1);
    m.world.onLibrary(QStringLiteral("CJ1"), QStringLiteral("INSERT INTO MS_NS (MixMateID, MateID, Number) VALUES (4, 2, 10)"));
    EXPECT_DOUBLE_EQ(priceOf(QStringLiteral("UnDo")), 75);
}

TEST_F(MachPricingTest, shouldAddTheChosenMachineDatabaseOnlyToMachinesWithAStandardComposition)
{
    m.machineDatabase(QStringLiteral("车船.YLF"), {{4, 12, 2}, {4, 13, 3}, {5, 2, 100}});
    m.world.onLibrary(QStringLiteral("CJ1"), QStringLiteral("UPDATE KeyInfo SET WithCode='车船.YLF' WHERE Code='DefaultMachMDB'"));
    // Not chosen by the work for its quota library: not read.
    EXPECT_DOUBLE_EQ(priceOf(QStringLiteral("UnDo")), 275);
    m.world.work(QStringLiteral("INSERT INTO WorkSetup (WorkID, \"Key\", DEKey, \"Value\") VALUES (1, 'DefaultMachMDB', 'DE1', '车船.YLF')"));
    // Component 12 (an F2 item without a price counts 1 a unit), 13 (fuel at 4): 2 + 12.
    EXPECT_DOUBLE_EQ(priceOf(QStringLiteral("UnDo")), 275 + 2 + 12);
    // Machine 5 has no standard composition: no price, whatever the machine database lists.
    EXPECT_DOUBLE_EQ(priceOf(QStringLiteral("UnDo"), {4, 5}, 5), -1);
}

mate::MixRow row(const char *mateID, const char *number, const char *fromMachDB = "")
{
    mate::MixRow r;
    r.mateID = QString::fromUtf8(mateID);
    r.number = QString::fromUtf8(number);
    r.fromMachDB = QString::fromUtf8(fromMachDB);
    return r;
}

class MixCompositionTest : public ::testing::Test
{
protected:
    MixCompositionTest()
    {
        m.workedMachine();
        ctx.workDBFullName = m.world.workDB();
        ctx.dataPath = m.world.dataPath();
        ctx.workID = 1;
        ctx.deKey = QStringLiteral("DE1");
        ctx.mateKey = QStringLiteral("CJ1");
        ctx.mateKind = QStringLiteral("J");
    }

    mate::MixComposition load(qint32 mix = 4) { return mate::LoadMixComposition(OpenDB(m.world.workDB()), ctx, mix); }
    static QString kinds(const mate::MixComposition &c)
    {
        QStringList k;
        for (const mate::MixRow &r : c.rows)
            k << r.kind + QLatin1Char(':') + r.number + QLatin1Char(':') + r.marketPrice + (r.fromMachDB.isEmpty() ? "" : "*");
        return k.join(QLatin1Char(' '));
    }
    int workRows(qint32 mix) const
    {
        dao::RowReader r(OpenDB(m.world.workDB()), QStringLiteral("SELECT count(*) FROM MS WHERE MixMateID=?"), {mix});
        return r.next() ? r.text(0).toInt() : -1;
    }

    MachineryWorld m;
    mate::MixContext ctx;
};

TEST_F(MixCompositionTest, shouldLoadTheStandardCompositionWithTheCoefficientRowsOnceAndTotalIt)
{
    const mate::MixComposition c = load();
    EXPECT_EQ(c.mixName.value_or(QString()), QStringLiteral("载重汽车"));
    EXPECT_EQ(kinds(c), QStringLiteral("R:2:50 C:10:7.5 F1:1:100 TB:250:0 QX_A::1.1 QX_B::1"));
    EXPECT_EQ(c.rows[1].basePrice, QStringLiteral("6"));
    EXPECT_NEAR(mate::MixTotal(ctx, c.rows), 285, 1e-9);

    // Saved with its coefficient rows and loaded again: each of them once.
    mate::SaveMixComposition(OpenDB(m.world.workDB()), ctx, 4, c.rows);
    EXPECT_EQ(workRows(4), 6);
    EXPECT_EQ(kinds(load()), QStringLiteral("R:2:50 C:10:7.5 F1:1:100 TB:250:0 QX_A:0:1.1 QX_B:0:1"));
    EXPECT_EQ(workRows(4), 6);

    // A mix that is not a machine totals amount times market price, with no coefficient rows.
    ctx.mateKind = QStringLiteral("CC");
    m.world.onLibrary(QStringLiteral("CJ1"), QStringLiteral("INSERT INTO MS (MixMateID, MateID, Number) VALUES (5, 2, 0.333), (5, 3, 1)"));
    m.world.price(QStringLiteral("CJ1"), QStringLiteral("market.KXJG"), 3, 80);
    const mate::MixComposition mix = load(5);
    EXPECT_EQ(kinds(mix), QStringLiteral("C:0.333:7.5 C:1:80"));
    EXPECT_NEAR(mate::MixTotal(ctx, mix.rows), 2.5 + 80, 1e-9);
    EXPECT_TRUE(load(0).rows.empty());
}

TEST_F(MixCompositionTest, shouldPreferTheWorksOwnCompositionAndSaveOnlyTheLibrarysComponents)
{
    mate::MixComposition c = load();
    c.rows.erase(c.rows.begin() + 2, c.rows.end());   // R and C
    c.rows.push_back(row("", "abc"));          // a code never found: no component
    c.rows.push_back(row("3", "1", "1"));      // from the machine database
    c.rows.push_back(row("3", ""));            // saved with quantity 0
    m.world.work(QStringLiteral("INSERT INTO MS (WorkID, MixMateID, MateID, MateKey, Number) VALUES (1, 5, 2, 'CJ1', 1), "
                                "(2, 4, 2, 'CJ1', 1), (1, 4, 2, 'AA0', 1)"));
    EXPECT_EQ(mate::SaveMixComposition(OpenDB(m.world.workDB()), ctx, 4, c.rows), 3);
    EXPECT_EQ(mate::SaveMixComposition(OpenDB(m.world.workDB()), ctx, 4, c.rows), 3);
    // Another mix, another work and another library keep their compositions.
    EXPECT_EQ(workRows(4), 3 + 2);
    EXPECT_EQ(workRows(5), 1);
    EXPECT_EQ(kinds(load()), QStringLiteral("R:2:50 C:10:7.5 C:0:0 QX_A::1.1 QX_B::1"));

    mate::DeleteMixComposition(OpenDB(m.world.workDB()), ctx, 4);
    EXPECT_EQ(workRows(4), 2);
    EXPECT_EQ(kinds(load()), QStringLiteral("R:2:50 C:10:7.5 F1:1:100 TB:250:0 QX_A::1.1 QX_B::1"));
}

TEST_F(MixCompositionTest, shouldRollTheSaveBackWholeWhenAWriteFails)
{
    mate::SaveMixComposition(OpenDB(m.world.workDB()), ctx, 4, load().rows);
    m.world.work(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON MS WHEN NEW.MateID=2 BEGIN SELECT RAISE(ABORT, 'full'); END"));
    const std::vector<mate::MixRow> rows{row("1", "1"), row("2", "1")};
    EXPECT_ANY_THROW(mate::SaveMixComposition(OpenDB(m.world.workDB()), ctx, 4, rows));
    EXPECT_EQ(workRows(4), 6);
}

TEST_F(MixCompositionTest, shouldAddTheMachineDatabaseRowsOnlyWhenTheLibraryNamesOne)
{
    m.machineDatabase(QStringLiteral("车船.YLF"), {{4, 13, 3}});
    ctx.externFile = m.world.dataPath() + QStringLiteral("养路费车船税标准/车船.YLF");
    EXPECT_FALSE(kinds(load()).contains(QStringLiteral(":3:")));
    m.world.onLibrary(QStringLiteral("CJ1"), QStringLiteral("UPDATE KeyInfo SET WithCode='车船.YLF' WHERE Code='DefaultMachMDB'"));
    EXPECT_EQ(kinds(load()), QStringLiteral("R:2:50 C:10:7.5 F1:1:100 TB:250:0 D:3:4* QX_A::1.1 QX_B::1"));
    // The library's own default when the work chose none; a missing file is said, not fatal.
    ctx.externFile.clear();
    m.world.onLibrary(QStringLiteral("CJ1"), QStringLiteral("UPDATE KeyInfo SET WithCode='无此文件.YLF' WHERE Code='DefaultMachMDB'"));
    const mate::MixComposition c = load();
    EXPECT_TRUE(c.missingMachineDB.endsWith(QStringLiteral("无此文件.YLF")));
    EXPECT_EQ(c.rows.size(), 6u);
}

TEST_F(MixCompositionTest, shouldCarryIDsBeyondSixteenBits)
{
    ctx.mateKind = QStringLiteral("CC");
    m.world.onLibrary(QStringLiteral("CJ1"), QStringLiteral("INSERT INTO Mate (ID, Code, Name, Unit, Kind) VALUES "
                                                            "(70000, 'CC70', '大号配比', 'm3', 'CC'), (70001, 'C70', '大号组成', 't', 'C')"));
    m.world.onLibrary(QStringLiteral("CJ1"), QStringLiteral("INSERT INTO MS (MixMateID, MateID, Number) VALUES (70000, 70001, 1.5)"));
    const mate::MixComposition c = load(70000);
    EXPECT_EQ(c.mixName.value_or(QString()), QStringLiteral("大号配比"));
    ASSERT_EQ(c.rows.size(), 1u);
    EXPECT_EQ(c.rows[0].mateID, QStringLiteral("70001"));
    mate::SaveMixComposition(OpenDB(m.world.workDB()), ctx, 70000, c.rows);
    dao::RowReader r(OpenDB(m.world.workDB()), QStringLiteral("SELECT MixMateID, MateID FROM MS"));
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.text(0) + QLatin1Char('|') + r.text(1), QStringLiteral("70000|70001"));
}

TEST_F(MixCompositionTest, shouldLookUpAComponentByItsCode)
{
    const std::optional<mate::MixRow> r = mate::LookUpMixComponent(OpenDB(m.world.workDB()), ctx, QStringLiteral("C001"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->name + r->mateID + r->kind + r->basePrice + QLatin1Char('|') + r->marketPrice, QStringLiteral("水泥2C6|7.5"));
    EXPECT_FALSE(mate::LookUpMixComponent(OpenDB(m.world.workDB()), ctx, QStringLiteral("' OR 1=1 --")));
    ctx.mateKey = QStringLiteral("无此库");
    EXPECT_THROW(mate::LookUpMixComponent(OpenDB(m.world.workDB()), ctx, QStringLiteral("C001")), mate::MateTableError);
}

} // namespace
} // namespace qv::test
