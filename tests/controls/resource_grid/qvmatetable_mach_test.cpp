// QvMateTable's machinery as a host and a user drive it: the analysis over the grid's machines and
// over a library with its progress bar and its rollback, the machine-mix panel in the floating
// band, the component-price dialog, the composition swap and the choice of a default machine
// database, with the work database afterwards.
#include "machinery_world.h"
#include "matecontrol.h"

#include "frmmachmix.h"
#include "qvmatetable.h"

#include "bar/bar.h"
#include "com/twips.h"
#include "dao/recordset.h"
#include "dao/text.h"
#include "foundation/numbers.h"
#include "grid/grid.h"
#include "ui/scripteddialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace qv;
using A = test::MateWorld::Analysis;

namespace {

void press(QWidget &form, const char *name)
{
    QWidget *button = form.findChild<QWidget *>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    button->findChild<QAbstractButton *>()->click();
}

class MateMachTest : public ::testing::Test
{
protected:
    // Work 1 listing labour R001, cement C001, the truck J001 (the worked machine) and the mix CC01.
    void SetUp() override
    {
        m.workedMachine();
        world().analysis(A{.mateID = 1, .number = 10, .oCode = 1});
        world().analysis(A{.mateID = 2, .number = 2, .oCode = 2});
        world().analysis(A{.mateID = 4, .number = 3, .oCode = 3});
        world().analysis(A{.mateID = 5, .number = 1, .oCode = 4});
        load();
    }
    void load()
    {
        control = test::placeMateTable(world());
        mate = static_cast<mate::QvMateTable *>(control.get());
        mate->InitTable();
        bool node = false;
        mate->LoadMate(node);
    }

    const test::MateWorld &world() const { return m.world; }
    grid::Grid &g() const { return *mate->grid(); }
    int rowOf(const QString &code) const { return g().findRow(code, -1, 1); }
    QString cell(const QString &code) const { return g().textMatrix(rowOf(code), g().colIndex("SC")); }
    QString stored(const QString &sql) const
    {
        QStringList rows;
        for (dao::Recordset rs = OpenDB(world().workDB()).openRecordset(sql); !rs.eof(); rs.moveNext()) {
            QStringList cells;
            for (int i = 0; i < rs.fieldCount(); ++i)
                cells << dao::text(rs.value(i));
            rows << cells.join('|');
        }
        return rows.join(';');
    }
    QString machinePrices() const
    {
        return stored("SELECT MateID, Price FROM MatePrice WHERE PriceKey='SC' AND MateID<>1 ORDER BY MateID");
    }
    void analyse(const char *key, const char *range)
    {
        QString k = key, mk = "CJ1", dk = "DE1", r = range;
        mate->AnalyzeMachPrice(k, mk, dk, r);
    }
    mate::frmMachMix &panel() const { return *static_cast<mate::frmMachMix *>(mate->machMixForm()); }

