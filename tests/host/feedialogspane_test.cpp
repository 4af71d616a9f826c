// The demo's fee dialog buttons: each opens its dialog over the sample and logs what was chosen.
#include "demowindow.h"
#include "eventlog.h"
#include "feedialogspane.h"
#include "samplebuilder.h"
#include "samplesuite.h"

#include "frmexplorer.h"
#include "frmfl_particular.h"
#include "frmfy_additems.h"
#include "frmnet_updatebylinkfile.h"
#include "grid/grid.h"
#include "ui/scripteddialogs.h"
#include "ui/treenode.h"
#include "ui/treeview.h"

#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace qv;

namespace {

// Each test drives the demo window as a user would: it presses a button found by object name, lets
// a scripted answer act inside the dialog that opens, then looks for the outcome in the window's
// log. The answer has to be queued before the press, because the click runs to its end before the
// press returns.
class FeeDialogButtons : public test::SampleSuite
{
protected:
    void press(demo::DemoWindow &window, const char *button)
    {
        // A missing button ends only this helper, so the calling test carries on and fails again
        // at its own log check.
        QWidget *w = window.findChild<QWidget *>(QLatin1String(button));
        ASSERT_NE(w, nullptr) << button;
        QMetaObject::invokeMethod(w, "Click");
    }

    ui::ScriptedDialogs dialogs;
};

} // namespace

TEST_F(FeeDialogButtons, shouldOpenEachFeeDialogOverTheSampleAndLogTheChoice)
{
    demo::DemoWindow window(s_sample);
    struct Case
    {
        const char *button;
        std::function<void(QDialog &)> act;
        const char *logged;
    };
    // The expected texts are matched as substrings, so "选择了费用文件 " checks the prefix and leaves the
    // file name after it open.
    const Case cases[] = {
        {"cmdRateStandard", [](QDialog &form) { QTest::keyClick(&form, Qt::Key_Return); }, "选择了费率标准 其他费率标准.KXFL"},
        {"cmdRateTemplate", [](QDialog &form) { form.reject(); }, "未选择费率模板"},
        {"cmdFeeFile",
         [](QDialog &form) {
             auto &explorer = static_cast<fee::frmExplorer &>(form);
             ui::TreeView *tree = explorer.tree();
             for (int i = 1; i <= tree->count(); ++i)
                 if (tree->node(i)->text() == QStringLiteral("通用安装工程")) {
                     // The signal carries no node, so the selection has to be in place before it
                     // is emitted.
                     tree->node(i)->setSelected(true);
                     emit tree->doubleClick();
                 }
         },
         "选择了费用文件 "},
        {"cmdUpdateList",
         [](QDialog &form) {
             // EXPECT rather than ASSERT, so that a wrong row count still reaches the reject
             // below.
             EXPECT_EQ(static_cast<fee::frmNet_UpdateByLinkFile &>(form).grid().rows(), 7);
             form.reject();
         },
         "更新列表已关闭"},
        {"cmdClassColumn", [](QDialog &form) { QTest::keyClick(&form, Qt::Key_Return); }, "未选择工程类别"},
        {"cmdStandardItems",
         [](QDialog &form) {
             auto &items = static_cast<fee::frmFY_AddItems &>(form);
             items.listBox()->item(0)->setSelected(true);
             items.Sure();
         },
         "标准费用项: [安全文明施工费=(<RGF>+<JXF>)*0.12]"},
    };
    // One window serves all cases and its log accumulates, so each expected text must differ from
    // what earlier cases log.
    for (const Case &c : cases) {
        dialogs.answerForm(c.act);
        press(window, c.button);
        EXPECT_TRUE(window.log()->toPlainText().contains(QString::fromUtf8(c.logged))) << c.button;
    }
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(FeeDialogButtons, shouldShowTheParticularRatesOfTheChosenKeyInTheFloatingBand)
{
    demo::DemoWindow window(s_sample);
    auto *pane = window.findChild<demo::FeeDialogsPane *>();
    ASSERT_NE(pane, nullptr);
    // The key is chosen before the press because the logged line names it.
    pane->rateKeyBox()->setCurrentIndex(1);
    press(window, "cmdParticular");
    fee::frmFL_Particular *panel = pane->particularPanel();
    EXPECT_TRUE(panel->isVisible());
    // isHidden reads the frame's own state, whereas isVisible would also depend on its ancestors.
    EXPECT_FALSE(panel->findChild<QGroupBox *>(QStringLiteral("Frame_GDZY"))->isHidden());
    EXPECT_EQ(panel->divisionBox()->count(), 3);
    EXPECT_TRUE(window.log()->toPlainText().contains(QStringLiteral("特殊费率设置: FL_GDZY_GL")));
}
