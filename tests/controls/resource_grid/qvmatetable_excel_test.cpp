// QvMateTable's price import from a workbook, driven from the grid's right-click menu through the
// file dialog, the mapping and the selection dialog, with the work database afterwards: the kept
// prices stored in one go, a row the database refuses listed with its reason beside the count
// stored, repeated codes and rows without a price reported, and nothing written for a workbook
// the reader refuses or a read-only grid.
#include "matecontrol.h"
#include "mateworld.h"

#include "qvmatetable.h"

#include "com/registry.h"
#include "dao/recordset.h"
#include "dao/text.h"
#include "foundation/keyinfo.h"
#include "grid/grid.h"
#include "ui/scripteddialogs.h"

#include <QAbstractButton>
#include <QDialog>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace qv;
using A = test::MateWorld::Analysis;

namespace {

// The name belongs to a wrapper widget, and the button clicked is the first QAbstractButton inside
// it. A failed ASSERT_NE returns from this helper alone, so the calling form handler goes on.
void press(QDialog &form, const char *name)
{
    QWidget *button = form.findChild<QWidget *>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    button->findChild<QAbstractButton *>()->click();
}

// SetUp builds the work database first and loads the grid from it afterwards. The helpers then
// read the grid (cell) and the database (stored, prices, states) separately, so a test can tell a
// price that is merely shown from one that was written.
class MateExcelTest : public ::testing::Test
{
protected:
    // Work 1 with labour R001, cement C001 (market price 113 of its own) used by two items, sand
    // C002 and a truck J001.
    void SetUp() override
    {
        // These two quota items use the cement, so a new cement price has to mark both for a fresh
        // analysis.
        for (int i = 1; i <= 2; ++i)
            world.analysis(A{.node = world.item(0, 1, i, "DE", 1), .mateID = 2, .number = 1});
        // The leading 1 is what a stored price turns into 0: '1ab' becomes '0ab', while an import
        // that writes nothing leaves '1ab'.
        world.work("UPDATE Items SET AnalyzState='1ab'");
        world.analysis(A{.mateID = 1, .number = 10, .oCode = 1});
        world.analysis(A{.mateID = 2, .number = 2.5, .oCode = 2});
        world.analysis(A{.mateID = 3, .number = 4, .oCode = 3});
        world.analysis(A{.mateID = 4, .number = 3, .oCode = 4});
        world.ownPrice(2, "SC", 100, 113, 100, 13, 0);

        control = test::placeMateTable(world);
        ASSERT_NE(control, nullptr);
        mate = static_cast<mate::QvMateTable *>(control.get());
        mate->InitTable();
        bool node = false;
        mate->LoadMate(node);
    }

    grid::Grid &g() const { return *mate->grid(); }
    // The row is searched by code and the column by price key at the moment of the call, so a
    // reload that moves either does not matter.
    QString cell(const QString &code) const { return g().textMatrix(g().findRow(code, -1, 1), g().colIndex("SC")); }
    // Reads the work database rather than the grid. Cells are joined with "|" and rows with ";",
    // so two rows of two cells read "a|b;c|d", and no rows give an empty string.
    QString stored(const QString &sql) const
    {
        QStringList rows;
        for (dao::Recordset rs = OpenDB(world.workDB()).openRecordset(sql); !rs.eof(); rs.moveNext()) {
            QStringList cells;
            for (int i = 0; i < rs.fieldCount(); ++i)
                cells << dao::text(rs.value(i));
            rows << cells.join('|');
        }
        return rows.join(';');
    }
    QString prices() const
    {
        // The order by MateID fixes the sequence of rows that the expected strings rely on.
        return stored("SELECT MateID, Price, HaveSJPrice, NoSJPrice FROM MatePrice WHERE PriceKey='SC' ORDER BY MateID");
    }
    QString states() const { return stored("SELECT group_concat(AnalyzState, ',') FROM Items WHERE ProjectKind='DE'"); }
    // A right click on the first row, which opens the menu.
    void rightClick()
    {
        // Row 0 is the header, so model row 1 is the first row under it.
        const QPoint first = g().visualRect(g().model()->index(1, 2)).center();
        QTest::mouseClick(g().viewport(), Qt::RightButton, {}, first);
    }
    QString workbook(const QStringList &lines) const { return folder.write("报价.csv", lines.join("\r\n").toUtf8()); }

    test::MateWorld world;
    test::TempFolder folder;
    // Owns the grid control, and mate is a plain pointer into it. Being declared after world and
    // folder, it is destroyed before them.
    std::unique_ptr<QWidget> control;
    mate::QvMateTable *mate = nullptr;
};

// With the header as row 1, the repeated C001 is on row 5 and the truck without a price on row 7,
// which are the numbers the message quotes. The spaces around R001 must be trimmed for it to
// match.
const QStringList kQuote{
    "材料编号,材料名称,单位,单价", " R001 ,综合工日,工日,150", "C001,水泥 P.O 42.5,t,450.5", "C002,中砂,m3,120",
    "C001,水泥 (复报),t,999",      "X999,外来材料,t,1",
    "J001,载重汽车,台班,", // no price: the truck keeps its own
};

} // namespace

