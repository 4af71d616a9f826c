// Loading the resource list: the rows of a work, an item and a subtree with their records,
// flags, prices with and without VAT under both tax methods, subtotals by kind and group, the
// aggregate rows, the row marks, and what the load leaves out and says.
#include "mateworld.h"

#include "mateerror.h"
#include "mateloader.h"
#include "matesheet.h"

#include "dao/daoerror.h"

#include <QDir>
#include <QFile>
#include <array>
#include <gtest/gtest.h>

using namespace qv;
using namespace qv::mate;
using A = test::MateWorld::Analysis;

namespace {

class MateLoaderTest : public ::testing::Test
{
protected:
    // Loads the list of the node into a sheet with the amount columns shown.
    LoadOutcome load(qint32 node = 0, bool loadNode = false)
    {
        MateContext ctx = world.context(node);
        ctx.showHJCol = true;
        sheet = MateSheet(BuildMateLayout(ctx));
        sheet.setShowHJCol(true);
        return LoadMate(sheet, ctx, loadNode);
    }
    const MateLayout &l() const { return sheet.layout(); }
    // "code|name|unit|quantity" of every row.
    QStringList rows(std::initializer_list<int> extra = {})
    {
        QStringList out;
        for (int r = 1; r <= sheet.rowCount(); ++r) {
            QString t = test::rowTexts(sheet, r, {Col_Code, Col_Name, Col_Unit, Col_Num});
            for (int c : extra)
                t += '|' + sheet.text(r, c);
            out << t;
        }
        return out;
    }

    test::MateWorld world;
    MateSheet sheet;
};

} // namespace

TEST_F(MateLoaderTest, shouldListAWorkByLibraryWithTheOwnLibraryFirstAndSubtotalsClosingEachGroup)
{
    // Given resources of the work's own library CJ1 and of AA0, whose key sorts first
    world.analysis(A{.mateID = 1, .mateKey = "AA0", .number = 7, .oCode = 1});
    world.analysis(A{.mateID = 1, .number = 10, .oCode = 1});
    world.analysis(A{.mateID = 2, .number = 2.5, .oCode = 2});
    world.analysis(A{.mateID = 7, .number = 1, .oCode = 3}); // unit "%": no row
    world.analysis(A{.mateID = 8, .number = 1, .oCode = 4}); // kind "CE": no row
    world.analysis(A{.mateID = 99, .number = 3, .oCode = 5}); // no longer in the library
    world.analysis(A{.mateID = 4, .number = 0, .oCode = 6});  // no quantity: never listed
    // When the whole work is loaded
    load();
    // Then the own group stands first under its header, each group ends with its subtotals
    EXPECT_EQ(rows({l().m_Col_MateID, l().m_Col_MateKind}),
              QStringList({"|本地库||||", "R001|综合工日|工日|10.00|1|R", "C001|水泥|t|2.50|2|C", "|||0.00|0|",
                           "|人工小计||||", "|材料小计||||", "|机械小计||||", "|外地库||||", "C101|外地砖|块|7.00|1|C",
                           "|人工小计||||", "|材料小计||||", "|机械小计||||"}));
    EXPECT_EQ(sheet.kind(1), RowKind::GroupHeader);
    EXPECT_EQ(sheet.kind(5), RowKind::SubtotalLabour);
    EXPECT_EQ(sheet.kind(7), RowKind::SubtotalMachinery);
    EXPECT_EQ(test::rowTexts(sheet, 4, {l().m_Col_MateKey, l().m_Col_DEKey}), "CJ1|DE1"); // from the analysis row
}