    test::MachineryWorld m;
    std::unique_ptr<QWidget> control;
    mate::QvMateTable *mate = nullptr;
};

TEST_F(MateMachTest, shouldPriceTheGridsMachinesThroughTheEditPath)
{
    analyse("ReDo", "Cur");
    EXPECT_EQ(cell("J001"), "285.00");
    EXPECT_EQ(machinePrices(), "4|285");
    analyse("UnDo", "Cur");
    EXPECT_EQ(cell("J001"), "275.00");
    EXPECT_EQ(machinePrices(), "4|275");
}

TEST_F(MateMachTest, shouldStoreThePricesOfAGridWithoutAMarketPriceColumn)
{
    world().work("UPDATE DEIndex SET WithPriceCount=1, WithPriceTitle='定额价', WithPriceName='base.KXJG', WithPriceKey='DE'");
    load();
    ASSERT_EQ(g().colIndex("SC"), -1);
    // No market-price file: labour at the work's 50, cement and the fixed cost at nothing.
    analyse("ReDo", "Cur");
    EXPECT_EQ(machinePrices(), "4|100");
}

TEST_F(MateMachTest, shouldPriceEveryMachineOfTheLibraryUnderItsProgressAndRollBackWhole)
{
    world().onLibrary("CJ1", "INSERT INTO Mate (ID, Code, Name, Unit, Kind, SLCoe, SLCoe2019) VALUES "
                             "(16, 'J002', '机动翻斗车', '台班', 'J', 13, 13), (17, 'J003', '无组成机械', '台班', 'J', 13, 13)");
    world().onLibrary("CJ1", "INSERT INTO MS (MixMateID, MateID, Number) VALUES (16, 2, 2)");
    world().ownPrice(17, "SC", 99, 99, 99);
    analyse("UnDo", "All");
    EXPECT_EQ(machinePrices(), "4|275;16|15;17|99") << "a machine without composition keeps its price";
    EXPECT_EQ(cell("J001"), "275.00");
    const auto *pro = static_cast<QProgressBar *>(mate->analysisProgress());
    EXPECT_TRUE(pro->isHidden());
    EXPECT_EQ(pro->format(), "计算：无组成机械        ");
    EXPECT_EQ(pro->maximum(), 3);

    // A write refused half-way: nothing of the analysis stays, the grid, cursor and bar as before.
    world().work("CREATE TRIGGER refuse BEFORE UPDATE ON MatePrice WHEN NEW.MateID=16 BEGIN SELECT RAISE(ABORT, 'no'); END");
    ui::ScriptedDialogs dialogs;
    dialogs.answer(ui::Button::Ok);
    analyse("ReDo", "All");
    EXPECT_EQ(machinePrices(), "4|275;16|15;17|99");
    EXPECT_EQ(cell("J001"), "275.00");
    EXPECT_TRUE(pro->isHidden());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages()[0].startsWith("计算机械台班单价失败。")) << dialogs.messages()[0].toStdString();

    // A library without machines: nothing happens, no bar.
    world().work("DROP TRIGGER refuse");
    QString k = "UnDo", mk = "AA0", dk = "DE1", r = "All";
    mate->AnalyzeMachPrice(k, mk, dk, r);
    EXPECT_EQ(machinePrices(), "4|275;16|15;17|99");
}

