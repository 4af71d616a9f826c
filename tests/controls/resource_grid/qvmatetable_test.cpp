// QvMateTable as a host drives it: created by its programmatic identifier, given its context and
// called by dispatch ID; its frame, persistence, the default VAT rate, the refresh button and the
// list it shows on the grid.
#include "mateworld.h"

#include "qvmatetable.h"

#include "bar/bar.h"
#include "com/comerror.h"
#include "com/dispatch.h"
#include "com/extender.h"
#include "com/propertybag.h"
#include "com/registry.h"
#include "grid/grid.h"
#include "ui/scripteddialogs.h"

#include <QApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>

using namespace qv;
using com::InvokeKind;
using A = test::MateWorld::Analysis;

namespace {

// The tests reach the control by these numbers, as a host does, so changing an ID in the control
// breaks them even when the member's name stays the same. IDs starting 0x6803 are used with
// property puts and gets, those starting 0x6003 with method calls.
enum : int {
    deKey = 0x6803036C, Path_App = 0x6803036B, Path_Data = 0x6803036A, WorkID = 0x68030369, NodeID = 0x68030368,
    WorkDBFullName = 0x68030367, CanEdit = 0x68030366, SetRealNumColState = 0x68030365, TableClass = 0x68030364,
    InitTable = 0x6003036D, LoadPriceCol = 0x6003036E, LoadMate = 0x6003037A, SetRowFeatures = 0x6003037E,
    GetDefaultSLCoe = 0x600303E0
};
constexpr int TextMatrix = 130; // of the grid

// Each test gets a fresh world and control from GoogleTest, so rows and properties set in one test
// cannot reach the next.
class QvMateTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        control.reset(com::ControlRegistry::instance().create(QStringLiteral("Qv_MateTable.QvMateTable")));
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on to use
        // a null control.
        ASSERT_NE(control, nullptr);
        control->resize(900, 400);
    }

    void put(int dispid, const QVariant &value) { com::invoke(control.get(), dispid, InvokeKind::PropertyPut, {value}); }
    // Leaving out args sends an empty list, which is how a test calls a method without its
    // optional parameter.
    QVariant call(int dispid, QVariantList args = {}) { return com::invoke(control.get(), dispid, InvokeKind::Method, args); }

    // The host's context for work 1 at the node.
    void context(qint32 node = 0)
    {
        put(Path_App, world.appPath());
        put(Path_Data, world.dataPath());
        put(WorkDBFullName, world.workDB());
        put(WorkID, short(1));
        // The node goes in as a 32-bit value while the work is a short; a node of 70000 would not
        // fit the narrower type.
        put(NodeID, node);
        put(TableClass, QStringLiteral("1"));
        put(deKey, QStringLiteral("DE1"));
    }
    grid::Grid *grid() const { return control->findChild<grid::Grid *>(QStringLiteral("F")); }
    QString cell(int row, int col) const
    {
        // TextMatrix is read as an indexed property: row and column travel as the arguments of the
        // get.
        return com::invoke(grid(), TextMatrix, InvokeKind::PropertyGet, {row, col}).toString();
    }
    QWidget *refreshButton() const { return control->findChild<QWidget *>(QStringLiteral("btnRefresh")); }

    // Members are destroyed in reverse order, so the control goes before the world whose paths and
    // database it was given. Keep this order.
    test::MateWorld world;
    std::unique_ptr<QWidget> control;
};

} // namespace

