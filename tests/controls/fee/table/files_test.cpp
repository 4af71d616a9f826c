// Fee files, layout files and rate data files through the members, with the file dialogs and the
// fee dialogs answered by the test: what is read, what replaces what in the work, what stays.
#include "feetablefixture.h"

#include "feefileio.h"

#include "feedialog.h"
#include "frmexplorer.h"
#include "frmfl_modelindex.h"
#include "frmfl_sel.h"
#include "ui/treenode.h"
#include "ui/treeview.h"

#include <QFile>
#include <QTest>
#include <QTreeWidget>
#include <QFileInfo>

using namespace feetable;
using qv::fytable::kInvalidFormat;
using qv::ui::Button;
using qv::ui::ShownDialog;

namespace {

// A second standard with the same content as kStandard. Binding a class to it changes the recorded
// name and the full path, so a test can tell which standard is in force by name alone.
const QString kOtherStandard = QStringLiteral("另一费率标准.KXFL");

// The work and its standards are built in SetUp, but the control is not loaded there. Each test
// calls load() itself and then changes the work database or the files behind it.
class FilesTest : public FeeTableTest
{
protected:
    // Work 1 gets four fee rows: A and B of kClassA at node 0, N of kClassA at node 5, and X of
    // kClassB. Work 2 holds one row, one rate and one mark of kClassA, so that a statement that
    // forgets to filter by WorkID shows up in the expected lists. $RGF$ is 1000, which gives row A
    // an amount of 1000 for the percentages to work on.
    void SetUp() override
    {
        world.buildStandard(gradedStandard());
        world.buildStandard(gradedStandard(), kOtherStandard);
        QList<TableRows> rows = items({{1, kClassA, ""}}, {{1, "$RGF$", 1000}});
        rows << feeRows({{kClassA, 0, 1, "A", "人工费", "", "$RGF$", "", 1},
                         {kClassA, 0, 2, "B", "管理费", "FL_GLF", "[A]", "", 1},
                         {kClassA, 5, 1, "N", "节点费用", "", "1", "", 1},
                         {kClassB, 0, 1, "X", "安装费", "3%", "[A]", "", 1}})
             << TableRows{QStringLiteral("FY"), {"WorkID", "QFClass", "NodeID", "Code", "Key"}, {{2, kClassA, 0, 1, "W2"}}}
             << TableRows{QStringLiteral("FY_FL"), {"WorkID", "QFClass", "FL", "Class", "Value"},
                          {{kWork, kClassA, "FL_GLF", "甲", "30%"}, {kWork, kClassB, "FL_GLF", "甲", "9%"},
                           {2, kClassA, "FL_GLF", "甲", "1%"}}}
             << TableRows{QStringLiteral("FY_Mark"), {"WorkID", "QFClass", "MarkKey", "Value"},
                          {{kWork, kClassA, "工程类别", "一类"}, {2, kClassA, "工程类别", "三类"}}}
             << TableRows{QStringLiteral("PatCoe"), {"WorkID", "Key", "Coe", "Value"}, {{kWork, "FL_X", "1", "150"}}}
             << TableRows{QStringLiteral("FY_FLFileName"), {"WorkID", "QFClass", "FL_FileName", "Coe"},
                          {{kWork, kClassA, kStandard, 1}}};
        // The binding row names kStandard for kClassA without a fee file, so the second half of
        // binding() stays empty until a fee file is imported.
        world.buildWork(rows);
    }

    // Files below this folder are recorded by their path relative to it, files elsewhere by their
    // full path. The import test depends on this difference.
    QString feeFolder() const { return world.dataPath() + QStringLiteral("费用文件/"); }

