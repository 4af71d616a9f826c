// The price-data update against a local update server: the whole update, failing files, unsafe
// archives and names, cancelling, the replace question, files in use and the index merge.
#include "updatefixture.h"

#include "filesizelimit.h"

#include "dao/daoerror.h"
#include "dao/database.h"
#include "dao/engine.h"
#include "dao/recordset.h"
#include "dao/text.h"
#include "dao/transaction.h"
#include "foundation/frmpub_download.h"
#include "foundation/priceupdate.h"
#include "testdb.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>
#include <sqlite3.h>

using namespace qv;
using namespace qv::test;
using qv::ui::Button;

namespace {

const QString A = QStringLiteral("a.KXJG");
const QString B = QStringLiteral("b.KXJG");
const QString Mine = QStringLiteral("我的.KXJG");

class PriceUpdateTest : public UpdateFixture
{
protected:
    PriceUpdateTest()
    {
        // The user's folder: an old a.KXJG from an earlier update and a file of their own import.
        writeIndex(localIndex, {{1, 0, QStringLiteral("旧价格"), A, QStringLiteral("2024-01-01"), QStringLiteral("2024-01-01")},
                                {2, 0, QStringLiteral("我的价格"), Mine, {}, {}}});
        tmp.write(QStringLiteral("data/材料价格文件/K/") + A, "old a");
        tmp.write(QStringLiteral("data/材料价格文件/K/") + Mine, "mine");
        // The server: a group holding a newer a.KXJG and a new b.KXJG.
        serve(QStringLiteral("MatePriceIndex.rar"),
              makeZip({{"MatePriceIndex.mdb",
                        indexBytes({{1, 0, QStringLiteral("2024年"), {}, {}, {}},
                                    {2, 1, QStringLiteral("新价格"), A, QStringLiteral("2024-01-01"), QStringLiteral("2024-06-01")},
                                    {3, 1, QStringLiteral("乙价格"), B, QStringLiteral("2024-06-01"), QStringLiteral("2024-06-01")}})}}));
        serve(QStringLiteral("a.rar"), makeZip({{"a.KXJG", priceFileBytes("new a")}}));
        serve(QStringLiteral("b.rar"), makeZip({{"b.KXJG", priceFileBytes("new b")}}));
    }

    QByteArray priceFile(const QString &name) const { return priceMark(priceFolder + name); }
    QString staging() const { return PriceStagingFolder(app); }

    // The index download, both files ticked, their two downloads, and the final message.
    void answerUpdateOfBoth()
    {
        answerDownload();
        answerList({A, B});
        answerDownload();
        answerDownload();
        dialogs.answer(Button::Ok);
    }
};

TEST_F(PriceUpdateTest, shouldInstallBothFilesAndTakeOnlyTheirRowsIntoTheLocalIndex)
{
    // Given the server lists two files, both downloadable
    answerUpdateOfBoth();

    // When the user ticks both and starts the update
    UpdatePriceFiles(kKey, app, data);

    // Then both files are installed, the index has their server rows and keeps the user's own file
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("完成[ 2 ]个价格文件的更新")});
    EXPECT_EQ(priceFile(A), "new a");
    EXPECT_EQ(priceFile(B), "new b");
    EXPECT_EQ(localListing(), (QStringList{QStringLiteral("2024年/"), A, B, Mine}));
    EXPECT_EQ(localModifyDate(A), QStringLiteral("2024-06-01"));
    // and nothing is left in the staging folder but its empty unpack folder
    EXPECT_EQ(QDir(staging()).entryList(QDir::Files), QStringList{});
    EXPECT_EQ(QDir(staging() + kKey).entryList(QDir::Files), QStringList{});
}

