// The questions of the spreadsheet import end to end over real workbooks: the sample supplier's
// list through the mapping and selection dialogs, and every way the import ends before a price is
// taken, each said in a box: a workbook the reader refuses (empty, damaged, protected, a zip bomb,
// a million rows), columns that cannot import, no pair, and the user's cancels, which say nothing.
#include "../mateworld.h"
#include "dialogdriver.h"

#include "sheetimport.h"

#include "frmedit_callexcelsetup.h"
#include "matelayout.h"
#include "matesheet.h"
#include "samplesupplier.h"

#include "grid/grid.h"
#include "ui/scripteddialogs.h"

#include <QFile>
#include <QGroupBox>
#include <QListWidget>
#include <gtest/gtest.h>

using namespace qv;
using namespace qv::mate;

namespace {

// A grid of five resources, three of them in the supplier's list (one twice, under two quota
// libraries), at market prices of their own.
MateSheet fiveResources()
{
    // Built on the first call and shared by all later ones, so the sheets of every test are laid
    // out from the same context.
    static test::MateWorld world;
    MateSheet s(BuildMateLayout(world.context()));
    // Order counts: appended in turn, 030008 lands on grid rows 1 and 4, 120001 on 2, 999999 on 3
    // and PB0003 on 5, the row numbers the expected strings name.
    const struct
    {
        const char *code, *name;
        qint32 id;
        const char *price;
    } rows[] = {
        {"030008", "商品混凝土 C30", 8, "480.00"}, {"120001", "水", 101, "5.90"}, {"999999", "无报价材料", 5, "1.00"},
        {"030008", "商品混凝土 C30", 8, "480.00"}, {"PB0003", "水泥砂浆 M10", 9003, "298.00"},
    };
    for (const auto &r : rows) {
        const int g = s.appendRow(RowKind::Resource);
        s.setText(g, Col_Code, r.code);
        s.setText(g, Col_Name, r.name);
        s.setText(g, s.layout().m_Col_MateID, QString::number(r.id));
        s.setText(g, s.layout().m_Col_MateKey, "CJ1");
        // The price goes in as text but is compared as a number later: "480.00" here reads 480 in
        // the selection dialog, "5.90" reads 5.9.
        s.setText(g, s.layout().m_Col_SC, r.price);
    }
    return s;
}

// The kind is an unchecked index into the supplier's list of files; the tests pass 0, 1 or 2. The
// path lies below the folder, so the caller keeps the folder alive until the import has run.
QString supplierFile(const test::TempFolder &folder, int kind)
{
    const sample::SampleFolders f = sample::SampleLayout(folder.path());
    sample::BuildSupplierPrices(f);
    return sample::SupplierPriceFiles(f)[kind];
}

// Maps the fields to the columns given and takes the sheet (from 1).
ui::ScriptedDialogs::FormAnswer mapTo(QStringList columns, int sheet = 1)
{
    // Captured by value because the answer runs only when the dialog opens, long after mapTo has
    // returned.
    return [columns, sheet](QDialog &form) {
        // The cast is unchecked, so this answer must be queued at the place where the mapping
        // dialog opens: straight after the file path.
        auto &setup = static_cast<frmEdit_CallExcelSetup &>(form);
        // Asked relative to the dialog, so the result depends on the group's own hiding and not on
        // whether the dialog is on screen.
        EXPECT_FALSE(setup.settings()->isVisibleTo(&setup));
        // Grid rows 1 to 4 stand for code, name, unit and price, so {"B", "C", "D", "E"} reads
        // codes from B and prices from E.
        for (int r = 1; r <= columns.size(); ++r)
            setup.grid()->setTextMatrix(r, 1, columns[r - 1]);
        setup.sheetList()->setCurrentRow(sheet - 1);
        test::press(form, "cmdSure");
    };
}

// The choice must hold a value, so callers assert that first. Prices print without trailing zeros:
// row 1 at 488.5 and row 5 at 301 give "1=488.5|5=301".
QString rowsOf(const std::optional<SheetPriceChoice> &c)
{
    QStringList out;
    for (const RowPrice &r : c->rows)
        out << QString("%1=%2").arg(r.row).arg(r.price);
    return out.join('|');
}

} // namespace