TEST_F(MateMachTest, shouldEditAnalyseSaveAndRestoreTheCompositionInTheFloatingPanel)
{
    g().select(rowOf("J001"), 1);
    mate->ShowMachMixDialog();
    const bar::Band &band = mate->bar()->band("FloatForm");
    ASSERT_TRUE(band.isVisible());
    EXPECT_EQ(band.caption(), "载重汽车");
    mate::frmMachMix &p = panel();
    grid::Grid &mix = *p.grid();
    ASSERT_EQ(mix.rows(), 7);
    EXPECT_EQ(p.toolBar()->band("ToolBar").tool("lblPrice").caption(), "[汇总：285.00]");

    // Add before row 3, delete it again; with no current row a row is appended and selected.
    mix.setRow(3);
    p.clickTool("tAdd");
    EXPECT_EQ(mix.rows(), 8);
    EXPECT_EQ(mix.textMatrix(4, 1), "F101");
    p.clickTool("tDelete");
    EXPECT_EQ(mix.textMatrix(3, 1), "F101");

    // A typed code fills the row and keeps its quantity; a typed price is shown to the cent.
    mix.setRow(0);
    p.clickTool("tAdd");
    ASSERT_EQ(mix.rows(), 8);
    EXPECT_EQ(mix.row(), 7);
    mix.setTextMatrix(7, mate::frmMachMix::MixColNumber, "3");
    mix.setTextMatrix(7, mate::frmMachMix::MixColCode, "D101");
    emit mix.afterEdit(7, mate::frmMachMix::MixColCode);
    EXPECT_EQ(mix.textMatrix(7, mate::frmMachMix::MixColName) + mix.textMatrix(7, mate::frmMachMix::MixColNumber)
                  + mix.textMatrix(7, mate::frmMachMix::MixColMarketPrice),
              "柴油34");
    mix.setTextMatrix(7, mate::frmMachMix::MixColMarketPrice, "0.125");
    emit mix.afterEdit(7, mate::frmMachMix::MixColMarketPrice);
    EXPECT_EQ(mix.textMatrix(7, mate::frmMachMix::MixColMarketPrice), "0.13");
    EXPECT_EQ(p.toolBar()->band("ToolBar").tool("lblPrice").caption(), "[汇总：285.39]") << "the total follows an edit";

    // Typed as a user types: a text that is not all a number is refused with a word, the cell kept.
    {
        ui::ScriptedDialogs said;
        for (const QString &typed : {QString("abc"), QString("1e400"), QString("12元"), QString(100000, '9'), QString("-0")}) {
            for (const int c : {int(mate::frmMachMix::MixColNumber), int(mate::frmMachMix::MixColMarketPrice)}) {
                const QString before = mix.textMatrix(7, c);
                if (typed != "-0")
                    said.answer(ui::Button::Ok);
                mix.select(7, c);
                emit mix.afterRowColChange(7, 1, 7, c);
                mix.editCell();
                ASSERT_TRUE(mix.isEditing());
                mix.setEditText(typed);
                mix.finishEdit();
                if (typed == "-0") {
                    EXPECT_EQ(Val(mix.textMatrix(7, c)), 0.0);
                    mix.setTextMatrix(7, c, before);
                    continue;
                }
                EXPECT_EQ(mix.textMatrix(7, c), before) << typed.left(10).toStdString();
                ASSERT_FALSE(said.messages().isEmpty()) << typed.left(10).toStdString();
                EXPECT_TRUE(said.messages().last().contains("不是数字")) << said.messages().last().toStdString();
            }
        }
        EXPECT_EQ(said.messages().size(), 8);
        emit mix.afterEdit(7, mate::frmMachMix::MixColNumber);
        EXPECT_EQ(p.toolBar()->band("ToolBar").tool("lblPrice").caption(), "[汇总：285.39]");
    }

    // Recalculate: the grid's price differs, the user takes the new one (Yes is the default).
    ui::ScriptedDialogs dialogs;
    dialogs.answer(ui::Button::Yes);
    p.clickAnalyze();
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].defaultButton, ui::Button::Yes);
    EXPECT_TRUE(dialogs.shown()[0].text.endsWith("现价为：285.39， 是否改动？")) << dialogs.shown()[0].text.toStdString();
    EXPECT_EQ(cell("J001"), "285.39");
    EXPECT_EQ(machinePrices(), "4|285.39");
    // Again: the prices agree, only said.
    dialogs.answer(ui::Button::Ok);
    p.clickAnalyze();
    EXPECT_EQ(dialogs.shown().value(1).text, "载重汽车 现价为：285.39");
    EXPECT_EQ(dialogs.shown().value(1).buttons, ui::Buttons::Ok);

    // Only the code, quantity and market price can be edited.
    emit mix.afterRowColChange(1, 1, 1, mate::frmMachMix::MixColName);
    EXPECT_EQ(mix.editable(), grid::EditMode::None);
    EXPECT_EQ(mix.editableCueColor(), 8);
    emit mix.afterRowColChange(1, 2, 1, mate::frmMachMix::MixColNumber);
    EXPECT_NE(mix.editable(), grid::EditMode::None);
    EXPECT_EQ(mix.editableCueColor(), 1);

    // The details of the shift.
    p.clickMachPrice();
    EXPECT_TRUE(p.showMachPrice());
    EXPECT_EQ(band.geometry().width(), com::pixelFromTwips(6000));
    EXPECT_EQ(p.detailText("qvYLF", 4) + "|" + p.detailText("qvSYF", 3) + "|" + p.detailText("qvRLF"), "250|250|275.39");

    // Saved: the library's components only, once each; restored: the standard composition again.
    p.clickTool("tSave");
    EXPECT_EQ(stored("SELECT MateID, Number FROM MS WHERE MixMateID=4 ORDER BY ID"), "1|2;2|10;10|1;11|250;14|0;15|0;13|3");
    p.clickTool("tSave");
    EXPECT_EQ(stored("SELECT count(*) FROM MS WHERE MixMateID=4"), "7");
    p.clickTool("tCancelT");
    EXPECT_EQ(stored("SELECT count(*) FROM MS WHERE MixMateID=4"), "0");
    EXPECT_EQ(mix.rows(), 7);

    // The component prices handed to the grid: labour shown there, the fixed cost straight to the work.
    mix.setTextMatrix(3, mate::frmMachMix::MixColMarketPrice, "120.345");
    p.clickSure();
    EXPECT_EQ(stored("SELECT MateID, Price FROM MatePrice WHERE PriceKey='SC' AND MateID IN (1, 10) ORDER BY MateID"),
              "1|50;10|120.35");

    // Another row follows the current row; closing hides the band and empties the panel.
    g().select(rowOf("C001"), 1);
    EXPECT_EQ(band.caption(), "水泥");
    EXPECT_EQ(mix.rows(), 1);
    p.clickCancel();
    EXPECT_FALSE(band.isVisible());
    EXPECT_EQ(p.mixID(), 0);
}

