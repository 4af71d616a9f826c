// Row arithmetic on the sheet: amounts, price differences under the three difference rules,
// subtotals by kind and group, and the merging of equal rows.
#include "mateworld.h"

#include "matelayout.h"
#include "matesheet.h"
#include "rowrules.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace qv;
using namespace qv::mate;

namespace {

// A sheet over the layout of the price keys given (with the settlement column when asked).
MateSheet sheetFor(const QString &keys, bool settlement)
{
    static test::MateWorld world;
    const int n = int(keys.count('|')) + 1;
    world.work("UPDATE DEIndex SET WithPriceCount=?, WithPriceTitle=?, WithPriceKey=?",
               {n, QString(keys).replace(QRegularExpression("[A-Z]+"), "价"), keys});
    world.workKey("UnitWorkSecondKind_1", "土建");
    world.config("Mate_ShowJSPrice_GCLQD_土建", settlement ? "1" : "0");
    MateSheet sheet(BuildMateLayout(world.context()));
    sheet.setShowHJCol(true);
    return sheet;
}

// A resource row of the kind with quantity and the prices of the named columns.
int resource(MateSheet &s, const QString &kind, const QString &quantity, std::initializer_list<std::pair<int, QString>> cells)
{
    const int r = s.appendRow(RowKind::Resource);
    s.setText(r, s.layout().m_Col_MateKind, kind);
    s.setText(r, Col_Num, quantity);
    for (const auto &[c, t] : cells)
        s.setText(r, c, t);
    return r;
}

} // namespace

TEST(MateSheetTest, shouldComputeAmountsOnlyWhileShownAndEmptyAZeroAmount)
{
    MateSheet s = sheetFor("DE|SC", false);
    const MateLayout &l = s.layout();
    const int r = resource(s, "C", "2.5", {{l.m_Col_SC, "10.00"}, {l.m_Col_DE, "8.00"}});
    s.setShowHJCol(false);
    s.CalcRowHJ(r);
    EXPECT_EQ(test::rowTexts(s, r, {l.m_Col_HJ_DE, l.m_Col_HJ_SC}), "|");
    s.setShowHJCol(true);
    s.CalcRowHJ(r);
    EXPECT_EQ(test::rowTexts(s, r, {l.m_Col_HJ_DE, l.m_Col_HJ_SC}), "20.00|25.00");
    // A price set to 0 leaves no stale amount behind.
    s.setText(r, l.m_Col_SC, "0.00");
    s.CalcRowHJ(r);
    EXPECT_EQ(test::rowTexts(s, r, {l.m_Col_HJ_DE, l.m_Col_HJ_SC}), "20.00|");
}

TEST(MateSheetTest, shouldTakeThePriceDifferenceBySettlementRegionalOrQuotaPrice)
{
    struct Case
    {
        const char *keys;
        bool settlement;
        const char *market, *quota, *regional, *settled, *quantity;
        const char *expected; // difference|amount
    };
    const Case cases[] = {
        {"SC|DE|DQ", true, "10", "7", "12", "12.5", "3", "2.50|7.50"}, // settlement minus market
        {"SC|DE|DQ", true, "10", "7", "12", "0", "3", "|"},            // no settlement price
        {"SC|DE|DQ", true, "10", "7", "12", "10.00", "3", "|"},        // settlement equals market
        {"SC|DE|DQ", false, "10", "7", "12", "", "2", "-2.00|-4.00"},  // market minus regional
        {"DE|SC", false, "8", "0", "", "", "1.5", "8.00|12.00"},       // market minus quota, 0 included
        {"DE|SC", false, "8", "8.00", "", "", "1.5", "|"},             // equal prices
        {"DE|SC", false, "10.005", "3.333", "", "", "3", "6.67|20.02"}, // unrounded difference times quantity
    };
    for (const Case &c : cases) {
        MateSheet s = sheetFor(c.keys, c.settlement);
        const MateLayout &l = s.layout();
        const int r = resource(s, "C", c.quantity, {{l.m_Col_SC, c.market}, {l.m_Col_DE, c.quota}, {l.m_Col_DQ, c.regional},
                                                    {l.m_Col_JS, c.settled}});
        s.CalcRowJC(r);
        EXPECT_EQ(test::rowTexts(s, r, {l.m_Col_JC, l.m_Col_JCHJ}), c.expected) << c.keys << " " << c.market;
    }
}

