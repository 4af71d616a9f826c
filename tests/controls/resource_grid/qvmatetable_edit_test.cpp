// QvMateTable edited as a user edits it: cells reached by the current cell, typed into the grid's
// editor with real key events or ticked with Space, with the rows of the work database
// afterwards, the invalidation, the events, the refused and failed edits; the row events, the
// header double-click, the floating band and the right-click menu.
#include "matecontrol.h"
#include "mateworld.h"

#include "qvmatetable.h"

#include "bar/bar.h"
#include "com/dispatch.h"
#include "com/eventrelay.h"
#include "com/registry.h"
#include "dao/recordset.h"
#include "dao/text.h"
#include "foundation/keyinfo.h"
#include "grid/grid.h"
#include "ui/scripteddialogs.h"

#include <QCoreApplication>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace qv;
using com::InvokeKind;
using A = test::MateWorld::Analysis;
using qv::mate::QvMateTable;
constexpr int Col_Code = QvMateTable::Col_Code, Col_Name = QvMateTable::Col_Name;

namespace {

// Each test drives a real control over its own world and then compares up to three records: the
// cell texts of the grid, the rows stored in the work database, and the events the host would have
// received.
class MateEditTest : public ::testing::Test
{
protected:
    // Work 1 with labour R001, cement C001 (market price 113 of its own, its difference listed
    // apart), truck J001, mix CC01 and a resource of the work U01; items 1 and 2 use the cement;
    // one main material of the tree. The settlement column is shown.
    void SetUp() override
    {
        // The key ends in an underscore because no UnitWorkSecondKind_1 is stored in this world;
        // with 土建 stored there, the key ends in 土建.
        world.config("Mate_ShowJSPrice_GCLQD_", "1");
        world.workKey("MateCalcKey", "原价|运费");
        world.workKey("MateCalcWffs", "原价+运费");
        world.work("INSERT INTO Mate (ID, Code, Name, Unit, Kind, SLCoe) VALUES (5, 'U01', '自定材料', 't', 'C', 13)");
        for (int i = 1; i <= 2; ++i)
            items[i - 1] = world.item(0, 1, i, "DE", 1);
        // Without a WHERE this touches all items, so it has to run before the main material is
        // inserted with its own state '1'.
        world.work("UPDATE Items SET AnalyzState='1ab'");
        world.work("INSERT INTO Items (WorkID, ProjectKind, Code, Name, Unit, Num, DJ, SLCoe, CaleKind, AnalyzState) VALUES "
                   "(1, 'ZC', '130001', 'LED灯', '套', 2, 50, 13, 0, '1')");
        world.analysis(A{.mateID = 1, .number = 10, .oCode = 1});
        world.analysis(A{.mateID = 2, .number = 2.5, .oCode = 2, .noT = 1});
        world.analysis(A{.mateID = 4, .number = 3, .oCode = 3});
        world.analysis(A{.mateID = 5, .number = 1, .oCode = 4});
        // A resource of the work's own Mate table is referred to by its negated ID: -5 is U01,
        // while 5 in the line above is CC01 of the library.
        world.analysis(A{.mateID = -5, .number = 2, .oCode = 5});
        // The item rows add up to the whole work's cement, 1 + 1.5 = 2.5, and tie it to both
        // items, whose states an edit of the cement then changes.
        world.analysis(A{.node = items[0], .mateID = 2, .number = 1});
        world.analysis(A{.node = items[1], .mateID = 2, .number = 1.5});
        // The split fits the rate: 100 without VAT at 13 % is 113 with VAT.
        world.ownPrice(2, "SC", 100, 113, 100, 13, 0);
        world.onLibrary("CJ1", "INSERT INTO KeyInfo VALUES ('DefaultMachMDB', '标准.YLF')");

        control = test::placeMateTable(world);
        ASSERT_NE(control, nullptr);
        // A plain view of the widget that control owns; it must not be deleted or used after
        // control is gone.
        mate = static_cast<mate::QvMateTable *>(control.get());
        // Each event is kept as its name and arguments joined by spaces, such as "RowChange 2 CJ1
        // DE1", so a test can compare both content and order.
        for (const char *event : {"ChangeWithFile", "RowChange", "ChangeNotT", "AferEditPrice", "DoubleClickMate", "CalcOneMate"})
            com::connectEvent(mate, QString::fromLatin1(event), mate, [this, event](QVariantList &args) {
                QStringList parts{QString::fromLatin1(event)};
                for (const QVariant &a : args)
                    parts << a.toString();
                events << parts.join(' ');
            });
        load();
    }

