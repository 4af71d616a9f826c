// Binding price files to a quota library's price columns through the sheet's cell button and its
// price-file picker; the remark editor of the same button; the removal of price-file rows.
#include "workinfofixture.h"

#include "frmpub_editsm.h"

#include <QDialog>
#include <QPlainTextEdit>
#include <QTest>

using namespace workinfofixture;
using qv::ui::Button;
using qv::ui::ScriptedDialogs;

namespace {

// Dispatch ID of the tree method that takes an index ID. It is called late-bound because the tests
// find the tree as a plain QWidget by its object name.
constexpr int kSelectNode = 0x60030030;

class PriceTest : public WorkInfoTest
{
protected:
    // The base has to run first, since it creates the sheet that the event is connected to.
    void SetUp() override
    {
        WorkInfoTest::SetUp();
        // Connected before the load so no price change goes unheard. The first argument is kept as
        // text; in these tests it is the key of the library whose binding changed, such as "DE1".
        qv::com::connectEvent(sheet.get(), id::ChangeWithPrice, sheet.get(),
                              [this](QVariantList &args) { changed << args.at(0).toString(); });
        load(2);
        put(sheet.get(), id::AllowEdit, true);
    }

    // ASSERT_NE leaves only this function, so after a missing button the caller carries on with
    // the failure recorded. The press goes through the meta-object by name, which needs no
    // knowledge of the button's class.
    static void click(QDialog &form, const char *button)
    {
        QWidget *b = form.findChild<QWidget *>(QLatin1String(button));
        ASSERT_NE(b, nullptr) << button;
        QMetaObject::invokeMethod(b, "Click");
    }
    // The picker, shown by the cell button of row code, answered by act; then queues the answers
    // of what follows (the picker's own boxes, the sheet's) in the order they are asked for.
    void pick(const QString &code, const std::function<void(QDialog &)> &act, const std::function<void()> &then = {})
    {
        // Queued before the button is pressed, because the picker opens and is answered inside
        // cellButtonClick. That is also why capturing act by reference is sound: it is used before
        // pick returns.
        script.answerForm([&](QDialog &form) {
            pickerTitle = form.windowTitle();
            act(form);
            // An act that meets a refusal leaves the picker open. It is closed here so the press
            // can return, which means a test that wants to know whether it stayed open must read
            // that inside act.
            if (form.isVisible())
                form.reject();
        });
        // Runs after the form's answer is queued and before the press, so the boxes raised from
        // within the picker find their answers waiting.
        if (then)
            then();
        moveTo(rowOf(code));
        emit grid().cellButtonClick(rowOf(code), 1);
    }
    // Chooses the index row of that ID in the picker's tree with OK.
    std::function<void(QDialog &)> choose(qint32 indexID)
    {
        // The ID is captured by value because the returned function outlives this call.
        return [indexID](QDialog &form) {
            QWidget *tree = form.findChild<QWidget *>(QStringLiteral("QvTree"));
            qv::com::invoke(tree, kSelectNode, InvokeKind::Method, {indexID});
            click(form, "cmdSure");
        };
    }
    QStringList names(const QString &deKey) const
    {
        // WithPriceName is one string with a file per price column, split by bars in the order of
        // WithPriceKey. For DE1 the keys are "SC|DE|DQ", so "|b.KXJG|c.KXJG" means no SC file, b
        // for DE and c for DQ.
        return column(QStringLiteral("SELECT WithPriceName FROM DEIndex WHERE WorkID=2 AND DEKey='%1'").arg(deKey));
    }