TEST_F(QvMateTableTest, shouldLayOutAndLoadAWorkWhenTheHostCallsByDispatchID)
{
    world.analysis(A{.mateID = 1, .number = 10, .oCode = 1});
    world.analysis(A{.mateID = 2, .number = 2.5, .oCode = 2, .jg = 1});
    world.price("CJ1", "market.KXJG", 2, 400);
    context();
    EXPECT_EQ(com::invoke(control.get(), NodeID, InvokeKind::PropertyGet).toInt(), 0);
    call(InitTable);
    EXPECT_EQ(grid()->rows(), 1);
    EXPECT_EQ(cell(0, 7), "定额价");
    EXPECT_EQ(grid()->colKey(8), "SC");
    call(LoadMate); // p_LoadNode left out
    // Two resources, then the three subtotal rows of the single library.
    ASSERT_EQ(grid()->rows(), 6);
    // Row 0 is the header, so row 2 is the resource with oCode 2. The number 2.5 is shown with two
    // decimals, and the price cell must hold 452.00, not the 400 passed to world.price.
    EXPECT_EQ(cell(2, 1) + '|' + cell(2, 3) + '|' + cell(2, 5) + '|' + cell(2, 8), "C001|水泥|2.50|452.00");
    EXPECT_EQ(cell(3, 3), "人工小计");
    EXPECT_EQ(grid()->rowData(3).toInt(), -1);
    EXPECT_EQ(grid()->rowData(2).toInt(), 0);
    // Flags are tick boxes; headers and subtotals have none.
    int jgCol = 0;
    // The column is found by its header text, so the test does not depend on its position. Column
    // 0 is skipped so that 0 can mean not found.
    for (int c = 1; c < grid()->cols(); ++c)
        if (cell(0, c) == "甲购")
            jgCol = c;
    ASSERT_GT(jgCol, 0);
    // Only the second analysis sets jg, so row 2 is ticked and row 1 is not. Row 4 is a subtotal
    // row.
    EXPECT_EQ(grid()->cell(grid::CellProperty::Checked, 2, jgCol).toInt(), int(grid::Tick::Checked));
    EXPECT_EQ(grid()->cell(grid::CellProperty::Checked, 1, jgCol).toInt(), int(grid::Tick::Unchecked));
    EXPECT_EQ(grid()->cell(grid::CellProperty::Checked, 4, jgCol).toInt(), int(grid::Tick::None));
    // The changed market price is bold and red; an unchanged one keeps the default look.
    EXPECT_TRUE(grid()->cell(grid::CellProperty::FontBold, 2, 8).toBool());
    EXPECT_EQ(grid()->cell(grid::CellProperty::ForeColor, 2, 8).toInt(), int(com::rgb(255, 0, 0)));
    EXPECT_FALSE(grid()->cell(grid::CellProperty::FontBold, 1, 8).toBool());

    int row = 2;
    EXPECT_NO_THROW(call(SetRowFeatures, {row}));
    EXPECT_THROW(call(0x60030390), com::ComError); // an operation of the later issues: unknown
}

TEST_F(QvMateTableTest, shouldWriteCanEditAlwaysAndReadItWithFalseAsDefault)
{
    com::PropertyBag bag;
    auto *mate = qobject_cast<com::Control *>(control.get());
    mate->writeProperties(bag);
    // The value is still False here, yet its key must be in the bag: a default is written too, not
    // left out.
    EXPECT_EQ(bag.keys(), QStringList({"CanEdit"}));
    EXPECT_FALSE(bag.readProperty("CanEdit").toBool());

    QSignalSpy changed(mate, &com::Control::propertyChanged);
    put(CanEdit, true);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), "CanEdit");
    com::PropertyBag saved = com::saveProperties(control.get());
    // The key was written as CanEdit and is read in lower case, so the lookup must ignore case.
    EXPECT_TRUE(saved.readProperty("canedit").toBool());
    std::unique_ptr<QWidget> again(com::ControlRegistry::instance().create("Qv_MateTable.QvMateTable", nullptr, &saved));
    EXPECT_TRUE(com::invoke(again.get(), CanEdit, InvokeKind::PropertyGet).toBool());
    const com::PropertyBag empty;
    // An empty bag holds no CanEdit key, so this covers the default on reading, unlike a bag with
    // a stored False.
    std::unique_ptr<QWidget> fresh(com::ControlRegistry::instance().create("Qv_MateTable.QvMateTable", nullptr, &empty));
    EXPECT_FALSE(com::invoke(fresh.get(), CanEdit, InvokeKind::PropertyGet).toBool());
}

TEST_F(QvMateTableTest, shouldGiveTheDefaultVATRateByTheWorksRateStandard)
{
    // The match is exact: "2018" gives 16, but the same text with a trailing space falls back to
    // 17.
    const std::pair<const char *, double> cases[] = {{"2018", 16}, {"2018 ", 17}, {"2019", 17}, {"", 17}};
    for (const auto &[standard, rate] : cases) {
        world.workKey("税率标准1", QString::fromUtf8(standard));
        short work = 1;
        const QVariant result = call(GetDefaultSLCoe, {world.workDB(), work});
        EXPECT_EQ(result.typeId(), QMetaType::Double);
        EXPECT_EQ(result.toDouble(), rate) << standard;
    }
    // With the row deleted there is no setting to read at all, and the rate must still be 17.
    world.work("DELETE FROM KeyInfo WHERE Code='税率标准1'");
    EXPECT_EQ(call(GetDefaultSLCoe, {world.workDB(), short(1)}).toDouble(), 17);
}