    // A fee file: FY rows (Code, Key, Name, FL, Wffs) and, unless empty, its rate standard.
    QString feeFile(const QString &p_Path, const Rows &p_Rows, const QString &p_Standard) const
    {
        // The folder may be a new subfolder, such as the one the import test uses, so it is made
        // before the database is created in it.
        QDir().mkpath(QFileInfo(p_Path).absolutePath());
        // An earlier file at the same path goes first, so that the new one holds nothing but the
        // rows passed in.
        QFile::remove(p_Path);
        QList<TableRows> tables{{QStringLiteral("FY"), {"Code", "Key", "Name", "FL", "Wffs"}, p_Rows}};
        // Without a standard the KeyInfo table is left out. Importing such a file keeps the
        // standard the class already has, as the import from outside the folder shows.
        if (!p_Standard.isEmpty())
            tables << TableRows{QStringLiteral("KeyInfo"), {"Key", "Value"}, {{"FileName", p_Standard}}};
        return qv::test::createDatabase(p_Path, {QStringLiteral("feefile")}, tables);
    }

    // This inserts a row and does not look for an existing one. To change a code that is already
    // set, use an UPDATE, as the template test does.
    void setConfig(const QString &p_Code, const QString &p_Value) const
    {
        qv::dao::Engine().openDatabase(world.appPath() + QStringLiteral("System/Config.mdb"))
            .execute(QStringLiteral("INSERT INTO KeyInfo (Code, WithCode) VALUES (?, ?)"), {p_Code, p_Value});
    }

    // The rows come back as text with the fields joined by "|". In this order kClassB sorts before
    // kClassA, which is why its row leads the expected lists.
    QStringList workRows()
    {
        return world.query(QStringLiteral("SELECT WorkID, QFClass, NodeID, Code, \"Key\", FL FROM FY ORDER BY WorkID, QFClass, Code, ID"));
    }
    // The rowid settles the order of rows that share a class, so the lists can be compared whole.
    // An empty Class sorts first and appears as two bars side by side, as in "C||5%".
    QStringList rates()
    {
        return world.query(QStringLiteral("SELECT WorkID, QFClass, FL, Class, \"Value\" FROM FY_FL ORDER BY WorkID, QFClass, Class, rowid"));
    }
    // Gives "standard|fee file" for one class of work 1. A second binding row for the same class
    // would be joined on with ";" and fail the comparison, so this also checks that an import
    // leaves a single row.
    QString binding(const QString &p_Class = kClassA)
    {
        return world.query(QStringLiteral("SELECT FL_FileName, FY_FileName FROM FY_FLFileName WHERE WorkID=1 AND QFClass=?"),
                           {p_Class}).join(QLatin1Char(';'));
    }

    // Answers are queued before the call that opens the dialogs, in the order the dialogs will
    // appear: first the path, then the button of the question that follows it. The lists of shown
    // dialogs and messages grow through a whole test, so later counts include the earlier ones.
    qv::ui::ScriptedDialogs dialogs;
};

} // namespace