TEST_F(MateLoaderTest, shouldShowPricesWithAndWithoutVATUnderGeneralVAT)
{
    world.analysis(A{.mateID = 1, .number = 10, .oCode = 1});
    world.analysis(A{.mateID = 2, .number = 2, .oCode = 2});
    world.analysis(A{.mateID = 3, .number = 1, .oCode = 3});
    world.analysis(A{.mateID = 4, .number = 3, .oCode = 4});
    world.price("CJ1", "base.KXJG", 1, 90);
    world.price("CJ1", "base.KXJG", 2, 380);
    world.price("CJ1", "market.KXJG", 2, 400);
    world.price("CJ1", "market.KXJG", 3, 100.01);
    // Labour priced by the work with no VAT; sand with VAT 113 entered with tax; machinery keeps
    // its stored price without VAT; cement has no own price: the price file's is without VAT.
    world.ownPrice(1, "SC", 100, 100, 100, 0, 0);
    world.ownPrice(3, "SC", 100, 113, 99.5, 13, 0);
    world.ownPrice(4, "SC", 99, 113, 99, 13, 0);
    world.ownPrice(4, "JS", 120);
    load();
    const std::initializer_list<int> cols{l().m_Col_DE, l().m_Col_SC, l().m_Col_NoSJPrice, l().m_Col_SLCoe,
                                          l().m_Col_EditNoSJ, l().m_Col_JC, l().m_Col_JCHJ, l().m_Col_HJ_SC};
    EXPECT_EQ(test::rowTexts(sheet, 1, cols), "90.00|100.00|100||0|10.00|100.00|1000.00");
    EXPECT_EQ(test::rowTexts(sheet, 2, cols), "380.00|452.00|400.00|13|0|72.00|144.00|904.00");
    EXPECT_EQ(test::rowTexts(sheet, 3, cols), "0.00|113.00|100|13|0|113.00|113.00|113.00");
    EXPECT_EQ(test::rowTexts(sheet, 4, cols), "0.00|113.00|99|13|0|113.00|339.00|339.00");
    // Subtotals of the single group (its header removed): labour, materials, machinery.
    const std::initializer_list<int> sums{l().m_Col_JCHJ, l().m_Col_HJ_DE, l().m_Col_HJ_SC};
    EXPECT_EQ(test::rowTexts(sheet, 5, {Col_Name}), "人工小计");
    EXPECT_EQ(test::rowTexts(sheet, 5, sums), "100.00|900.00|1000.00");
    EXPECT_EQ(test::rowTexts(sheet, 6, sums), "257.00|760.00|1017.00");
    EXPECT_EQ(test::rowTexts(sheet, 7, sums), "339.00|0.00|339.00");
    EXPECT_EQ(sheet.rowCount(), 7);
}

TEST_F(MateLoaderTest, shouldShowThePriceFilesPriceBothWaysUnderTheSimpleMethodAndNeverTheNoPriceValue)
{
    world.workKey("计税方式1", "简易计税");
    world.work("INSERT INTO Mate (ID, Code, Name, Unit, Kind, Class) VALUES (1, 'B001', '自备材料', '个', 'C', '其他')");
    world.analysis(A{.mateID = 2, .number = 2, .oCode = 1});
    world.analysis(A{.mateID = -1, .number = 4, .oCode = 2});
    world.price("CJ1", "market.KXJG", 2, 400);
    load();
    const std::initializer_list<int> cols{Col_Code, l().m_Col_DE, l().m_Col_SC, l().m_Col_NoSJPrice, l().m_Col_SLCoe};
    EXPECT_EQ(test::rowTexts(sheet, 1, cols), "C001|0.00|400.00|400.00|13");
    // The work's own resource without price rows shows no price at all.
    EXPECT_EQ(test::rowTexts(sheet, 2, cols), "B001||||");
    EXPECT_EQ(sheet.look(2).kindPicture, KindPicture::User);
    EXPECT_EQ(sheet.text(2, l().m_Col_MateID), "-1");
}

TEST_F(MateLoaderTest, shouldShowAPriceColumnWhenAnyRowsQuotaLibraryHasItsKey)
{
    // Rows of DE2, which prices only "SC", come last.
    world.work("INSERT INTO DEIndex (WorkID, DEKey, WithPriceCount, WithPriceTitle, WithPriceName, WithPriceKey) "
               "VALUES (1, 'DE2', 1, '市场价', 'market.KXJG', 'SC')");
    world.analysis(A{.mateID = 2, .number = 1, .oCode = 1});
    world.analysis(A{.mateID = 3, .number = 1, .oCode = 2, .deKey = "DE2"});
    world.price("CJ1", "base.KXJG", 2, 380);
    world.price("CJ1", "base.KXJG", 3, 60);
    load();
    EXPECT_FALSE(l().columns[size_t(l().m_Col_DE)].hidden);
    EXPECT_FALSE(l().columns[size_t(l().m_Col_SC)].hidden);
    EXPECT_EQ(test::rowTexts(sheet, 1, {l().m_Col_DE}), "380.00");
    EXPECT_EQ(test::rowTexts(sheet, 2, {l().m_Col_DE}), ""); // its library has no quota price

    world.work("DELETE FROM Mate_Analyz WHERE DEKey='DE1'");
    load();
    EXPECT_TRUE(l().columns[size_t(l().m_Col_DE)].hidden);
}