// Two groups with their subtotal rows: labour, a material, a main material, a mix whose ready-mix
// box is clear and one whose box is ticked; then a machine.
MateSheet groupedSheet()
{
    MateSheet s = sheetFor("DE|SC", false);
    const MateLayout &l = s.layout();
    auto subtotals = [&] {
        for (RowKind k : {RowKind::SubtotalLabour, RowKind::SubtotalMaterial, RowKind::SubtotalMachinery})
            s.appendRow(k);
    };
    s.appendRow(RowKind::GroupHeader);
    resource(s, "R", "2", {{l.m_Col_SC, "100"}, {l.m_Col_DE, "90"}});
    resource(s, "C", "1", {{l.m_Col_SC, "50"}, {l.m_Col_DE, "50"}});
    resource(s, "ZC", "1", {{l.m_Col_SC, "30"}, {l.m_Col_DE, "20"}});
    resource(s, "CC", "4", {{l.m_Col_SC, "5"}, {l.m_Col_DE, "1"}});                    // ready-mix box clear
    resource(s, "CC", "1", {{l.m_Col_SC, "7"}, {l.m_Col_DE, "7"}, {l.m_Col_SH, "1"}}); // counted
    subtotals();
    s.appendRow(RowKind::GroupHeader);
    resource(s, "J", "1", {{l.m_Col_SC, "300"}, {l.m_Col_DE, "280"}});
    subtotals();
    for (int r = 1; r <= s.rowCount(); ++r)
        if (s.kind(r) == RowKind::Resource)
            s.CalcRowJC(r);
    s.CalcSubTotal();
    return s;
}

TEST(MateSheetTest, shouldSumEachGroupByKindIntoItsSubtotalRows)
{
    MateSheet s = groupedSheet();
    const MateLayout &l = s.layout();
    const std::initializer_list<int> cols{l.m_Col_JCHJ, l.m_Col_HJ_DE, l.m_Col_HJ_SC};
    EXPECT_EQ(test::rowTexts(s, 7, cols), "20.00|180.00|200.00");
    EXPECT_EQ(test::rowTexts(s, 8, cols), "10.00|77.00|87.00"); // C, ZC and the checked mix
    EXPECT_EQ(test::rowTexts(s, 9, cols), "|0.00|0.00");        // a zero difference stays empty
    // The second group's header resets the sums.
    EXPECT_EQ(test::rowTexts(s, 12, cols), "|0.00|0.00");
    EXPECT_EQ(test::rowTexts(s, 14, cols), "20.00|280.00|300.00");
}

TEST(MateSheetTest, shouldMoveTheSubtotalsByWhatARowChangedAsSummingThemAnewWould)
{
    MateSheet s = groupedSheet();
    const MateLayout &l = s.layout();
    struct Edit
    {
        int row, col;
        const char *text;
    };
    const Edit edits[] = {{2, l.m_Col_SC, "100.1"}, {3, l.m_Col_DE, "50.2"}, {4, l.m_Col_SC, "0.3"}, {3, l.m_Col_SC, "0.1"},
                          {5, l.m_Col_SH, "1"},     {6, l.m_Col_SH, ""},      {11, l.m_Col_SC, "280"}, {3, l.m_Col_SC, "50.2"},
                          {4, l.m_Col_SC, "20"}};
    for (const Edit &e : edits) {
        SCOPED_TRACE(testing::Message() << e.row << "," << e.col << " " << e.text);
        const MateRow before = s.row(e.row);
        s.setText(e.row, e.col, QString::fromUtf8(e.text));
        s.CalcRowJC(e.row);
        s.AdjustSubTotal(e.row, before);
        MateSheet anew = s;
        anew.CalcSubTotal();
        for (int r = 1; r <= s.rowCount(); ++r)
            EXPECT_EQ(test::rowTexts(s, r, {l.m_Col_JCHJ, l.m_Col_HJ_DE, l.m_Col_HJ_SC}),
                      test::rowTexts(anew, r, {l.m_Col_JCHJ, l.m_Col_HJ_DE, l.m_Col_HJ_SC}))
                << "row " << r;
    }
}

