#include "qvheadtab.h"

#include "bar/bar.h"
#include "com/comerror.h"
#include "com/dispatch.h"
#include "com/extender.h"
#include "com/registry.h"
#include "qtprinters.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace qv::com;
using qv::headtab::QvHeadTab;

namespace {

// A header tab strip as a host gets it, with its Click events recorded as "index:key".
class QvHeadTabTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tabs.reset(qobject_cast<QvHeadTab *>(ControlRegistry::instance().create(QStringLiteral("Qv_HeadTab.QvHeadTab"))));
        ASSERT_NE(tabs, nullptr);
        Extender(tabs.get()).Move(0, 0, 7545, 1200);
        QObject::connect(tabs.get(), &QvHeadTab::Click, [this](short &index, QString &key) {
            clicks << QStringLiteral("%1:%2").arg(index).arg(key);
            if (onClick)
                onClick(index, key);
        });
    }

    void setUp(short count, const QString &captions, const QString &keys = {})
    {
        tabs->setTabCount(count);
        tabs->setCaption(captions);
        tabs->setTabKey(keys);
        tabs->Refresh();
    }
    QLabel *label(int i) const { return tabs->findChild<QLabel *>(QStringLiteral("lbl%1").arg(i)); }
    TwipsRect box(const QString &name) const { return tabs->twipsModel().box(name); }
    TwipsRect tab(int i) const { return box(QStringLiteral("lbl%1").arg(i)); }
    bool separatorShown(int i) const { return tabs->twipsModel().line(QStringLiteral("lie%1").arg(i)).visible; }
    QString title() const
    {
        return tabs->findChild<qv::bar::Bar *>(QStringLiteral("lblTab"))->band(QStringLiteral("Tool")).tool(QStringLiteral("Title")).caption();
    }

    std::unique_ptr<QvHeadTab> tabs;
    QStringList clicks;
    std::function<void(short &, QString &)> onClick;
};

} // namespace

TEST_F(QvHeadTabTest, shouldSizeTabsFromTheirCaptionsOrTheTabWidth)
{
    // Given three one-character captions with auto width on
    tabs->setAutoColSize(true);
    setUp(3, QStringLiteral("甲;乙;丙"));

    // Then each tab is 700 wide, 60 apart, and the bar lies over tab 0 with the strip under it
    EXPECT_EQ(tab(0), (TwipsRect{60, 120, 700, 200}));
    EXPECT_EQ(tab(1).left, 820);
    EXPECT_EQ(tab(2).left, 1580);
    EXPECT_EQ(tabs->twipsModel().line(QStringLiteral("lie1")).geometry, (TwipsLine{1520, 120, 1520, 320}));
    EXPECT_EQ(box(QStringLiteral("lblTab")), (TwipsRect{30, 30, 700, 315}));
    EXPECT_EQ(box(QStringLiteral("lblFoot")), (TwipsRect{0, 345, tabs->scaleWidth(), 60}));
    EXPECT_EQ(tabs->twipsModel().line(QStringLiteral("lieBorder")).geometry, (TwipsLine{731, 30, 731, 345}));
    EXPECT_EQ(title(), QStringLiteral("甲"));

    // When auto width is off, every tab takes the tab width
    tabs->setAutoColSize(false);
    tabs->Refresh();
    EXPECT_EQ(tab(0).width, 1000);
    EXPECT_EQ(tab(1).left, 1120);
    EXPECT_EQ(tab(2).left, 2180);
}

TEST_F(QvHeadTabTest, shouldShowOnlyTheCountedTabsAndKeepCaptionsWithoutAnItem)
{
    setUp(2, QStringLiteral("一;二;三;四;五"));
    EXPECT_TRUE(label(1)->isVisibleTo(tabs.get()));
    EXPECT_FALSE(label(2)->isVisibleTo(tabs.get()));
    EXPECT_FALSE(separatorShown(2));

    // A fresh strip given one caption for three tabs keeps the design captions of tabs 1 and 2
    std::unique_ptr<QWidget> fresh(ControlRegistry::instance().create(QStringLiteral("Qv_HeadTab.QvHeadTab")));
    auto *other = qobject_cast<QvHeadTab *>(fresh.get());
    other->setCaption(QStringLiteral("项目"));
    other->Refresh();
    EXPECT_EQ(other->findChild<QLabel *>(QStringLiteral("lbl0"))->text(), QStringLiteral("项目"));
    EXPECT_EQ(other->findChild<QLabel *>(QStringLiteral("lbl1"))->text(), QStringLiteral("定额输入"));
    EXPECT_EQ(other->findChild<QLabel *>(QStringLiteral("lbl2"))->text(), QStringLiteral("工料机价格"));
}