TEST_F(PriceUpdateTest, shouldKeepListingEveryFileWhenOneDownloadFails)
{
    // Given b.rar is missing on the server
    serve(QStringLiteral("b.rar"), HttpResponse::notFound());
    answerUpdateOfBoth();

    // When both are ticked
    UpdatePriceFiles(kKey, app, data);

    // Then only a.KXJG counts; the local index still lists it and the user's file, and b is not
    // listed as if it had been installed
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("完成[ 1 ]个价格文件的更新")});
    EXPECT_EQ(priceFile(A), "new a");
    EXPECT_FALSE(QFileInfo::exists(priceFolder + B));
    EXPECT_EQ(localListing(), (QStringList{A, Mine}));
    EXPECT_EQ(localModifyDate(A), QStringLiteral("2024-06-01"));
}

TEST_F(PriceUpdateTest, shouldLeaveLocalIndexWhenEveryDownloadFails)
{
    // Given both archives fail: one missing, one cut off mid-body
    serve(QStringLiteral("a.rar"), HttpResponse::notFound());
    const QByteArray archive = makeZip({{"b.KXJG", noise(50000)}});
    HttpResponse cut = HttpResponse::ok(archive);
    cut.closeAfter = archive.size() / 2;
    serve(QStringLiteral("b.rar"), cut);
    answerUpdateOfBoth();
    const QByteArray indexBefore = tmp.read(QStringLiteral("data/材料价格文件/K/MatePriceIndex.mdb"));

    UpdatePriceFiles(kKey, app, data);

    // Then nothing is installed and the local index is byte for byte what it was
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("完成[ 0 ]个价格文件的更新")});
    EXPECT_EQ(priceFile(A), "old a");
    EXPECT_EQ(tmp.read(QStringLiteral("data/材料价格文件/K/MatePriceIndex.mdb")), indexBefore);
}

TEST_F(PriceUpdateTest, shouldShowCountZeroAndKeepIndexWhenListIsCancelled)
{
    answerDownload();
    cancelList();
    dialogs.answer(Button::Ok);
    const QByteArray indexBefore = tmp.read(QStringLiteral("data/材料价格文件/K/MatePriceIndex.mdb"));

    UpdatePriceFiles(kKey, app, data);

    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("完成[ 0 ]个价格文件的更新")});
    EXPECT_EQ(tmp.read(QStringLiteral("data/材料价格文件/K/MatePriceIndex.mdb")), indexBefore);
    EXPECT_FALSE(QFileInfo::exists(staging() + QStringLiteral("K/MatePriceIndex.mdb")));
}

TEST_F(PriceUpdateTest, shouldEndSilentlyKeepingArchiveWhenItHoldsNoIndex)
{
    serve(QStringLiteral("MatePriceIndex.rar"), makeZip({{"other.mdb", "x"}}));
    answerDownload();

    UpdatePriceFiles(kKey, app, data);

    EXPECT_EQ(dialogs.messages(), QStringList{});
    EXPECT_TRUE(QFileInfo::exists(staging() + QStringLiteral("MatePriceIndex.rar")));
}

TEST_F(PriceUpdateTest, shouldFailNamingTheIndexAndChangeNothingWhenServerIndexIsDamaged)
{
    // Given an index archive whose database is damaged
    serve(QStringLiteral("MatePriceIndex.rar"), makeZip({{"MatePriceIndex.mdb", "SQLite format 3 but no more"}}));
    answerDownload();
    const QByteArray indexBefore = tmp.read(QStringLiteral("data/材料价格文件/K/MatePriceIndex.mdb"));

    // When the update runs, it fails naming the unpacked index, before any list or message
    try {
        UpdatePriceFiles(kKey, app, data);
        ADD_FAILURE() << "a damaged index was listed";
    } catch (const dao::DaoError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("MatePriceIndex.mdb"))) << e.what();
    }
    EXPECT_EQ(dialogs.messages(), QStringList{});
    EXPECT_EQ(tmp.read(QStringLiteral("data/材料价格文件/K/MatePriceIndex.mdb")), indexBefore);
    EXPECT_FALSE(QFileInfo::exists(staging() + QStringLiteral("K/MatePriceIndex.mdb")));
}