    // Reads the databases into the grid again; rows written behind the control's back show only
    // after this. Clearing the events last drops those of the load, leaving a test with the ones
    // its own actions raise.
    void load()
    {
        mate->InitTable();
        bool node = false;
        mate->LoadMate(node);
        events.clear();
    }
    grid::Grid &g() const { return *mate->grid(); }
    // Searches the header row by title. An unknown title marks the test failed but still returns a
    // valid column, so the caller goes on without an index out of range.
    int col(const QString &title) const
    {
        for (int c = 1; c < g().cols(); ++c)
            if (g().textMatrix(0, c) == title)
                return c;
        ADD_FAILURE() << "no column " << title.toStdString();
        return 1;
    }
    int keyCol(const QString &key) const { return g().colIndex(key); }
    // Column 1 holds the code. Looking the row up at each use spares the tests fixed row numbers,
    // which would shift with the resources loaded.
    int rowOf(const QString &code) const
    {
        const int r = g().findRow(code, -1, 1);
        EXPECT_GT(r, 0) << code.toStdString();
        return r;
    }
    QString cell(const QString &code, int c) const { return g().textMatrix(rowOf(code), c); }
    // Moves the current cell there and types the text into its editor, then Enter.
    void type(const QString &code, int c, const QString &text)
    {
        g().select(rowOf(code), c);
        QTest::keyClick(&g(), Qt::Key_F2);
        // Where editing is off there is no editor. The assertion then ends only this helper, and
        // the calling test runs on, marked as failed.
        auto *editor = qobject_cast<QLineEdit *>(g().editWindow());
        ASSERT_NE(editor, nullptr) << "no editor on " << code.toStdString() << " column " << c;
        // With the old text selected, the typed text replaces it instead of being added to it.
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::sendPostedEvents(); // Enter commits through a queued call of the view,
        QCoreApplication::sendPostedEvents(); // after which a refusal is said
    }
    void tick(const QString &code, int c)
    {
        g().select(rowOf(code), c);
        QTest::keyClick(&g(), Qt::Key_Space);
    }
    // Reads the first row only, its fields joined by "|"; no row gives an empty string. It goes to
    // the database rather than the grid, so it shows what was really saved.
    QString stored(const QString &sql, const QVariantList &params = {}) const
    {
        dao::Recordset rs = OpenDB(world.workDB()).openRecordset(sql, params);
        QStringList cells;
        for (int i = 0; !rs.eof() && i < rs.fieldCount(); ++i)
            cells << dao::text(rs.value(i));
        return cells.join('|');
    }
    // The main material is left out by its kind. The query sets no order, which does not matter
    // while both items are expected to have the same state.
    QString states() const
    {
        return stored("SELECT group_concat(AnalyzState, ',') FROM Items WHERE ProjectKind='DE'");
    }
    // Subtotal rows are found by their title in the name column, 3.
    int subtotalRow(const QString &title) const { return g().findRow(title, -1, 3); }
    // A point in the header cell of a column (the fixed columns are drawn beside the header).
    QPoint header(int c) const
    {
        // The header numbers its sections without the fixed columns, hence the subtraction. The
        // result depends on the present fixed count and goes stale once columns are fixed.
        return {g().horizontalHeader()->sectionViewportPosition(c - g().fixedCols()) + 3, 5};
    }

