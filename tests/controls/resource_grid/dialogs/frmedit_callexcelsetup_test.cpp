// The column mapping dialog of the spreadsheet import: fields listed up to the first unnamed one
// with their default letters, choices and the sheet kept by OK and kept over a Cancel, names
// cleared at every close, the settings frame, and the keyboard.
#include "dialogdriver.h"

#include "frmedit_callexcelsetup.h"

#include "grid/grid.h"
#include "ui/scripteddialogs.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace qv;
using namespace qv::mate;

namespace {

void fill(frmEdit_CallExcelSetup &f, const QStringList &fields, const QStringList &sheets)
{
    f.ClearPage();
    for (const QString &s : sheets)
        f.AddPageName(s);
    for (int i = 0; i < fields.size(); ++i)
        f.SetColName(i + 1, fields[i]);
}

// The rows of the grid as "name=column", "|"-joined.
QString rows(const grid::Grid &g)
{
    QStringList out;
    for (int r = 1; r < g.rows(); ++r)
        out << g.textMatrix(r, 0) + "=" + g.textMatrix(r, 1);
    return out.join('|');
}

const QStringList kFields{"材料编号", "材料名称", "单位", "单价"};

} // namespace

TEST(FrmEditCallExcelSetupTest, shouldOfferTheFieldsWithTheirLettersAndKeepTheChoicesOfOk)
{
    frmEdit_CallExcelSetup f;
    fill(f, kFields, {"材料价格", "说明"});
    ui::ScriptedDialogs script;
    script.answerForm([&](QDialog &form) {
        EXPECT_EQ(form.windowTitle(), "导入Excel设置");
        EXPECT_EQ(rows(*f.grid()), "材料编号=A|材料名称=B|单位=C|单价=D");
        EXPECT_EQ(f.grid()->textMatrix(0, 1), "对应Excel列");
        EXPECT_EQ(f.grid()->colComboList(1), "|无|A|B|C|D|E|F|G|H|I|J|K|L|M|N|O|P|Q|R|S|T|U|V|W|X|Y|Z");
        EXPECT_TRUE(f.grid()->cell(grid::CellProperty::FontBold, 4, 1).toBool());
        EXPECT_EQ(f.sheetList()->count(), 2);
        EXPECT_EQ(f.sheetList()->currentRow(), 0);
        EXPECT_TRUE(f.settings()->isVisibleTo(&f));
        f.grid()->setTextMatrix(3, 1, "无");
        f.grid()->setTextMatrix(4, 1, "AB");
        f.sheetList()->setCurrentRow(1);
        f.findChild<QCheckBox *>("chkLockDataBook")->setChecked(true);
        test::press(form, "cmdSure");
    });
    EXPECT_EQ(f.GetUnloadState(), 1);
    f.ShowModal();
    EXPECT_EQ(f.GetUnloadState(), 0);
    EXPECT_EQ(QStringList({f.GetColWithKey(1), f.GetColWithKey(2), f.GetColWithKey(3), f.GetColWithKey(4)}).join('|'),
              "A|B|无|AB");
    EXPECT_EQ(f.GetSheetIndex(), 2);
    EXPECT_EQ(f.GetLockDataBook(), 1);
    EXPECT_EQ(f.GetCallNode(), 0);

    // Closing cleared the names; a Cancel keeps the choices of the OK before.
    script.answerForm([&](QDialog &form) {
        EXPECT_EQ(f.grid()->rows(), 1);
        test::press(form, "cmdCancel");
    });
    f.ShowModal();
    EXPECT_EQ(f.GetUnloadState(), 1);
    EXPECT_EQ(f.GetColWithKey(4), "AB");
    EXPECT_EQ(f.GetSheetIndex(), 2);
}

TEST(FrmEditCallExcelSetupTest, shouldListFieldsUpToTheFirstWithoutANameAndStoreOnlyThose)
{
    struct Case
    {
        QStringList names; // "" leaves a field unnamed
        QString shown;
    };
    const Case cases[] = {
        {{}, ""},
        {{"编号", "名称", "", "单价"}, "编号=A|名称=B"},
        {QStringList(27, "列"), ""}, // checked below: the 27th defaults to the character after Z
    };
    for (const Case &c : cases) {
        frmEdit_CallExcelSetup f;
        fill(f, kFields, {});
        ui::ScriptedDialogs script;
        script.answerForm([&](QDialog &form) { test::press(form, "cmdSure"); });
        f.ShowModal(); // field 4 chosen as "D"
        fill(f, c.names, {});
        script.answerForm([&](QDialog &form) {
            if (c.names.size() == 27)
                EXPECT_EQ(f.grid()->textMatrix(27, 1), "[");
            else
                EXPECT_EQ(rows(*f.grid()), c.shown);
            for (int r = 1; r < f.grid()->rows(); ++r)
                f.grid()->setTextMatrix(r, 1, "Z");
            test::press(form, "cmdSure");
        });
        f.ShowModal();
        EXPECT_EQ(f.GetSheetIndex(), 0); // no sheet listed
        EXPECT_EQ(f.GetColWithKey(4), c.names.size() == 27 ? "Z" : "D") << c.names.join(',').toStdString();
    }
}

TEST(FrmEditCallExcelSetupTest, shouldRefuseAFieldOutsideOneToFifty)
{
    frmEdit_CallExcelSetup f;
    for (int key : {0, 51, -1}) {
        EXPECT_THROW(f.SetColName(key, "x"), std::out_of_range);
        EXPECT_THROW(f.GetColWithKey(key), std::out_of_range);
    }
    EXPECT_NO_THROW(f.SetColName(50, "x"));
}

TEST(FrmEditCallExcelSetupTest, shouldHideTheSettingsAndTakeAColumnTypedAtTheKeyboard)
{
    frmEdit_CallExcelSetup f;
    fill(f, kFields, {"一"});
    f.SetHideSetup(true);
    ui::ScriptedDialogs script;
    script.answerForm([&](QDialog &form) {
        EXPECT_FALSE(f.settings()->isVisibleTo(&f));
        grid::Grid &g = *f.grid();
        g.select(2, 1);
        g.editCell();
        ASSERT_TRUE(g.isEditing());
        g.setEditText("F");
        // OK ends the edit still open, so the typed column counts.
        test::press(form, "cmdSure");
    });
    f.ShowModal();
    EXPECT_EQ(f.GetColWithKey(2), "F");
    EXPECT_EQ(f.GetSheetIndex(), 1);

    // Esc cancels; Enter on the focused OK accepts.
    fill(f, kFields, {"一"});
    script.answerForm([&](QDialog &form) {
        form.show();
        QTest::keyClick(&form, Qt::Key_Escape);
        EXPECT_EQ(form.result(), QDialog::Rejected);
    });
    f.ShowModal();
    EXPECT_EQ(f.GetUnloadState(), 1);
    fill(f, kFields, {"一"});
    script.answerForm([&](QDialog &form) {
        form.show();
        QWidget *face = form.findChild<QWidget *>("cmdSure")->findChild<QAbstractButton *>();
        face->setFocus();
        QTest::keyClick(face, Qt::Key_Return);
    });
    f.ShowModal();
    EXPECT_EQ(f.GetUnloadState(), 0);
}
