// The edit path of the resource grid without widgets: each column kind committed as a user's
// edit would commit it, with the rows of the work database afterwards, the invalidation of the
// items that use the resource, the events asked for, the refused edits, batches of many cells,
// which cells may be edited, and the default machine database of a row.
#include "mateworld.h"

#include "celledit.h"
#include "machinedb.h"
#include "matecommit.h"
#include "mateloader.h"
#include "matesheet.h"
#include "rowfeatures.h"
#include "worksession.h"

#include "dao/commitmode.h"
#include "dao/daoerror.h"
#include "dao/recordset.h"
#include "dao/text.h"
#include "foundation/keyinfo.h"

#include <gtest/gtest.h>

#include <optional>

using namespace qv;
using namespace qv::mate;
using A = test::MateWorld::Analysis;

namespace {

// Every test starts from a fresh work with its own sheet, session and commit object. A test loads
// the list, edits cells through `edit` or a `CommitBatch`, then compares the sheet with what
// `stored` reads back from the database file.
class MateCommitTest : public ::testing::Test
{
protected:
    // Work 1: labour R001 (10), cement C001 (2.5, its difference listed apart) with a market price
    // 113 of its own, truck J001 (3); items 1 and 2 use the cement, item 3 the labour.
    void SetUp() override
    {
        for (int i = 1; i <= 3; ++i)
            items[i - 1] = world.item(0, 1, i, "DE", 1);
        // All items start with the same state, so an edit's effect shows in it: a price edit turns
        // "1ab" into "0ab", a changed flag empties it, and an item left alone keeps "1ab".
        world.work("UPDATE Items SET AnalyzState='1ab'");
        world.analysis(A{.mateID = 1, .number = 10, .oCode = 1});
        world.analysis(A{.mateID = 2, .number = 2.5, .oCode = 2, .noT = 1});
        world.analysis(A{.mateID = 4, .number = 3, .oCode = 3});
        world.analysis(A{.node = items[0], .mateID = 2, .number = 1});
        world.analysis(A{.node = items[1], .mateID = 2, .number = 1.5});
        world.analysis(A{.node = items[2], .mateID = 1, .number = 10});
        world.ownPrice(2, "SC", 100, 113, 100, 13, 0);
        // The quota price 90 gives the cement a difference from the start: 113 - 90 = 23.
        world.price("CJ1", "base.KXJG", 2, 90);
    }

    void load(qint32 node = 0)
    {
        // The commit object was built over the sheet, session, context and features that are
        // replaced below, so it goes first and is built again once they are ready.
        commit.reset();
        ctx = world.context(node);
        ctx.showHJCol = true;
        session.open(ctx);
        sheet = MateSheet(BuildMateLayout(ctx));
        sheet.setShowHJCol(true);
        outcome = LoadMate(sheet, ctx, false, session.db());
        // The features stay owned by `outcome` and only a plain pointer is passed, so `outcome`
        // must outlive the commit. Declaring `commit` as the last member has it destroyed first.
        commit.emplace(sheet, session, ctx, outcome.features.get());
    }
    const MateLayout &l() const { return sheet.layout(); }
    // Gives the first row with the code, which matters where several aggregate rows share one. An
    // unknown code records a failure and gives row 1, so the test runs on.
    int rowOf(const QString &code) const
    {
        for (int r = 1; r <= sheet.rowCount(); ++r)
            if (sheet.text(r, Col_Code) == code)
                return r;
        ADD_FAILURE() << "no row " << code.toStdString();
        return 1;
    }
    // Gives 0 when the list has no such subtotal; real rows count from 1.
    int subtotal(RowKind kind) const
    {
        for (int r = 1; r <= sheet.rowCount(); ++r)
            if (sheet.kind(r) == kind)
                return r;
        return 0;
    }
    // One edit as the grid hands it over: the new text in the cell, then the commit.
    CommitOutcome edit(const QString &code, int col, const QString &text)
    {
        // When the commit throws, `finish` is not reached and the batch is destroyed unfinished,
        // which puts the row back as stored. Tests of refused edits rely on this.
        CommitBatch one(*commit);
        const CommitOutcome o = one.setAndCommit(rowOf(code), col, text);
        one.finish();
        return o;
    }
    // The first row a query returns, its values "|"-joined; "" when none.
    QString stored(const QString &sql, const QVariantList &params = {}) const
    {
        // Reads through a handle of its own rather than the session's, so it sees only what has
        // been committed.
        dao::Recordset rs = OpenDB(world.workDB()).openRecordset(sql, params);
        if (rs.eof())
            return {};
        QStringList cells;
        for (int i = 0; i < rs.fieldCount(); ++i)
            cells << dao::text(rs.value(i));
        return cells.join('|');
    }
    QString marketRow(qint32 mateID) const
    {
        return stored("SELECT Price, HaveSJPrice, NoSJPrice, SLCoe, TranKind FROM MatePrice WHERE MateID=? AND PriceKey='SC'",
                      {mateID});
    }
    QString states() const
    {
        QStringList s;
        for (qint32 id : items)
            s << stored("SELECT AnalyzState FROM Items WHERE ID=?", {id});
        return s.join('|');
    }