    // Members are destroyed in reverse order, so the control goes before the world whose databases
    // it uses.
    test::MateWorld world;
    qint32 items[2] = {};
    std::unique_ptr<QWidget> control;
    mate::QvMateTable *mate = nullptr;
    QStringList events;
};

} // namespace

TEST_F(MateEditTest, shouldCommitAMarketPriceTypedIntoTheEditorAndShowTheRowAndSubtotalsAnew)
{
    world.ownPrice(2, "JS", 130); // a difference to the settlement price
    // SetUp has already loaded the grid, so the settlement price just inserted needs a second load
    // to appear.
    load();
    const int sc = keyCol("SC"), materials = subtotalRow(QStringLiteral("材料小计"));
    const int jchj = col(QStringLiteral("差额"));
    ASSERT_GT(materials, 0);
    // Settlement minus market price times quantity: (130 - 113) * 2.5 = 42.50. The cement alone
    // has a settlement price, so the subtotal equals its amount.
    EXPECT_EQ(g().textMatrix(materials, jchj), "42.50");
    const int rows = g().rows();
    type("C001", sc, "120");
    EXPECT_EQ(cell("C001", sc), "120.00");
    // 120 / 1.13 = 106.19; the typed price includes VAT, and the stored Price follows the one
    // without it.
    EXPECT_EQ(cell("C001", col(QStringLiteral("除税价"))), "106.19");
    // (130 - 120) * 2.5 = 25.00, and the subtotal moves along without a reload.
    EXPECT_EQ(cell("C001", jchj), "25.00");
    EXPECT_EQ(g().textMatrix(materials, jchj), "25.00");
    EXPECT_EQ(g().rows(), rows) << "recomputed in place";
    EXPECT_EQ(stored("SELECT Price, HaveSJPrice, NoSJPrice, TranKind FROM MatePrice WHERE MateID=2 AND PriceKey='SC'"),
              "106.19|120|106.19|0");
    // The leading 1 turns to 0 in both items that use the cement, while the rest of the state
    // stays.
    EXPECT_EQ(states(), "0ab,0ab");
    EXPECT_EQ(events, QStringList({"ChangeWithFile 标准.YLF", "RowChange 2 CJ1 DE1", "ChangeNotT"}));
    EXPECT_TRUE(g().cell(grid::CellProperty::FontBold, rowOf("C001"), sc).toBool());
}