TEST_F(PriceUpdateTest, shouldEndSilentlyWhenIndexDownloadFails)
{
    serve(QStringLiteral("MatePriceIndex.rar"), HttpResponse::ok({}));
    answerDownload();

    UpdatePriceFiles(kKey, app, data);

    EXPECT_EQ(dialogs.messages(), QStringList{});
    EXPECT_EQ(dialogs.pending(), 0);
}

TEST_F(PriceUpdateTest, shouldFetchArchiveNamedBeforeFirstDotAndInstallUnderFullName)
{
    serve(QStringLiteral("c.rar"), makeZip({{"c.d.KXJG", priceFileBytes("c d")}}));
    answerDownload();

    EXPECT_TRUE(DownloadPriceFile(kKey, app, data, QStringLiteral("c.d.KXJG")));

    EXPECT_EQ(priceFile(QStringLiteral("c.d.KXJG")), "c d");
    EXPECT_TRUE(server.requestTargets().constLast().endsWith(QStringLiteral("/K/c.rar")));
}

TEST_F(PriceUpdateTest, shouldRefuseZipSlipArchiveWritingNothingOutside)
{
    // Given a.rar also carries an entry that climbs out of the unpack folder
    serve(QStringLiteral("a.rar"), makeZip({{"a.KXJG", priceFileBytes("new a")}, {"../../../../evil.KXJG", "evil"}}));
    answerDownload();
    QDir().mkpath(staging() + kKey);
    const QStringList before = everything();

    // When it is fetched
    const bool installed = DownloadPriceFile(kKey, app, data, A);

    // Then the archive is refused whole: nothing installed, nothing new anywhere
    EXPECT_FALSE(installed);
    EXPECT_EQ(priceFile(A), "old a");
    EXPECT_EQ(everything(), before);
    EXPECT_FALSE(QFileInfo::exists(tmp.path() + QStringLiteral("evil.KXJG")));
}

TEST_F(PriceUpdateTest, shouldRefuseBeforeAnyRequestNamesOfAnotherFolderOrOfNoPriceFile)
{
    // Given names that name another folder, also spelt percent-encoded, and names of no price
    // file: the index itself (whose archive would be the index archive) and other kinds
    for (const QString &name :
         {QStringLiteral("../a.KXJG"), QStringLiteral("..\\..\\a.KXJG"), QStringLiteral("/tmp/a.KXJG"),
          QStringLiteral("sub/a.KXJG"), QStringLiteral("C:a.KXJG"), QStringLiteral("..%2fpct.KXJG"),
          QStringLiteral("%2e%2e%5ca.KXJG"), QStringLiteral("MatePriceIndex.mdb"), QStringLiteral("matepriceindex.KXJG"),
          QStringLiteral("a.exe"), QStringLiteral("a.mdb"), QStringLiteral("a.KXJG.exe")}) {
        const QStringList before = everything();
        EXPECT_FALSE(DownloadPriceFile(kKey, app, data, name)) << name.toStdString();
        EXPECT_EQ(everything(), before) << name.toStdString();
    }
    // and no request went to the server for any of them
    EXPECT_EQ(server.requestTargets(), QStringList{});
}

TEST_F(PriceUpdateTest, shouldNeverFetchOrInstallTheIndexAsIfItWereAPriceFile)
{
    // Given a server index that lists its own name as a price file beside a.KXJG
    serve(QStringLiteral("MatePriceIndex.rar"),
          makeZip({{"MatePriceIndex.mdb",
                    indexBytes({{1, 0, QStringLiteral("2024年"), {}, {}, {}},
                                {2, 1, QStringLiteral("目录"), QStringLiteral("MatePriceIndex.mdb"), QStringLiteral("2024-01-01"),
                                 QStringLiteral("2024-06-01")},
                                {3, 1, QStringLiteral("新价格"), A, QStringLiteral("2024-01-01"), QStringLiteral("2024-06-01")}})}}));
    answerDownload();
    answerList({QStringLiteral("MatePriceIndex.mdb"), A});
    answerDownload();
    dialogs.answer(Button::Ok);

    // When the user ticks both and starts the update
    UpdatePriceFiles(kKey, app, data);

    // Then only a.KXJG is fetched and installed, the index archive is asked for once, and the
    // local index keeps the user's own file
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("完成[ 1 ]个价格文件的更新")});
    EXPECT_EQ(server.requestTargets().filter(QStringLiteral("MatePriceIndex.rar")).size(), 1);
    EXPECT_EQ(priceFile(A), "new a");
    EXPECT_TRUE(localListing().contains(Mine));
}