TEST_F(MateExcelTest, shouldStoreTheKeptPricesAndSayHowManyWithTheRepeatedCodes)
{
    // The answers are used up in the order queued: menu, file, column mapping, selection, closing
    // message. They have to be queued before the right click, because that click runs the whole
    // import.
    ui::ScriptedDialogs dialogs;
    dialogs.answerPopup("Pop_CallPriceFromExcel")
        .answerPath(workbook(kQuote))
        .answerForm([](QDialog &form) { press(form, "cmdSure"); }) // the columns A to D as offered
        .answerForm([](QDialog &form) {
            grid::Grid &pairs = *form.findChild<grid::Grid *>("F");
            // The header and three pairs: labour, cement and sand. X999 is not in the grid, the
            // second C001 is dropped and J001 has no price.
            ASSERT_EQ(pairs.rows(), 4);
            EXPECT_EQ(pairs.textMatrix(3, 1), "C002");
            pairs.setCell(grid::CellProperty::Checked, 3, 8, int(grid::Tick::Unchecked)); // not the sand
            press(form, "cmdSure");
        })
        .answer(ui::Button::Ok);
    rightClick();

    // Cement is split at its rate of 13: 450.5 / 1.13 = 398.67 without tax. Labour has the same
    // figure in all three columns, and the unticked sand has no row.
    EXPECT_EQ(prices(), "1|150|150|150;2|398.67|450.5|398.67");
    EXPECT_EQ(states(), "0ab,0ab");
    EXPECT_EQ(cell("C001"), "450.50");
    EXPECT_EQ(cell("R001"), "150.00");
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0], "已导入2项材料的市场价。\n\n编号“C001”在第5行重复出现, 只取第3行的价格。\n"
                                     "第7行编号“J001”的单价为空, 未导入。");
}

TEST_F(MateExcelTest, shouldListTheRowsTheDatabaseRefusesBesideTheCountStored)
{
    // Resource 3 is the sand. RAISE(ABORT) undoes just the refused statement, so the rows stored
    // before it in the same transaction can still be committed.
    world.work("CREATE TRIGGER refuse BEFORE INSERT ON MatePrice WHEN NEW.MateID=3 BEGIN SELECT RAISE(ABORT, 'no'); END");
    // Taken before the import, since the refused row must go back to this text and not keep the
    // 120 of the workbook.
    const QString sand = cell("C002");
    ui::ScriptedDialogs dialogs;
    dialogs.answerPopup("Pop_CallPriceFromExcel")
        .answerPath(workbook(kQuote))
        .answerForm([](QDialog &form) { press(form, "cmdSure"); })
        .answerForm([](QDialog &form) { press(form, "cmdSure"); })
        .answer(ui::Button::Ok);
    rightClick();

    EXPECT_EQ(prices(), "1|150|150|150;2|398.67|450.5|398.67");
    EXPECT_EQ(cell("C002"), sand) << "shown as stored";
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages()[0].startsWith("已导入2项材料的市场价。\n以下1项未能导入：\nC002 中砂：无法写入工程数据库。"))
        << dialogs.messages()[0].toStdString();
}

TEST_F(MateExcelTest, shouldWriteNothingForAWorkbookTheReaderRefusesOrAReadOnlyGrid)
{
    // One refused file: how to make it, whether the refusal comes after the mapping form, and a
    // part of the message expected.
    struct Case
    {
        const char *name;
        // A function rather than a path, so that a file is made when its turn comes in the loop.
        std::function<QString()> file;
        // True where the mapping form opens before the file is refused. That form then needs an
        // answer of its own ahead of the message's.
        bool mapped;
        const char *says;
    };
    const Case cases[] = {
        {"empty", [&] { return folder.write("空.xlsx", {}); }, false, "文件是空的。"},
        {"damaged", [&] { return folder.write("坏.xlsx", QByteArray("PK\x03\x04", 4) + QByteArray(500, 'x')); }, false,
         "文件已损坏"},
        {"protected", [] { return QStringLiteral(QV_SHEET_FIXTURES "/prices_protected.xls"); }, false, "文件设有打开密码"},
        {"zip bomb", [] { return QStringLiteral(QV_IMPORT_FIXTURES "/bomb.xlsx"); }, true, "展开后超过256 MB"},
        {"a million rows",
         [&] {
             // A million rows of 16 bytes make about 16 MB, so it is the number of rows that trips
             // the limit of 100000.
             QByteArray rows;
             for (int r = 1; r <= 1000000; ++r)
                 rows += "C001,水泥,t,1\n";
             return folder.write("百万行.csv", rows);
         },
         true, "超过100000行"},
    };
    const QString before = prices();
    for (const Case &c : cases) {
        // A new script for this case, so the count of one message below does not include those of
        // earlier cases.
        ui::ScriptedDialogs dialogs;
        dialogs.answerPath(c.file());
        if (c.mapped)
            dialogs.answerForm([](QDialog &form) { press(form, "cmdSure"); });
        dialogs.answer(ui::Button::Ok);
        // Called directly, without the menu, so no popup answer is queued.
        mate->CallPriceFromExcel();
        ASSERT_EQ(dialogs.messages().size(), 1) << c.name;
        EXPECT_TRUE(dialogs.messages()[0].contains(QString::fromUtf8(c.says))) << dialogs.messages()[0].toStdString();
        EXPECT_EQ(prices(), before) << c.name;
        // The untouched states show that no item was marked for a fresh analysis either.
        EXPECT_EQ(states(), "1ab,1ab") << c.name;
    }

    mate->setCanEdit(false);
    ui::ScriptedDialogs dialogs;
    // No path is queued, as the refusal has to come before the file dialog.
    dialogs.answer(ui::Button::Ok);
    mate->CallPriceFromExcel();
    EXPECT_EQ(dialogs.messages(), QStringList{"工料机表当前不允许修改, 不能导入价格。"});
    EXPECT_EQ(dialogs.shown().size(), 1) << "no file dialog";
}