// The steps build on one another: the rate of 9 typed first enters the price with VAT, and that
// price enters the difference to the settlement price.
TEST_F(MateEditTest, shouldCommitEachColumnKindThroughTheGrid)
{
    const int sc = keyCol("SC");
    // The VAT rate, then the price without VAT once its box is ticked.
    type("C001", col(QStringLiteral("税率%")), "9");
    tick("C001", col(QStringLiteral("编辑除税价")));
    type("C001", col(QStringLiteral("除税价")), "100");
    // The calculation now runs the other way, 100 * 1.09 = 109.00, and TranKind changes from 0 to
    // 1 to record it.
    EXPECT_EQ(cell("C001", sc), "109.00");
    EXPECT_EQ(stored("SELECT HaveSJPrice, NoSJPrice, SLCoe, TranKind FROM MatePrice WHERE MateID=2 AND PriceKey='SC'"),
              "109|100|9|1");
    // The settlement price; the quota price of the work's own resource.
    type("C001", col(QStringLiteral("结算价")), "130");
    EXPECT_EQ(stored("SELECT Price FROM MatePrice WHERE MateID=2 AND PriceKey='JS'"), "130");
    // 130 - 109 = 21.00.
    EXPECT_EQ(cell("C001", col(QStringLiteral("价差[结-市]"))), "21.00");
    // The quota price can be typed here because U01 belongs to the work; for the library's cement
    // the same column is closed to editing.
    type("U01", keyCol("DE"), "55.5");
    EXPECT_EQ(stored("SELECT Price FROM MatePrice WHERE MateID=-5 AND PriceKey='DE'"), "55.5");
    // A flag, and its quantity once the header shows the column.
    tick("J001", col(QStringLiteral("甲购")));
    EXPECT_EQ(stored("SELECT JG FROM Mate_Analyz WHERE NodeID=0 AND MateID=4"), "1");
    // The double-click on the flag's header opens the quantity column beside it, which has to be
    // shown before it can be typed into.
    QTest::mouseDClick(g().horizontalHeader()->viewport(), Qt::LeftButton, {}, header(col(QStringLiteral("甲购"))));
    EXPECT_EQ(g().colWidth(col(QStringLiteral("甲购量"))), 1000);
    type("J001", col(QStringLiteral("甲购量")), "1.5");
    EXPECT_EQ(stored("SELECT JG, Num_JG FROM Mate_Analyz WHERE NodeID=0 AND MateID=4"), "1|1.5");
    // A calculation item, its column shown by the host.
    g().setColHidden(col(QStringLiteral("原价")), false);
    g().setColHidden(col(QStringLiteral("运费")), false);
    type("J001", col(QStringLiteral("原价")), "80");
    type("J001", col(QStringLiteral("运费")), "5%");
    // The percentage counts as a plain number in the formula: 80 + 0.05 = 80.05, not 80 plus 5 %
    // of 80. The stored items keep the text as typed.
    EXPECT_EQ(cell("J001", sc), "80.05");
    EXPECT_EQ(stored("SELECT group_concat(\"Value\", ',') FROM MateItems WHERE MateID=4"), "80,5%");
    // The aggregate row: its Items rows and the host told the new price.
    events.clear();
    type("130001", sc, "60");
    // The amount follows the quantity of 2: 60 * 2 = 120, and the row's state is emptied.
    EXPECT_EQ(stored("SELECT DJ, HJ, AnalyzState FROM Items WHERE ProjectKind='ZC'"), "60|120|");
    EXPECT_EQ(events, QStringList({"AferEditPrice 130001 LED灯 套 ZC 60"}));
}

TEST_F(MateEditTest, shouldRefuseOrFailAnEditWithAMessageAndShowTheStoredValue)
{
    ui::ScriptedDialogs dialogs;
    // One answer is queued for each message expected below, before the edits that raise them.
    dialogs.answer(ui::Button::Ok).answer(ui::Button::Ok).answer(ui::Button::Ok);
    const int rate = col(QStringLiteral("税率%"));
    // The price without VAT is the price divided by 1 + rate / 100, and -100 makes that divisor 0.
    type("C001", rate, "-100");
    EXPECT_EQ(cell("C001", rate), "13");
    g().setColHidden(col(QStringLiteral("原价")), false);
    world.workKey("MateCalcWffs", "原价*(运费");
    // The formula with its open bracket takes effect through this load; the edit after it then
    // fails in the calculation.
    load();
    type("C001", col(QStringLiteral("原价")), "80");
    EXPECT_EQ(cell("C001", col(QStringLiteral("原价"))), "");
    EXPECT_EQ(cell("C001", keyCol("SC")), "113.00");
    // With this table gone the save itself fails, unlike the two edits before, which are stopped
    // earlier.
    world.work("DROP TABLE MateInfo");
    type("C001", keyCol("SC"), "150");
    EXPECT_EQ(cell("C001", keyCol("SC")), "113.00");
    ASSERT_EQ(dialogs.messages().size(), 3);
    EXPECT_TRUE(dialogs.messages()[0].contains("-100")) << dialogs.messages()[0].toStdString();
    EXPECT_TRUE(dialogs.messages()[1].contains(QStringLiteral("原价*(运费"))) << dialogs.messages()[1].toStdString();
    EXPECT_TRUE(dialogs.messages()[2].startsWith(QStringLiteral("保存失败"))) << dialogs.messages()[2].toStdString();
    // The stored price, the calculation items and the states are as they were, so the failed save
    // left nothing half written.
    EXPECT_EQ(stored("SELECT HaveSJPrice FROM MatePrice WHERE MateID=2 AND PriceKey='SC'"), "113");
    EXPECT_EQ(stored("SELECT count(*) FROM MateItems"), "0");
    EXPECT_EQ(states(), "1ab,1ab");
}