TEST_F(FilesTest, shouldImportAFeeFileInCodeOrderIntoEveryNodeOfTheClassAndCallItAgain)
{
    load();
    // The rows are stored in the order 3, 1, 2, so only sorting by Code can bring C to the end of
    // the grid.
    const QString file = feeFile(feeFolder() + QStringLiteral("建筑/标准.KXFY"),
                                 {{3, "C", "利润", "5%", "[A]"}, {1, "A", "人工费", "", "$RGF$"}, {2, "B", "管理费", "FL_GLF", "[A]"}},
                                 kOtherStandard);
    // Through the fee-file browser: the file chosen in its tree
    dialogs.answerForm([](QDialog &form) {
        auto &browser = static_cast<qv::fee::frmExplorer &>(form);
        QTreeWidget *tree = browser.tree()->widget();
        // An item under a collapsed parent has no visible rectangle, so the click below would miss
        // it.
        tree->expandAll();
        // MatchRecursive alone also means an exact match. The tree therefore has to show the file
        // name without its extension, below its folder.
        const QList<QTreeWidgetItem *> found = tree->findItems(QStringLiteral("标准"), Qt::MatchRecursive);
        // A failed ASSERT leaves just this lambda. Sure() is then not called, and the test goes on
        // after the form.
        ASSERT_EQ(found.size(), 1);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(found.first()).center());
        browser.Sure();
    });
    events.clear();
    call(id::CallOtherFY);
    // Row N of node 5 is gone and nothing of the file is stored under node 5: the class ends with
    // the three imported rows at node 0. X of the other class and W2 of work 2 are untouched.
    EXPECT_EQ(workRows(), (QStringList{"1|" + kClassB + "|0|1|X|3%", "1|" + kClassA + "|0|1|A|", "1|" + kClassA + "|0|2|B|FL_GLF",
                                       "1|" + kClassA + "|0|3|C|5%", "2|" + kClassA + "|0|1|W2|"}));
    // The recorded path is relative to the fee-file folder and uses a backslash, although the test
    // built it with a slash.
    EXPECT_EQ(binding(), kOtherStandard + QStringLiteral("|建筑\\标准.KXFY"));
    EXPECT_EQ(d().m_FLFullName, world.standardFile(kOtherStandard));
    // Row A is 1000, so 5% of [A] is 50.00.
    EXPECT_EQ(rows().last(), "C|利润|5%||50.00|[A]");
    EXPECT_EQ(events.last(), "AfterEdit");
    // The project-class rates stay without the switch
    EXPECT_TRUE(rates().contains("1|" + kClassA + "|FL_GLF|甲|30%"));

    // Imported again from the recorded file, the rates of the class going with the switch
    setConfig(QStringLiteral("ChangeFYAutoDelFL"), QStringLiteral("1"));
    // With C removed the work has four rows left, so the count of five below is reached only if
    // the recorded file really was read again.
    world.openWork().execute(QStringLiteral("DELETE FROM FY WHERE \"Key\"='C'"));
    events.clear();
    call(id::CallDefaultFY);
    EXPECT_EQ(workRows().size(), 5);
    // (the first value of the percentage C is stored again by the load)
    EXPECT_EQ(rates(), (QStringList{"1|" + kClassB + "|FL_GLF|甲|9%", "1|" + kClassA + "|C||5%", "2|" + kClassA + "|FL_GLF|甲|1%"}));
    // Unlike CallOtherFY, calling the recorded file again does not report an edit to the host.
    EXPECT_FALSE(events.contains("AfterEdit"));

    // A file from elsewhere is recorded whole, so it is not called again; nor is a name that
    // would lead out of the fee-file folder
    const QString outside = feeFile(world.appPath() + QStringLiteral("外部.KXFY"), {{1, "Z", "其他", "", "1"}}, QString());
    QString path = outside, cls = kClassA;
    call(id::CallOtherFY_ByFileName, {path, cls});
    // The file names no standard, so the first half keeps the standard of the previous import
    // while the second half changes.
    EXPECT_EQ(binding(), kOtherStandard + "|" + outside);
    for (const QString &recorded : {outside, QStringLiteral("..\\..\\程序\\外部.KXFY")}) {
        world.openWork().execute(QStringLiteral("UPDATE FY_FLFileName SET FY_FileName=?"), {recorded});
        // Z was the only row of the class. If the recorded file were called, Z would come back and
        // the count would be 1.
        world.openWork().execute(QStringLiteral("DELETE FROM FY WHERE \"Key\"='Z'"));
        call(id::CallDefaultFY);
        EXPECT_EQ(world.query(QStringLiteral("SELECT count(*) FROM FY WHERE WorkID=1 AND QFClass=?"), {kClassA}).value(0), "0")
            << recorded.toStdString();
    }
    // The two recorded names above are passed over without a message, unlike a bad file the user
    // picks.
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(FilesTest, shouldRefuseAFileThatIsNoFeeFileAndChangeNothing)
{
    load();
    // The list covers both works and both classes, so a partly finished import would show wherever
    // it wrote.
    const QStringList before = workRows();
    const QString text = world.appPath() + QStringLiteral("文本.KXFY");
    QFile out(text);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("not a database");
    out.close();
    // A proper database, but created from the keyinfo schema alone, so it has no FY table.
    const QString noFY = qv::test::createDatabase(world.appPath() + QStringLiteral("无表.KXFY"), {QStringLiteral("keyinfo")});
    const QString noName = world.appPath() + QStringLiteral("缺列.KXFY");
    // The FY table exists but has just Code and Key, without the name, rate and formula columns.
    qv::dao::Engine().createDatabase(noName, QStringLiteral("CREATE TABLE FY (Code SMALLINT, \"Key\" TEXT);"));
    // The fee row itself is good, so the standard's name alone causes the refusal. The import must
    // be given up as a whole, not just the binding.
    const QString leading = feeFile(world.appPath() + QStringLiteral("越界.KXFY"), {{1, "A", "人工费", "", "1"}},
                                    QStringLiteral("../../work.mdb"));
    for (const QString &file : {text, noFY, noName, world.appPath() + QStringLiteral("没有.KXFY"), leading}) {
        // One answer for each file, matching the five messages counted below. The order of the
        // list matters too, as the first and last messages are checked by position.
        dialogs.answer(Button::Ok);
        QString path = file, cls = kClassA;
        call(id::CallOtherFY_ByFileName, {path, cls});
        EXPECT_EQ(workRows(), before) << file.toStdString();
    }
    ASSERT_EQ(dialogs.messages().size(), 5);
    EXPECT_EQ(dialogs.messages().first(), kInvalidFormat);
    EXPECT_TRUE(dialogs.messages().last().contains(QStringLiteral("../../work.mdb")));
    EXPECT_EQ(dialogs.shown().first().title, "提示");
}

