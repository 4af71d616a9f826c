#include "qvtab.h"

#include "com/comerror.h"
#include "com/dispatch.h"
#include "com/extender.h"
#include "com/registry.h"
#include "qtprinters.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace qv::com;
using qv::tab::QvTab;

namespace {

// A tab strip as the outside host places it: 6000 twips wide, Click recorded as "index:caption".
class QvTabTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tabs.reset(qobject_cast<QvTab *>(ControlRegistry::instance().create(QStringLiteral("Qv_Tab.QvTab"))));
        ASSERT_NE(tabs, nullptr);
        Extender(tabs.get()).Move(0, 0, 6000, 375);
        QObject::connect(tabs.get(), &QvTab::Click, [this](short &index, QString &caption) {
            clicks << QStringLiteral("%1:%2").arg(index).arg(caption);
        });
    }

    QLabel *caption(int i) const { return tabs->findChild<QLabel *>(QStringLiteral("lbl%1").arg(i)); }
    TwipsRect box(int i) const { return tabs->twipsModel().box(QStringLiteral("lbl%1").arg(i)); }
    const TwipsLayout::Line &line(const QString &name) const { return tabs->twipsModel().line(name); }
    QScrollBar *scrollBar() const { return tabs->findChild<QScrollBar *>(QStringLiteral("Sc")); }

    std::unique_ptr<QvTab> tabs;
    QStringList clicks;
};

} // namespace

TEST_F(QvTabTest, shouldHangTheTabsFromTheTopLineAndDrawTheSelectedOneDeeper)
{
    // A new strip: three tabs of 800 twips, 20 apart, tab 0 selected
    EXPECT_EQ(box(0), (TwipsRect{50, 40, 800, 220}));
    EXPECT_EQ(box(1), (TwipsRect{870, 40, 800, 220}));
    EXPECT_EQ(box(2).left, 1690);
    EXPECT_EQ(caption(1)->text(), QStringLiteral("   标签"));
    EXPECT_EQ(tabs->twipsModel().box(QStringLiteral("img1")), (TwipsRect{920, 40, 180, 180}));

    // The other tabs hang 260 deep in grey
    EXPECT_EQ(line(QStringLiteral("l_Border_Left1")).geometry, (TwipsLine{860, 0, 860, 260}));
    EXPECT_EQ(line(QStringLiteral("l_Border_Right1")).geometry, (TwipsLine{1680, 0, 1680, 260}));
    EXPECT_EQ(line(QStringLiteral("l_Border_Bottom1")).geometry, (TwipsLine{860, 260, 1690, 260}));
    EXPECT_EQ(line(QStringLiteral("l_Border_Left1")).color, rgb(128, 128, 128));

    // The selected one 300 deep in the top line's colour, with the top line open above it
    EXPECT_EQ(line(QStringLiteral("l_Border_Left0")).geometry, (TwipsLine{40, 0, 40, 300}));
    EXPECT_EQ(line(QStringLiteral("l_Border_Bottom0")).geometry, (TwipsLine{40, 300, 870, 300}));
    EXPECT_EQ(line(QStringLiteral("l_Border_Right0")).color, rgb(64, 64, 64));
    EXPECT_EQ(line(QStringLiteral("l_Top_Left")).geometry, (TwipsLine{0, 0, 40, 0}));
    EXPECT_EQ(line(QStringLiteral("l_Top_Right")).geometry, (TwipsLine{860, 0, 6000, 0}));
    EXPECT_EQ(tabs->twipsModel().box(QStringLiteral("Sc")).left, 6000 - 510 - 6);
}

TEST_F(QvTabTest, shouldTakeCaptionsFromTheNamesAndShortenLongOnes)
{
    struct Case
    {
        QString names;
        QStringList captions; // of tabs 0 to 2
    };
    const Case cases[] = {
        {QStringLiteral("人工;材料;"), {"   人工", "   材料", "   标签"}},
        {QStringLiteral("一二三四五六七八;一二三四五六七八九;机械"), {"   一二三四五六七八", "   一二三四五六…", "   机械"}},
    };
    for (const Case &c : cases) {
        tabs->setTabCaption(c.names);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(caption(i)->text(), c.captions.at(i)) << qPrintable(c.names);
    }
    QTest::mouseClick(caption(1), Qt::LeftButton);
    EXPECT_EQ(clicks, QStringList({QStringLiteral("2:一二三四五六…")}));
}

