// The tool bar of the fee table: the bands "Main" and "Pop" as designed, every tool running its
// command from either band, the right-click popup and what it shows when, and the members that
// hide and show tools.
#include "feetablefixture.h"

#include "com/twips.h"

#include <QDialog>
#include <QFile>
#include <QTest>

using namespace feetable;
using qv::ui::Button;
using qv::ui::ShownDialog;

namespace {

// One item written as a name and a formula with a comma between them. SetUp puts it in the
// configuration so that "Pop_AddStandarItems" starts out available; a test that needs the tool
// gone rebuilds the configuration without it.
const QString kItems = QStringLiteral("安全文明施工费,<AQWMF>");

// Three fee rows, A at level 1 and B and C at level 2, behind a table that is shown but not
// loaded. Tests call load() themselves, so the bands can also be checked as they stand before any
// load, and the class rows or configuration can be changed first.
class ToolBarTest : public FeeTableTest
{
protected:
    void SetUp() override
    {
        world.buildStandard(gradedStandard());
        world.buildConfig(false, kItems);
        QList<TableRows> rows = items({{1, kClassA, ""}}, {{1, "$RGF$", 1000}});
        rows << feeRows({{kClassA, 0, 1, "A", "人工费", "", "$RGF$", "", 1},
                         {kClassA, 0, 2, "B", "管理费", "FL_GLF", "[A]", "", 2},
                         {kClassA, 0, 3, "C", "利润", "5%", "[A]", "", 2}});
        world.buildWork(rows);
        table.show();
    }

    qv::bar::Band &popBand() { return table.toolBar()->band(QStringLiteral("Pop")); }

    // Names in band order. Separators are tools too and come out as "|", so an expected list also
    // fixes where the groups divide; with p_VisibleOnly a separator is left out only when it is
    // itself hidden.
    static QStringList names(const qv::bar::Band &p_Band, bool p_VisibleOnly = false)
    {
        QStringList out;
        for (const qv::bar::Tool *t : p_Band.tools())
            if (!p_VisibleOnly || t->isVisible())
                out << t->name();
        return out;
    }
    static QStringList captions(const qv::bar::Band &p_Band)
    {
        QStringList out;
        for (const qv::bar::Tool *t : p_Band.tools())
            out << t->caption();
        return out;
    }

    // A right click on cell (p_Row, p_Col) of the fee grid, the popup answered by the script.
    void rightClick(int p_Row, int p_Col)
    {
        // The cell rectangle is in twips and relative to the grid, while the mouse event needs
        // pixels relative to the viewport. Hence the two steps: convert the centre to pixels, then
        // map it from the grid to its viewport.
        const QRect cell = grid().cellRectTwips(p_Row, p_Col);
        const QPoint at(int(qv::com::pixelsFromTwips(cell.center().x())), int(qv::com::pixelsFromTwips(cell.center().y())));
        QTest::mouseClick(grid().viewport(), Qt::RightButton, {}, grid().viewport()->mapFrom(&grid(), at));
    }

    // The popup as the last right click showed it: its visible entries.
    QString lastPopup(const qv::ui::ScriptedDialogs &p_Dialogs)
    {
        // Searches from the end because a command chosen in the popup may have shown its own
        // dialog after it. Gives an empty string when no popup was shown.
        for (qsizetype i = p_Dialogs.shown().size() - 1; i >= 0; --i)
            if (p_Dialogs.shown()[i].kind == ShownDialog::Kind::Popup)
                return p_Dialogs.shown()[i].text;
        return QString();
    }
};

} // namespace