TEST_F(MateMachTest, shouldEmptyThePanelOnAFailedLoadSoThatNoSavePairsTheMixWithOldRows)
{
    g().select(rowOf("J001"), 1);
    mate->ShowMachMixDialog();
    mate::frmMachMix &p = panel();
    ASSERT_EQ(p.grid()->rows(), 7);
    // Mix 0 empties the editor and loads no mix, so a save acts on none.
    p.LoadMixData(0);
    EXPECT_EQ(p.grid()->rows(), 1);
    EXPECT_EQ(p.mixID(), 0);
    p.LoadMixData(4);
    ASSERT_EQ(p.grid()->rows(), 7);
    ui::ScriptedDialogs dialogs;
    dialogs.answer(ui::Button::Ok);
    p.MateKey("无此库");
    p.LoadMixData(5);
    EXPECT_EQ(p.grid()->rows(), 1);
    EXPECT_EQ(p.mixID(), 0);
    EXPECT_TRUE(dialogs.messages().value(0).startsWith("装入组成失败。"));
    p.Save();
    EXPECT_EQ(stored("SELECT count(*) FROM MS"), "0");

    // A read-only grid: the editor shows, but saves nothing and says why.
    mate->setCanEdit(false);
    p.MateKey("CJ1");
    p.LoadMixData(4);
    ASSERT_EQ(p.grid()->rows(), 7);
    dialogs.answer(ui::Button::Ok);
    p.Save();
    EXPECT_EQ(dialogs.messages().value(1), "工料机表当前不允许修改, 不能保存组成。");
    EXPECT_EQ(stored("SELECT count(*) FROM MS"), "0");
}

TEST_F(MateMachTest, shouldStoreTheDialogsComponentPricesThenAnalyseTheRange)
{
    QDir().mkpath(world().dataPath() + "System");
    test::createDatabase(world().dataPath() + "System/CalcKey.mdb", {"keyinfo", "calckey_mach"},
                         {{"MachIndex", {"MateKey", "MateID"}, {{"CJ1", 1}, {"CJ1", 99}, {"CJ1", 2}}}});
    g().select(rowOf("J001"), 1);
    ui::ScriptedDialogs dialogs;
    dialogs.answerForm([](QDialog &form) {
        grid::Grid &f = *form.findChild<grid::Grid *>("F");
        ASSERT_EQ(f.rows(), 5);
        EXPECT_EQ(f.textMatrix(1, 2) + f.textMatrix(1, 4) + "|" + f.textMatrix(1, 5), "综合工日45.00|50.00");
        EXPECT_TRUE(f.cell(grid::CellProperty::FontBold, 1, 5).toBool()) << "differs from the file";
        EXPECT_EQ(f.textMatrix(3, 2) + f.textMatrix(3, 5), "不变费用系数1.1");
        f.setTextMatrix(2, 5, "8.456abc");
        emit f.afterEdit(2, 5);
        EXPECT_EQ(f.textMatrix(2, 5), "8.46");
        f.setTextMatrix(3, 5, "1.2abc");
        emit f.afterEdit(3, 5);
        EXPECT_EQ(f.textMatrix(3, 5), "1.2abc") << "a coefficient row keeps its text";
        EXPECT_TRUE(form.findChild<QRadioButton *>("optCur")->isChecked());
        press(form, "cmdSure");
    });
    mate->ShowAnalyzeMachDialog();
    // Cement 8.46 through the grid, QX_A 1.2 straight to the work; then the grid's machines.
    EXPECT_EQ(cell("C001"), "8.46");
    EXPECT_EQ(stored("SELECT MateID, Price FROM MatePrice WHERE PriceKey='SC' ORDER BY MateID"), "1|50;2|8.46;4|304.6;14|1.2;15|1");
    EXPECT_EQ(cell("J001"), "304.60");

    // Cancelled: nothing stored, no analysis.
    dialogs.answerForm([](QDialog &form) { form.reject(); });
    mate->ShowAnalyzeMachDialog();
    EXPECT_EQ(cell("J001"), "304.60");
}