TEST_F(QvTabTest, shouldStoreTheNamesWithOneTerminatingSeparator)
{
    tabs->setTabCaption(QStringLiteral("人工;材料"));
    EXPECT_EQ(tabs->TabCaption(), QStringLiteral("人工;材料;"));
    tabs->setTabCaption(QStringLiteral("人工;材料;"));
    EXPECT_EQ(tabs->TabCaption(), QStringLiteral("人工;材料;"));
}

TEST_F(QvTabTest, shouldSizeEachTabFromItsCaptionWithAutoWidth)
{
    tabs->setAutoWidth(true);
    tabs->setTabCaption(QStringLiteral("标签;人工费用;"));
    EXPECT_EQ(box(0).width, 800);
    EXPECT_EQ(box(1).width, 7 * 160);
    EXPECT_EQ(tabs->TabWidth(), box(2).width);
}

TEST_F(QvTabTest, shouldRaiseClickWithTheTabNumberFromOneWhenCaptionOrIconIsClicked)
{
    tabs->setTabCaption(QStringLiteral("人工;材料;机械"));
    QTest::mouseClick(caption(2), Qt::LeftButton);
    EXPECT_EQ(tabs->GetSelectTabIndex(), 3);
    QTest::mouseClick(tabs->findChild<QLabel *>(QStringLiteral("img1")), Qt::LeftButton);
    EXPECT_EQ(clicks, QStringList({"3:机械", "2:材料"}));
    EXPECT_EQ(line(QStringLiteral("l_Border_Left1")).geometry.y2, 300);
    EXPECT_EQ(line(QStringLiteral("l_Border_Left2")).geometry.y2, 260);

    // Selecting by a call raises nothing
    short zero = 0;
    invoke(tabs.get(), 0x60030010, InvokeKind::Method, {QVariant(zero)});
    EXPECT_EQ(tabs->GetSelectTabIndex(), 1);
    EXPECT_EQ(clicks.size(), 2);
}

TEST_F(QvTabTest, shouldMoveToTheTabBesideWithTheArrowsScrollingItIntoView)
{
    // Given six tabs in a narrow strip that shows the first few, the first selected
    Extender(tabs.get()).Move(0, 0, 2000, 375);
    tabs->setTabCount(6);
    tabs->setTabCaption(QStringLiteral("全部;人工;材料;机械;主材;设备"));
    EXPECT_EQ(tabs->focusPolicy(), Qt::StrongFocus);
    // When the user presses Right, then End, then Left
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_End, Qt::Key_Left})
        QTest::keyClick(tabs.get(), key);
    // Then each raised Click as a click on the tab does, and the last tab was scrolled into view
    EXPECT_EQ(clicks, QStringList({"2:人工", "6:设备", "5:主材"}));
    EXPECT_EQ(tabs->GetSelectTabIndex(), 5);
    QTest::keyClick(tabs.get(), Qt::Key_End);
    EXPECT_EQ(scrollBar()->value(), 5);
    EXPECT_EQ(box(5).left, 50);
}

TEST_F(QvTabTest, shouldScrollSoThatTheFirstVisibleTabStartsTheStrip)
{
    // Given six tabs in a strip whose scroll bar starts at 1484 twips
    Extender(tabs.get()).Move(0, 0, 2000, 375);
    tabs->setTabCount(6);
    EXPECT_EQ(scrollBar()->maximum(), 10);

    // When the user scrolls to 2, tabs 0 and 1 are hidden and tab 2 starts at 50
    scrollBar()->setValue(2);
    EXPECT_FALSE(caption(0)->isVisibleTo(tabs.get()));
    EXPECT_FALSE(caption(1)->isVisibleTo(tabs.get()));
    EXPECT_EQ(box(2).left, 50);
    EXPECT_EQ(box(3).left, 870);

    // When the host selects tab 5, the strip scrolls to the first tab that lets it fit
    short five = 5;
    tabs->SelectTab(five);
    EXPECT_EQ(scrollBar()->value(), 5);
    EXPECT_EQ(box(5).left, 50);
    EXPECT_EQ(tabs->GetSelectTabIndex(), 6);
}