TEST_F(QvMateTableTest, shouldPlaceFrameGridAndButtonInTwipsAndKeepTheGridOfATinyControl)
{
    context();
    call(InitTable);
    com::Extender(control.get()).Move(0, 0, 9000, 4500);
    const com::TwipsLayout &m = qobject_cast<com::Control *>(control.get())->twipsModel();
    EXPECT_EQ(m.box("Box").width, 9000);
    EXPECT_EQ(m.box("F").left, 10);
    // The grid is 20 twips narrower than the control, 9000 - 20 = 8980, and 50 lower in height,
    // 4500 - 50 = 4450.
    EXPECT_EQ(m.box("F").width, 8980);
    EXPECT_EQ(m.box("F").height, 4450);
    EXPECT_EQ(m.box("btnRefresh").top, 340); // below the header row of 330
    EXPECT_EQ(m.box("btnRefresh").width, 8980);
    com::Extender(control.get()).Move(0, 0, 15, 30);
    // A width of 15 less 20 would be negative, so the grid keeps its last size while the box
    // follows the control.
    EXPECT_EQ(m.box("F").width, 8980);
    EXPECT_EQ(m.box("Box").width, 15);
}

TEST_F(QvMateTableTest, shouldWaitForTheRefreshButtonOnADivisionAndLoadItsSubtreeOnClick)
{
    const qint32 division = world.item(0, 1, 1, "Node");
    const qint32 item = world.item(division, 2, 2, "DE", 1);
    // The analysis hangs on the item, not on the division, so a row can appear only if the load
    // goes down the subtree.
    world.analysis(A{.node = item, .mateID = 2, .number = 1.5, .oCode = 1});
    context(division);
    call(InitTable);
    // Qt reports a child of a hidden parent as not visible, so the control must be shown before
    // the button is checked.
    control->show();
    bool loadNode = false;
    call(LoadMate, {loadNode});
    EXPECT_EQ(grid()->rows(), 1);
    ASSERT_NE(refreshButton(), nullptr);
    EXPECT_TRUE(refreshButton()->isVisible());
    QMetaObject::invokeMethod(refreshButton(), "Click");
    EXPECT_FALSE(refreshButton()->isVisible());
    EXPECT_EQ(cell(1, 1), "C001");
}

TEST_F(QvMateTableTest, shouldSayOnceWhatTheLayoutLeftOutAndFailLoadingBeforeTheLayout)
{
    context();
    bool loadNode = false;
    // InitTable has not run yet, so there is no layout to load into and the call must throw.
    EXPECT_THROW(call(LoadMate, {loadNode}), std::exception);
    world.work("UPDATE DEIndex SET WithPriceCount=6, WithPriceTitle='一价|二价|三价|四价|五价|六价', "
               "WithPriceKey='DE|SC|DQ|P4|P5|P6'");
    ui::ScriptedDialogs dialogs;
    // The scripted answer must be in place before InitTable, which raises the message.
    dialogs.answer(ui::Button::Ok);
    call(InitTable);
    call(LoadPriceCol); // the same layout: said only once
    // This must be fatal, since the next line indexes the first message.
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages()[0].contains("六价")) << dialogs.messages()[0].toStdString();
}

TEST_F(QvMateTableTest, shouldHideTheFloatingBandWhenTheFocusLeaves)
{
    QWidget form;
    control->setParent(&form);
    auto *other = new QWidget(&form);
    form.show();
    auto *mate = static_cast<qv::mate::QvMateTable *>(control.get());
    mate->bar()->band("FloatForm").setVisible(true);
    // The signal is emitted by hand with the old and new widget, first entering the grid and then
    // leaving it, so the test needs no real window focus.
    emit qApp->focusChanged(other, grid());
    emit qApp->focusChanged(grid(), other);
    EXPECT_FALSE(mate->bar()->band("FloatForm").isVisible());
    // The form would delete its child control on leaving scope, and the fixture's unique_ptr would
    // then delete it again. Detaching leaves one owner.
    control->setParent(nullptr);
}

TEST_F(QvMateTableTest, shouldTakeANodeWhoseIDNeedsMoreThanSixteenBits)
{
    // 70000 is above 65535; cut to sixteen bits it would become 4464 and find no such item.
    world.work("INSERT INTO Items (ID, WorkID, ParentID, \"Level\", OCode, TableClass, ProjectKind, Num) "
               "VALUES (70000, 1, 0, 3, 1, '1', 'DE', 2)");
    world.analysis(A{.node = 70000, .mateID = 2, .number = 3, .oCode = 1});
    context(70000);
    EXPECT_EQ(com::invoke(control.get(), NodeID, InvokeKind::PropertyGet).toInt(), 70000);
    call(InitTable);
    call(LoadMate);
    // The 1.50 is the analysis number 3 divided by the item's Num of 2.
    EXPECT_EQ(cell(1, 1) + '|' + cell(1, 5) + '|' + cell(1, 6), "C001|3.00|1.50");
}
