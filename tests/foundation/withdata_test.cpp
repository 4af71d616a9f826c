// Writing the files a database carries in WithData into a folder.
#include "dao/daoerror.h"
#include "dao/recordset.h"
#include "foundation/keyinfo.h"
#include "foundation/withdata.h"
#include "filesizelimit.h"
#include "tempfolder.h"
#include "testdb.h"
#include "ui/scripteddialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace qv;

namespace {

class WithDataTest : public ::testing::Test
{
protected:
    QString carrier(const QList<QVariantList> &rows)
    {
        return test::createDatabase(tmp.file("lib.KXCJ"), {"keyinfo", "withdata"}, {{"WithData", {"Name", "WithData"}, rows}});
    }

    int carried(const QString &db) { return OpenDB(db).openRecordset("SELECT * FROM WithData").recordCount(); }

    void SetUp() override { QDir().mkpath(tmp.file("out")); }

    QString out() const { return tmp.file("out/"); }

    // Files of the whole temporary folder tree except the carrier, relative names.
    QStringList filesOutsideTarget() const
    {
        QStringList found;
        QDir root(tmp.path());
        for (const QString &f : root.entryList(QDir::Files | QDir::Hidden))
            if (f != "lib.KXCJ")
                found << f;
        return found;
    }

    test::TempFolder tmp;
};

} // namespace