TEST_F(QvTabTest, shouldKeepOnlyTheToolTipsUpToTheLastOneSet)
{
    short three = 3;
    short one = 1;
    QString late = QStringLiteral("机械台班");
    QString first = QStringLiteral("人工费");
    tabs->SetToolTipText(three, late);
    tabs->SetToolTipText(one, first);
    for (int i : {0, 2}) {
        QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), QPointF(2, 2), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(caption(i), &move);
    }
    EXPECT_EQ(caption(0)->toolTip(), QStringLiteral("人工费"));
    EXPECT_EQ(caption(2)->toolTip(), QString());
    short none = 0;
    EXPECT_THROW(tabs->SetToolTipText(none, first), ComError);
}

TEST_F(QvTabTest, shouldKeepAKeyPerTabInANewAndInALoadedStrip)
{
    // A new strip has a key per tab from the start; TabCount gives new empty keys
    EXPECT_EQ(tabs->GetTabKey(3), QString());
    tabs->setTabCount(4);
    invoke(tabs.get(), 0x68030001, InvokeKind::PropertyPut, {QVariant(2), QStringLiteral("CL")});
    EXPECT_EQ(invoke(tabs.get(), 0x68030001, InvokeKind::PropertyGet, {QVariant(2)}).toString(), QStringLiteral("CL"));
    EXPECT_THROW(tabs->GetTabKey(0), ComError);
    EXPECT_THROW(tabs->GetTabKey(5), ComError);

    // A strip loaded from a saved state has its keys too
    PropertyBag bag;
    tabs->writeProperties(bag);
    std::unique_ptr<QWidget> loaded(ControlRegistry::instance().create(QStringLiteral("Qv_Tab.QvTab"), nullptr, &bag));
    auto *copy = qobject_cast<QvTab *>(loaded.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->TabCount(), 4);
    copy->setGetTabKey(4, QStringLiteral("JX"));
    EXPECT_EQ(copy->GetTabKey(4), QStringLiteral("JX"));
}

TEST_F(QvTabTest, shouldRefuseTabsOutsideTheStripBeforeChangingAnything)
{
    short three = 3;
    short below = -1;
    QString name = QStringLiteral("设备");
    EXPECT_THROW(tabs->SelectTab(three), ComError);
    EXPECT_THROW(tabs->DrawSelectdTab(below), ComError);
    EXPECT_THROW(tabs->SetTabName(three, name), ComError);
    EXPECT_THROW(tabs->setTabCount(-1), ComError);
    EXPECT_EQ(tabs->GetSelectTabIndex(), 1);
    EXPECT_EQ(tabs->TabCount(), 3);

    // A name set for a tab shows until the next layout takes the listed name again
    short one = 1;
    tabs->SetTabName(one, name);
    EXPECT_EQ(caption(1)->text(), QStringLiteral("   设备"));
    tabs->RefreshTab();
    EXPECT_EQ(caption(1)->text(), QStringLiteral("   标签"));
}

TEST_F(QvTabTest, shouldWriteOnlyValuesOffTheirDefaultsAndReadTheScrollBarFlagInEitherCase)
{
    // A new strip writes everything but its tab count, which is the default
    PropertyBag bag;
    tabs->writeProperties(bag);
    EXPECT_EQ(bag.keys(), QStringList({"AutoWidth", "TabWidth", "TabCaption", "ShowScBar"}));
    EXPECT_EQ(bag.readProperty(QStringLiteral("TabWidth")).typeId(), QMetaType::Double);

    // A strip loaded at the defaults writes nothing but the width its auto width gave the tabs
    PropertyBag defaults;
    defaults.writeProperty(QStringLiteral("AutoWidth"), true);
    defaults.writeProperty(QStringLiteral("TabWidth"), 1200.0);
    defaults.writeProperty(QStringLiteral("TabCaption"), QStringLiteral("标签;标签;标签;标签;标签;标签;"));
    defaults.writeProperty(QStringLiteral("ShowScBar"), true);
    tabs->readProperties(defaults);
    EXPECT_TRUE(tabs->ShowScBar());
    EXPECT_TRUE(scrollBar()->isVisibleTo(tabs.get()));
    PropertyBag none;
    tabs->writeProperties(none);
    EXPECT_EQ(none.keys(), QStringList({"TabWidth"}));
    EXPECT_EQ(none.readProperty(QStringLiteral("TabWidth")).toDouble(), 800.0);

    // The flag is read whatever the case of its key
    PropertyBag off;
    off.writeProperty(QStringLiteral("ShowScBar"), false);
    tabs->readProperties(off);
    EXPECT_FALSE(tabs->ShowScBar());
}