    ScriptedDialogs script;
    QStringList changed;
    QString pickerTitle;
};

// DE is the second key, so only the middle part of "|b.KXJG|c.KXJG" may change. The empty SC part
// must keep its leading bar, or the later files would shift by one column.
TEST_F(PriceTest, shouldBindTheChosenFileToItsColumnAlone)
{
    pick("Price_DE1,DE", choose(2));

    EXPECT_EQ(pickerTitle, "文件目录");
    EXPECT_EQ(names("DE1"), QStringList{"|基期价.KXJG|c.KXJG"});
    EXPECT_EQ(grid().textMatrix(rowOf("Price_DE1,DE"), 1), "基期价");
    EXPECT_EQ(changed, QStringList{"DE1"});
    EXPECT_EQ(names("DE2"), QStringList{""});
}

// Only the final ".KXJG" is an extension. Cutting at the first dot would show "2024" instead of
// "2024.05补充价".
TEST_F(PriceTest, shouldBindAFileWithADotInItsNameByItsWholeName)
{
    pick("Price_DE1,SC", choose(3));

    EXPECT_EQ(names("DE1"), QStringList{"2024.05补充价.KXJG|b.KXJG|c.KXJG"});
    EXPECT_EQ(grid().textMatrix(rowOf("Price_DE1,SC"), 1), "2024.05补充价");
    // Shown the same way after a reload
    load(2);
    EXPECT_EQ(grid().textMatrix(rowOf("Price_DE1,SC"), 1), "2024.05补充价");
}

// Index row 3 is the file whose CanQF is "0". The test before this one binds the same file under
// SC, so the refusal belongs to the DE column and not to the file as such.
TEST_F(PriceTest, shouldRefuseForTheQuotaPriceAFileThatCannotServeAsOne)
{
    pick("Price_DE1,DE", choose(3), [this] { script.answer(Button::Ok); });

    EXPECT_EQ(script.messages(), QStringList{"选择的价格文件不能作为定额价！"});
    EXPECT_EQ(script.shown().last().title, "提示");
    EXPECT_EQ(names("DE1"), QStringList{"|b.KXJG|c.KXJG"});
    EXPECT_EQ(grid().textMatrix(rowOf("Price_DE1,DE"), 1), "b");
    EXPECT_TRUE(changed.isEmpty());
}

TEST_F(PriceTest, shouldStoreNothingWhenTheBoundFileIsChosenAgainOrThePickerIsCancelled)
{
    pick("Price_DE1,SC", choose(2));
    // The first pick really stores a file and raises the event; clearing here leaves the list to
    // show what the repeat and the cancel add, which must be nothing.
    changed.clear();
    pick("Price_DE1,SC", choose(2));
    pick("Price_DE1,SC", [](QDialog &form) { click(form, "cmdCancel"); });
    EXPECT_EQ(names("DE1"), QStringList{"基期价.KXJG|b.KXJG|c.KXJG"});
    EXPECT_TRUE(changed.isEmpty());
}

// The two libraries have separate price folders whose IDs overlap: ID 1 is a file in CJ2 but a
// folder row in CJ1. Binding "安装价.KXJG" therefore shows that the picker read the folder of DE2.
TEST_F(PriceTest, shouldOfferTheFilesOfTheSecondLibraryAndChangeOnlyItsRow)
{
    pick("Price_DE2,SC", choose(1));

    EXPECT_EQ(names("DE2"), QStringList{"安装价.KXJG"});
    EXPECT_EQ(names("DE1"), QStringList{"|b.KXJG|c.KXJG"});
    EXPECT_EQ(changed, QStringList{"DE2"});
}

TEST_F(PriceTest, shouldKeepThePickerOpenOnAFolderRow)
{
    bool open = false;
    pick(
        "Price_DE1,SC",
        [&](QDialog &form) {
            // Row 1 of CJ1 has an empty WithFileName, so there is nothing to bind and OK must not
            // close the picker.
            choose(1)(form);
            open = form.isVisible();
        },
        [this] { script.answer(Button::Ok); });
    EXPECT_TRUE(open);
    EXPECT_EQ(script.messages(), QStringList{"选择的列项无效!请重新选择!"});
    EXPECT_TRUE(changed.isEmpty());
}

TEST_F(PriceTest, shouldImportAFileIntoThePriceFolderWithoutListingItAndBindIt)
{
    const QString outside = root.file(QStringLiteral("外部价.KXJG"));
    // CanQF is "1" here because the file is going to the DE column, which refuses files marked
    // "0".
    priceFile(root.path(), QStringLiteral("外部价.KXJG"), QStringLiteral("1"));
    const QString indexBefore =
        column("SELECT group_concat(Name) FROM \"Index\"", priceFolder("CJ1") + qv::kPriceIndexName).join("");
    // The path is queued behind the form's answer, so the picker is entry 0 of the shown dialogs
    // and the file prompt is entry 1, as the last two checks expect.
    pick("Price_DE1,DE", [](QDialog &form) { click(form, "cmdOther"); }, [&] { script.answerPath(outside); });

    EXPECT_TRUE(QFile::exists(priceFolder("CJ1") + QStringLiteral("外部价.KXJG")));
    EXPECT_EQ(column("SELECT group_concat(Name) FROM \"Index\"", priceFolder("CJ1") + qv::kPriceIndexName).join(""),
              indexBefore) << "an imported file is not registered";
    EXPECT_EQ(names("DE1"), QStringList{"|外部价.KXJG|c.KXJG"});
    EXPECT_EQ(script.shown().at(1).title, "导入...");
    EXPECT_EQ(script.shown().at(1).filter, "价格文件(*.KXJG)|*.KXJG");
}

TEST_F(PriceTest, shouldAskBeforeAnImportReplacesAFileAndStayOpenOnNo)
{
    const QString outside = root.file(QStringLiteral("基期价.KXJG"));
    // The outside file carries CanQF "0" while its namesake in the folder carries "1". Reading "1"
    // back afterwards proves that answering No left the folder's copy in place.
    priceFile(root.path(), QStringLiteral("基期价.KXJG"), QStringLiteral("0"));
    bool open = false;
    pick(
        "Price_DE1,SC",
        [&](QDialog &form) {
            click(form, "cmdOther");
            open = form.isVisible();
        },
        [&] { script.answerPath(outside).answer(Button::No); });
    EXPECT_TRUE(open);
    EXPECT_EQ(script.messages(), QStringList{"导入的文件已经存在，是否覆盖！"});
    EXPECT_EQ(column("SELECT WithCode FROM KeyInfo WHERE Code='CanQF'", priceFolder("CJ1") + QStringLiteral("基期价.KXJG")),
              QStringList{"1"}) << "the file in the folder is untouched";
    EXPECT_TRUE(changed.isEmpty());
}

TEST_F(PriceTest, shouldSayWhenTheQuotaLibraryIsNotInTheDataFolder)
{
    QFile::remove(data() + QStringLiteral("定额库/房建.KXDE"));
    // The sheet reports the missing library without opening the picker, so only a box is answered.
    // Going through pick would queue a form answer that nothing asks for.
    script.answer(Button::Ok);
    moveTo(rowOf("Price_DE1,SC"));
    emit grid().cellButtonClick(rowOf("Price_DE1,SC"), 1);
    // Asserted rather than expected, because first() below needs a non-empty list.
    ASSERT_EQ(script.messages().size(), 1);
    EXPECT_TRUE(script.messages().first().contains("DE1")) << script.messages().first().toStdString();
    EXPECT_EQ(names("DE1"), QStringList{"|b.KXJG|c.KXJG"});
}

TEST_F(PriceTest, shouldOpenTheButtonOfTheCellWithF4)
{
    script.answerForm([](QDialog &form) { form.reject(); });
    moveTo(rowOf("Price_DE1,SC"));
    grid().setFocus();
    QTest::keyClick(&grid(), Qt::Key_F4);
    EXPECT_EQ(script.shown().size(), 1) << "the picker was shown";
}

TEST_F(PriceTest, shouldEditARemarkInItsEditorAndStoreItOnOK)
{
    // The remark belongs to the group under the second title, whose template kind ends in an
    // asterisk; the group is opened before its row is made current.
    grid().setIsCollapsed(rowOf("Title*"), 0);
    const int row = rowOf("M_SM");
    script.answerForm([](QDialog &form) {
        // The cast is to a reference, so another dialog opening here throws std::bad_cast instead
        // of passing unnoticed.
        auto &editor = dynamic_cast<qv::workinfo::frmPub_EditSM &>(form);
        EXPECT_EQ(editor.textBox()->toPlainText(), "无");
        editor.textBox()->setPlainText(QStringLiteral("第一行\n第二行"));
        click(form, "cmdSure");
    });
    moveTo(row);
    emit grid().cellButtonClick(row, 1);
    EXPECT_EQ(grid().textMatrix(row, 1), "第一行\n第二行");
    EXPECT_TRUE(stored(2).contains("M_SM=第一行\n第二行"));

    // The typed text must be dropped on Cancel, both in the cell and in the database. The row is
    // still current from the first edit, so the button is pressed without moving again.
    script.answerForm([](QDialog &form) {
        dynamic_cast<qv::workinfo::frmPub_EditSM &>(form).textBox()->setPlainText(QStringLiteral("不要"));
        click(form, "cmdCancel");
    });
    emit grid().cellButtonClick(row, 1);
    EXPECT_EQ(grid().textMatrix(row, 1), "第一行\n第二行");
    EXPECT_TRUE(stored(2).contains("M_SM=第一行\n第二行"));
}

TEST_F(PriceTest, shouldClearOnlyTheTrailingPriceFileRows)
{
    const int rows = grid().rows();
    // DE1 contributes three price rows and DE2 one, and DE2 comes last. The clearing works up from
    // the bottom and stops at the first title: it takes one row, and a second call finds the title
    // at the end and takes none.
    call(sheet.get(), id::ClearPriceInfo);
    EXPECT_EQ(grid().rows(), rows - 1) << "the last library's one row";
    EXPECT_EQ(grid().textMatrix(grid().rows() - 1, 0), "对应价格文件[安装]") << "its title stays";
    call(sheet.get(), id::ClearPriceInfo);
    EXPECT_EQ(grid().rows(), rows - 1);
}

} // namespace
