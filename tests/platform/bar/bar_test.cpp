#include "bar/bar.h"
#include "bar/barerror.h"
#include "qtprinters.h"
#include "ui/scripteddialogs.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace qv::bar;
using qv::ui::ScriptedDialogs;

namespace {

// A bar as the controls build theirs: a docked band, a popup band and a drop-down menu band.
class BarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        bar.resize(600, 80);
        Band &main = bar.addBand(QStringLiteral("Main"), Band::Kind::Docked);
        main.addTool(QStringLiteral("tFind"), Tool::Kind::Button, QStringLiteral("查找"))
            .setDescription(QStringLiteral("查找材机"));
        main.addTool(QStringLiteral("lie"), Tool::Kind::Separator);
        main.addTool(QStringLiteral("tCheck"), Tool::Kind::Button, QStringLiteral("显示"));
        main.addTool(QStringLiteral("Edit_Kind"), Tool::Kind::Combo, QStringLiteral("专业类别："));
        main.addTool(QStringLiteral("Edit_Coe"), Tool::Kind::Text, QStringLiteral("系数："));
        main.addTool(QStringLiteral("tEx"), Tool::Kind::Menu).setMenuBand(QStringLiteral("mnuEx"));
        Band &pop = bar.addBand(QStringLiteral("Pop"), Band::Kind::Popup, QStringLiteral("菜单"));
        pop.addTool(QStringLiteral("Pop_Add"), Tool::Kind::Button, QStringLiteral("添项"));
        pop.addTool(QStringLiteral("—"), Tool::Kind::Separator);
        pop.addTool(QStringLiteral("Pop_Del"), Tool::Kind::Button, QStringLiteral("删项"));
        pop.addTool(QStringLiteral("Pop_AddCol"), Tool::Kind::Button, QStringLiteral("追加类别")).setVisible(false);
        Band &ex = bar.addBand(QStringLiteral("mnuEx"), Band::Kind::Popup);
        ex.addTool(QStringLiteral("Ex_Close"), Tool::Kind::Button, QStringLiteral("全部关闭"));
        ex.addTool(QStringLiteral("Ex_Extend"), Tool::Kind::Button, QStringLiteral("全部展开"));

        QObject::connect(&bar, &Bar::toolClick, [this](Tool *tool) { clicks << tool->name(); });
        QObject::connect(&bar, &Bar::comboChange, [this](Tool *tool) { combos << tool->text(); });
        QObject::connect(&bar, &Bar::textKeyDown, [this](Tool *tool, int key, int shift) {
            keys << QStringLiteral("%1:%2:%3").arg(tool->name()).arg(key).arg(shift);
        });
        QObject::connect(&bar, &Bar::bandOpen, [this](Band *band, bool &cancel) {
            opened << band->name();
            cancel = refused.contains(band->name());
        });
        QObject::connect(&bar, &Bar::bandClose, [this](Band *band) { closed << band->name(); });
    }

    template <class W> W *widget(const QString &name) { return bar.findChild<W *>(name); }

    Bar bar;
    QStringList clicks, combos, keys, opened, closed, refused;
};

} // namespace

TEST_F(BarTest, shouldReportAClickedButtonByItsNameOnceAndLeaveTheCheckMarkToTheCaller)
{
    // Given a shown docked band with a button and a tool whose check mark the caller keeps
    QToolButton *find = widget<QToolButton>(QStringLiteral("tFind"));
    QToolButton *check = widget<QToolButton>(QStringLiteral("tCheck"));
    ASSERT_NE(find, nullptr);
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(find->toolTip(), QStringLiteral("查找材机"));

    // When the user clicks both
    QTest::mouseClick(find, Qt::LeftButton);
    QTest::mouseClick(check, Qt::LeftButton);

    // Then each click is reported once by name and no check mark appeared by itself
    EXPECT_EQ(clicks, QStringList({QStringLiteral("tFind"), QStringLiteral("tCheck")}));
    EXPECT_FALSE(bar.band(QStringLiteral("Main")).tool(QStringLiteral("tCheck")).isChecked());
    EXPECT_FALSE(check->isChecked());
}

TEST_F(BarTest, shouldShowNoButtonForAHiddenOrDisabledToolAndRaiseNothingForIt)
{
    // Given a hidden and a disabled tool
    Band &main = bar.band(QStringLiteral("Main"));
    main.tool(QStringLiteral("tFind")).setVisible(false);
    main.tool(QStringLiteral("tCheck")).setEnabled(false);

    // When the user clicks the disabled one
    QTest::mouseClick(widget<QToolButton>(QStringLiteral("tCheck")), Qt::LeftButton);

    // Then nothing is reported and the hidden one is not shown
    EXPECT_TRUE(clicks.isEmpty());
    EXPECT_FALSE(widget<QToolButton>(QStringLiteral("tFind"))->isVisibleTo(&bar));
}

