// The splitter's pane positions under resizing and dragging, and the notes box's line ends.
#include "ui/richtextbox.h"
#include "ui/splitter.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

using qv::ui::RichTextBox;
using qv::ui::Splitter;

TEST(Splitter, shouldKeepTheUpperShareAsItIsResized)
{
    Splitter sp;
    sp.resize(200, 404);
    sp.setUpperHeight(100);
    EXPECT_EQ(sp.upperHeight(), 100);
    EXPECT_EQ(sp.lowerTop(), 100 + Splitter::barThickness);
    EXPECT_EQ(sp.bottom(), 404);

    // The upper pane shrinks from 100 to 50 as the height goes from 404 to 204; a fixed upper
    // height would stay at 100.
    sp.resize(200, 204);
    EXPECT_EQ(sp.upperHeight(), 50);
    EXPECT_EQ(sp.bottom(), 204);

    // Smaller than its bar: every position stays inside the splitter.
    sp.resize(200, 2);
    EXPECT_EQ(sp.upperHeight(), 0);
    EXPECT_EQ(sp.lowerTop(), 2);
}

TEST(Splitter, shouldReportADragOfTheBarOnly)
{
    Splitter sp;
    sp.resize(200, 404);
    sp.setUpperHeight(100);
    sp.show();
    // The spy is made after setUpperHeight(), so only signals from the mouse events below are
    // counted.
    QSignalSpy changed(&sp, &Splitter::changed);

    QTest::mousePress(&sp, Qt::LeftButton, {}, QPoint(50, 300)); // in the lower pane: no drag
    QTest::mouseRelease(&sp, Qt::LeftButton, {}, QPoint(50, 300));
    EXPECT_EQ(changed.count(), 0);

    // The bar begins at 100 and is gripped one pixel below its top. That distance is kept during
    // the drag, so moving to 201 puts the upper height at 200.
    QTest::mousePress(&sp, Qt::LeftButton, {}, QPoint(50, 101));
    // A move is caused by no button, so the held left button is given only in the set of pressed
    // ones.
    QMouseEvent move(QEvent::MouseMove, QPointF(50, 201), sp.mapToGlobal(QPointF(50, 201)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&sp, &move);
    QTest::mouseRelease(&sp, Qt::LeftButton, {}, QPoint(50, 201));
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(sp.upperHeight(), 200);
}

TEST(RichTextBox, shouldShowEveryKindOfLineEndAsALineBreakAndKeepTheTextAsSet)
{
    RichTextBox box;
    const struct
    {
        QString text;
        QString shown;
    } cases[] = {
        {QStringLiteral("工作内容\r说明"), QStringLiteral("工作内容\n说明")},
        {QStringLiteral("【项目特征】\r\n混凝土\r\n【计算规则】"), QStringLiteral("【项目特征】\n混凝土\n【计算规则】")},
        {QStringLiteral("甲\n乙\r\r丙"), QStringLiteral("甲\n乙\n\n丙")},
        {QString(), QString()},
    };
    // One box serves all cases, so each setText() must replace the former text, and the last must
    // leave it empty.
    for (const auto &c : cases) {
        box.setText(c.text);
        EXPECT_EQ(box.text(), c.text);
        EXPECT_EQ(box.shownText(), c.shown) << c.text.toStdString();
    }
}