TEST_F(MateLoaderTest, shouldListAnItemWithItsUnitContentAndTheWorksFlags)
{
    const qint32 item = world.item(0, 3, 1, "DE", 4);
    world.analysis(A{.node = item, .mateID = 2, .number = 10, .oCode = 1, .jg = 1, .numJG = 2.5});
    world.analysis(A{.node = item, .mateID = 3, .number = 6, .oCode = 2});
    world.analysis(A{.node = 0, .mateID = 2, .number = 10, .oCode = 1, .isZ = 1, .zg = 1});
    world.analysis(A{.node = 0, .mateID = 3, .number = 6, .oCode = 2});
    world.config("Mate_ShowJC_GCLQD", "0");
    load(item);
    const std::initializer_list<int> cols{Col_Num, Col_ScaleNum, l().m_Col_JG, l().m_Col_NumJG, l().m_Col_IsZ, l().m_Col_ZG};
    EXPECT_EQ(sheet.rowCount(), 2); // no subtotals, no aggregate rows for a node
    EXPECT_EQ(test::rowTexts(sheet, 1, cols), "10.00|2.50|1|2.5|1|1");
    EXPECT_EQ(test::rowTexts(sheet, 2, cols), "6.00|1.50|||0|0");
}

TEST_F(MateLoaderTest, shouldWaitForTheButtonThenLoadTheSubtreeMergedWithTheNodesOwnActualQuantities)
{
    // A division with a bill item and two quota items below it, then the next division.
    const qint32 division = world.item(0, 1, 1, "Node");
    const qint32 bill = world.item(division, 2, 2, "DataBook", 2);
    const qint32 de1 = world.item(bill, 3, 3, "DE", 1);
    const qint32 de2 = world.item(bill, 3, 4, "DE", 1);
    const qint32 next = world.item(0, 1, 5, "Node");
    const qint32 de3 = world.item(next, 3, 6, "DE", 1);
    world.analysis(A{.node = de1, .mateID = 2, .number = 1.5, .oCode = 1, .realNum = 1.0});
    world.analysis(A{.node = de2, .mateID = 2, .number = 2, .oCode = 1, .realNum = 2.0});
    world.analysis(A{.node = de2, .mateID = 3, .number = 0.25, .oCode = 2});
    world.analysis(A{.node = de3, .mateID = 3, .number = 9, .oCode = 1});
    world.analysis(A{.node = division, .mateID = 2, .number = 1, .oCode = 1, .realNum = 8.0});
    world.ownPrice(2, "SC", 10, 10, 10, 0, 0);

    EXPECT_TRUE(load(division, false).waitsForButton);
    EXPECT_EQ(sheet.rowCount(), 0);
    EXPECT_FALSE(load(division, true).waitsForButton);
    // The two rows of cement merge; the division's own row gives the actual quantity; the
    // merged row's amount follows its summed quantity.
    EXPECT_EQ(rows({l().m_Col_RealNum, l().m_Col_HJ_SC}),
              QStringList({"C001|水泥|t|3.50|8.00|35.00", "C002|中砂|m3|0.25||", "|人工小计||||0.00", "|材料小计||||35.00",
                           "|机械小计||||0.00"}));

    // A bill item linked to its own analysis lists only its own rows; a division without
    // quota items lists nothing.
    world.work("UPDATE Items SET LinkItemsID=1 WHERE ID=?", {bill});
    world.analysis(A{.node = bill, .mateID = 3, .number = 4, .oCode = 1});
    load(bill, true);
    EXPECT_EQ(sheet.text(1, Col_Num), "4.00");
    const qint32 empty = world.item(0, 1, 7, "Node");
    load(empty, true);
    EXPECT_EQ(sheet.rowCount(), 0);
}