    test::MateWorld world;
    qint32 items[3] = {};
    MateContext ctx;
    WorkSession session;
    MateSheet sheet;
    LoadOutcome outcome;
    std::optional<MateCommit> commit;
};

} // namespace

// The cases run in order on one row, and each starts from the prices and rate the one before it
// left.
TEST_F(MateCommitTest, shouldSplitAndStoreAMarketPriceFromTheCellEnteredAndMarkTheItemsUsingItStale)
{
    load();
    const int r = rowOf("C001");
    struct Case
    {
        int col;
        const char *text;
        const char *entryBox;
        const char *cells;  // market | without VAT | rate
        const char *stored; // Price | HaveSJPrice | NoSJPrice | SLCoe | TranKind
    };
    // Worked at 13 %: 113.456 / 1.13 gives 100.4, and the typed 113.456 is stored while the cell
    // shows 113.46. The rate 9 then starts from the shown 113.46, so 113.46 / 1.09 = 104.09 and
    // the third decimal is lost in the database too. Entering 100 without VAT gives 100 * 1.09 =
    // 109. Letters count as 0 and leave the rate alone.
    const Case cases[] = {
        {l().m_Col_SC, "113", "0", "113.00|100|13", "100|113|100|13|0"},
        {l().m_Col_SC, "113.456", "0", "113.46|100.4|13", "100.4|113.456|100.4|13|0"}, // stored as typed
        {l().m_Col_SLCoe, "9", "0", "113.46|104.09|9", "104.09|113.46|104.09|9|0"}, // from the cell as shown
        {l().m_Col_EditNoSJ, "1", "1", "113.46|104.09|9", "104.09|113.46|104.09|9|1"},
        {l().m_Col_NoSJPrice, "100", "1", "109.00|100|9", "100|109|100|9|1"},
        {l().m_Col_SC, "abc", "0", "0.00|0|9", "0|0|0|9|0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // Set in the sheet without a commit: the box is input for the edit that follows, and its
        // value ends up in TranKind.
        sheet.setText(r, l().m_Col_EditNoSJ, QString::fromLatin1(c.entryBox));
        const CommitOutcome o = edit("C001", c.col, QString::fromUtf8(c.text));
        EXPECT_EQ(test::rowTexts(sheet, r, {l().m_Col_SC, l().m_Col_NoSJPrice, l().m_Col_SLCoe}), c.cells);
        EXPECT_EQ(marketRow(2), c.stored);
        EXPECT_TRUE(o.recomputed);
        EXPECT_EQ(o.changeNotT, c.col == l().m_Col_SC) << "its difference is listed apart";
    }
    // Six edits leave one record, so a commit updates the stored price instead of adding another.
    EXPECT_EQ(stored("SELECT count(*) FROM MatePrice WHERE MateID=2"), "1");
    EXPECT_EQ(states(), "0ab|0ab|1ab") << "only the items that use the cement";
}

TEST_F(MateCommitTest, shouldRecomputeTheDifferenceAndTheSubtotalsInPlace)
{
    load();
    const int r = rowOf("C001");
    const int materials = subtotal(RowKind::SubtotalMaterial);
    ASSERT_GT(materials, 0);
    // With quantity 2.5 the amounts are 23 * 2.5 = 57.50 and 113 * 2.5 = 282.50. Cement is the
    // only material, so the materials subtotal shows the same figures.
    EXPECT_EQ(test::rowTexts(sheet, r, {l().m_Col_JC, l().m_Col_JCHJ, l().m_Col_HJ_SC}), "23.00|57.50|282.50");
    EXPECT_EQ(test::rowTexts(sheet, materials, {l().m_Col_JCHJ, l().m_Col_HJ_SC}), "57.50|282.50");
    const int rows = sheet.rowCount();
    edit("C001", l().m_Col_SC, "120");
    // 120 - 90 = 30, then 30 * 2.5 = 75 and 120 * 2.5 = 300.
    EXPECT_EQ(test::rowTexts(sheet, r, {l().m_Col_JC, l().m_Col_JCHJ, l().m_Col_HJ_SC}), "30.00|75.00|300.00");
    EXPECT_EQ(test::rowTexts(sheet, materials, {l().m_Col_JCHJ, l().m_Col_HJ_SC}), "75.00|300.00");
    EXPECT_EQ(sheet.rowCount(), rows);
    EXPECT_EQ(sheet.row(r).look.marketChanged, RowLook::Mark::On);
    // A quota price typed as letters stores 0, and the difference follows it.
    edit("C001", l().m_Col_DE, "kg");
    EXPECT_EQ(sheet.text(r, l().m_Col_DE), "0.00");
    EXPECT_EQ(stored("SELECT Price FROM MatePrice WHERE MateID=2 AND PriceKey='DE'"), "0");
    // With the quota price at 0 the whole market price is difference: 120 * 2.5 = 300.
    EXPECT_EQ(test::rowTexts(sheet, materials, {l().m_Col_JCHJ}), "300.00");
}

TEST_F(MateCommitTest, shouldRefuseARateOfMinusOneHundredAndAnUnreadableFormulaWritingNothing)
{
    // Set before the load, because the layout takes its calculation columns from this key.
    world.workKey("MateCalcKey", "原价|运费");
    load();
    const int r = rowOf("C001");
    // A rate of -100 would make the divisor 1 + rate / 100 zero, leaving no price without VAT.
    EXPECT_THROW(edit("C001", l().m_Col_SLCoe, "-100"), EditRefused);
    EXPECT_EQ(test::rowTexts(sheet, r, {l().m_Col_SC, l().m_Col_SLCoe}), "113.00|13") << "the row as stored";
    // An empty formula, an unclosed bracket and an operator with nothing after it.
    for (const char *formula : {"", "原价*(运费", "原价+"}) {
        SCOPED_TRACE(formula);
        world.workKey("MateCalcWffs", QString::fromUtf8(formula));
        // The formula changed after the load, so the session is opened again, while the sheet and
        // the commit object stay as loaded.
        session.open(ctx);
        try {
            edit("C001", l().m_Col_CalcFirst, "4");
            // Records the failure without leaving the test, so the remaining formulas and the
            // checks after the loop still run.
            ADD_FAILURE() << "not refused";
        } catch (const EditRefused &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("未保存"))) << e.what();
        }
        EXPECT_EQ(test::rowTexts(sheet, r, {l().m_Col_CalcFirst, l().m_Col_SC}), "|113.00");
    }
    EXPECT_EQ(marketRow(2), "100|113|100|13|0");
    EXPECT_EQ(stored("SELECT count(*) FROM MateItems"), "0");
    EXPECT_EQ(states(), "1ab|1ab|1ab");
}