TEST_F(MateEditTest, shouldDecideTheEditingSwitchAndRaiseRowEventsAsTheCurrentCellMoves)
{
    const int sc = keyCol("SC");
    g().select(rowOf("R001"), Col_Code); // where the load left it: no move
    EXPECT_EQ(g().editable(), grid::EditMode::None);
    QTest::keyClick(&g(), Qt::Key_Down); // to the cement, by the keyboard
    QTest::keyClick(&g(), Qt::Key_Right);
    EXPECT_EQ(g().row(), rowOf("C001"));
    // ChangeWithFile comes before RowChange, and the step to the right adds no event because the
    // row stays the same.
    EXPECT_EQ(events, QStringList({"ChangeWithFile 标准.YLF", "RowChange 2 CJ1 DE1"})) << "a move within the row raises nothing";
    g().select(rowOf("C001"), sc);
    EXPECT_EQ(g().editable(), grid::EditMode::KeyboardMouse);
    // The quota price of a library resource is not editable, though the market price in the same
    // row is.
    g().select(rowOf("C001"), keyCol("DE"));
    EXPECT_EQ(g().editable(), grid::EditMode::None);
    // Moving to the row also stored the library's default machine file for DE1, in a single row.
    EXPECT_EQ(stored("SELECT count(*), \"Value\" FROM WorkSetup WHERE DEKey='DE1'"), "1|标准.YLF");
    events.clear();
    g().select(subtotalRow(QStringLiteral("人工小计")), sc);
    g().select(rowOf("130001"), sc);
    EXPECT_EQ(g().editable(), grid::EditMode::KeyboardMouse);
    // Neither the subtotal row nor the aggregate row raises row events, though the aggregate's
    // market price can be edited.
    EXPECT_TRUE(events.isEmpty());

    mate->setCanEdit(false);
    g().select(rowOf("C001"), sc);
    EXPECT_EQ(g().editable(), grid::EditMode::None);
    // The current cell did move to another resource, so with editing switched off the row events
    // stay away as well.
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(MateEditTest, shouldSayAFailingHostHandlerAndKeepTheEdit)
{
    // The handler throws after the price is stored: the message names the event, and the new price
    // remains in the database.
    QObject::connect(mate, &mate::QvMateTable::ChangeNotT, mate, [] { throw std::runtime_error("host failed"); });
    ui::ScriptedDialogs dialogs;
    dialogs.answer(ui::Button::Ok);
    type("C001", keyCol("SC"), "118");
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages()[0].contains("ChangeNotT")) << dialogs.messages()[0].toStdString();
    EXPECT_EQ(stored("SELECT HaveSJPrice FROM MatePrice WHERE MateID=2 AND PriceKey='SC'"), "118");
}