TEST_F(ToolBarTest, shouldBuildTheBandsWithTheirToolsAndHideSixOfThemAtCreation)
{
    EXPECT_EQ(names(mainBand()), kFixedTools);
    EXPECT_EQ(captions(mainBand()),
              (QStringList{"选择费用", "专业类别：", "系数：", "", "调用", "另存", "导入", "费率模板", "费率另存", "", ""}));
    EXPECT_EQ(mainBand().tool(QStringLiteral("Edit_Coe")).description(), "输入\"调整系数\"按 \"回车键\" 进行调整");
    EXPECT_EQ(mainBand().tool(QStringLiteral("Edit_FLFile")).description(), "选择费率标准");
    // Nine of the eleven tools remain: "Edit_OpenFY" and "Edit_SaveFY" are hidden here. With the
    // four column tools hidden in the popup below, that makes the six of the test's name.
    EXPECT_EQ(names(mainBand(), true), (QStringList{"Edit_Call", "Edit_Kind", "Edit_Coe", "|", "Edit_CallFL", "Edit_OpenFL",
                                                    "Edit_SaveFL", "|", "Edit_FLFile"}));
    EXPECT_EQ(popBand().kind(), qv::bar::Band::Kind::Popup);
    EXPECT_EQ(captions(popBand()),
              (QStringList{"添加标准费用项", "添项", "删项", "", "选择取费文件...", "重新装载默认费用", "", "另存费用(&S)...",
                           "导入费用(&O)...", "", "当前费率另存...", "导入另存的费率文件...", "", "追加类别", "插入类别",
                           "删除类别", "导入某列数据...", "", "填充文本", "清空文本", "", "选择其他费率标准..."}));
    const QStringList hidden{"Pop_AddCol", "Pop_InsertCol", "Pop_DelCol", "Pop_InputColValue"};
    for (const qv::bar::Tool *t : popBand().tools())
        EXPECT_EQ(t->isVisible(), !hidden.contains(t->name())) << t->name().toStdString();
    EXPECT_EQ(table.toolBar()->band(QStringLiteral("FloatForm")).caption(), "费率设置");
}

TEST_F(ToolBarTest, shouldRunTheCommandOfEveryToolWhicheverBandItSitsIn)
{
    // The commands act on a loaded list, and its three rows are the measure for the check after
    // the loop.
    load();
    struct Case
    {
        const char *tool;
        bool popup;             // chosen from the right-click popup, else clicked in band "Main"
        ShownDialog::Kind kind; // what the command shows first
        QString shown;          // its title, or for a message its text, for a form its class
        QString filter;
    };
    const QString fee = QStringLiteral("费用文件(*.KXFY)|*.KXFY"), rate = QStringLiteral("费率文件(*.SFL)|*.SFL");
    using K = ShownDialog::Kind;
    // Several commands sit in both bands, some under two names ("Edit_Call" and "Pop_CallOtherFY")
    // and some under one ("Edit_SaveFL"), so each pair must show the same dialog. Cases differ
    // only in the tool, the way it is chosen and the first dialog expected.
    const Case cases[] = {
        {"Edit_Call", false, K::Form, "qv::fee::frmExplorer", ""},
        {"Pop_CallOtherFY", true, K::Form, "qv::fee::frmExplorer", ""},
        {"Edit_SaveFY", false, K::SaveFile, "另存为...", fee},
        {"Pop_Output", true, K::SaveFile, "另存为...", fee},
        {"Edit_OpenFY", false, K::OpenFile, "打开...", fee},
        {"Pop_Input", true, K::OpenFile, "打开...", fee},
        {"Edit_SaveFL", false, K::SaveFile, "另存为...", rate},
        {"Edit_SaveFL", true, K::SaveFile, "另存为...", rate},
        {"Edit_OpenFL", false, K::OpenFile, "打开...", rate},
        {"Edit_OpenFL", true, K::OpenFile, "打开...", rate},
        {"Edit_FLFile", false, K::Form, "qv::fee::frmFL_Sel", ""},
        {"Edit_FLFile", true, K::Form, "qv::fee::frmFL_Sel", ""},
        {"Pop_AddStandarItems", true, K::Form, "qv::fee::frmFY_AddItems", ""},
        {"Pop_Del", true, K::Message, "确信要删除当前行吗！", ""},
        {"Pop_ClearText", true, K::Message, "确信要清除选择单元格的文本吗？", ""},
    };
    for (const Case &c : cases) {
        // A new script for each case, so the dialogs shown and the answers still pending belong to
        // that case alone.
        qv::ui::ScriptedDialogs dialogs;
        const QString name = QLatin1String(c.tool);
        // Answers are queued in the order the dialogs open: the popup first, then whatever the
        // chosen command shows.
        if (c.popup)
            dialogs.answerPopup(name);
        // Every answer declines: the form is rejected, the question gets No, the file dialog is
        // cancelled. The cases therefore leave the list as it is and can run one after another on
        // a single load.
        if (c.kind == K::Form)
            dialogs.answerForm([](QDialog &form) { form.reject(); });
        else if (c.kind == K::Message)
            dialogs.answer(Button::No);
        else
            dialogs.cancelPath();
        if (c.popup)
            rightClick(2, d().m_Col.name);
        else
            emit table.toolBar()->toolClick(&mainBand().tool(name));
        // A right click records the popup itself as the first dialog; skipping it leaves the
        // command's own dialog in front for both ways of choosing a tool.
        const QList<ShownDialog> shown = dialogs.shown().mid(c.popup ? 1 : 0);
        ASSERT_FALSE(shown.isEmpty()) << c.tool;
        EXPECT_EQ(shown.first().kind, c.kind) << c.tool;
        EXPECT_EQ(c.kind == K::Message || c.kind == K::Form ? shown.first().text : shown.first().title, c.shown) << c.tool;
        EXPECT_EQ(shown.first().filter, c.filter) << c.tool;
        EXPECT_EQ(dialogs.pending(), 0) << c.tool;
    }
    // Still A, B and C: declining the question of "Pop_Del" kept the row.
    EXPECT_EQ(rows().size(), 3);

    // The row tools change the list at once; "导入" only raises its events; other names do nothing
    qv::ui::ScriptedDialogs dialogs;
    dialogs.answerPopup(QStringLiteral("Pop_Add"));
    rightClick(3, d().m_Col.name);
    EXPECT_EQ(rows().size(), 4);
    // The new row takes place 3, where C was, and has no code yet; C moves down to row 4. The
    // count of 4 in FY below shows that the row is stored without a separate save.
    EXPECT_EQ(grid().textMatrix(3, d().m_Col.code), "");
    EXPECT_EQ(world.query(QStringLiteral("SELECT count(*) FROM FY")).value(0), "4");
    // The block covers rows 1 and 2 of one column. The text set in its first cell is what the fill
    // copies to row 2, in the grid and in the stored row.
    grid().select(1, d().m_Col.sm, 2, d().m_Col.sm);
    grid().setTextMatrix(1, d().m_Col.sm, QStringLiteral("说明"));
    dialogs.answerPopup(QStringLiteral("Pop_FillText"));
    rightClick(1, d().m_Col.sm);
    EXPECT_EQ(grid().textMatrix(2, d().m_Col.sm), "说明");
    EXPECT_EQ(world.query(QStringLiteral("SELECT SM FROM FY WHERE Code=2")), (QStringList{"说明"}));
    events.clear();
    emit table.toolBar()->toolClick(&mainBand().tool(QStringLiteral("Edit_CallFL")));
    EXPECT_EQ(events, (QStringList{"CallFL", "AfterEdit"}));
    events.clear();
    qv::bar::Tool &other = mainBand().addTool(QStringLiteral("Edit_Other"), qv::bar::Tool::Kind::Button, QStringLiteral("其他"));
    emit table.toolBar()->toolClick(&other);
    EXPECT_TRUE(events.isEmpty());
    // Just the two popups of "Pop_Add" and "Pop_FillText": neither command asked anything, and the
    // two clicks in band "Main" opened no dialog.
    EXPECT_EQ(dialogs.shown().size(), 2);
}