TEST_F(MateCommitTest, shouldStoreCalculationItemsAndThePriceTheyGiveAndDeleteThemWhenAllAreCleared)
{
    world.workKey("MateCalcKey", "A|B|C");
    world.workKey("MateCalcWffs", "A*B");
    load();
    const int r = rowOf("C001"), a = l().m_Col_CalcFirst;
    edit("C001", a, "4");
    // One edited cell stores a record for each key of the work, with empty values for the keys not
    // filled in.
    EXPECT_EQ(stored("SELECT group_concat(CalcKey || '=' || \"Value\", ',') FROM MateItems WHERE MateID=2"), "A=4,B=,C=");
    EXPECT_EQ(sheet.text(r, l().m_Col_SC), "0.00") << "the key of an empty item reads 0";
    edit("C001", a + 1, "25%");
    EXPECT_EQ(stored("SELECT group_concat(CalcKey || '=' || \"Value\", ',') FROM MateItems WHERE MateID=2"),
              "A=4,B=25%,C=");
    // 4 * 25% = 1.00 with VAT, and 1 / 1.13 = 0.88 without.
    EXPECT_EQ(test::rowTexts(sheet, r, {l().m_Col_SC, l().m_Col_NoSJPrice}), "1.00|0.88");
    EXPECT_EQ(marketRow(2), "0.88|1|0.88|13|0");
    EXPECT_EQ(states(), "0ab|0ab|1ab");
    // Clearing every item deletes the rows and leaves the price.
    edit("C001", a, "");
    // The first clearing still leaves B=25%, so the formula gives 0 * 25% = 0. This one empties
    // the last item, the records go, and the price stays at that 0.
    edit("C001", a + 1, "");
    EXPECT_EQ(stored("SELECT count(*) FROM MateItems"), "0");
    EXPECT_EQ(sheet.text(r, l().m_Col_SC), "0.00");
    EXPECT_EQ(marketRow(2), "0|0|0|13|0");
}