TEST_F(BarTest, shouldFindToolsByNameAndIndexAndRefuseWhatIsNotThere)
{
    Band &main = bar.band(QStringLiteral("Main"));
    EXPECT_EQ(main.count(), 6);
    EXPECT_EQ(main.toolAt(1).kind(), Tool::Kind::Separator);
    EXPECT_EQ(main.findTool(QStringLiteral("tNone")), nullptr);
    EXPECT_THROW(main.tool(QStringLiteral("tNone")), BarError);
    EXPECT_THROW(main.toolAt(6), BarError);
    EXPECT_THROW(main.toolAt(-1), BarError);
    EXPECT_THROW(main.removeTool(6), BarError);
    EXPECT_THROW(main.insertTool(7, QStringLiteral("x"), Tool::Kind::Button), BarError);
    EXPECT_THROW(bar.band(QStringLiteral("Band1")), BarError);
    EXPECT_THROW(bar.addBand(QStringLiteral("Main"), Band::Kind::Docked), BarError);
    EXPECT_THROW(bar.popupMenu(QStringLiteral("Band1"), QPoint()), BarError);
}

TEST_F(BarTest, shouldRemoveToolsBehindAnIndexAndAddNewOnesInTheirPlace)
{
    // Given the band of six tools, cut back to its first three as the fee table does
    Band &main = bar.band(QStringLiteral("Main"));
    while (main.count() > 3)
        main.removeTool(3);

    // When a combo is added at the end
    Tool &mark = main.addTool(QStringLiteral("A1"), Tool::Kind::Combo, QStringLiteral("地区"));
    mark.setId(101);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Then the band holds the three, then the new combo, and the removed widgets are gone
    QStringList names;
    for (Tool *tool : main.tools())
        names << tool->name();
    EXPECT_EQ(names, QStringList({"tFind", "lie", "tCheck", "A1"}));
    EXPECT_EQ(widget<QComboBox>(QStringLiteral("Edit_Kind")), nullptr);
    EXPECT_NE(widget<QComboBox>(QStringLiteral("A1")), nullptr);
    EXPECT_EQ(main.tool(QStringLiteral("A1")).id(), 101);
}

TEST_F(BarTest, shouldRaiseComboChangeWhenTheListIndexChangesByTheUserOrByACall)
{
    // Given a combo filled with three entries (filling chooses nothing)
    Tool &kind = bar.band(QStringLiteral("Main")).tool(QStringLiteral("Edit_Kind"));
    for (const char *entry : {"建筑工程", "安装工程", "市政工程"})
        kind.addEntry(QString::fromUtf8(entry));
    EXPECT_EQ(kind.listIndex(), -1);
    EXPECT_TRUE(combos.isEmpty());

    // When the caller chooses entry 0 and the user moves one entry down
    kind.setListIndex(0);
    QComboBox *box = widget<QComboBox>(QStringLiteral("Edit_Kind"));
    ASSERT_NE(box, nullptr);
    QTest::keyClick(box, Qt::Key_Down);

    // Then both changes are reported with the chosen text, and the box shows the model's choice
    EXPECT_EQ(combos, QStringList({QStringLiteral("建筑工程"), QStringLiteral("安装工程")}));
    EXPECT_EQ(kind.listIndex(), 1);
    EXPECT_EQ(box->currentText(), QStringLiteral("安装工程"));
    EXPECT_THROW(kind.setListIndex(3), BarError);
    kind.setText(QStringLiteral("市政工程"));
    EXPECT_EQ(kind.listIndex(), 2);
}

TEST_F(BarTest, shouldReportKeysOfATextToolWithTheHostKeyCodesAndKeepItsText)
{
    // Given the coefficient box
    QLineEdit *edit = widget<QLineEdit>(QStringLiteral("Edit_Coe"));
    ASSERT_NE(edit, nullptr);

    // When the user types 1.05 and presses Enter, then Shift+Down
    QTest::keyClicks(edit, QStringLiteral("1.05"));
    keys.clear();
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClick(edit, Qt::Key_Down, Qt::ShiftModifier);

    // Then the keys come with the host's codes and the tool's text is what was typed
    EXPECT_EQ(keys, QStringList({"Edit_Coe:13:0", "Edit_Coe:16:1", "Edit_Coe:40:1"}));
    EXPECT_EQ(bar.band(QStringLiteral("Main")).tool(QStringLiteral("Edit_Coe")).text(), QStringLiteral("1.05"));

    // And a text set by the caller shows in the box
    bar.band(QStringLiteral("Main")).tool(QStringLiteral("Edit_Coe")).setText(QStringLiteral("1"));
    EXPECT_EQ(edit->text(), QStringLiteral("1"));
}