TEST_F(MateMachTest, shouldStoreComponentPricesOutsideTheGridWithTheirVATSplit)
{
    // Diesel (rate 13 under the standard "2019") is not listed; cement is, but under another
    // quota library it counts as not shown, and so does labour; listed under its own, labour goes
    // through the edit path.
    world().workKey("计税位数1", "0");
    mate->SetSubMatePrices({0, 13, 2, 1}, {0, 12.345, 9, 61.004}, "DE2", "CJ1");
    mate->SetSubMatePrices({0, 1}, {0, 61.004}, "DE1", "CJ1");
    EXPECT_EQ(stored("SELECT MateID, DEKey, Price, HaveSJPrice, NoSJPrice, SLCoe FROM MatePrice WHERE PriceKey='SC' "
                     "ORDER BY MateID, DEKey"),
              "1|DE1|61|61|61|0;1|DE2|61|61|61|0;2|DE2|9|9|7.96|13;13|DE2|12.35|12.35|10.93|13");
    EXPECT_EQ(cell("R001"), "61.00");
    EXPECT_EQ(cell("C001"), "7.50") << "the row of another quota library stays";
}

TEST_F(MateMachTest, shouldSwapTheMembersOfTheCurrentMixAndMarkItForAnalysis)
{
    world().onLibrary("CJ1", "INSERT INTO MS (MixMateID, MateID, Number) VALUES (5, 2, 0.33333), (5, 1, 2)");
    world().onLibrary("CJ1", "INSERT INTO TMS (Name, Coe1, Coe2, Coe3, Coe4, TID) VALUES ('水泥换中砂', 3, NULL, 1, 1, '2/3,1/7')");
    world().onLibrary("CJ1", "INSERT INTO TMS_Items (\"Key\", Name, WithID) VALUES ('Coe1', '水泥系数', '2'), ('Coe2', '人工系数', '1'), "
                             "('Coe3', '备用', ''), ('Coe4', '备用', '')");
    const qint32 node = world().item(0, 1, 1, "DE", 1);
    world().analysis(A{.node = node, .mateID = 5});
    world().work("UPDATE Items SET AnalyzState='1ab'");
    g().select(rowOf("CC01"), 1);
    ui::ScriptedDialogs dialogs;
    dialogs.answerForm([](QDialog &form) {
                grid::Grid &f = *form.findChild<grid::Grid *>("F");
                ASSERT_EQ(f.rows(), 2);
                EXPECT_EQ(f.textMatrix(0, 2) + f.textMatrix(1, 1), "水泥系数水泥换中砂");
                f.setRow(0);
                press(form, "cmdSure"); // no method chosen: said, the form stays
                f.setRow(1);
                form.findChild<QRadioButton *>("optOne")->setChecked(true);
                press(form, "cmdSure");
            })
        .answer(ui::Button::Ok)
        .answer(ui::Button::Ok); // the row's mark of an own composition wants its icon file
    mate->SwapMS();
    EXPECT_EQ(dialogs.messages().value(0), "没有选择材料替换行！");
    EXPECT_TRUE(dialogs.messages().value(1).contains("Edit.ico"));
    // Cement scaled by 3 (0.99999 to four decimals) and replaced by sand; labour's empty
    // coefficient makes its quantity 0 and the pair 1/7 replaces it.
    EXPECT_EQ(stored("SELECT MateID, Number, MateKey FROM MS WHERE WorkID=1 AND MixMateID=5 ORDER BY ID"), "3|1|CJ1;7|0|CJ1");
    EXPECT_EQ(stored("SELECT AnalyzState FROM Items"), "");
}