TEST_F(MateCommitTest, shouldWriteAllFlagsTogetherAndOnlyAChangedFlagInvalidatesAndStoresThePriceAgain)
{
    load();
    const int r = rowOf("C001");
    // Done after the load, so the sheet still holds 113 while the database holds 0. A commit that
    // stores the price brings 113 back; one that does not leaves the 0.
    world.work("UPDATE MatePrice SET HaveSJPrice=0"); // to see whether the price is stored again
    edit("C001", l().m_Col_NumJG, "1.5");
    // NoT is still 1 although only the quantity was edited: the other columns are written from the
    // row's own values.
    EXPECT_EQ(stored("SELECT JG, SH, \"NoT\", ZG, IsZ, Num_JG, Num_SH FROM Mate_Analyz WHERE NodeID=0 AND MateID=2"),
              "0|0|1|0|0|1.5|0");
    // A box value of -1 is stored as 1. Like the quantity before it, this column leaves the item
    // states and the price record alone.
    edit("C001", l().m_Col_IsZ, "-1");
    EXPECT_EQ(stored("SELECT IsZ FROM Mate_Analyz WHERE NodeID=0 AND MateID=2"), "1");
    EXPECT_EQ(states(), "1ab|1ab|1ab");
    EXPECT_EQ(marketRow(2), "100|0|100|13|0");

    // Clearing the box changes NoT from 1 to 0. It asks for the changeNotT event but reports no
    // recomputed price.
    const CommitOutcome o = edit("C001", l().m_Col_NoT, "");
    EXPECT_TRUE(o.changeNotT);
    EXPECT_FALSE(o.recomputed);
    EXPECT_EQ(states(), "||1ab") << "a changed flag empties the states";
    EXPECT_EQ(marketRow(2), "100|113|100|13|0") << "and stores the market price again";
    EXPECT_EQ(stored("SELECT \"NoT\" FROM Mate_Analyz WHERE NodeID=0 AND MateID=2"), "0");

    // A record deleted meanwhile: nothing is written.
    world.work("DELETE FROM Mate_Analyz WHERE NodeID=0 AND MateID=2");
    EXPECT_NO_THROW(edit("C001", l().m_Col_JG, "1"));
    // The cell keeps the entry even though there was no record to write it to.
    EXPECT_EQ(sheet.text(r, l().m_Col_JG), "1");
}

TEST_F(MateCommitTest, shouldStoreTheActualQuantityOfTheWorkOrOfTheNodeInARecordOfItsOwn)
{
    load();
    edit("C001", l().m_Col_RealNum, "7.25");
    EXPECT_EQ(stored("SELECT RealNum FROM Mate_Analyz WHERE NodeID=0 AND MateID=2"), "7.25");
    load(items[0]);
    // Deleted after the load, so the row is still in the sheet and the first edit has to create
    // the node's record. The second must find that record, hence the count of 1 below.
    world.work("DELETE FROM Mate_Analyz WHERE NodeID=? AND MateID=2", {items[0]});
    edit("C001", l().m_Col_RealNum, "3");
    edit("C001", l().m_Col_RealNum, "4");
    EXPECT_EQ(stored("SELECT count(*), WorkID, MateKey, DEKey, RealNum FROM Mate_Analyz WHERE NodeID=? AND MateID=2",
                     {items[0]}),
              "1|1|CJ1|DE1|4");
    EXPECT_EQ(states(), "1ab|1ab|1ab");
}