TEST_F(MateLoaderTest, shouldAppendTheAggregateRowsOfAWorkAfterItsSubtotals)
{
    world.analysis(A{.mateID = 1, .number = 1, .oCode = 1});
    world.work("INSERT INTO Items (WorkID, ProjectKind, Code, Name, Unit, Num, DJ, SLCoe, CaleKind) VALUES "
               "(1, 'ZC', '130001', 'LED灯', '套', 2, 50, -1, 10), (1, 'ZC', '130001', 'LED灯', '套', 3, 50, -1, 10), "
               "(1, 'ZC', '130001', 'LED灯', '套', 1, 55, 13, 100), (1, 'ZC', '130002', '', '套', 1, 9, 13, 0), "
               "(1, 'SB', '140001', '配电箱', '台', 6, 2860, 13, 0)");
    load();
    const std::initializer_list<int> cols{Col_Code, Col_Num, l().m_Col_SC, l().m_Col_SLCoe, l().m_Col_NoSJPrice,
                                          l().m_Col_MateKind, l().m_Col_ZG, l().m_Col_HJ_SC};
    ASSERT_EQ(sheet.rowCount(), 7);
    EXPECT_EQ(test::rowTexts(sheet, 5, cols), "130001|5.00|50.00|17|42.74|ZC|1|250.00"); // default rate 17
    EXPECT_EQ(test::rowTexts(sheet, 6, cols), "130001|1.00|55.00|13|48.67|ZC||55.00");  // CaleKind 100
    EXPECT_EQ(test::rowTexts(sheet, 7, cols), "140001|6.00|2860.00|13|2530.97|SB||17160.00");
    EXPECT_EQ(sheet.kind(7), RowKind::Aggregate);
    EXPECT_EQ(sheet.text(4, l().m_Col_HJ_SC), "0.00"); // the subtotals count no aggregate row
}

TEST_F(MateLoaderTest, shouldMarkChangedPricesMixesOwnCompositionsAndCalculationItems)
{
    world.workKey("MateCalcKey", "原价|运费");
    world.analysis(A{.mateID = 2, .number = 1, .oCode = 1});
    world.analysis(A{.mateID = 3, .number = 1, .oCode = 2});
    world.analysis(A{.mateID = 5, .number = 5, .oCode = 3, .sh = 0});
    world.analysis(A{.node = 7, .mateID = 5, .number = 12.5, .oCode = 1, .sh = 1});
    world.price("CJ1", "base.KXJG", 2, 452);
    world.price("CJ1", "market.KXJG", 2, 400); // 452.00 with VAT: equal to the quota price
    world.price("CJ1", "base.KXJG", 3, 50);
    world.ownPrice(3, "SC", 60, 60, 60, 0, 0);
    world.work("INSERT INTO MateItems (WorkID, MateID, MateKey, DEKey, CalcKey, \"Value\") VALUES "
               "(1, 3, 'CJ1', 'DE1', '运费', '5%'), (1, 3, 'cj1', 'de1', '原价', '57')");
    world.work("INSERT INTO Items (WorkID, TableClass, ProjectKind) VALUES (1, 'C3', 'DE')");
    world.work("INSERT INTO MS (WorkID, MixMateID, MateID, MateKey, Number) VALUES (1, 5, 2, 'CJ1', 0.3)");

    LoadOutcome outcome = load();
    using Mark = RowLook::Mark;
    EXPECT_EQ(sheet.look(1).marketChanged, Mark::Off);
    EXPECT_EQ(sheet.look(2).marketChanged, Mark::On);
    EXPECT_EQ(sheet.look(2).nameBold, Mark::On);
    EXPECT_EQ(sheet.look(1).nameBold, Mark::Off);
    EXPECT_EQ(test::rowTexts(sheet, 2, {l().m_Col_CalcFirst, l().m_Col_CalcFirst + 1}), "57|5%");
    // The mix at work level names the ready-mix quantity of its nodes; without the edit icon
    // its own composition keeps the mix picture, and the load says so.
    EXPECT_EQ(sheet.text(3, Col_Name), "混凝土 C30 [其中商砼:12.50]");
    EXPECT_EQ(sheet.look(3).kindPicture, KindPicture::Mix);
    EXPECT_EQ(sheet.look(3).rowBack, std::optional<quint32>(0xFAFAFA));
    EXPECT_TRUE(sheet.look(3).readyMixCellGrey);
    ASSERT_EQ(outcome.notes.notes().size(), 1);
    EXPECT_TRUE(outcome.notes.notes()[0].contains("Edit.ico"));

    test::TempFolder icons;
    world.work("UPDATE Mate_Analyz SET SH=1 WHERE MateID=5 AND NodeID=0");
    QDir().mkpath(world.appPath() + "System/Ico/Edit");
    QFile icon(world.appPath() + "System/Ico/Edit/Edit.ico");
    ASSERT_TRUE(icon.open(QIODevice::WriteOnly));
    icon.write("ico");
    icon.close();
    outcome = load();
    EXPECT_EQ(sheet.look(3).kindPicture, KindPicture::OwnComposition);
    EXPECT_EQ(sheet.look(3).rowBack, std::optional<quint32>(0));
    EXPECT_EQ(sheet.text(3, Col_Name), "混凝土 C30");
    EXPECT_TRUE(outcome.notes.isEmpty());
}

