#include "ui/dialogservice.h"
#include "ui/longwork.h"
#include "ui/scripteddialogs.h"

#include <QApplication>
#include <QGuiApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace qv::ui;

namespace {

// Collects what the script reports instead of failing the test, for the cases that expect a failure.
class CapturedFailures
{
public:
    CapturedFailures()
        : m_previous(ScriptedDialogs::setFailureReporter([this](const QString &why) { reports << why; }))
    {
    }
    ~CapturedFailures() { ScriptedDialogs::setFailureReporter(m_previous); }
    QStringList reports;

private:
    ScriptedDialogs::FailureReporter m_previous;
};

} // namespace

TEST(DialogServiceTest, shouldReturnScriptedButtonsInOrderAndRecordEveryBox)
{
    // Given a script answering two boxes
    ScriptedDialogs script;
    script.answer(Button::Yes).answer(Button::Ok);

    // When the code asks a confirmation and then shows a warning
    const bool confirmed = confirm(QStringLiteral("确定要删除吗？"));
    warn(QStringLiteral("已完成"), QStringLiteral("友情提示"));

    // Then the answers come back in order and both boxes are recorded as asked for
    EXPECT_TRUE(confirmed);
    ASSERT_EQ(script.shown().size(), 2);
    const ShownDialog &first = script.shown().at(0);
    EXPECT_EQ(first.title, QStringLiteral("提示"));
    EXPECT_EQ(first.text, QStringLiteral("确定要删除吗？"));
    EXPECT_EQ(first.buttons, Buttons::YesNo);
    EXPECT_EQ(first.icon, Icon::Exclamation);
    EXPECT_EQ(first.defaultButton, Button::No);
    const ShownDialog &second = script.shown().at(1);
    EXPECT_EQ(second.title, QStringLiteral("友情提示"));
    EXPECT_EQ(second.buttons, Buttons::Ok);
    EXPECT_EQ(script.messages(), QStringList({QStringLiteral("确定要删除吗？"), QStringLiteral("已完成")}));
    EXPECT_EQ(script.pending(), 0);
}

TEST(DialogServiceTest, shouldFailLoudlyInsteadOfWaitingWhenNoAnswerIsScripted)
{
    // Given a script with no answers
    CapturedFailures failures;
    ScriptedDialogs script;

    // When a box is asked for, Then it throws at once and the failure is reported
    EXPECT_THROW(message(QStringLiteral("保存吗？"), QStringLiteral("提示"), Buttons::YesNoCancel, Icon::Question),
                 UnscriptedDialogError);
    ASSERT_EQ(failures.reports.size(), 1);
    EXPECT_TRUE(failures.reports.at(0).contains(QStringLiteral("保存吗？")));
    EXPECT_EQ(script.shown().size(), 1);
}

TEST(DialogServiceTest, shouldRefuseAnswersThatDoNotFitTheRequest)
{
    CapturedFailures failures;
    {
        // Given a Yes scripted for an OK-only box, Then the box fails
        ScriptedDialogs script;
        script.answer(Button::Yes);
        EXPECT_THROW(warn(QStringLiteral("x")), UnscriptedDialogError);
    }
    EXPECT_EQ(failures.reports.size(), 1);
    failures.reports.clear();
    {
        // Given a button scripted where a file dialog comes, Then the dialog fails
        ScriptedDialogs script;
        script.answer(Button::Ok);
        EXPECT_THROW(openFileName(QStringLiteral("打开"), QString()), UnscriptedDialogError);
        EXPECT_EQ(script.pending(), 1);
    }
    // And the answer left unused is reported when the script ends
    ASSERT_EQ(failures.reports.size(), 2);
    EXPECT_TRUE(failures.reports.at(1).contains(QStringLiteral("never used")));
}

TEST(DialogServiceTest, shouldReturnScriptedPathsAndEmptyTextForCancel)
{
    // Given a chosen file, a cancel and a chosen folder
    ScriptedDialogs script;
    script.answerPath(QStringLiteral("/data/a.KXJG")).cancelPath().answerPath(QStringLiteral("/data/"));

    // When the three dialogs are shown
    const QString opened = openFileName(QStringLiteral("打开价格文件"), QStringLiteral("价格文件(*.KXJG)|*.KXJG"),
                                        QStringLiteral("/data/"));
    const QString saved = saveFileName(QStringLiteral("保存"), QString(), QStringLiteral("b.JG"));
    const QString folder = folderName(QStringLiteral("选择文件夹"));

    // Then each returns its answer and the requests are recorded with filter and start path
    EXPECT_EQ(opened, QStringLiteral("/data/a.KXJG"));
    EXPECT_EQ(saved, QString());
    EXPECT_EQ(folder, QStringLiteral("/data/"));
    ASSERT_EQ(script.shown().size(), 3);
    EXPECT_EQ(script.shown().at(0).kind, ShownDialog::Kind::OpenFile);
    EXPECT_EQ(script.shown().at(0).filter, QStringLiteral("价格文件(*.KXJG)|*.KXJG"));
    EXPECT_EQ(script.shown().at(0).initialPath, QStringLiteral("/data/"));
    EXPECT_EQ(script.shown().at(1).kind, ShownDialog::Kind::SaveFile);
    EXPECT_EQ(script.shown().at(2).kind, ShownDialog::Kind::Folder);
}