TEST(MateSheetTest, shouldMergeRunsOfTheSameResourceOnly)
{
    MateSheet s = sheetFor("DE|SC", false);
    const MateLayout &l = s.layout();
    auto row = [&](const char *code, const char *quantity, const char *realNum) {
        const int r = resource(s, "C", quantity, {{Col_Code, code}, {Col_Name, "水泥"}, {Col_Unit, "t"},
                                                  {l.m_Col_MateKey, "CJ1"}, {l.m_Col_DEKey, "DE1"}, {l.m_Col_RealNum, realNum}});
        return r;
    };
    row("C001", "1.5", "");
    row("C001", "2", "1");
    row("C001", "0.25", "0.5");
    row("C002", "1", "");  // another code
    row("C001", "4", "");  // separated from the first run: stays
    row("", "1", "");      // no code: never merged
    row("", "1", "");
    s.ReSumNum();
    QStringList rows;
    for (int r = 1; r <= s.rowCount(); ++r)
        rows << test::rowTexts(s, r, {Col_Code, Col_Num, l.m_Col_RealNum});
    EXPECT_EQ(rows, QStringList({"C001|3.75|1.50", "C002|1|", "C001|4|", "|1|", "|1|"}));
}

TEST(MateSheetTest, shouldKeepTheFirstRowsIdentityAndLeaveARowWhoseQuantityIsNoNumberApart)
{
    MateSheet s = sheetFor("DE|SC", false);
    const MateLayout &l = s.layout();
    for (const auto &[quantity, id] : {std::pair{"1", "11"}, {"2", "12"}, {"abc", "13"}, {"3", "14"}, {" 4 ", "15"}})
        resource(s, "C", quantity, {{Col_Code, "C001"}, {Col_Name, "水泥"}, {Col_Unit, "t"}, {l.m_Col_MateKey, "CJ1"},
                                    {l.m_Col_DEKey, "DE1"}, {l.m_Col_ID, id}, {l.m_Col_MateID, "7"}});
    const MateSheet::Merged m = s.ReSumNum();
    QStringList rows;
    for (int r = 1; r <= s.rowCount(); ++r)
        rows << test::rowTexts(s, r, {Col_Num, l.m_Col_ID, l.m_Col_MateID});
    // The row that reads as no number neither takes in nor is taken in; the others merge around it.
    EXPECT_EQ(rows, QStringList({"3.00|11|7", "abc|13|7", "7.00|14|7"}));
    EXPECT_EQ(m.into, std::vector<int>({1, 3}));
    EXPECT_EQ(m.keptFrom, std::vector<int>({1, 3, 4}));
    EXPECT_EQ(m.notNumbers, std::vector<int>({3}));
}

// ---- the row rules of the operations on many rows

namespace {

// Rows of kinds with a class code, quantity, market price and ready-mix box; then a subtotal row.
MateSheet kindsSheet(std::initializer_list<std::tuple<const char *, const char *, const char *, const char *, const char *>> rows)
{
    MateSheet s = sheetFor("DE|SC", false);
    const MateLayout &l = s.layout();
    for (const auto &[kind, klass, quantity, price, readyMix] : rows)
        resource(s, kind, quantity, {{l.m_Col_Class, klass}, {l.m_Col_SC, price}, {l.m_Col_SH, readyMix}});
    s.appendRow(RowKind::SubtotalMaterial);
    return s;
}

QString shownRows(const std::vector<bool> &shown)
{
    QString out;
    for (size_t r = 1; r < shown.size(); ++r)
        out += shown[r] ? QLatin1Char('1') : QLatin1Char('0');
    return out;
}

} // namespace

TEST(RowRulesTest, shouldShowTheRowsOfAClassOrOfTheKindsChosen)
{
    MateSheet s = kindsSheet({{"R", "00", "1", "", ""},  {"C", "0101", "1", "", ""}, {"CC", "0102", "1", "", ""},
                              {"J", "02", "1", "", ""},  {"ZC", "01", "1", "", ""},  {"SB", "0", "1", "", ""}});
    EXPECT_EQ(shownRows(RowsOfClass(s, "01")), "0110100") << "the subtotal row belongs to no class";
    EXPECT_EQ(shownRows(RowsOfClass(s, "")), "1111111");
    EXPECT_EQ(shownRows(RowsOfClass(s, "03")), "0000000");
    const std::pair<const char *, const char *> kinds[] = {
        {"11111", "1111111"}, {"10000", "1000001"}, {"01000", "0110001"},
        {"00010", "0000101"}, {"00101", "0001011"}, {"1", "1000001"},
    };
    for (const auto &[setup, shown] : kinds)
        EXPECT_EQ(shownRows(RowsOfKinds(s, setup)), shown) << setup;
}