TEST_F(FilesTest, shouldSaveEveryClassToALayoutFileAndLoadBackOnlyTheClassShown)
{
    load();
    const QString file = world.appPath() + QStringLiteral("我的.KXFY");
    dialogs.answerPath(file);
    call(id::OutputLayout);
    const ShownDialog &save = dialogs.shown().first();
    EXPECT_EQ(save.kind, ShownDialog::Kind::SaveFile);
    EXPECT_EQ(save.title, "另存为...");
    EXPECT_EQ(save.filter, "费用文件(*.KXFY)|*.KXFY");
    EXPECT_EQ(save.initialPath, world.appPath() + QStringLiteral("用户数据/我的费用文件/"));
    // The four rows are A, B, N and X, so both classes and both nodes of work 1 are saved, while
    // W2 of work 2 is left out.
    EXPECT_EQ(qv::dao::Engine().openDatabase(file).openRecordset(QStringLiteral("SELECT count(*) FROM FY")).value(0).toInt(), 4);

    // An existing file stays as it is when the user says No, and is replaced whole on Yes
    world.openWork().execute(QStringLiteral("DELETE FROM FY WHERE \"Key\"='B'"));
    dialogs.answerPath(file).answer(Button::No);
    call(id::OutputLayout);
    EXPECT_EQ(dialogs.shown().last().text, "该文件已经存在，确信替换吗？");
    EXPECT_EQ(dialogs.shown().last().defaultButton, Button::No);
    // The work now has three rows, so a count of four proves that the file was not written again.
    EXPECT_EQ(qv::dao::Engine().openDatabase(file).openRecordset(QStringLiteral("SELECT count(*) FROM FY")).value(0).toInt(), 4);

    // Loaded back into the class shown: its rows of every node replaced, the other class's kept
    world.openWork().execute(QStringLiteral("UPDATE FY SET Name='改过' WHERE QFClass=?"), {kClassB});
    events.clear();
    dialogs.answerPath(file);
    call(id::InputLayout);
    EXPECT_EQ(dialogs.shown().last().kind, ShownDialog::Kind::OpenFile);
    EXPECT_EQ(dialogs.shown().last().title, "打开...");
    // B returns from the file and N moves from node 5 to node 0. X keeps its changed name,
    // although the file also holds a row for it under its old one.
    EXPECT_EQ(world.query(QStringLiteral("SELECT NodeID, \"Key\", Name FROM FY WHERE WorkID=1 ORDER BY QFClass, NodeID, Code, ID")),
              (QStringList{"0|X|改过", "0|A|人工费", "0|N|节点费用", "0|B|管理费"}));
    EXPECT_EQ(rows().size(), 3);
    EXPECT_EQ(events.last(), "AfterEdit");
    EXPECT_TRUE(dialogs.messages().contains("该文件已经存在，确信替换吗？"));

    // A file of nothing for the class shown empties it only when the user agrees, and the grid
    // then shows it so
    for (const char *other : {"UPDATE FY SET QFClass='其他'", "DELETE FROM FY"}) {
        // The first pass leaves rows of a foreign class in the file, the second leaves no rows at
        // all. Both must lead to the same question.
        qv::dao::Engine().openDatabase(file).execute(QString::fromLatin1(other));
        events.clear();
        dialogs.answerPath(file).answer(Button::No);
        call(id::InputLayout);
        EXPECT_EQ(dialogs.shown().last().defaultButton, Button::No);
        EXPECT_EQ(world.query(QStringLiteral("SELECT count(*) FROM FY WHERE WorkID=1 AND QFClass=?"), {kClassA}).value(0), "3")
            << other;
        EXPECT_EQ(rows().size(), 3);
        // Answering No ends the call before anything is stored, so the host hears of no edit.
        EXPECT_TRUE(events.isEmpty());
    }
    dialogs.answerPath(file).answer(Button::Yes);
    call(id::InputLayout);
    EXPECT_TRUE(dialogs.shown().last().text.contains(kClassA)) << dialogs.shown().last().text.toStdString();
    EXPECT_EQ(world.query(QStringLiteral("SELECT count(*) FROM FY WHERE WorkID=1 AND QFClass=?"), {kClassA}).value(0), "0");
    // The one row left is the heading row.
    EXPECT_EQ(grid().rows(), 1);
}