TEST_F(ToolBarTest, shouldShowTheColumnToolsForAWorksClassesAndHideAnEmptyStandardItemsSwitchForGood)
{
    // The class must exist before the load, and the configuration must have no items before the
    // first right click, since the popup's entries depend on both.
    world.openWork().execute(QStringLiteral("INSERT INTO Class (WorkID, Name, OCode) VALUES (1, '甲', 1)"));
    world.buildConfig(false);
    load();
    qv::ui::ScriptedDialogs dialogs;
    // One cell selected: the current row follows the pointer
    grid().select(1, d().m_Col.name);
    dialogs.dismissPopup();
    rightClick(3, d().m_Col.name);
    EXPECT_EQ(grid().row(), 3);
    // Here "|" only joins the names; separators are not listed. Of the 22 popup tools 6 are
    // separators, and without "Pop_AddStandarItems" 15 entries remain, the four column tools among
    // them.
    EXPECT_EQ(lastPopup(dialogs), "Pop_Add|Pop_Del|Pop_CallOtherFY|Pop_CallDefaultFY|Pop_Output|Pop_Input|Edit_SaveFL|"
                                  "Edit_OpenFL|Pop_AddCol|Pop_InsertCol|Pop_DelCol|Pop_InputColValue|Pop_FillText|"
                                  "Pop_ClearText|Edit_FLFile");
    // A block stays as it is
    grid().select(1, d().m_Col.name, 2, d().m_Col.sm);
    dialogs.dismissPopup();
    rightClick(3, d().m_Col.name);
    EXPECT_EQ(grid().row(), 1);
    EXPECT_EQ(grid().rowSel(), 2);
    // The switch set later does not bring the tool back; a class column tool runs from the popup
    world.buildConfig(false, kItems);
    dialogs.answerPopup(QStringLiteral("Pop_AddCol")).answerForm([](QDialog &form) { form.reject(); });
    rightClick(2, d().m_Col.name);
    EXPECT_FALSE(popBand().tool(QStringLiteral("Pop_AddStandarItems")).isVisible());
    EXPECT_EQ(dialogs.shown().last().text, "qv::fee::frmClass");
    EXPECT_EQ(dialogs.pending(), 0);
}