TEST(DialogServiceTest, shouldRunFormCallbackWhileTheFormIsShownAndReturnItsResult)
{
    // Given a form with an input and a script that fills it and accepts
    QDialog form;
    form.setWindowTitle(QStringLiteral("编辑"));
    auto *edit = new QLineEdit(&form);
    QString typedOnAccept;
    QObject::connect(&form, &QDialog::accepted, [&] { typedOnAccept = edit->text(); });
    bool visibleDuringCallback = false;
    ScriptedDialogs script;
    script.answerForm([&](QDialog &shown) {
        visibleDuringCallback = shown.isVisible();
        edit->setText(QStringLiteral("水泥"));
        shown.accept();
    });
    script.answerForm([](QDialog &shown) { shown.reject(); });

    // When it is shown twice
    const int first = execDialog(form);
    const int second = execDialog(form);

    // Then the callback saw it shown, its accepted signal ran, and each result is returned
    EXPECT_TRUE(visibleDuringCallback);
    EXPECT_EQ(first, QDialog::Accepted);
    EXPECT_EQ(second, QDialog::Rejected);
    EXPECT_EQ(typedOnAccept, QStringLiteral("水泥"));
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(script.shown().at(0).title, QStringLiteral("编辑"));
    EXPECT_EQ(script.shown().at(0).kind, ShownDialog::Kind::Form);
}

TEST(DialogServiceTest, shouldFailWhenTheCallbackLeavesTheFormOpen)
{
    CapturedFailures failures;
    QDialog form;
    ScriptedDialogs script;
    script.answerForm([](QDialog &) {});

    EXPECT_THROW(execDialog(form), UnscriptedDialogError);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(failures.reports.size(), 1);
}

TEST(DialogServiceTest, shouldHandBackToTheOuterScriptWhenAnInnerOneEnds)
{
    // Given an outer script and an inner one
    ScriptedDialogs outer;
    outer.answer(Button::Ok);
    {
        ScriptedDialogs inner;
        inner.answer(Button::Cancel);
        EXPECT_EQ(message(QStringLiteral("a"), QString(), Buttons::OkCancel, Icon::Information), Button::Cancel);
    }
    // Then after the inner one ends the outer answers
    EXPECT_EQ(message(QStringLiteral("b"), QString(), Buttons::OkCancel, Icon::Information), Button::Ok);
    EXPECT_EQ(outer.messages(), QStringList({QStringLiteral("b")}));
}

TEST(DialogServiceTest, shouldTurnPipeSeparatedFiltersIntoQtFilters)
{
    const struct
    {
        const char *in;
        const char *out;
    } cases[] = {
        {"", ""},
        {"价格文件(*.KXJG)|*.KXJG", "价格文件(*.KXJG) (*.KXJG)"},
        {"表格(*.xls;*.xlsx)|*.xls;*.xlsx|所有文件|*.*", "表格(*.xls;*.xlsx) (*.xls *.xlsx);;所有文件 (*.*)"},
        {"Images (*.png)", "Images (*.png)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(toQtFilter(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

namespace {

// A hosted button as the dialog sees it: a widget that takes Space as its click.
class SpaceButton : public QWidget
{
public:
    using QWidget::QWidget;
    int clicks = 0;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Space)
            ++clicks;
        else
            QWidget::keyPressEvent(event);
    }
};

} // namespace

TEST(DialogServiceTest, shouldPressTheDefaultButtonOnEnterAndTheCancelButtonOnEsc)
{
    // Given a dialog with a text field, a hosted default button and a push button to cancel
    QDialog form;
    auto *field = new QLineEdit(&form);
    auto *sure = new SpaceButton(&form);
    auto *cancel = new QPushButton(QStringLiteral("取消"), &form);
    int cancelled = 0;
    QObject::connect(cancel, &QPushButton::clicked, [&] { ++cancelled; });
    setDialogButtons(form, sure, cancel);
    form.show();
    QApplication::setActiveWindow(&form);
    field->setFocus();

    // When Enter is pressed in the field (also on the keypad) and Enter with Ctrl
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClick(field, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(field, Qt::Key_Return, Qt::ControlModifier);
    // Then the default button took two clicks; Esc clicked the cancel button, not the dialog's reject
    EXPECT_EQ(sure->clicks, 2);
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(cancelled, 1);
    EXPECT_TRUE(form.isVisible());
    // A hidden default button is not pressed; without a cancel button Esc rejects the dialog
    sure->hide();
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(sure->clicks, 2);
    setDialogButtons(form, sure);
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Rejected);
}

TEST(LongWorkTest, shouldShowTheWaitCursorAtOnceAndHowFarTheWorkIsOnlyPastItsDelay)
{
    // A wait that shows its window after the default second: at once only the cursor
    {
        LongWork work(QStringLiteral("正在导入……"));
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        work.step(1, 4);
        EXPECT_FALSE(work.shown());
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // A wait past its delay (none here) shows the part done, and goes with its window and cursor
    {
        LongWork work(QStringLiteral("正在导入……"), nullptr, 0);
        work.step(1, 4);
        EXPECT_TRUE(work.shown());
        EXPECT_EQ(work.percent(), 25);
        work.step(4, 4);
        EXPECT_EQ(work.percent(), 100);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    for (const QWidget *w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->objectName() == QStringLiteral("qv_ui_longwork") && w->isVisible());
}