TEST(RowRulesTest, shouldSortByExchangesMovingTheIDsAlong)
{
    std::vector<double> values{0, 3, 1, 2};
    std::vector<qint32> ids{0, 30, 10, 20};
    OrderArray(values, ids, 3);
    EXPECT_EQ(values, std::vector<double>({0, 1, 2, 3}));
    EXPECT_EQ(ids, std::vector<qint32>({0, 10, 20, 30}));
    // Equal values keep the order the exchanges leave them in; a count below 2 changes nothing.
    values = {0, 2, 1, 2, 1};
    ids = {0, 1, 2, 3, 4};
    OrderArray(values, ids, 4);
    EXPECT_EQ(ids, std::vector<qint32>({0, 2, 4, 3, 1}));
    OrderArray(values, ids, 1);
    EXPECT_EQ(ids, std::vector<qint32>({0, 2, 4, 3, 1}));
    EXPECT_THROW(OrderArray(values, ids, 5), std::out_of_range);
}

TEST(RowRulesTest, shouldPickTheMainMaterialsByEachRule)
{
    // Materials with quantities 5, 1, 9, 7, 3 at a price of 10, a mix without its ready-mix box,
    // a mix with it (quantity 2, price 100) and a labour row.
    MateSheet s = kindsSheet({{"C", "", "5", "10", ""},  {"C", "", "1", "10", ""}, {"C", "", "9", "10", ""},
                              {"CC", "", "50", "10", "0"}, {"C", "", "7", "10", ""}, {"C", "", "3", "10", ""},
                              {"CC", "", "2", "100", "1"}, {"R", "", "100", "100", ""}});
    const std::vector<int> materials{1, 2, 3, 4, 5, 6, 7};
    struct Case
    {
        MainMaterialRule rule;
        int count;
        double share;
        std::vector<int> picked;
    };
    const Case cases[] = {
        {MainMaterialRule::ByNum, 3, 0, {3, 5, 1}},         // 9, 7, 5
        {MainMaterialRule::ByDJ, 1, 0, {7}},                 // the price 100
        {MainMaterialRule::ByHJ, 2, 0, {7, 3}},              // amounts 200, 90
        {MainMaterialRule::ByNum, 0, 0, {}},
        {MainMaterialRule::ByNum, 99, 0, {3, 5, 1, 6, 7, 2}}, // every candidate, the mix without its box not
        {MainMaterialRule::ByScale, 0, 20, {7}},             // 200 / 450 above a fifth, 90 / 450 not
    };
    for (const Case &c : cases) {
        const MainMaterialPick pick = PickMainMaterials(s, c.rule, c.count, c.share);
        EXPECT_EQ(pick.materials, materials);
        EXPECT_EQ(pick.picked, c.picked) << int(c.rule) << " " << c.count;
    }
    // Shares of 50, 30, 15, 5 above 10 %; amounts all 0 pick none.
    MateSheet shares = kindsSheet({{"C", "", "50", "1", ""}, {"C", "", "30", "1", ""}, {"C", "", "15", "1", ""}, {"C", "", "5", "1", ""}});
    EXPECT_EQ(PickMainMaterials(shares, MainMaterialRule::ByScale, 0, 10).picked, std::vector<int>({1, 2, 3}));
    MateSheet zero = kindsSheet({{"C", "", "50", "", ""}, {"C", "", "30", "0", ""}});
    EXPECT_TRUE(PickMainMaterials(zero, MainMaterialRule::ByScale, 0, 10).picked.empty());
    EXPECT_EQ(MainMaterialRuleOf("ByScale"), MainMaterialRule::ByScale);
    EXPECT_FALSE(MainMaterialRuleOf("byscale"));
}

TEST(RowRulesTest, shouldChooseTheCoefficientByKindAndLeaveZeroAndOneAlone)
{
    MateSheet s = kindsSheet({{"R", "", "", "", ""}, {"C", "", "", "", ""}, {"J", "", "", "", ""}, {"ZC", "", "", "", ""},
                              {"SB", "", "", "", ""}, {"CC", "", "", "", ""}});
    const PriceCoefficients c{1.1, 1, 0, 0.95};
    QStringList chosen;
    for (int r = 1; r <= s.rowCount(); ++r) {
        const std::optional<double> k = CoefficientOf(s, r, c);
        chosen << (k ? QString::number(*k) : QStringLiteral("-"));
    }
    EXPECT_EQ(chosen, QStringList({"1.1", "-", "-", "0.95", "-", "-", "-"}));
    EXPECT_EQ(CoefficientOf(s, 5, {0, 1.2, 0, 0}), 1.2) << "equipment follows the material coefficient";
}