TEST_F(WithDataTest, shouldReplaceALongerFileWithExactlyTheStoredBytesWhenTheUserAgrees)
{
    // Given a longer file of the same name in the target folder
    tmp.write("out/a.KXJG", QByteArray(1000, 'o'));
    const QByteArray stored("new\0bytes", 9);
    const QString db = carrier({{"a.KXJG", stored}, {"b.KXJG", QByteArray("bee")}});
    ui::ScriptedDialogs dialogs;
    dialogs.answer(ui::Button::Yes);
    // When extracted asking before overwriting
    ExtractWithData(out(), db, false, false);
    // Then the question was asked once, as a Yes/No box defaulting to No
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("导入的文件[a.KXJG]已经存在，是否覆盖！"));
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("提示"));
    EXPECT_EQ(dialogs.shown()[0].buttons, ui::Buttons::YesNo);
    EXPECT_EQ(dialogs.shown()[0].defaultButton, ui::Button::No);
    EXPECT_EQ(dialogs.shown()[0].icon, ui::Icon::Exclamation);
    // And both files hold exactly the stored bytes; the rows stay without p_Delete
    EXPECT_EQ(tmp.read("out/a.KXJG"), stored);
    EXPECT_EQ(tmp.read("out/b.KXJG"), "bee");
    EXPECT_EQ(carried(db), 2);
    EXPECT_EQ(QDir(out()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST_F(WithDataTest, shouldKeepTheOldFileWhenTheUserDeclines)
{
    tmp.write("out/a.KXJG", "old");
    const QString db = carrier({{"a.KXJG", QByteArray("new")}});
    ui::ScriptedDialogs dialogs;
    dialogs.answer(ui::Button::No);
    ExtractWithData(out(), db, true, false);
    EXPECT_EQ(tmp.read("out/a.KXJG"), "old");
    // The rows are deleted all the same
    EXPECT_EQ(carried(db), 0);
}

TEST_F(WithDataTest, shouldOverwriteWithoutAskingAndDeleteTheRowsWhenTold)
{
    tmp.write("out/a.KXJG", "old content");
    const QString db = carrier({{"a.KXJG", QByteArray("A")}, {QStringLiteral("价格.KXJG"), QByteArray("B")}});
    ui::ScriptedDialogs dialogs;
    ExtractWithData(tmp.path() + "out", db, true, true);
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_EQ(tmp.read("out/a.KXJG"), "A");
    EXPECT_EQ(tmp.read(QStringLiteral("out/价格.KXJG")), "B");
    EXPECT_EQ(carried(db), 0);
}

TEST_F(WithDataTest, shouldWriteAndDeleteNothingForAnEmptyTable)
{
    const QString db = carrier({});
    ExtractWithData(out(), db, true, false);
    EXPECT_TRUE(QDir(out()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(carried(db), 0);
}

TEST_F(WithDataTest, shouldRefuseNamesThatLeaveTheFolderAndWriteNothingForThem)
{
    const QString absolute = tmp.file("abs.KXJG");
    const QString hostile[] = {"../escape.KXJG", "..", ".", "", "sub/x.KXJG", "..\\escape.KXJG", absolute,
                               "C:escape.KXJG"};
    for (const QString &name : hostile) {
        // Given a good row, then a row with a hostile name, then another good row
        QFile::remove(tmp.file("lib.KXCJ"));
        QDir(out()).removeRecursively();
        QDir().mkpath(tmp.file("out"));
        const QString db = carrier({{"good.KXJG", QByteArray("g")}, {name, QByteArray("evil")}, {"later.KXJG", QByteArray("l")}});
        // When extracted, Then the call fails naming the database and the row
        try {
            ExtractWithData(out(), db, true, true);
            ADD_FAILURE() << "accepted " << name.toStdString();
        } catch (const dao::DaoError &e) {
            EXPECT_EQ(e.fileName(), db) << name.toStdString();
            EXPECT_TRUE(e.message().contains("WithData row")) << e.what();
        }
        // And nothing was written outside the target folder, nor for the hostile row or after it,
        // and no row was deleted
        EXPECT_EQ(filesOutsideTarget(), QStringList()) << name.toStdString();
        EXPECT_EQ(QDir(out()).entryList(QDir::Files | QDir::Hidden), QStringList({"good.KXJG"})) << name.toStdString();
        EXPECT_FALSE(QFileInfo::exists(absolute));
        EXPECT_EQ(carried(db), 3);
    }
}

TEST_F(WithDataTest, shouldFailNamingTheFileForAMissingTableOrANullRow)
{
    const QString noTable = test::createDatabase(tmp.file("plain.KXCJ"), {"keyinfo"});
    EXPECT_THROW(ExtractWithData(out(), noTable, false, true), dao::DaoError);
    const QString db = carrier({{"a.KXJG", QVariant()}});
    try {
        ExtractWithData(out(), db, true, true);
        FAIL() << "a null WithData was accepted";
    } catch (const dao::DaoError &e) {
        EXPECT_EQ(e.fileName(), db);
    }
    EXPECT_FALSE(QFileInfo::exists(tmp.file("out/a.KXJG")));
    EXPECT_EQ(carried(db), 1);
}

TEST_F(WithDataTest, shouldLeaveTheOldFileWhenTheNewOneCannotBeWritten)
{
    // Given an old file and a new content larger than the process may write (a file-size limit
    // holds for root as well, unlike permissions)
    tmp.write("out/a.KXJG", "old a");
    const QString db = carrier({{"b.KXJG", QByteArray("new b")}, {"a.KXJG", QByteArray(256 * 1024, 'n')}});
    QString message;
    {
        const qv::test::FileSizeLimit limit(128 * 1024);
        ASSERT_TRUE(limit.active());
        try {
            ExtractWithData(out(), db, true, true);
        } catch (const dao::DaoError &e) {
            message = e.message();
        }
    }
    // Then the call fails naming the target, the old file is whole, no temporary file is left,
    // the earlier row's file was written and no row was deleted
    EXPECT_TRUE(message.contains(out() + "a.KXJG")) << message.toStdString();
    EXPECT_EQ(tmp.read("out/a.KXJG"), "old a");
    EXPECT_EQ(tmp.read("out/b.KXJG"), "new b");
    EXPECT_EQ(QDir(out()).entryList(QDir::Files | QDir::Hidden), QStringList({"a.KXJG", "b.KXJG"}));
    EXPECT_EQ(carried(db), 2);
}

TEST_F(WithDataTest, shouldFailNamingTheTargetWhenAFolderStandsInItsPlace)
{
    // Given a folder with the row's name in the target folder
    QDir().mkpath(tmp.file("out/a.KXJG"));
    tmp.write("out/b.KXJG", "old b");
    const QString db = carrier({{"b.KXJG", QByteArray("new b")}, {"a.KXJG", QByteArray("new a")}});
    EXPECT_THROW(ExtractWithData(out(), db, true, true), dao::DaoError);
    // Then the earlier file was written, the failing one left as it was and the rows kept
    EXPECT_EQ(tmp.read("out/b.KXJG"), "new b");
    EXPECT_TRUE(QFileInfo(tmp.file("out/a.KXJG")).isDir());
    EXPECT_EQ(carried(db), 2);
}

TEST_F(WithDataTest, shouldRefuseToWriteThroughALinkInTheTargetFolder)
{
    // Given a link in the target folder, with a row's name, to a file outside it
    tmp.write("elsewhere.txt", "outside");
    ASSERT_TRUE(QFile::link(tmp.file("elsewhere.txt"), tmp.file("out/a.KXJG")));
    const QString db = carrier({{"a.KXJG", QByteArray("carried")}});
    // When the files are extracted without asking
    try {
        ExtractWithData(out(), db, true, true);
        FAIL() << "wrote through the link";
    } catch (const dao::DaoError &e) {
        // Then the error names the target, the file outside is untouched and the row kept
        EXPECT_TRUE(e.message().contains(tmp.file("out/a.KXJG"))) << e.what();
    }
    EXPECT_EQ(tmp.read("elsewhere.txt"), "outside");
    EXPECT_TRUE(QFileInfo(tmp.file("out/a.KXJG")).isSymLink());
    EXPECT_EQ(carried(db), 1);
}