TEST_F(BarTest, shouldKeepTheCaptionOfABoxWithAWidthBesideItOnAWideBand)
{
    // Given the coefficient box 60 pixels wide on a band much wider than its tools
    bar.band(QStringLiteral("Main")).tool(QStringLiteral("Edit_Coe")).setWidth(60);
    bar.resize(1400, 80);
    bar.show();
    QCoreApplication::processEvents();

    // Then the box keeps its width and stands right after its caption
    QLineEdit *edit = widget<QLineEdit>(QStringLiteral("Edit_Coe"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->width(), 60);
    const QWidget *box = edit->parentWidget();
    EXPECT_LT(box->width(), 60 + 200);
}

TEST_F(BarTest, shouldShowAPopupThroughTheDialogServiceAndReportTheChosenTool)
{
    // Given a script that chooses "删项" and then dismisses the next popup
    ScriptedDialogs script;
    script.answerPopup(QStringLiteral("Pop_Del")).dismissPopup();

    // When the popup band is shown twice
    bar.popupMenu(QStringLiteral("Pop"), QPoint(10, 10));
    bar.popupMenu(QStringLiteral("Pop"), QPoint(10, 10));

    // Then the chosen tool is reported once, and the hidden tool was never offered
    EXPECT_EQ(clicks, QStringList({QStringLiteral("Pop_Del")}));
    EXPECT_EQ(opened, QStringList({QStringLiteral("Pop"), QStringLiteral("Pop")}));
    ASSERT_EQ(script.shown().size(), 2);
    EXPECT_EQ(script.shown().at(0).kind, qv::ui::ShownDialog::Kind::Popup);
    EXPECT_EQ(script.shown().at(0).title, QStringLiteral("菜单"));
    EXPECT_EQ(script.shown().at(0).text, QStringLiteral("Pop_Add|Pop_Del"));
}

TEST_F(BarTest, shouldKeepABandShutWhenTheOpenIsCancelled)
{
    // Given a handler that refuses the popup band, and a script with no answers
    refused << QStringLiteral("Pop");
    ScriptedDialogs script;

    // When the popup is asked for
    bar.popupMenu(QStringLiteral("Pop"), QPoint(10, 10));

    // Then the band was asked about but nothing was shown or chosen
    EXPECT_EQ(opened, QStringList({QStringLiteral("Pop")}));
    EXPECT_TRUE(script.shown().isEmpty());
    EXPECT_TRUE(clicks.isEmpty());
}

TEST_F(BarTest, shouldOpenTheMenuBandOfADropDownAndReportOnlyTheChosenEntry)
{
    // Given a script choosing "全部关闭"
    ScriptedDialogs script;
    script.answerPopup(QStringLiteral("Ex_Close"));

    // When the user clicks the drop-down tool
    QTest::mouseClick(widget<QToolButton>(QStringLiteral("tEx")), Qt::LeftButton);

    // Then its menu band opened and only the entry is reported, not the drop-down itself
    EXPECT_EQ(opened, QStringList({QStringLiteral("mnuEx")}));
    EXPECT_EQ(clicks, QStringList({QStringLiteral("Ex_Close")}));
}

TEST_F(BarTest, shouldNotShowTheCustomisationBandWhenItsOpenIsRefused)
{
    // Given an owner that refuses "SysCustomize", and a script with no answers
    refused << Bar::CustomizeBand;
    ScriptedDialogs script;

    // When the user right-clicks the docked band
    QWidget *main = bar.findChild<QWidget *>(QStringLiteral("Main"));
    ASSERT_NE(main, nullptr);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), main->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(main, &event);

    // Then the customisation band was asked about under its name and the bar is unchanged
    EXPECT_EQ(opened, QStringList({QStringLiteral("SysCustomize")}));
    EXPECT_TRUE(script.shown().isEmpty());
    for (Tool *tool : bar.band(QStringLiteral("Main")).tools())
        EXPECT_TRUE(tool->isVisible()) << qPrintable(tool->name());
}