TEST_F(ToolBarTest, shouldOpenThePopupUnchangedWithoutADataFolderOrForANodesList)
{
    world.openWork().execute(QStringLiteral("INSERT INTO Class (WorkID, Name, OCode) VALUES (1, '甲', 1)"));
    // Moves the stored rows to node 7 so that the load below finds them there. The work has a
    // class, so the column tools stay hidden because of the node and not for want of classes.
    world.openWork().execute(QStringLiteral("UPDATE FY SET NodeID=7"));
    load(kClassA, 7, 7);
    qv::ui::ScriptedDialogs dialogs;
    dialogs.dismissPopup();
    rightClick(1, d().m_Col.name);
    EXPECT_FALSE(popBand().tool(QStringLiteral("Pop_AddCol")).isVisible());
    // Without a data folder no database is read: a missing configuration does not matter
    put(id::SetDataPath, QString());
    QFile::remove(world.appPath() + QStringLiteral("System/Config.mdb"));
    dialogs.dismissPopup();
    rightClick(1, d().m_Col.name);
    // Both right clicks opened their popup, and the second raised no message although the
    // configuration file was gone.
    EXPECT_EQ(dialogs.shown().size(), 2);
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(ToolBarTest, shouldHideTheToolsOfAMaterialsFeeSheetAndKeepTheFixedToolsThroughLoads)
{
    call(id::HideToolButton_MateFY);
    load();
    // A load may add tools to the band, but only behind the fixed ones, which keep their places
    // and order.
    EXPECT_EQ(names(mainBand()).mid(0, kFixedTools.size()), kFixedTools);
    // Of the nine tools visible at creation, "Edit_Kind", "Edit_Coe", "Edit_CallFL" and
    // "Edit_FLFile" are now hidden too. Five fixed ones are left, so the sixth visible name
    // already belongs to a tool behind them.
    EXPECT_EQ(names(mainBand(), true).mid(0, 6), (QStringList{"Edit_Call", "|", "Edit_OpenFL", "Edit_SaveFL", "|", "A1"}));
    EXPECT_EQ(names(popBand(), true), (QStringList{"Pop_AddStandarItems", "Pop_Add", "Pop_Del", "|", "Pop_CallOtherFY",
                                                   "Pop_CallDefaultFY", "|", "Pop_Output", "Pop_Input", "|", "Edit_SaveFL",
                                                   "Edit_OpenFL", "|", "|", "|"}));

    // The tool-state members change band "Main" only
    for (const auto &[member, tool] : {std::pair{id::SetToolState_OpenFY, "Edit_OpenFY"}, {id::SetToolState_SaveFY, "Edit_SaveFY"},
                                       {id::SetToolState_CallFL, "Edit_CallFL"}, {id::SetToolState_OpenFL, "Edit_OpenFL"},
                                       {id::SetToolState_SaveFL, "Edit_SaveFL"}}) {
        // Ends with false, so each tool is left hidden in "Main". That gives the two checks after
        // the loop their meaning: the popup's tools of the same names must still be visible.
        for (bool state : {true, false}) {
            call(member, {state});
            EXPECT_EQ(mainBand().tool(QLatin1String(tool)).isVisible(), state) << tool;
        }
    }
    EXPECT_TRUE(popBand().tool(QStringLiteral("Edit_OpenFL")).isVisible());
    EXPECT_TRUE(popBand().tool(QStringLiteral("Edit_SaveFL")).isVisible());

    // Row 2 is B, stored with level 2. The list has three rows, so row 9 lies outside the grid and
    // the call throws instead of returning a level.
    EXPECT_EQ(call(id::GetOneRowLevel, {qint32(2)}).toInt(), 2);
    EXPECT_THROW(call(id::GetOneRowLevel, {qint32(9)}), std::out_of_range);
}

TEST_F(ToolBarTest, shouldRefuseTheCustomisationBand)
{
    qv::ui::ScriptedDialogs dialogs;
    // No answer is queued, as the request must end without any dialog being shown.
    table.toolBar()->openCustomize(QPoint(10, 10));
    EXPECT_TRUE(dialogs.shown().isEmpty());
}