TEST_F(FilesTest, shouldReportAFailedSaveAndKeepTheOldFile)
{
    load();
    // The folder does not exist, so the file cannot be created. No question about replacing comes
    // first, and the one answer is for the failure message.
    dialogs.answerPath(world.appPath() + QStringLiteral("没有的文件夹/我的.KXFY")).answer(Button::Ok);
    call(id::OutputLayout);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages().first().startsWith(QStringLiteral("另存费用文件失败。"))) << dialogs.messages().first().toStdString();

    // A work database that cannot be copied: the file already there stays whole
    const QString file = feeFile(world.appPath() + QStringLiteral("旧.KXFY"), {{1, "OLD", "旧", "", "1"}}, QString());
    // Without its FY table the work cannot supply the layout, so the save fails after the user has
    // already agreed to replace the file.
    world.openWork().execute(QStringLiteral("DROP TABLE FY"));
    dialogs.answerPath(file).answer(Button::Yes).answer(Button::Ok);
    call(id::OutputLayout);
    // One message from the first save, then the question about replacing and the failure message
    // of this one.
    EXPECT_EQ(dialogs.messages().size(), 3);
    EXPECT_EQ(qv::dao::Engine().openDatabase(file).openRecordset(QStringLiteral("SELECT \"Key\" FROM FY")).value(0).toString(), "OLD");
    // Hidden files are listed as well, so a temporary file left behind by the failed save would be
    // found.
    EXPECT_EQ(QDir(world.appPath()).entryList(QDir::Hidden | QDir::Files).filter(QStringLiteral(".tmp")), QStringList());
}