TEST_F(MateCommitTest, shouldWriteAnAggregatePriceIntoTheItemsOfItsOwnGroupOnly)
{
    // Three groups share one code: price 50 with quantities 2 and 3, price 55, and price 50 with
    // CaleKind 10.
    world.work("INSERT INTO Items (WorkID, ProjectKind, Code, Name, Unit, Num, DJ, SLCoe, CaleKind, AnalyzState) VALUES "
               "(1, 'ZC', '130001', 'LED灯', '套', 2, 50, 13, 0, '1'), (1, 'ZC', '130001', 'LED灯', '套', 3, 50, 13, 0, '1'), "
               "(1, 'ZC', '130001', 'LED灯', '套', 1, 55, 13, 0, '1'), (1, 'ZC', '130001', 'LED灯', '套', 4, 50, 13, 10, '1')");
    load();
    int first = 0;
    // The price alone does not single out the group, as the CaleKind 10 row also shows 50.00; the
    // empty provisional box does.
    for (int r = 1; r <= sheet.rowCount() && !first; ++r)
        if (sheet.kind(r) == RowKind::Aggregate && sheet.text(r, l().m_Col_SC) == "50.00" && sheet.text(r, l().m_Col_ZG).isEmpty())
            first = r;
    ASSERT_GT(first, 0);
    CommitBatch one(*commit);
    // `edit` looks rows up by code and three rows carry this one, so the row number is passed
    // directly.
    const CommitOutcome o = one.setAndCommit(first, l().m_Col_SC, "10");
    one.finish();
    ASSERT_TRUE(o.aferEditPrice);
    EXPECT_EQ(o.aferEditPrice->code + '|' + o.aferEditPrice->kind + '|' + QString::number(o.aferEditPrice->price), "130001|ZC|10");
    // For quantities 2 and 3 the amounts are 10 * 2 = 20 and 10 * 3 = 30, the price without VAT is
    // 10 / 1.13 = 8.85, and the states are emptied.
    EXPECT_EQ(stored("SELECT group_concat(printf('%g/%g/%g/%g/', DJ, HJ, ZHHJ, NoSJPrice) || AnalyzState, ',') "
                     "FROM Items WHERE ProjectKind='ZC'"),
              "10/20/20/8.85/,10/30/30/8.85/,55/0/0/0/1,50/0/0/0/1"); // the other groups untouched
    // The aggregate row sums both quantities: 10 * 5 = 50.
    EXPECT_EQ(sheet.text(first, l().m_Col_HJ_SC), "50.00");
    // The provisional box moves the CaleKind of the same rows only.
    CommitBatch box(*commit);
    EXPECT_FALSE(box.setAndCommit(first, l().m_Col_ZG, "1").aferEditPrice);
    box.finish();
    // Ticking the box turns CaleKind 0 into 10 for the first two rows. The third keeps 0, and the
    // fourth had 10 already.
    EXPECT_EQ(stored("SELECT group_concat(CaleKind, ',') FROM Items WHERE ProjectKind='ZC'"), "10,10,0,10");
    // When the tree lost the group's rows, nothing is written and no event is asked for.
    world.work("DELETE FROM Items WHERE ProjectKind='ZC' AND DJ=10");
    CommitBatch gone(*commit);
    EXPECT_FALSE(gone.setAndCommit(first, l().m_Col_SC, "12").aferEditPrice);
    gone.finish();
    EXPECT_THROW(edit("130001", l().m_Col_SLCoe, "-100"), EditRefused);
}