TEST_F(BarTest, shouldLetTheUserHideADockedToolThroughTheCustomisationBandWhenNotRefused)
{
    ScriptedDialogs script;
    script.answerPopup(QStringLiteral("tFind"));

    bar.openCustomize(QPoint(5, 5));

    EXPECT_FALSE(bar.band(QStringLiteral("Main")).tool(QStringLiteral("tFind")).isVisible());
    EXPECT_EQ(script.shown().at(0).text, QStringLiteral("tFind|tCheck|Edit_Kind|Edit_Coe|tEx"));
}

TEST_F(BarTest, shouldStackVisibleDockedBandsFromTheTopAndGiveAHiddenBandNoRoom)
{
    // Given a second docked band under "Main"
    Band &second = bar.addBand(QStringLiteral("Second"), Band::Kind::Docked);
    second.addTool(QStringLiteral("tOne"), Tool::Kind::Button, QStringLiteral("一"));
    Band &main = bar.band(QStringLiteral("Main"));

    // Then it starts where "Main" ends, across the bar's width
    EXPECT_EQ(main.geometry().top(), 0);
    EXPECT_EQ(second.geometry().top(), main.geometry().bottom() + 1);
    EXPECT_EQ(second.geometry().width(), bar.width());

    // When "Main" is hidden, the second band moves to the top
    main.setVisible(false);
    EXPECT_EQ(second.geometry().top(), 0);
    EXPECT_TRUE(main.geometry().isNull());
}

TEST(FloatingBandTest, shouldHostAWidgetAndReportOnlyTheUsersClose)
{
    // Given a floating band whose tool hosts a form
    auto *form = new QWidget;
    form->setObjectName(QStringLiteral("frmFloat"));
    QPointer<QWidget> guard(form);
    QStringList closed;
    {
        Bar bar;
        QObject::connect(&bar, &Bar::bandClose, [&](Band *band) { closed << band->name(); });
        Band &floating = bar.addBand(QStringLiteral("FloatForm"), Band::Kind::Floating, QStringLiteral("费率设置"));
        floating.addTool(QStringLiteral("frmFloat"), Tool::Kind::Widget).setWidget(form);
        EXPECT_FALSE(floating.isVisible());

        // When it is placed and shown, hidden by a call, shown again and closed by the user
        floating.setGeometry(QRect(300, 200, 243, 246));
        floating.setVisible(true);
        QWidget *window = form->window();
        EXPECT_NE(window, form);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->windowTitle(), QStringLiteral("费率设置"));
        EXPECT_EQ(floating.geometry(), QRect(300, 200, 243, 246));
        floating.setVisible(false);
        EXPECT_TRUE(closed.isEmpty());
        floating.setVisible(true);
        window->close();

        // Then only the user's close is reported, and the band is hidden
        EXPECT_EQ(closed, QStringList({QStringLiteral("FloatForm")}));
        EXPECT_FALSE(floating.isVisible());
        EXPECT_THROW(bar.addBand(QStringLiteral("Main"), Band::Kind::Docked).setGeometry(QRect()), BarError);
    }
    // And the hosted form outlives the bar, handed back without a parent
    ASSERT_FALSE(guard.isNull());
    EXPECT_EQ(form->parent(), nullptr);
    delete form;
}

TEST_F(BarTest, shouldFailLoudlyWhenAScriptChoosesAToolThePopupDoesNotOffer)
{
    // Given a script choosing the hidden column tool, with its failure report captured
    QStringList reports;
    auto previous = ScriptedDialogs::setFailureReporter([&](const QString &why) { reports << why; });
    {
        ScriptedDialogs script;
        script.answerPopup(QStringLiteral("Pop_AddCol"));

        // When the popup is shown, then the script refuses instead of choosing it
        EXPECT_THROW(bar.popupMenu(QStringLiteral("Pop"), QPoint()), qv::ui::UnscriptedDialogError);
    }
    ScriptedDialogs::setFailureReporter(previous);
    EXPECT_TRUE(clicks.isEmpty());
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports.at(0).contains(QStringLiteral("Pop_AddCol")));
}

TEST_F(BarTest, shouldLetTheKeyboardReachAndClickTheButtonsOfADockedBand)
{
    // Given the docked band's buttons, which a tool bar leaves out of the Tab order by default
    auto *find = widget<QToolButton>(QStringLiteral("tFind"));
    auto *check = widget<QToolButton>(QStringLiteral("tCheck"));
    ASSERT_TRUE(find && check);
    EXPECT_TRUE(find->focusPolicy() & Qt::TabFocus);
    // When Enter is pressed on one and Space on the other
    QTest::keyClick(find, Qt::Key_Return);
    QTest::keyClick(check, Qt::Key_Space);
    // Then each raised its click, as the mouse does
    EXPECT_EQ(clicks, QStringList({"tFind", "tCheck"}));
}