TEST_F(QvHeadTabTest, shouldParseTheKeyListAsTheClickEventReportsIt)
{
    struct Case
    {
        QString keys;
        QStringList expected; // "index:key" of LoadPage 0, 1, 2
    };
    const Case cases[] = {
        {QStringLiteral("GC;DE;JG"), {"0:GC", "1:DE", "2:JG"}},
        {QStringLiteral("GC;;JG"), {"0:GC", "1:", "2:JG"}},
        {QStringLiteral("GC;';JG;BB"), {"0:GC", "1:JG", "2:BB"}},
        {QStringLiteral("GC;'';JG"), {"0:GC", "1:''", "2:JG"}},
        {QString(), {"0:", "1:", "2:"}},
    };
    for (const Case &c : cases) {
        clicks.clear();
        setUp(3, QStringLiteral("工程信息;定额输入;工料机价格"), c.keys);
        for (short i = 0; i < 3; ++i)
            tabs->LoadPage(i);
        EXPECT_EQ(clicks, c.expected) << qPrintable(c.keys);
    }
}

TEST_F(QvHeadTabTest, shouldTakeTheSelectedKeyFromAKeyListAtOnce)
{
    tabs->setTabKey(QStringLiteral("GC;DE"));
    EXPECT_EQ(tabs->SelectedTabKey(), QStringLiteral("GC"));
    tabs->setTabKey(QStringLiteral("JG"));
    EXPECT_EQ(tabs->SelectedTabKey(), QStringLiteral("GC"));
}

TEST_F(QvHeadTabTest, shouldRaiseClickForAUserClickAndLoadPageButNotForLocateTab)
{
    // Given three tabs with keys
    setUp(3, QStringLiteral("工程信息;定额输入;工料机价格"), QStringLiteral("GC;DE;JG"));

    // When the user clicks tab 2, the host loads page 1 and locates tab 2
    QTest::mouseClick(label(2), Qt::LeftButton);
    short one = 1;
    invoke(tabs.get(), 0x6003001A, InvokeKind::Method, {QVariant(one)});
    short two = 2;
    tabs->LocateTab(two);

    // Then the click and LoadPage raised Click with the tab and its key, LocateTab nothing
    EXPECT_EQ(clicks, QStringList({"2:JG", "1:DE"}));
    EXPECT_EQ(tabs->GetSelectIndex(), 2);
    EXPECT_EQ(tabs->SelectedTabKey(), QStringLiteral("DE"));
    EXPECT_EQ(title(), QStringLiteral("工料机价格"));
    EXPECT_TRUE(label(2)->font().bold());
    EXPECT_FALSE(label(1)->font().bold());

    // And a click on the selection bar over the selected tab raises nothing
    QTest::mouseClick(tabs->findChild<qv::bar::Bar *>(QStringLiteral("lblTab")), Qt::LeftButton);
    EXPECT_EQ(clicks.size(), 2);
}

TEST_F(QvHeadTabTest, shouldMoveToTheTabBesideWithTheArrowsAsAClickDoes)
{
    // Given three tabs, the first selected, and the strip with the keyboard focus
    setUp(3, QStringLiteral("工程信息;定额输入;工料机价格"), QStringLiteral("GC;DE;JG"));
    EXPECT_EQ(tabs->focusPolicy(), Qt::StrongFocus);
    // When the user presses Right twice, Right at the end, End, Home and Left at the start
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Home, Qt::Key_Left, Qt::Key_End})
        QTest::keyClick(tabs.get(), key);
    // Then each move raised Click as a click on that tab does; a key that moves nothing raised none
    EXPECT_EQ(clicks, QStringList({"1:DE", "2:JG", "0:GC", "2:JG"}));
    EXPECT_EQ(tabs->GetSelectIndex(), 2);
    EXPECT_EQ(title(), QStringLiteral("工料机价格"));
}

TEST_F(QvHeadTabTest, shouldLetAClickHandlerChangeTheTabsKey)
{
    setUp(3, QStringLiteral("甲;乙;丙"), QStringLiteral("A;B;C"));
    onClick = [](short &, QString &key) { key = QStringLiteral("B2"); };
    short one = 1;
    tabs->LoadPage(one);
    onClick = nullptr;
    short zero = 0;
    tabs->LoadPage(zero);
    tabs->LoadPage(one);
    EXPECT_EQ(clicks, QStringList({"1:B", "0:A", "1:B2"}));
}

TEST_F(QvHeadTabTest, shouldGoBackToThePreviousTabOnCancelChangeTab)
{
    // Given a move by the user from tab 0 to tab 2
    setUp(3, QStringLiteral("甲;乙;丙"), QStringLiteral("A;B;C"));
    QTest::mouseClick(label(2), Qt::LeftButton);

    // When the host cancels the change twice
    tabs->CancelChangeTab();
    EXPECT_EQ(tabs->GetSelectIndex(), 0);
    EXPECT_EQ(tabs->SelectedTabKey(), QStringLiteral("A"));
    tabs->CancelChangeTab();

    // Then it returned to tab 0 with Click, and the second cancel went to tab 2 again
    EXPECT_EQ(clicks, QStringList({"2:C", "0:A", "2:C"}));
    EXPECT_EQ(tabs->GetSelectIndex(), 2);
}