TEST(SheetImportTest, shouldTakeTheSuppliersPricesOfEachKindThroughBothDialogs)
{
    const MateSheet g = fiveResources();
    for (int kind : {0, 1, 2}) {
        test::TempFolder folder;
        const QString file = supplierFile(folder, kind);
        ui::ScriptedDialogs script;
        script.answerPath(file).answerForm(mapTo({"B", "C", "D", "E"})).answerForm([&](QDialog &form) {
            // Found by object name: findChild gives null for any other name, and the result is
            // dereferenced at once.
            grid::Grid &f = *form.findChild<grid::Grid *>("F");
            QStringList shown;
            for (int r = 1; r < f.rows(); ++r)
                shown << f.textMatrix(r, 1) + "/" + f.textMatrix(r, 4) + "/" + f.textMatrix(r, 5) + "/" + f.textMatrix(r, 7);
            // One line for each pair of a supplier's price and a grid row: code, grid price, name,
            // new price. 030008 shows twice for grid rows 1 and 4; 999999 has no partner and is
            // absent.
            EXPECT_EQ(shown.join('|'), "030008/480/商品混凝土 C30/488.5|030008/480/商品混凝土 C30/488.5|"
                                       "120001/5.9/水/6.1|PB0003/298/水泥砂浆 M10/301");
            // Dialog row 3 is grid row 2, so the result below lacks "2=6.1". The other rows are
            // left as they opened and are still taken, which shows that pairs start ticked.
            f.setCell(grid::CellProperty::Checked, 3, 8, int(grid::Tick::Unchecked)); // not the water
            test::press(form, "cmdSure");
        });
        const auto choice = ChooseSheetPrices(g, nullptr);
        ASSERT_TRUE(choice);
        EXPECT_EQ(rowsOf(choice), "1=488.5|4=488.5|5=301") << file.toStdString();
        EXPECT_TRUE(choice->notes.isEmpty());
        EXPECT_TRUE(script.messages().isEmpty());
        // The file dialog comes first, so its title and filter are found at the head of the list.
        const ui::ShownDialog &asked = script.shown().first();
        EXPECT_EQ(asked.title, "从Excel中导入价格...");
        EXPECT_TRUE(asked.filter.startsWith("价格表(*.xlsx;*.xls;*.csv)|*.xlsx;*.xls;*.csv|")) << asked.filter.toStdString();
    }
}

TEST(SheetImportTest, shouldRefuseAWorkbookTheReaderCannotReadBeforeAnyPriceIsTaken)
{
    struct Case
    {
        const char *name;
        // A function, because the file is made only once the case has its own folder, inside the
        // loop.
        std::function<QString(const test::TempFolder &)> file;
        bool mapped; // the failure comes with the sheet, after the mapping
        const char *says;
    };
    const Case cases[] = {
        {"empty", [](const test::TempFolder &f) { return f.write("空.xlsx", {}); }, false, "文件是空的。"},
        {"damaged",
         [](const test::TempFolder &f) {
             // An .xlsx is a zip archive with its directory at the end; the first 2000 bytes start
             // like a workbook but lose that directory.
             QFile whole(supplierFile(f, 0));
             EXPECT_TRUE(whole.open(QIODevice::ReadOnly));
             return f.write("损坏.xlsx", whole.readAll().left(2000));
         },
         false, "文件已损坏"},
        {"protected",
         [](const test::TempFolder &) { return QStringLiteral(QV_SHEET_FIXTURES "/prices_protected.xls"); }, false,
         "文件设有打开密码"},
        {"zip bomb", [](const test::TempFolder &) { return QStringLiteral(QV_IMPORT_FIXTURES "/bomb.xlsx"); }, true,
         "展开后超过256 MB"},
        {"a million rows",
         [](const test::TempFolder &f) {
             QByteArray rows;
             rows.reserve(12 << 20);
             // At 32 bytes a row the text comes to about 32 MB, well below 256 MB, so the limit
             // met is the one on rows.
             for (int r = 1; r <= 1000000; ++r)
                 rows += "030008,商品混凝土 C30,m3,1\n";
             return f.write("百万行.csv", rows);
         },
         true, "超过100000行"},
    };
    const MateSheet g = fiveResources();
    for (const Case &c : cases) {
        test::TempFolder folder;
        ui::ScriptedDialogs script;
        script.answerPath(c.file(folder));
        if (c.mapped)
            script.answerForm(mapTo({"A", "B", "C", "D"}));
        script.answer(ui::Button::Ok);
        EXPECT_FALSE(ChooseSheetPrices(g, nullptr)) << c.name;
        // Asserted, not expected, since first() below needs a message to be there.
        ASSERT_EQ(script.messages().size(), 1) << c.name;
        const QString said = script.messages().first();
        EXPECT_TRUE(said.startsWith("无法读取文件“")) << said.toStdString();
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.says))) << said.toStdString();
        // Boxes count as shown dialogs too: file, mapping and box make 3, file and box make 2.
        EXPECT_EQ(script.shown().size(), c.mapped ? 3 : 2) << c.name; // no selection dialog
    }
}