TEST_F(PriceUpdateTest, shouldFetchAFileListedTwiceOnceAndCountItOnce)
{
    // Given a server index that lists a.KXJG in two groups, once in other letter case
    serve(QStringLiteral("MatePriceIndex.rar"),
          makeZip({{"MatePriceIndex.mdb",
                    indexBytes({{1, 0, QStringLiteral("甲"), {}, {}, {}},
                                {2, 1, QStringLiteral("新价格"), A, QStringLiteral("2024-01-01"), QStringLiteral("2024-06-01")},
                                {3, 0, QStringLiteral("乙"), {}, {}, {}},
                                {4, 3, QStringLiteral("新价格"), QStringLiteral("A.kxjg"), {}, {}}})}}));
    answerDownload();
    answerList({A, QStringLiteral("A.kxjg")});
    answerDownload();
    dialogs.answer(Button::Ok);

    // When both rows are ticked
    UpdatePriceFiles(kKey, app, data);

    // Then the file is fetched and counted once
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("完成[ 1 ]个价格文件的更新")});
    EXPECT_EQ(server.requestTargets().filter(QStringLiteral("/a.rar"), Qt::CaseInsensitive).size(), 1);
    EXPECT_EQ(priceFile(A), "new a");
}

TEST_F(PriceUpdateTest, shouldKeepOldFileWhenDownloadIsCancelledMidway)
{
    // Given a slowly served archive
    HttpResponse slow = HttpResponse::ok(makeZip({{"a.KXJG", noise(200000)}}));
    slow.pieceBytes = 2000;
    slow.intervalMs = 20;
    serve(QStringLiteral("a.rar"), slow);
    // When the user cancels once progress shows
    dialogs.answerForm([](QDialog &form) {
        auto &dialog = static_cast<frmPub_DownLoad &>(form);
        const QDeadlineTimer deadline(20000);
        while (!dialog.statusText().contains(QLatin1Char('%')) && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        EXPECT_TRUE(dialog.statusText().contains(QStringLiteral(" of ")));
        dialog.cancelDownLoad();
    });

    // Then nothing is installed and no partial file is left in the staging folder
    EXPECT_FALSE(DownloadPriceFile(kKey, app, data, A));
    EXPECT_EQ(priceFile(A), "old a");
    EXPECT_EQ(QDir(staging()).entryList(QDir::Files | QDir::Hidden), QStringList{});
}

TEST_F(PriceUpdateTest, shouldInstallAStaleUnpackedFileNeverAndAFreshOneOnlyWhenReplaceIsAnswered)
{
    // Given an unpacked a.KXJG left from a run whose copy failed
    const struct
    {
        Button answer;
        bool installed;
        const char *afterwards;
    } cases[] = {{Button::Yes, true, "new a"}, {Button::No, false, "old a"}, {Button::Cancel, false, "old a"}};
    for (const auto &c : cases) {
        tmp.write(QStringLiteral("app/Temp/升级/材料价格/K/") + A, "stale a");
        tmp.write(QStringLiteral("data/材料价格文件/K/") + A, "old a");
        answerDownload();
        dialogs.answer(c.answer);

        // When the file is fetched again and the replace question answered
        const bool installed = DownloadPriceFile(kKey, app, data, A);

        // Then only the file from this archive is ever installed
        EXPECT_EQ(installed, c.installed) << int(c.answer);
        EXPECT_EQ(priceFile(A), c.afterwards) << int(c.answer);
        const ui::ShownDialog &question = dialogs.shown().constLast();
        EXPECT_EQ(question.title, QStringLiteral("VBUnzip - File already exists"));
        EXPECT_EQ(question.buttons, ui::Buttons::YesNoCancel);
        EXPECT_TRUE(question.text.startsWith(QStringLiteral("Overwrite "))) << question.text.toStdString();
    }
}

TEST_F(PriceUpdateTest, shouldKeepOldFileAndSayInUseWhenAnotherHandleHoldsIt)
{
    // Given the installed price file is held by another program: one writing in it, and one that
    // keeps it open, idle, in write-ahead-log mode (as the command-line shell does)
    const auto rawHandle = [](const QString &path, const char *sql) {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        return std::unique_ptr<sqlite3, int (*)(sqlite3 *)>(db, sqlite3_close);
    };
    for (const char *holding : {"BEGIN IMMEDIATE; UPDATE KeyInfo SET WithCode=WithCode;",
                                "PRAGMA journal_mode=WAL; SELECT count(*) FROM KeyInfo;"}) {
        QFile::remove(priceFolder + A);
        createDatabase(priceFolder + A, {QStringLiteral("keyinfo")},
                       {{QStringLiteral("KeyInfo"), {QStringLiteral("Code"), QStringLiteral("WithCode")}, {{QStringLiteral("Name"), QStringLiteral("old a")}}}});
        {
            const auto holder = rawHandle(priceFolder + A, holding);
            answerDownload();
            dialogs.answer(Button::Ok);

            // When the update installs it
            EXPECT_FALSE(DownloadPriceFile(kKey, app, data, A)) << holding;

            // Then the user is told, the old file stays with its own log, and the unpacked one
            // waits in the unpack folder
            EXPECT_EQ(dialogs.messages().constLast(), A + QStringLiteral("正在使用中，无法更新！")) << holding;
            EXPECT_EQ(priceFile(A), "old a") << holding;
            EXPECT_TRUE(QFileInfo::exists(staging() + QStringLiteral("K/") + A));
        }
        // and once the other handle is done the file is installed
        answerDownload();
        dialogs.answer(Button::Yes); // the unpacked copy left behind is replaced by the new one
        EXPECT_TRUE(DownloadPriceFile(kKey, app, data, A));
        EXPECT_EQ(priceFile(A), "new a");
        EXPECT_EQ(QDir(priceFolder).entryList({A + QStringLiteral("-*")}, QDir::Files | QDir::Hidden), QStringList{});
    }
}

TEST_F(PriceUpdateTest, shouldInstallOnlyAPriceDatabaseAndSayWhyWhenTheFileIsNone)
{
    // Given server files named a.KXJG that are text, a run of zeros packed small, or a database
    // without the price table
    QTemporaryDir dir;
    const QString keyInfoOnly = createDatabase(dir.filePath(QStringLiteral("k.mdb")), {QStringLiteral("keyinfo")});
    QFile keyInfoFile(keyInfoOnly);
    ASSERT_TRUE(keyInfoFile.open(QIODevice::ReadOnly));
    const QByteArray served[] = {QByteArray("price list as text\n").repeated(200), QByteArray(20 << 20, '\0'),
                                 keyInfoFile.readAll()};
    for (const QByteArray &bytes : served) {
        serve(QStringLiteral("a.rar"), makeZip({{"a.KXJG", bytes}}));
        answerDownload();
        dialogs.answer(Button::Ok);

        // When it is fetched
        const bool installed = DownloadPriceFile(kKey, app, data, A);

        // Then it does not count, the good file stays, and the user is told what was wrong
        EXPECT_FALSE(installed);
        EXPECT_EQ(priceFile(A), "old a");
        EXPECT_TRUE(dialogs.messages().constLast().startsWith(A + QStringLiteral("不是有效的价格文件")))
            << dialogs.messages().constLast().toStdString();
        QFile::remove(staging() + QStringLiteral("K/") + A);
    }
}

TEST_F(PriceUpdateTest, shouldInstallAServerFileOfTheWriteAheadLogInRollbackMode)
{
    // Given the server's a.KXJG is a database left in write-ahead-log mode
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.KXJG"));
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(priceFileBytes(QStringLiteral("wal a")));
    }
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; UPDATE KeyInfo SET WithCode=WithCode;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_EQ(bytes.at(18), 2);
    serve(QStringLiteral("a.rar"), makeZip({{"a.KXJG", bytes}}));
    answerDownload();

    // When it is installed
    ASSERT_TRUE(DownloadPriceFile(kKey, app, data, A));

    // Then it stands in the price folder in rollback-journal mode, alone
    EXPECT_EQ(priceFile(A), "wal a");
    EXPECT_EQ(tmp.read(QStringLiteral("data/材料价格文件/K/") + A).at(18), 1);
    EXPECT_EQ(QDir(priceFolder).entryList({A + QStringLiteral("*")}, QDir::Files | QDir::Hidden), QStringList{A});
}