TEST_F(MateCommitTest, shouldCommitABatchInOneTransactionAndPutEveryRowBackWhenItDoesNotFinish)
{
    load();
    const int cement = rowOf("C001"), truck = rowOf("J001");
    const int materials = subtotal(RowKind::SubtotalMaterial);
    const QString before = test::rowTexts(sheet, materials, {l().m_Col_HJ_SC});
    {
        // The inner scope ends without `finish`, so destroying the batch is what undoes both
        // edits.
        CommitBatch batch(*commit);
        batch.setAndCommit(cement, l().m_Col_SC, "200");
        batch.setAndCommit(truck, l().m_Col_SC, "300");
        EXPECT_EQ(test::rowTexts(sheet, materials, {l().m_Col_HJ_SC}), before) << "the subtotals wait for the end";
        EXPECT_EQ(OpenDB(world.workDB()).openRecordset("SELECT count(*) FROM MatePrice WHERE Price>=200").value(0).toInt(), 0)
            << "another handle sees nothing before the batch commits";
    }
    EXPECT_EQ(sheet.text(cement, l().m_Col_SC), "113.00");
    EXPECT_EQ(sheet.text(truck, l().m_Col_SC), "0.00");
    EXPECT_EQ(marketRow(2), "100|113|100|13|0");
    // The truck had no price record before the batch, so undoing it leaves none.
    EXPECT_EQ(marketRow(4), "");

    CommitBatch batch(*commit);
    batch.setAndCommit(cement, l().m_Col_SC, "200");
    // A refused cell undoes only itself: the 200 entered before it stays, and the batch accepts
    // further cells.
    EXPECT_THROW(batch.setAndCommit(cement, l().m_Col_SLCoe, "-100"), EditRefused);
    batch.setAndCommit(truck, l().m_Col_SC, "300");
    // The cement row is reported once, although two of its cells were tried.
    EXPECT_EQ(batch.finish(), (std::vector<int>{cement, truck}));
    EXPECT_EQ(test::rowTexts(sheet, cement, {l().m_Col_SC, l().m_Col_SLCoe}), "200.00|13");
    // 200 * 2.5 = 500; the truck counts as machinery, not as material.
    EXPECT_EQ(test::rowTexts(sheet, materials, {l().m_Col_HJ_SC}), "500.00");
    EXPECT_EQ(marketRow(4), "275.23|300|275.23|9|0"); // the library's rate 9 shown in the row
}

TEST_F(MateCommitTest, shouldSayForEachCellWhetherItMayBeEdited)
{
    world.work("INSERT INTO Mate (ID, Code, Name, Unit, Kind) VALUES (5, 'U01', '自定材料', 't', 'C')");
    // A negative MateID refers to the work's own Mate table, the positive 5 below to the library's
    // resource, so two different resources share the number.
    world.analysis(A{.mateID = -5, .number = 1, .oCode = 4});
    world.analysis(A{.mateID = 5, .number = 1, .oCode = 5});
    world.work("INSERT INTO Items (WorkID, ProjectKind, Code, Name, Unit, Num, DJ, SLCoe, CaleKind) VALUES "
               "(1, 'SB', '140001', '配电箱', '台', 6, 2860, 13, 0)");
    world.workKey("MateCalcKey", "原价");
    load();
    const int cement = rowOf("C001"), own = rowOf("U01"), mix = rowOf("CC01"), box = rowOf("140001");
    const MateLayout &c = l();
    struct Case
    {
        int row, col;
        bool editable;
    };
    // The pairs differ in one condition each: the quota price opens only for the work's own
    // resource, the ready-mix box for the mix but not for cement, and the price without VAT stays
    // closed until its entry box is ticked. Subtotals and row 0 take no edit.
    const Case cases[] = {
        {cement, c.m_Col_SC, true},     {cement, c.m_Col_DE, false},     {own, c.m_Col_DE, true},
        {cement, Col_Name, false},      {cement, Col_Num, false},        {cement, c.m_Col_NoSJPrice, false},
        {cement, c.m_Col_SLCoe, true},  {cement, c.m_Col_EditNoSJ, true}, {cement, c.m_Col_RealNum, true},
        {cement, c.m_Col_JG, true},     {cement, c.m_Col_SH, false},     {mix, c.m_Col_SH, true},
        {cement, c.m_Col_CalcFirst, true}, {cement, c.m_Col_JC, false},  {box, c.m_Col_SC, true},
        {box, c.m_Col_DE, false},       {box, c.m_Col_ZG, true},         {box, c.m_Col_NoSJPrice, false},
        {box, c.m_Col_JG, false},       {subtotal(RowKind::SubtotalLabour), c.m_Col_SC, false},
        {0, c.m_Col_SC, false},
    };
    for (const Case &k : cases)
        EXPECT_EQ(CellEditable(sheet, k.row, k.col, 0), k.editable) << k.row << "," << k.col;
    // Plain changes to the sheet, with no commit, are enough to alter the answers below.
    sheet.setText(cement, c.m_Col_EditNoSJ, "1");
    sheet.setText(cement, c.m_Col_SH, "1");
    sheet.setText(box, c.m_Col_EditNoSJ, "1");
    EXPECT_TRUE(CellEditable(sheet, cement, c.m_Col_NoSJPrice, 0));
    EXPECT_TRUE(CellEditable(sheet, cement, c.m_Col_SH, 0)) << "a ticked ready-mix box can be cleared";
    EXPECT_TRUE(CellEditable(sheet, box, c.m_Col_NoSJPrice, 0));
    // The same cell was editable above with node 0; only the node argument differs.
    EXPECT_FALSE(CellEditable(sheet, cement, c.m_Col_JG, 7)) << "no flag in a node's list";
}