TEST(SheetImportTest, shouldSayWhyNothingCanBeImportedAndEndSilentlyOnACancel)
{
    const MateSheet g = fiveResources();
    test::TempFolder folder;
    const QString file = supplierFile(folder, 2);
    struct Case
    {
        const char *name;
        std::function<void(ui::ScriptedDialogs &)> answers;
        const char *says; // "" for no box
    };
    const Case cases[] = {
        {"file dialog cancelled", [](ui::ScriptedDialogs &s) { s.cancelPath(); }, ""},
        {"mapping cancelled",
         [&](ui::ScriptedDialogs &s) {
             s.answerPath(file).answerForm([](QDialog &form) { test::press(form, "cmdCancel"); });
         },
         ""},
        {"selection cancelled",
         [&](ui::ScriptedDialogs &s) {
             s.answerPath(file).answerForm(mapTo({"B", "C", "D", "E"})).answerForm([](QDialog &form) {
                 test::press(form, "cmdCancel");
             });
         },
         ""},
        {"no price column",
         [&](ui::ScriptedDialogs &s) { s.answerPath(file).answerForm(mapTo({"B", "C", "D", "无"})).answer(ui::Button::Ok); },
         "未指定“单价”对应的列"},
        {"a column that is none",
         [&](ui::ScriptedDialogs &s) { s.answerPath(file).answerForm(mapTo({"B", "C", "第四列", "E"})).answer(ui::Button::Ok); },
         "“单位”对应的列“第四列”不是Excel的列"},
        {"the resources' codes without a price",
         [&](ui::ScriptedDialogs &s) {
             // Both codes are in the grid, so the pairing fails for want of prices and not of
             // codes, which has a message of its own. The page bears the file's base name.
             s.answerPath(folder.write("无价.csv", "030008,商品混凝土 C30,m3,\n120001,水,m3,\n"))
                 .answerForm(mapTo({"A", "B", "C", "D"}))
                 .answer(ui::Button::Ok);
         },
         "Excel页面“无价”中没有与工料机表编号相同且有单价的材料, 未导入价格。\n第1行编号“030008”的单价为空"},
        {"codes read from the wrong column",
         [&](ui::ScriptedDialogs &s) { s.answerPath(file).answerForm(mapTo({"C", "B", "D", "E"})).answer(ui::Button::Ok); },
         "Excel页面“供应商材料报价”中没有与工料机表编号相同的材料"},
    };
    for (const Case &c : cases) {
        ui::ScriptedDialogs script;
        c.answers(script);
        EXPECT_FALSE(ChooseSheetPrices(g, nullptr)) << c.name;
        // value(0) gives an empty string when no box came up, so a missing message fails the
        // comparison instead of reading past the list.
        if (*c.says)
            EXPECT_TRUE(script.messages().value(0).startsWith(QString::fromUtf8(c.says)))
                << c.name << ": " << script.messages().value(0).toStdString();
        else
            EXPECT_TRUE(script.messages().isEmpty()) << c.name;
    }
}

TEST(SheetImportTest, shouldNoteRepeatedCodesRowsWithoutAPriceAndRowsLeftUnread)
{
    QStringList lines;
    // The filler codes X1, X2 and so on match nothing in the grid; they only carry the list past
    // row 1500, below which a row without a name ends the reading.
    for (int r = 1; r <= 1600; ++r)
        lines << (r == 3   ? QString("030008,商品混凝土 C30,m3,500")
                  : r == 4 ? QString("120001,水,m3,") // a resource of the grid without a price: not priced 0
                           : QString("X%1,名称%1,t,1").arg(r));
    // These are rows 1601 to 1603: a repeat of row 3, a blank name that stops the scan, and a
    // price for 120001 that is therefore counted but never read.
    lines << "030008,商品混凝土 C30,m3,510" << ",,," << "120001,水,m3,7";
    test::TempFolder folder;
    const QString file = folder.write("长表.csv", lines.join('\n').toUtf8());
    ui::ScriptedDialogs script;
    script.answerPath(file).answerForm(mapTo({"A", "B", "C", "D"})).answerForm([](QDialog &form) {
        test::press(form, "cmdSure");
    });
    const auto choice = ChooseSheetPrices(fiveResources(), nullptr);
    ASSERT_TRUE(choice);
    // Both rows of 030008 take the 500 of row 3, not the later 510; grid row 2 gets nothing, as
    // its only price lies below the stop.
    EXPECT_EQ(rowsOf(choice), "1=500|4=500");
    EXPECT_EQ(choice->notes.join('\n'), "编号“030008”在第1601行重复出现, 只取第3行的价格。\n"
                                        "第4行编号“120001”的单价为空, 未导入。\n"
                                        "第1602行的材料名称为空, 读取到此为止; 其后还有1行有材料编号, 未读取。");
}