TEST_F(PriceUpdateTest, shouldSayWhenTheDiskIsFullAndRemoveWhatAKilledRunLeft)
{
    // Given temporaries a killed run left in the price and staging folders, and a.KXJG whose
    // unpacked size is beyond what may be written (a file-size limit stands in for a full disk)
    tmp.write(QStringLiteral("data/材料价格文件/K/.a.KXJG.qv-0123456789ab.tmp"), "half a copy");
    tmp.write(QStringLiteral("app/Temp/升级/材料价格/.a.rar.qv-ba9876543210.tmp"), "half an archive");
    QTemporaryDir dir;
    const QString big = createDatabase(dir.filePath(QStringLiteral("a.KXJG")), {QStringLiteral("keyinfo"), QStringLiteral("pricefile")},
                                       {{QStringLiteral("KeyInfo"), {QStringLiteral("Code"), QStringLiteral("WithCode")},
                                         {{QStringLiteral("Name"), QString(100000, QLatin1Char(' '))}}}});
    QFile file(big);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    serve(QStringLiteral("a.rar"), makeZip({{"a.KXJG", file.readAll()}}));
    answerDownload();
    dialogs.answer(Button::Ok);

    // When the file is fetched
    bool installed = true;
    {
        const FileSizeLimit limit(64 * 1024);
        ASSERT_TRUE(limit.active());
        installed = DownloadPriceFile(kKey, app, data, A);
    }

    // Then the user is told that the disk is full, the old file stays, and the leftovers are gone
    EXPECT_FALSE(installed);
    EXPECT_TRUE(dialogs.messages().constLast().startsWith(A + QStringLiteral("无法解压：磁盘空间不足"))) << dialogs.messages().constLast().toStdString();
    EXPECT_EQ(priceFile(A), "old a");
    EXPECT_EQ(QDir(priceFolder).entryList(QDir::Files | QDir::Hidden), QStringList({A, QStringLiteral("MatePriceIndex.mdb"), Mine}));
    EXPECT_EQ(QDir(staging()).entryList(QDir::Files | QDir::Hidden), QStringList{});
}