TEST_F(FilesTest, shouldSaveTheWorksRatesAndTakeOnlyTheClassShownBackWithTheMarksAndParameters)
{
    load();
    const QString file = world.appPath() + QStringLiteral("费率.SFL");
    dialogs.answerPath(file);
    call(id::OutputFLData);
    EXPECT_EQ(dialogs.shown().first().filter, "费率文件(*.SFL)|*.SFL");
    {
        // The inner block ends the life of this connection before the control opens the same file.
        const qv::dao::Database saved = qv::dao::Engine().openDatabase(file);
        // The two rates of work 1, one for each class. The rate of work 2 is not saved.
        EXPECT_EQ(saved.openRecordset(QStringLiteral("SELECT count(*) FROM FY_FL")).value(0).toInt(), 2);
        // The file also carries the name of the standard bound to the class, which is what lets
        // the later import restore the binding.
        EXPECT_EQ(saved.openRecordset(QStringLiteral("SELECT WithCode FROM KeyInfo WHERE Code='WithFLFile'")).value(0).toString(), kStandard);
    }
    // The work's rates changed, then the file taken again through the open dialog (no templates)
    world.openWork().execute(QStringLiteral("UPDATE FY_FL SET \"Value\"='0%' WHERE WorkID=1"));
    // Work 1 now has the same mark value as work 2. Only work 1 may change back to 一类 when the
    // file is read.
    world.openWork().execute(QStringLiteral("UPDATE FY_Mark SET \"Value\"='三类' WHERE WorkID=1"));
    world.openWork().execute(QStringLiteral("DELETE FROM PatCoe"));
    world.openWork().execute(QStringLiteral("UPDATE FY_FLFileName SET FL_FileName=?"), {kOtherStandard});
    events.clear();
    dialogs.answerPath(file);
    call(id::InputFLData);
    EXPECT_EQ(dialogs.shown().last().kind, ShownDialog::Kind::OpenFile);
    EXPECT_EQ(dialogs.shown().last().filter, "费率文件(*.SFL)|*.SFL");
    // Only the class shown takes its rates; the other class's stay as changed
    EXPECT_EQ(rates(), (QStringList{"1|" + kClassB + "|FL_GLF|甲|0%", "1|" + kClassA + "|FL_GLF|甲|30%", "2|" + kClassA + "|FL_GLF|甲|1%"}));
    EXPECT_EQ(world.query(QStringLiteral("SELECT WorkID, \"Value\" FROM FY_Mark ORDER BY WorkID")), (QStringList{"1|一类", "2|三类"}));
    EXPECT_EQ(world.query(QStringLiteral("SELECT WorkID, \"Key\", Coe, \"Value\" FROM PatCoe")), (QStringList{"1|FL_X|1|150"}));
    // The standard is back from the file. The part after the bar is empty because no fee file was
    // ever recorded for the class.
    EXPECT_EQ(binding(), kStandard + "|");
    // 28% of row A's 1000 is 280.00, so the amount has been worked out again after the import.
    EXPECT_EQ(row(2), "B|管理费|28%||280.00|[A]");
    EXPECT_EQ(events.last(), "AfterEdit");
}

TEST_F(FilesTest, shouldTakeTheRowsOfTheNamedWorkAndRefuseAFileWithoutItsTables)
{
    load();
    // A file of two works: with work 2 named only its rows come, without it the file's first work's
    const QString file = qv::test::createDatabase(
        world.appPath() + QStringLiteral("两个工程.SFL"), {QStringLiteral("workdb_fee")},
        {{QStringLiteral("FY_FL"), {"WorkID", "QFClass", "FL", "Class", "Value"},
          {{3, kClassA, "FL_GLF", "甲", "13%"}, {2, kClassA, "FL_GLF", "甲", "12%"}, {2, kClassB, "FL_GLF", "甲", "22%"}}},
         {QStringLiteral("FY_Mark"), {"WorkID", "QFClass", "MarkKey", "Value"}, {{2, kClassA, "工程类别", "二类"}}},
         {QStringLiteral("PatCoe"), {"WorkID", "Key", "Coe", "Value"}, {{3, "FL_Y", "2", "9"}}}});
    QString path = file;
    short work = 3;
    call(id::CallOtherFL, {path, work});
    // The rows of work 3 are stored under work 1, the work that is loaded. The previous 30% is
    // replaced, as the list holds a single value.
    EXPECT_EQ(world.query(QStringLiteral("SELECT \"Value\" FROM FY_FL WHERE WorkID=1 AND QFClass=?"), {kClassA}), (QStringList{"13%"}));
    // FL_X from SetUp is gone: the parameters are replaced, not added to.
    EXPECT_EQ(world.query(QStringLiteral("SELECT \"Key\" FROM PatCoe WHERE WorkID=1")), (QStringList{"FL_Y"}));
    call(id::CallOtherFL, {path});
    // 12% belongs to work 2, although a row of work 3 comes first in the file's rate table. The
    // physical order of those rows therefore does not decide which work counts as the first.
    EXPECT_EQ(world.query(QStringLiteral("SELECT \"Value\" FROM FY_FL WHERE WorkID=1 AND QFClass=?"), {kClassA}), (QStringList{"12%"}));
    EXPECT_EQ(world.query(QStringLiteral("SELECT \"Value\" FROM FY_Mark WHERE WorkID=1")), (QStringList{"二类"}));

    // A missing file, one without PatCoe, or one naming a rate standard outside "System/" changes nothing
    const QStringList before = rates();
    const QString partial = qv::test::createDatabase(world.appPath() + QStringLiteral("缺表.SFL"), {QStringLiteral("keyinfo")});
    const QString leading = world.appPath() + QStringLiteral("越界.SFL");
    // A copy of the file accepted above, so the standard's name added next is the one thing that
    // can make it fail.
    QFile::copy(file, leading);
    qv::dao::Engine().openDatabase(leading).executeScript(
        QStringLiteral("CREATE TABLE KeyInfo (Code TEXT, WithCode TEXT); INSERT INTO KeyInfo VALUES ('WithFLFile', '..\\work.mdb');"));
    for (const QString &bad : {world.appPath() + QStringLiteral("没有.SFL"), partial, leading}) {
        dialogs.answer(Button::Ok);
        path = bad;
        call(id::CallOtherFL, {path});
    }
    ASSERT_EQ(dialogs.messages().size(), 3);
    // The first two fail on the format, while the third is readable and gets a message that names
    // the standard.
    EXPECT_EQ(dialogs.messages().mid(0, 2), (QStringList{kInvalidFormat, kInvalidFormat}));
    EXPECT_TRUE(dialogs.messages().last().contains(QStringLiteral("..\\work.mdb")));
    EXPECT_EQ(rates(), before);
}

