#include "qvlocatbar.h"

#include "bar/bar.h"
#include "com/dispatch.h"
#include "com/eventrelay.h"
#include "com/extender.h"
#include "com/registry.h"
#include "qtprinters.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

using namespace qv::com;
using qv::locatbar::QvLocatBar;

namespace {

// The locator bar as a host places it, with its ToolClick handled late-bound by dispatch ID.
class QvLocatBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        control.reset(ControlRegistry::instance().create(QStringLiteral("Qv_LocatBar.QvLocatBar")));
        ASSERT_NE(control, nullptr);
        connectEvent(control.get(), 1, control.get(), [this](QVariantList &args) { clicks << args.at(0).toString(); });
        Extender(control.get()).Move(0, 0, 6000, 450);
    }

    qv::bar::Bar *bar() const { return qobject_cast<QvLocatBar *>(control.get())->bar(); }

    std::unique_ptr<QWidget> control;
    QStringList clicks;
};

} // namespace

TEST_F(QvLocatBarTest, shouldHandEveryToolClickToTheHostByTheToolsName)
{
    // Given the band "Main" with its tools in their order
    QStringList names;
    for (qv::bar::Tool *tool : bar()->band(QStringLiteral("Main")).tools())
        names << tool->name();
    EXPECT_EQ(names, QStringList({"tMateIndex", "tWithPrice", "lie", "tFind", "tCall", "lie", "tClose"}));
    EXPECT_EQ(bar()->band(QStringLiteral("Main")).tool(QStringLiteral("tMateIndex")).description(),
              QStringLiteral("所有材料库明细"));

    // When the user clicks "查找" once, then every other tool
    QTest::mouseClick(control->findChild<QToolButton *>(QStringLiteral("tFind")), Qt::LeftButton);
    EXPECT_EQ(clicks, QStringList({QStringLiteral("tFind")}));
    for (const char *name : {"tMateIndex", "tWithPrice", "tCall", "tClose"})
        QTest::mouseClick(control->findChild<QToolButton *>(QString::fromLatin1(name)), Qt::LeftButton);

    // Then each click raised ToolClick once with the tool's name
    EXPECT_EQ(clicks, QStringList({"tFind", "tMateIndex", "tWithPrice", "tCall", "tClose"}));
}

TEST_F(QvLocatBarTest, shouldRefuseTheCustomisationBandAndLeaveTheBarUnchanged)
{
    // Given the handler of the bar's band opening, and a user right-click on the band
    QStringList asked;
    QObject::connect(bar(), &qv::bar::Bar::bandOpen, [&](qv::bar::Band *band, bool &) { asked << band->name(); });
    QWidget *band = bar()->findChild<QWidget *>(QStringLiteral("Main"));
    ASSERT_NE(band, nullptr);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), band->mapToGlobal(QPoint(2, 2)));

    // When the customisation band is asked for, by the user and by a call
    QCoreApplication::sendEvent(band, &event);
    bar()->openCustomize(QPoint(2, 2));

    // Then it was refused both times (the test's dialog script would fail on any popup), and
    // every tool is still shown
    EXPECT_EQ(asked, QStringList({"SysCustomize", "SysCustomize"}));
    for (qv::bar::Tool *tool : bar()->band(QStringLiteral("Main")).tools())
        EXPECT_TRUE(tool->isVisible()) << qPrintable(tool->name());
    EXPECT_TRUE(clicks.isEmpty());
}

TEST_F(QvLocatBarTest, shouldCoverTheWholeControlAfterEveryResize)
{
    const auto *locat = qobject_cast<QvLocatBar *>(control.get());
    for (const auto &[w, h] : {std::pair{6000.0, 450.0}, {3000.0, 900.0}, {1500.0, 0.0}}) {
        Extender(control.get()).Move(0, 0, w, h);
        EXPECT_EQ(locat->twipsModel().box(QStringLiteral("bar")), (TwipsRect{0, 0, w, h}));
        EXPECT_EQ(bar()->geometry(), control->rect());
    }
}

TEST_F(QvLocatBarTest, shouldOfferNoMembersAndOneEvent)
{
    const DispatchTable *table = DispatchTable::find(control->metaObject());
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->dispids().isEmpty());
    ASSERT_NE(table->event(1), nullptr);
    EXPECT_EQ(table->event(1)->name, QStringLiteral("ToolClick"));
    EXPECT_EQ(QString::fromLatin1(control->metaObject()->classInfo(control->metaObject()->indexOfClassInfo("ClassID")).value()),
              QStringLiteral("{A099C7AE-D8D8-403D-91B3-9AC171110FDF}"));
}