TEST_F(PriceUpdateTest, shouldSayWhyTheLocalIndexCouldNotTakeTheRowsAndStillCountTheFiles)
{
    // Given a local index whose table lies beyond what may be written (a file-size limit stands
    // in for a full disk): a large table of its own comes first in the file
    QFile::remove(localIndex);
    QString ddl = QStringLiteral("CREATE TABLE Filler (Bytes BLOB); INSERT INTO Filler VALUES (zeroblob(300000));");
    for (const char *schema : {"keyinfo", "index"}) {
        QFile sql(schemaFile(QString::fromLatin1(schema)));
        ASSERT_TRUE(sql.open(QIODevice::ReadOnly));
        ddl += QString::fromUtf8(sql.readAll());
    }
    {
        const dao::Database index = dao::Engine().createDatabase(localIndex, ddl);
        index.execute(QStringLiteral("INSERT INTO \"Index\" (ID, ParentID, OCode, Name, WithFileName) VALUES (1, 0, 1, ?, ?), (2, 0, 2, ?, ?)"),
                      {QStringLiteral("旧价格"), A, QStringLiteral("我的价格"), Mine});
    }
    answerDownload();
    answerList({A});
    answerDownload();
    dialogs.answer(Button::Ok).answer(Button::Ok);

    // When the update installs a.KXJG and takes its row into the local index
    {
        const FileSizeLimit limit(150 * 1024);
        ASSERT_TRUE(limit.active());
        UpdatePriceFiles(kKey, app, data);
    }

    // Then the file counts, and the user is told that the index could not take its row, and why
    ASSERT_EQ(dialogs.messages().size(), 2);
    EXPECT_TRUE(dialogs.messages().at(0).startsWith(QStringLiteral("价格目录未能更新"))) << dialogs.messages().at(0).toStdString();
    EXPECT_EQ(dialogs.messages().at(1), QStringLiteral("完成[ 1 ]个价格文件的更新"));
    EXPECT_EQ(priceFile(A), "new a");
}