TEST_F(MateCommitTest, shouldTakeTheWorksDefaultMachineDatabaseElseStoreTheLibrarysOnce)
{
    world.onLibrary("CJ1", "INSERT INTO KeyInfo VALUES ('DefaultMachMDB', '标准.YLF')");
    world.work("INSERT INTO WorkSetup (WorkID, \"Key\", DEKey, \"Value\") VALUES (1, 'DefaultMachMDB', 'DE2', '自选.YLF')");
    load();
    MachineDatabases machines;
    machines.reset(outcome.machineDefaults);
    EXPECT_EQ(machines.forRow(session.db(), ctx, "CJ1", "DE1"), "标准.YLF");
    // Keys match whatever their letter case, so this finds the DE1 entry and adds no second
    // record, as the count of 2 below shows.
    EXPECT_EQ(machines.forRow(session.db(), ctx, "CJ1", "de1"), "标准.YLF");
    EXPECT_EQ(machines.forRow(session.db(), ctx, "CJ1", "DE2"), "自选.YLF");
    EXPECT_EQ(stored("SELECT count(*), group_concat(DEKey || '=' || \"Value\") FROM WorkSetup"), "2|DE2=自选.YLF,DE1=标准.YLF");
    // A library the load did not meet is looked for once; one that names no default gives "".
    EXPECT_EQ(machines.forRow(session.db(), ctx, "AA0", "DE3"), "");
    // `stored` gives "" for a missing record as well; the count of 3 at the end is what proves
    // that the empty default was stored.
    EXPECT_EQ(stored("SELECT \"Value\" FROM WorkSetup WHERE DEKey='DE3'"), "");
    EXPECT_THROW(machines.forRow(session.db(), ctx, "NOLIB", "DE4"), MateTableError);
    // The library that could not be found left no record behind.
    EXPECT_EQ(stored("SELECT count(*) FROM WorkSetup"), "3");
}

TEST_F(MateCommitTest, shouldHoldTheWorkInTheWriteAheadLogAndFailAnEditOfAFileThatCannotBeWritten)
{
    load();
    EXPECT_EQ(dao::commitMode(session.db()).journal, dao::Journal::WriteAheadLog);
    EXPECT_EQ(dao::commitMode(session.db()).sync, dao::CommitMode::Sync::NormalSync);
    // Dropped after the load, so the list is complete and it is the edit that fails.
    world.work("DROP TABLE MateInfo");
    const int r = rowOf("C001");
    EXPECT_THROW(edit("C001", l().m_Col_SC, "150"), dao::DaoError);
    // The exception leaves the batch unfinished, so the row and the price record return to 113 and
    // the items stay valid.
    EXPECT_EQ(sheet.text(r, l().m_Col_SC), "113.00") << "the row shows what is stored";
    EXPECT_EQ(marketRow(2), "100|113|100|13|0");
    EXPECT_EQ(states(), "1ab|1ab|1ab");
}
