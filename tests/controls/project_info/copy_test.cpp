// Carrying values over: copy and paste between works, and the refresh that rebuilds a work's rows
// from a changed template keeping the user's values, all or nothing.
#include "workinfofixture.h"

#include "workinfoerror.h"

#include <QComboBox>

using namespace workinfofixture;

namespace {

// Each test starts from work 2 loaded and edited through SetOneInfo, with values that differ from
// what the template seeds (1.05 against 1, 980000 against 0). A value that was carried over can
// therefore be told from a fresh default.
class CopyTest : public WorkInfoTest
{
protected:
    void SetUp() override
    {
        WorkInfoTest::SetUp();
        // The load has to come first: SetOneInfo finds its row by code and leaves a code without a
        // row alone.
        load(2);
        set("M_WorkName", "一号楼");
        set("M_Coe", "1.05");
        set("M_Price", "980000");
        set("M_List", "甲方");
        // This comes after the sets because changing M_Coe clears the mark for work 2. With '1'
        // everywhere, a later clearing becomes visible.
        execute("UPDATE Items SET AnalyzState='1'");
    }
    void set(const char *code, const char *text)
    {
        QString c = QString::fromUtf8(code), t = QString::fromUtf8(text);
        call(sheet.get(), id::SetOneInfo, {c, t});
    }
    QString value(const char *code) { return grid().textMatrix(rowOf(QString::fromUtf8(code)), 1); }
};

TEST_F(CopyTest, shouldCarryValuesToAnotherWorkButNotItsPrices)
{
    call(sheet.get(), id::CopyInfo);
    // Loading other works into the same control in between shows that the copied values outlive a
    // load.
    load(1, "DW"); // a project: its own rows from class XM
    load(3);       // work 3 has one row of its own
    call(sheet.get(), id::PastInfo);

    // Work 3 already has a row, so its load seeds nothing. The paste fills the row whose code
    // matches, replacing C, and adds no rows for the other copied codes.
    EXPECT_EQ(stored(3), QStringList{"M_List=甲方"});

    // Without rows of its own the next load seeds work 3 from the template, so the paste now finds
    // a row for each copied code.
    execute("DELETE FROM WorkInfo WHERE WorkID=3");
    load(3);
    call(sheet.get(), id::PastInfo);
    EXPECT_EQ(value("M_WorkName"), "一号楼");
    EXPECT_EQ(value("M_Coe"), "1.05");
    EXPECT_EQ(value("M_Price"), "0") << "prices are not carried";
    EXPECT_TRUE(stored(3).contains("M_WorkName=一号楼"));
    EXPECT_TRUE(stored(3).contains("M_Price=0"));
}

TEST_F(CopyTest, shouldStoreEveryRowOnAPasteWithNothingCopied)
{
    QvWorkInfo other;
    other.SetAppPath(app());
    QString db = workDB(), tmpl = templateDB(), cls = QStringLiteral("DW");
    short work = 2;
    other.LoadWorkInfo(db, work, tmpl, cls);
    // The table is changed behind the loaded sheet, so the old text can only come back if PastInfo
    // writes the row from the grid.
    execute("UPDATE WorkInfo SET \"Text\"='改过' WHERE WorkID=2 AND Code='M_List'");
    other.PastInfo();
    EXPECT_TRUE(stored(2).contains("M_List=甲方")) << "the row stores what it shows";

    // A copy of an empty grid keeps nothing
    QvWorkInfo empty;
    // No check follows: the test passes when neither call throws on a sheet that was never loaded.
    empty.CopyInfo();
    empty.PastInfo();
}

TEST_F(CopyTest, shouldRefreshFromAChangedTemplateKeepingTheUsersValues)
{
    // In a template row index 0 is the class, 3 the code and 5 the text, which the edits below
    // rely on.
    QList<QVariantList> rows = templateRows();
    rows.insert(6, {"DW", 5, "概况.文本", "M_JGLX", "结构类型", ""}); // a new row with a default
    rows.insert(7, {"DW", 5, "概况.文本", "M_New", "新增项", "模板值"});
    rows.removeIf([](const QVariantList &r) { return r.at(3) == "M_Other"; });
    for (QVariantList &r : rows)
        if (r.at(0) == "DW" && r.at(3) == "M_Price")
            r[5] = QStringLiteral("100");
    buildTemplate(rows);

    call(sheet.get(), id::RefreshWorkInfo);

    EXPECT_EQ(value("M_WorkName"), "一号楼");
    EXPECT_EQ(value("M_Coe"), "1.05");
    EXPECT_EQ(value("M_List"), "甲方");
    // Neither the user's 980000 nor the old template's 0 may show here.
    EXPECT_EQ(value("M_Price"), "100") << "the template's price";
    EXPECT_EQ(value("M_UnitPrice"), "0");
    EXPECT_EQ(value("M_New"), "模板值");
    EXPECT_EQ(value("M_JGLX"), "框架结构") << "its default";
    const QStringList after = stored(2);
    EXPECT_TRUE(after.contains("M_JGLX=框架结构"));
    EXPECT_FALSE(after.join(",").contains("M_Other"));
    // A refresh that inserted the new rows without deleting the old ones would leave two.
    EXPECT_EQ(after.filter("M_WorkName").size(), 1) << "the old rows are gone";
    // The refresh puts 1.05 back where 1.05 stood, so both items of the work keep their mark.
    EXPECT_EQ(column("SELECT AnalyzState FROM Items WHERE WorkID=2"), (QStringList{"1", "1"}))
        << "the coefficient is unchanged";
}

TEST_F(CopyTest, shouldKeepAValueStillBeingTypedOverARefresh)
{
    put(sheet.get(), id::AllowEdit, true);
    moveTo(rowOf("M_List"));
    grid().editCell();
    auto *editor = qobject_cast<QComboBox *>(grid().editWindow());
    ASSERT_NE(editor, nullptr);
    // No Enter follows, so the text exists only in the open editor. The refresh has to take it
    // before it rebuilds the rows, or 甲方 would come back.
    editor->setEditText(QStringLiteral("未按回车"));
    call(sheet.get(), id::RefreshWorkInfo);
    EXPECT_EQ(value("M_List"), "未按回车");
    EXPECT_TRUE(stored(2).contains("M_List=未按回车"));
}

TEST_F(CopyTest, shouldRefreshWithTheFirstValueOfACodeShownTwice)
{
    QString code = QStringLiteral("M_List"), title = QStringLiteral("重复"), text = QStringLiteral("第二");
    // The sheet now shows M_List twice, first with 甲方 and then with 第二; the refresh must not let
    // the later row win.
    call(sheet.get(), id::AddOneInfo, {code, title, text});
    call(sheet.get(), id::RefreshWorkInfo);
    EXPECT_EQ(value("M_List"), "甲方");
}

TEST_F(CopyTest, shouldLeaveTheOldRowsWhenTheNewOnesCannotBeRead)
{
    const QStringList before = stored(2);

    buildTemplate({{"XM", 1, "标题信息", "T1", "项目信息", ""}}); // nothing of class DW
    EXPECT_THROW(call(sheet.get(), id::RefreshWorkInfo), qv::workinfo::WorkInfoError);
    EXPECT_EQ(stored(2), before);

    // Here reading the template fails in the database itself, rather than finding no rows for the
    // class, hence the wider exception type.
    execute("DROP TABLE WorkInfo", templateDB());
    EXPECT_THROW(call(sheet.get(), id::RefreshWorkInfo), std::exception);
    EXPECT_EQ(stored(2), before);
    EXPECT_EQ(value("M_List"), "甲方") << "the sheet still shows them";
}

TEST_F(CopyTest, shouldMarkTheAnalysisStaleWhenARefreshChangesTheCoefficient)
{
    QList<QVariantList> rows = templateRows();
    // The row goes from the template altogether, so the refresh takes the work from 1.05 to no
    // coefficient, which counts as a change.
    rows.removeIf([](const QVariantList &r) { return r.at(3) == "M_Coe"; });
    buildTemplate(rows);
    call(sheet.get(), id::RefreshWorkInfo);
    EXPECT_EQ(column("SELECT AnalyzState FROM Items WHERE WorkID=2"), (QStringList{"", ""}));
    // Work 3 was not refreshed and keeps its mark.
    EXPECT_EQ(column("SELECT AnalyzState FROM Items WHERE WorkID=3"), QStringList{"1"});
}

} // namespace
