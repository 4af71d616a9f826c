// The catalogue tool bar as the view hosts it: created by identifier, one event per tool click,
// three tools switched by its members.
#include "com/dispatch.h"
#include "com/eventrelay.h"
#include "com/registry.h"
#include "com/twipslayout.h"
#include "com/control.h"
#include "ui/scripteddialogs.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

using qv::com::InvokeKind;

// Drives the bar only through its identifier, dispids and events. SetUp records each raised event
// by name in one list, so a test can compare the whole list and notice extra events as well as
// absent ones.
class BarControlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        bar.reset(qv::com::ControlRegistry::instance().create(QStringLiteral("Qv_View.QvBar")));
        bar->resize(500, 30);
        // The bar has to be shown because isVisible() on a tool is false while its parent is
        // hidden.
        bar->show();
        for (int dispid = 1; dispid <= 8; ++dispid) {
            // Event ids 1 to 8 must all exist, as the result is dereferenced unchecked. The name
            // is captured by value because the handler runs long after this loop variable is gone.
            const QString name = qv::com::findEvent(bar.get(), dispid)->name;
            qv::com::connectEvent(bar.get(), dispid, bar.get(), [this, name](QVariantList &) { events << name; });
        }
    }
    // Finds a tool by object name and gives null if there is none.
    QToolButton *tool(const char *name) { return bar->findChild<QToolButton *>(QLatin1String(name)); }
    void call(int dispid) { qv::com::invoke(bar.get(), dispid, InvokeKind::Method); }

    std::unique_ptr<QWidget> bar;
    QStringList events;
};

} // namespace

TEST_F(BarControlTest, shouldRaiseOneEventPerToolClicked)
{
    const struct
    {
        const char *tool;
        const char *event;
    } cases[] = {{"tMateIndex", "ToolClickMateIndex"}, {"tWithPrice", "ToolClickWithPrice"}, {"tFind", "ToolClickFind"},
                 {"tCall", "ToolClickCall"},           {"tLink", "ToolClickLink"}};
    for (const auto &c : cases) {
        // Cleared for each tool, so an event left from the previous click cannot satisfy this
        // check.
        events.clear();
        ASSERT_NE(tool(c.tool), nullptr) << c.tool;
        QTest::mouseClick(tool(c.tool), Qt::LeftButton);
        EXPECT_EQ(events, QStringList{QLatin1String(c.event)}) << c.tool;
    }
}

TEST_F(BarControlTest, shouldRaiseTheMenuEntriesOfTheDropDownButNotTheDropDownItself)
{
    qv::ui::ScriptedDialogs script;
    // The answers are queued before the clicks and used up in order, one per click. The third
    // popup is dismissed, so three clicks leave only two events, and none for the drop-down
    // itself.
    script.answerPopup(QStringLiteral("Ex_Extend")).answerPopup(QStringLiteral("Ex_Close")).dismissPopup();
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(tool("tEx"), Qt::LeftButton);
    EXPECT_EQ(events, (QStringList{"ToolClickExExtend", "ToolClickExClose"}));
}

TEST_F(BarControlTest, shouldHideAndShowItsThreeSwitchableTools)
{
    const struct
    {
        int hide, show;
        const char *tool;
    } cases[] = {{0x60030002, 0x60030004, "tMateIndex"}, {0x60030003, 0x60030005, "tWithPrice"}, {0x60030008, 0x60030009, "tLink"}};
    for (const auto &c : cases) {
        call(c.hide);
        // Hiding twice and showing once must leave the tool visible: the members set a state, they
        // neither toggle nor count.
        call(c.hide);
        // Lets pending layout and show or hide events run before visibility is read.
        QCoreApplication::processEvents();
        EXPECT_FALSE(tool(c.tool)->isVisible()) << c.tool;
        call(c.show);
        QCoreApplication::processEvents();
        EXPECT_TRUE(tool(c.tool)->isVisible()) << c.tool;
    }
    // A tool outside the three pairs is untouched by all these calls.
    EXPECT_TRUE(tool("tFind")->isVisible());
}

TEST_F(BarControlTest, shouldFillItsWidthAndHeightEvenAtZeroHeight)
{
    // At 15 twips to the pixel (96 dpi), 300 pixels give a width of 4500, and the zero height must
    // come through as 0 rather than as a negative or minimum size.
    bar->resize(300, 0);
    const auto *control = qobject_cast<qv::com::Control *>(bar.get());
    ASSERT_NE(control, nullptr);
    const qv::com::TwipsRect box = control->twipsModel().box(QStringLiteral("bar"));
    EXPECT_EQ(box.width, 4500);
    EXPECT_EQ(box.height, 0);
}