TEST_F(FilesTest, shouldOfferTheRateTemplatesOfTheQuotaLibraryAndTheRateStandards)
{
    load();
    // The quota library key of the work, DE1, forms the end of the switch name FLModelIndex_DE1
    // set below. Without a matching key the switch would not be found.
    world.openWork().execute(QStringLiteral("UPDATE WorkStruct SET WithDEKey='DE1'"));
    setConfig(QStringLiteral("FLModelIndex_DE1"), QStringLiteral("模板.mdb"));
    QDir().mkpath(world.dataPath() + QStringLiteral("费率模板"));
    qv::test::createDatabase(world.dataPath() + QStringLiteral("费率模板/模板.mdb"), {QStringLiteral("index")});
    // The template picker closed without a choice ends it: no open dialog, no event
    dialogs.answerForm([](QDialog &form) { form.reject(); });
    events.clear();
    call(id::InputFLData);
    // A single dialog means that closing the picker did not fall through to the open dialog.
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown().first().text, "qv::fee::frmFL_ModelIndex");
    EXPECT_TRUE(events.isEmpty());

    // A switch naming a file outside the template folder counts as none: the open dialog
    qv::dao::Engine().openDatabase(world.appPath() + QStringLiteral("System/Config.mdb"))
        .execute(QStringLiteral("UPDATE KeyInfo SET WithCode='../work.mdb' WHERE Code='FLModelIndex_DE1'"));
    // The open dialog is cancelled, since only its appearance is being checked here.
    dialogs.cancelPath();
    call(id::InputFLData);
    EXPECT_EQ(dialogs.shown().last().kind, ShownDialog::Kind::OpenFile);

    // The rate standard chosen for the class shown binds it and reloads the list
    dialogs.answerForm([](QDialog &form) {
        auto &picker = static_cast<qv::fee::frmFL_Sel &>(form);
        // The search looks in column 0 from the top row. Sure() takes the current row, so the row
        // has to be set first.
        picker.grid().setRow(picker.grid().findRow(QStringLiteral("另一费率标准.KXFL"), 0, 0));
        picker.Sure();
    });
    call(id::ShowSelFLDialog);
    // Choosing a standard sets the first half of the binding and leaves the fee file empty.
    EXPECT_EQ(binding(), kOtherStandard + "|");
    EXPECT_EQ(d().m_FLFullName, world.standardFile(kOtherStandard));
}