TEST_F(PriceUpdateTest, shouldMergeServerRowsAsBoundValuesKeepingLocalPlaces)
{
    // Given a server index whose names and texts carry SQL
    const QString quoted = QStringLiteral("o'; DROP TABLE \"Index\"; --.KXJG");
    const QString server = writeIndex(tmp.file(QStringLiteral("server.mdb")),
                                      {{1, 0, QStringLiteral("g'1"), {}, {}, {}},
                                       {2, 1, QStringLiteral("g'2"), {}, {}, {}},
                                       {3, 2, QStringLiteral("n'"), quoted, QStringLiteral("1"), QStringLiteral("2")},
                                       {4, 0, QStringLiteral("新名"), A, QStringLiteral("1"), QStringLiteral("3")},
                                       {5, 0, QStringLiteral("未装"), B, {}, {}}});
    dao::Engine engine;

    // When two of its files are merged, twice
    for (int round = 0; round < 2; ++round)
        MergeUpdatedIndex(engine.openDatabase(server), engine.openDatabase(localIndex), {quoted, A});

    // Then the local row of a.KXJG is updated in place, the new file stands under its groups,
    // b.KXJG (not installed) is not listed, and a second merge adds nothing
    EXPECT_EQ(localListing(), (QStringList{A, QStringLiteral("g'1/"), QStringLiteral("g'2/"), quoted, Mine}));
    const dao::Database local = engine.openDatabase(localIndex);
    const dao::Recordset a = local.openRecordset(QStringLiteral("SELECT * FROM \"Index\" WHERE WithFileName=?"), {A});
    EXPECT_EQ(a.value(QStringLiteral("ID")).toInt(), 1);
    EXPECT_EQ(dao::text(a.value(QStringLiteral("Name"))), QStringLiteral("新名"));
    const dao::Recordset n = local.openRecordset(
        QStringLiteral("SELECT p.Name FROM \"Index\" f JOIN \"Index\" p ON p.ID=f.ParentID WHERE f.WithFileName=?"), {quoted});
    EXPECT_EQ(dao::text(n.value(0)), QStringLiteral("g'2"));
}

TEST_F(PriceUpdateTest, shouldEndMergeOfACyclicServerIndex)
{
    // Given a file whose groups form a cycle
    const QString server = writeIndex(tmp.file(QStringLiteral("server.mdb")),
                                      {{1, 2, QStringLiteral("x"), {}, {}, {}},
                                       {2, 1, QStringLiteral("y"), {}, {}, {}},
                                       {3, 1, QStringLiteral("n"), B, {}, {}}});
    dao::Engine engine;
    MergeUpdatedIndex(engine.openDatabase(server), engine.openDatabase(localIndex), {B});
    EXPECT_EQ(localListing(), (QStringList{A, B, QStringLiteral("x/"), QStringLiteral("y/"), Mine}));
}

} // namespace