TEST_F(MateMachTest, shouldCopyADefaultMachineDatabaseChosenElsewhereAndRefuseAnotherFile)
{
    QStringList changed;
    QObject::connect(mate, &mate::QvMateTable::ChangeWithFile, mate, [&](QString &name) { changed << name; });
    test::TempFolder elsewhere;
    const QString ylf = elsewhere.file("外来.YLF");
    test::createDatabase(ylf, {"keyinfo", "machdb"});
    g().select(rowOf("J001"), 1);
    changed.clear();
    ui::ScriptedDialogs dialogs;
    dialogs.answerPath(ylf);
    mate->CallExternFile_YLF();
    EXPECT_TRUE(QFileInfo::exists(world().dataPath() + "养路费车船税标准/外来.YLF"));
    EXPECT_EQ(stored("SELECT DEKey, \"Value\" FROM WorkSetup WHERE \"Key\"='DefaultMachMDB'"), "DE1|外来.YLF");
    EXPECT_EQ(changed, QStringList{"外来.YLF"});

    // Another file of the same name already in the folder: refused, the folder's file kept.
    test::TempFolder third;
    const QString twin = third.file("外来.YLF");
    test::createDatabase(twin, {"keyinfo", "machdb"});
    OpenDB(twin).execute("INSERT INTO MS (MixMateID, MateID, Number) VALUES (4, 13, 1)");
    dialogs.answerPath(twin).answer(ui::Button::Ok);
    mate->CallExternFile_YLF();
    EXPECT_TRUE(dialogs.messages().value(0).contains("已有另一个名为")) << dialogs.messages().value(0).toStdString();
    EXPECT_EQ(changed.size(), 1);

    // Not a machine database: refused with its reason, the choice kept.
    const QString other = elsewhere.file("别的.YLF");
    test::createDatabase(other, {"keyinfo"});
    dialogs.answerPath(other).answer(ui::Button::Ok);
    mate->CallExternFile_YLF();
    EXPECT_EQ(stored("SELECT \"Value\" FROM WorkSetup WHERE \"Key\"='DefaultMachMDB'"), "外来.YLF");
    EXPECT_FALSE(QFileInfo::exists(world().dataPath() + "养路费车船税标准/别的.YLF"));
    EXPECT_EQ(dialogs.messages().size(), 2);
    // A composition table without the columns read (it would fail every later load), an empty
    // file, a zip archive: refused, nothing copied.
    const QString wrongColumns = elsewhere.file("坏 组成.YLF");
    test::createDatabase(wrongColumns, {"keyinfo"});
    OpenDB(wrongColumns).execute("CREATE TABLE MS (MixMateID TEXT, Note TEXT)");
    QFile empty(elsewhere.file("空.YLF")), zip(elsewhere.file("包.YLF"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly) && zip.open(QIODevice::WriteOnly));
    zip.write("PK\x03\x04\x14\0\0\0", 8);
    empty.close();
    zip.close();
    for (const QString &bad : {wrongColumns, empty.fileName(), zip.fileName()}) {
        dialogs.answerPath(bad).answer(ui::Button::Ok);
        mate->CallExternFile_YLF();
        EXPECT_FALSE(QFileInfo::exists(world().dataPath() + "养路费车船税标准/" + QFileInfo(bad).fileName())) << bad.toStdString();
        EXPECT_TRUE(dialogs.messages().last().contains("不是")) << dialogs.messages().last().toStdString();
    }
    EXPECT_EQ(dialogs.messages().size(), 5);
    EXPECT_EQ(stored("SELECT \"Value\" FROM WorkSetup WHERE \"Key\"='DefaultMachMDB'"), "外来.YLF");
    // Cancelled: nothing.
    dialogs.cancelPath();
    mate->CallExternFile_YLF();
    EXPECT_EQ(changed.size(), 1);
}

} // namespace