TEST_F(MateEditTest, shouldOfferTheMenuForTheRowUnderTheMouseWithEveryCommandEnabled)
{
    world.config("Mate_HideTool_MateFY", "1");
    ui::ScriptedDialogs dialogs;
    const int sc = keyCol("SC");
    // The model counts from 0 without the header row and the leading column, so both grid numbers
    // go down by one.
    const QPoint truck = g().visualRect(g().model()->index(rowOf("J001") - 1, sc - 1)).center();
    // The choice is queued before the click, as the menu opens and is answered while the click is
    // handled.
    dialogs.answerPopup("Pop_CalcPrice");
    g().select(rowOf("R001"), sc);
    events.clear();
    QTest::mouseClick(g().viewport(), Qt::RightButton, {}, truck);
    EXPECT_EQ(g().row(), rowOf("J001")) << "the row under the mouse became current";
    ASSERT_EQ(dialogs.shown().size(), 1);
    const QStringList offered = dialogs.shown()[0].text.split('|');
    EXPECT_TRUE(offered.contains("Pop_MachMix") && offered.contains("Pop_FillPrice")) << offered.join(',').toStdString();
    EXPECT_FALSE(offered.contains("Pop_TMS") || offered.contains("Pop_MateFY")) << offered.join(',').toStdString();
    // Only the last event is compared, because making the row current raises events of its own
    // before the command runs.
    EXPECT_EQ(events.last(), "CalcOneMate 4 CJ1 DE1");
    const bar::Band &pop = mate->bar()->band("Pop");
    for (const char *tool : {"Pop_FillPrice", "Pop_MachMix", "Pop_TPrice", "Pop_MateFY"})
        EXPECT_TRUE(pop.tool(QString::fromLatin1(tool)).isEnabled()) << tool;
    EXPECT_TRUE(pop.tool("Pop_ShowRealNumCol").isEnabled());

    // The actual quantity column shown from the menu, then edited.
    world.config("Mate_HideTool_MateFY", "0");
    dialogs.answerPopup("Pop_ShowRealNumCol");
    QTest::mouseClick(g().viewport(), Qt::RightButton, {}, truck);
    // Changing the configuration after the load does not bring the tool back.
    EXPECT_FALSE(dialogs.shown()[1].text.split('|').contains("Pop_MateFY")) << "stays hidden";
    const int realNum = col(QStringLiteral("施工用量"));
    EXPECT_FALSE(g().colHidden(realNum));
    type("J001", realNum, "2.5");
    EXPECT_EQ(stored("SELECT RealNum FROM Mate_Analyz WHERE NodeID=0 AND MateID=4"), "2.5");
}

TEST_F(MateEditTest, shouldFixTheColumnsUpToAHeaderDoubleClickedAndLetTheFloatingBandFollowTheRow)
{
    // The point is taken before the double-click fixes this column; afterwards the scrolling
    // header no longer holds it.
    const QPoint fourth = header(Col_Name);
    g().select(rowOf("C001"), keyCol("SC"));
    events.clear();
    QTest::mouseDClick(g().horizontalHeader()->viewport(), Qt::LeftButton, {}, fourth);
    // The fixed count includes column 0, so fixing up to the name column gives its index plus one.
    EXPECT_EQ(g().fixedCols(), Col_Name + 1);
    // The event carries the current row's resource, although the click was on the header.
    EXPECT_EQ(events, QStringList({"DoubleClickMate 2 CJ1 DE1"}));
    bar::Band &band = mate->bar()->band("FloatForm");
    band.setVisible(true);
    g().select(rowOf("J001"), keyCol("SC"));
    EXPECT_EQ(band.caption(), QStringLiteral("载重汽车"));
}

TEST_F(MateEditTest, shouldCopyTheLogIntoTheFileAtTheLoadAfterAnEdit)
{
    // Reads the raw bytes of the main database file, bypassing the engine, so changes still held
    // in the log do not show.
    const auto file = [&] {
        QFile f(world.workDB());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray loaded = file();
    type("C001", keyCol("SC"), "120");
    // Makes sure the edit took place; otherwise an unchanged file would prove nothing.
    ASSERT_EQ(cell("C001", keyCol("SC")), "120.00");
    EXPECT_EQ(file(), loaded) << "the edit waits in the log";
    load();
    const QByteArray copied = file();
    EXPECT_NE(copied, loaded);
    // With no edit since the last load there is nothing to copy, and the file stays the same byte
    // for byte.
    load();
    EXPECT_EQ(file(), copied);
    EXPECT_EQ(stored("SELECT HaveSJPrice FROM MatePrice WHERE MateID=2 AND PriceKey='SC'"), "120");
}