TEST_F(QvHeadTabTest, shouldRaiseASecondClickWhenTheHandlerCancelsTheChange)
{
    setUp(3, QStringLiteral("甲;乙;丙"), QStringLiteral("A;B;C"));
    bool refusing = true;
    onClick = [&](short &, QString &) {
        if (std::exchange(refusing, false))
            tabs->CancelChangeTab();
    };
    QTest::mouseClick(label(1), Qt::LeftButton);
    EXPECT_EQ(clicks, QStringList({"1:B", "0:A"}));
    EXPECT_EQ(tabs->GetSelectIndex(), 0);
}

TEST_F(QvHeadTabTest, shouldHideTheSeparatorsOnBothSidesOfTheSelectedTabOnly)
{
    setUp(4, QStringLiteral("甲;乙;丙;丁"));
    short two = 2;
    tabs->LocateTab(two);
    EXPECT_TRUE(separatorShown(0));
    EXPECT_FALSE(separatorShown(1));
    EXPECT_FALSE(separatorShown(2));
    EXPECT_TRUE(separatorShown(3));
    EXPECT_EQ(box(QStringLiteral("lblTab")).left, tab(2).left - 30);
    EXPECT_EQ(tabs->twipsModel().line(QStringLiteral("lieBorder")).geometry.x1,
              box(QStringLiteral("lblTab")).right() + 1);
}

TEST_F(QvHeadTabTest, shouldRefuseTabsOutsideTheStripWithoutChangingIt)
{
    setUp(3, QStringLiteral("甲;乙;丙"), QStringLiteral("A;B;C"));
    short three = 3;
    short below = -1;
    EXPECT_THROW(tabs->LoadPage(three), ComError);
    EXPECT_THROW(tabs->LocateTab(below), ComError);
    EXPECT_THROW(invoke(tabs.get(), 0x68030017, InvokeKind::PropertyPut, {QVariant(11)}), ComError);
    EXPECT_THROW(tabs->setGetSelectIndex(10), ComError);
    EXPECT_EQ(tabs->TabCount(), 3);
    EXPECT_EQ(tabs->GetSelectIndex(), 0);
    EXPECT_TRUE(clicks.isEmpty());

    // Ten tabs are the most the strip holds
    tabs->setTabCount(10);
    tabs->Refresh();
    short nine = 9;
    tabs->LoadPage(nine);
    EXPECT_EQ(clicks, QStringList({"9:"}));
}

TEST_F(QvHeadTabTest, shouldWriteEveryKeyInOrderAndKeepTheStripColourItLoads)
{
    // Given a strip set up by a host
    setUp(4, QStringLiteral("甲;乙;丙;丁"), QStringLiteral("A;B;C;D"));
    tabs->setBackColor(rgb(0, 128, 128));
    tabs->setColWidth(1200);

    // When it is saved, every key is written in the fixed order
    PropertyBag bag;
    tabs->writeProperties(bag);
    EXPECT_EQ(bag.keys(), QStringList({"TabCount", "Caption", "ShowBlowLine", "BackColor", "ColWidth", "AutoColSize", "TabKey"}));

    // And a strip loaded from it holds the same values, the colour included, and saves them again
    std::unique_ptr<QWidget> loaded(ControlRegistry::instance().create(QStringLiteral("Qv_HeadTab.QvHeadTab"), nullptr, &bag));
    auto *copy = qobject_cast<QvHeadTab *>(loaded.get());
    EXPECT_EQ(copy->TabCount(), 4);
    EXPECT_EQ(copy->TabKey(), QStringLiteral("A;B;C;D"));
    EXPECT_EQ(copy->BackColor(), rgb(0, 128, 128));
    PropertyBag again;
    copy->writeProperties(again);
    EXPECT_EQ(again, bag);
}

TEST_F(QvHeadTabTest, shouldSkipATabCountAboveTenOnLoad)
{
    PropertyBag bag;
    bag.writeProperty(QStringLiteral("TabCount"), QVariant::fromValue<short>(12));
    bag.writeProperty(QStringLiteral("Caption"), QStringLiteral("甲;乙"));
    tabs->readProperties(bag);
    EXPECT_EQ(tabs->TabCount(), 3);
    EXPECT_EQ(tabs->Caption(), QStringLiteral("甲;乙"));
    EXPECT_FALSE(tabs->ShowBlowLine());
}

TEST_F(QvHeadTabTest, shouldRefuseTheCustomisationBandOfTheSelectionBar)
{
    // Given a strip whose selection bar shows the selected caption
    setUp(3, QStringLiteral("甲;乙;丙"));
    auto *bar = tabs->findChild<qv::bar::Bar *>(QStringLiteral("lblTab"));
    QWidget *band = bar->findChild<QWidget *>(QStringLiteral("Tool"));
    ASSERT_NE(band, nullptr);

    // When the user right-clicks the bar (the test's dialog script would fail on any popup)
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), band->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(band, &event);

    // Then no customisation band opened and the caption tool is still shown
    EXPECT_TRUE(bar->band(QStringLiteral("Tool")).tool(QStringLiteral("Title")).isVisible());
    EXPECT_EQ(title(), QStringLiteral("甲"));
    EXPECT_TRUE(clicks.isEmpty());
}