TEST_F(MateLoaderTest, shouldLoadWithRateZeroAndSayWhenTheLibraryLacksTheRateStandardsField)
{
    world.workKey("税率标准1", "2030");
    world.analysis(A{.mateID = 2, .number = 1, .oCode = 1});
    world.price("CJ1", "market.KXJG", 2, 400);
    const LoadOutcome outcome = load();
    EXPECT_EQ(test::rowTexts(sheet, 1, {l().m_Col_SC, l().m_Col_SLCoe}), "400.00|");
    ASSERT_EQ(outcome.notes.notes().size(), 1);
    EXPECT_TRUE(outcome.notes.notes()[0].contains("SLCoe2030"));
}

TEST_F(MateLoaderTest, shouldFailNamingWhatIsMissingAndLeaveNoRows)
{
    world.analysis(A{.mateID = 1, .mateKey = "ZZ9", .number = 1, .oCode = 1});
    try {
        load();
        FAIL() << "no error";
    } catch (const MateTableError &e) {
        EXPECT_TRUE(e.message().contains("ZZ9")) << e.what();
    }
    EXPECT_EQ(sheet.rowCount(), 0);
    EXPECT_THROW(load(4711), MateTableError); // no such node
}

TEST_F(MateLoaderTest, shouldHoldTheWorksMarketPriceAcrossQuotaLibrariesButNotTheSettlementPrice)
{
    world.workKey("UnitWorkSecondKind_1", "土建");
    world.config("Mate_ShowJSPrice_GCLQD_土建", "1");
    world.work("INSERT INTO DEIndex (WorkID, DEKey, WithPriceCount, WithPriceTitle, WithPriceName, WithPriceKey) "
               "VALUES (1, 'DE2', 1, '市场价', 'market.KXJG', 'SC')");
    world.analysis(A{.mateID = 2, .number = 1, .oCode = 1});
    world.analysis(A{.mateID = 2, .number = 1, .oCode = 2, .deKey = "DE2"});
    world.ownPrice(2, "SC", 50, 50, 50, 0, 0); // stored under DE1
    world.ownPrice(2, "JS", 70);
    load();
    const std::initializer_list<int> cols{l().m_Col_DEKey, l().m_Col_SC, l().m_Col_JS};
    EXPECT_EQ(test::rowTexts(sheet, 1, cols), "DE1|50.00|70.00");
    EXPECT_EQ(test::rowTexts(sheet, 2, cols), "DE2|50.00|");
    world.work("INSERT INTO MatePrice (WorkID, MateID, MateKey, DEKey, PriceKey, Price, HaveSJPrice, NoSJPrice, SLCoe, "
               "TranKind) VALUES (1, 2, 'CJ1', 'DE2', 'SC', 60, 60, 60, 0, 0)");
    load();
    EXPECT_EQ(test::rowTexts(sheet, 1, cols), "DE1|50.00|70.00");
    EXPECT_EQ(test::rowTexts(sheet, 2, cols), "DE2|60.00|");
}

TEST_F(MateLoaderTest, shouldTakeTheFirstStoredMarketPriceWhateverTheLetterCaseOfItsKeys)
{
    world.analysis(A{.mateID = 2, .number = 1, .oCode = 1});
    world.analysis(A{.mateID = 2, .number = 1, .oCode = 2, .deKey = "DE3"});
    const char *insert = "INSERT INTO MatePrice (WorkID, MateID, MateKey, DEKey, PriceKey, Price, HaveSJPrice, NoSJPrice, "
                         "SLCoe, TranKind) VALUES (1, 2, '%1', '%2', '%3', %4, %4, %4, 0, 0)";
    // Stored in this order: the first row of a key is the one with the lowest ID.
    const std::initializer_list<std::array<const char *, 4>> stored{
        {"cj1", "de2", "sc", "40"}, {"CJ1", "de1", "Sc", "50"}, {"Cj1", "DE1", "SC", "55"}, {"CJ1", "DE3", "JS", "70"}};
    for (const auto &[mateKey, deKey, priceKey, price] : stored)
        world.work(QString::fromLatin1(insert).arg(mateKey, deKey, priceKey, price));
    load();
    // DE1 has its own row; DE3 only a settlement price, so its market price is the first of any DEKey.
    EXPECT_EQ(test::rowTexts(sheet, 1, {l().m_Col_DEKey, l().m_Col_SC}), "DE1|50.00");
    EXPECT_EQ(test::rowTexts(sheet, 2, {l().m_Col_DEKey, l().m_Col_SC}), "DE3|40.00");
}
