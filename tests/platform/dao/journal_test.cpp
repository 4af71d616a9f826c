// The journal rule of copies, installations and replacements: what a write-ahead log holds is
// copied, a file kept in write-ahead-log mode elsewhere is never replaced, stale side files never
// reach a new file, what is put in place is in rollback-journal mode and checked first.
#include "dao/daoerror.h"
#include "dao/database.h"
#include "dao/engine.h"
#include "dao/recordset.h"
#include "dao/text.h"
#include "dao/transaction.h"
#include "qtprinters.h"
#include "tempfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>

using namespace qv;
using dao::DaoError;

namespace {

using Raw = std::unique_ptr<sqlite3, int (*)(sqlite3 *)>;

class JournalTest : public ::testing::Test
{
protected:
    // A price table with one row per name.
    QString priceDb(const QString &name, const QStringList &rows)
    {
        const QString path = tmp.file(name);
        const dao::Database db = engine.createDatabase(path, "CREATE TABLE Price (Name TEXT(20));");
        for (const QString &row : rows)
            db.execute("INSERT INTO Price (Name) VALUES (?)", {row});
        return path;
    }

    // A handle of another program, as the command-line shell opens one.
    static Raw raw(const QString &path, const char *sql = nullptr)
    {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        if (sql)
            sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        return Raw(db, sqlite3_close);
    }

    QStringList names(const QString &path)
    {
        QStringList out;
        for (dao::Recordset rs = engine.openDatabase(path).openRecordset("SELECT Name FROM Price ORDER BY Name"); !rs.eof();
             rs.moveNext())
            out << dao::text(rs.value(0));
        return out;
    }

    // The file's journal as its header states it: 1 rollback, 2 write-ahead log.
    int headerJournal(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray header = file.read(20);
        return header.size() == 20 && header.at(18) == header.at(19) ? header.at(18) : -1;
    }

    QStringList entries() const
    {
        QStringList found = QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden);
        found.sort();
        return found;
    }

    test::TempFolder tmp;
    dao::Engine engine;
};

} // namespace

TEST_F(JournalTest, shouldCopyWhatAWriteAheadLogHoldsIntoAFileOfTheRollbackJournal)
{
    // Given a source another program keeps in write-ahead-log mode, its last rows only in the log
    const QString source = priceDb("source.KXJG", {"a"});
    const Raw writer = raw(source, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                                   "INSERT INTO Price VALUES ('b'); INSERT INTO Price VALUES ('c');");
    ASSERT_TRUE(QFileInfo(source + "-wal").size() > 0);

    // When it is copied
    engine.copyDatabase(source, tmp.file("copy.KXJG"));

    // Then the copy holds every row, is in rollback-journal mode and has no side file
    EXPECT_EQ(headerJournal(tmp.file("copy.KXJG")), 1);
    EXPECT_FALSE(QFileInfo::exists(tmp.file("copy.KXJG-wal")));
    EXPECT_FALSE(QFileInfo::exists(tmp.file("copy.KXJG-shm")));
    EXPECT_EQ(names(tmp.file("copy.KXJG")), QStringList({"a", "b", "c"}));
}

TEST_F(JournalTest, shouldNeverReplaceAFileAnotherHandleKeepsInWriteAheadLogMode)
{
    // Given an installed file that another program keeps open, idle, in write-ahead-log mode
    const QString target = priceDb("a.KXJG", {"old"});
    const QString fresh = priceDb("fresh.mdb", {"new"});
    const Raw reader = raw(target, "PRAGMA journal_mode=WAL; SELECT count(*) FROM Price;");
    const QByteArray before = tmp.read("a.KXJG");

    // When a new copy is installed over it
    try {
        engine.copyDatabase(fresh, target);
        ADD_FAILURE() << "replaced a file in use";
    } catch (const DaoError &e) {
        // Then it is refused as in use, naming the file, and the old file and its log stay
        EXPECT_EQ(e.reason(), DaoError::Reason::Busy) << e.what();
        EXPECT_TRUE(e.inUse());
        EXPECT_EQ(e.fileName(), target);
    }
    EXPECT_EQ(tmp.read("a.KXJG"), before);
    EXPECT_TRUE(QFileInfo::exists(target + "-wal"));
    EXPECT_EQ(entries(), QStringList({"a.KXJG", "a.KXJG-shm", "a.KXJG-wal", "fresh.mdb"}));
}

TEST_F(JournalTest, shouldNotLetTheSideFilesOfTheOldFileReachTheNewOne)
{
    // Given an old file beside which a write-ahead log and a rollback journal of it were left
    // behind (the program that kept them was killed)
    const QString target = priceDb("a.KXJG", {"old"});
    QByteArray log;
    {
        const Raw killed = raw(target, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                                       "INSERT INTO Price VALUES ('old too');");
        QFile wal(target + "-wal");
        ASSERT_TRUE(wal.open(QIODevice::ReadOnly));
        log = wal.readAll();
    }
    tmp.write("a.KXJG-wal", log);
    tmp.write("a.KXJG-journal", QByteArray(512, '\x01'));
    const QString fresh = priceDb("fresh.mdb", {"new"});

    // When the new file is installed over it
    engine.copyDatabase(fresh, target);

    // Then whoever opens it reads the new rows alone
    EXPECT_EQ(names(target), QStringList({"new"}));
    EXPECT_FALSE(QFileInfo::exists(target + "-journal"));
}

TEST_F(JournalTest, shouldPutAWriteAheadLogFileInRollbackModeOnOpenUnlessAskedToKeepIt)
{
    // Given a file left in write-ahead-log mode
    const QString path = priceDb("work.mdb", {"a"});
    raw(path, "PRAGMA journal_mode=WAL; INSERT INTO Price VALUES ('b');");
    ASSERT_EQ(headerJournal(path), 2);

    // When it is opened as by default, Then it is in rollback-journal mode with every row
    engine.openDatabase(path).close();
    EXPECT_EQ(headerJournal(path), 1);
    EXPECT_EQ(names(path), QStringList({"a", "b"}));

    // When a handle asks for the write-ahead log, Then the file keeps it while that handle has it,
    // and another handle of the default leaves it so
    dao::Database fast = engine.openDatabase(path, {dao::Journal::WriteAheadLog});
    fast.execute("INSERT INTO Price VALUES ('c')");
    EXPECT_EQ(headerJournal(path), 2);
    dao::Database plain = engine.openDatabase(path);
    EXPECT_EQ(plain.openRecordset("SELECT count(*) FROM Price").value(0).toInt(), 3);
    EXPECT_EQ(headerJournal(path), 2);
    fast.close();
    plain.close();
    engine.openDatabase(path).close();
    EXPECT_EQ(headerJournal(path), 1);
}

TEST_F(JournalTest, shouldCheckACopyWholeBeforeItReplacesAnything)
{
    // Given a good target and sources that are text, lack a table, or are damaged
    const QString target = priceDb("a.KXJG", {"old"});
    const QByteArray before = tmp.read("a.KXJG");
    const QString text = tmp.write("text.KXJG", QByteArray("a text file, no database\n").repeated(100));
    const QString other = tmp.file("other.KXJG");
    engine.createDatabase(other, "CREATE TABLE KeyInfo (Code TEXT(20));").close();
    const QString damaged = priceDb("damaged.KXJG", {"x"});
    {
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        bytes.replace(4096, 12, QByteArray(12, '\x33')); // the header of the table's page
        file.seek(0);
        file.write(bytes);
    }
    const struct
    {
        QString source;
        DaoError::Reason reason;
    } cases[] = {{text, DaoError::Reason::NotADatabase},
                 {other, DaoError::Reason::NotADatabase},
                 {damaged, DaoError::Reason::Damaged}};
    for (const auto &c : cases) {
        // When each is copied over the target with the table it must have
        try {
            engine.copyDatabase(c.source, target, {QString(), {QStringLiteral("Price")}, true});
            ADD_FAILURE() << c.source.toStdString();
        } catch (const DaoError &e) {
            // Then it is refused naming the source, and the target is as it was
            EXPECT_EQ(int(e.reason()), int(c.reason)) << e.what();
            EXPECT_EQ(e.fileName(), c.source);
        }
        EXPECT_EQ(tmp.read("a.KXJG"), before);
    }
    EXPECT_EQ(entries(), QStringList({"a.KXJG", "damaged.KXJG", "other.KXJG", "text.KXJG"}));
}

TEST_F(JournalTest, shouldBuildAReplacementInPlaceOnlyWhenNoOtherHandleHoldsTheOldFile)
{
    // Given a file that another handle reads
    const QString target = priceDb("JG.mdb", {"old"});
    {
        const Raw reader = raw(target, "BEGIN; SELECT count(*) FROM Price;");
        // When it is rebuilt from DDL, Then that is refused and the old file stays
        try {
            engine.createDatabase(target, "CREATE TABLE Price (Name TEXT(20), Price DOUBLE);", dao::Engine::Existing::Replace);
            ADD_FAILURE() << "replaced a file in use";
        } catch (const DaoError &e) {
            EXPECT_TRUE(e.inUse()) << e.what();
        }
        EXPECT_EQ(names(target), QStringList({"old"}));
    }
    // When nobody holds it, Then it is rebuilt in place
    engine.createDatabase(target, "CREATE TABLE Price (Name TEXT(20), Price DOUBLE);", dao::Engine::Existing::Replace).close();
    EXPECT_EQ(names(target), QStringList());
    EXPECT_TRUE(engine.openDatabase(target).hasField("Price", "Price"));
    EXPECT_EQ(entries(), QStringList({"JG.mdb"}));
}

TEST_F(JournalTest, shouldReportTheProgressOfALargeCopyInPartsUpToTheWhole)
{
    // Given a database of some thousand pages
    const QString source = tmp.file(QStringLiteral("large.KXJG"));
    {
        const dao::Database db = engine.createDatabase(source, "CREATE TABLE Price (Name TEXT(20), Blob LONGBLOB);");
        dao::Transaction all(db);
        for (int i = 0; i < 2000; ++i)
            db.execute("INSERT INTO Price (Name, Blob) VALUES (?, ?)", {QString::number(i), QByteArray(4000, 'x')});
        all.commit();
    }
    // When it is copied with a progress handler
    QList<qint64> done;
    qint64 whole = 0;
    engine.copyDatabase(source, tmp.file(QStringLiteral("copy.KXJG")), {QString(), {QStringLiteral("Price")}, false},
                        [&](qint64 pages, qint64 total) {
                            done << pages;
                            whole = total;
                        });
    // Then it was told several times, each time further, the last time of the whole file
    ASSERT_GE(done.size(), 3);
    EXPECT_TRUE(std::is_sorted(done.begin(), done.end()));
    EXPECT_EQ(done.last(), whole);
    EXPECT_EQ(dao::text(engine.openDatabase(tmp.file(QStringLiteral("copy.KXJG")))
                            .openRecordset("SELECT count(*) FROM Price")
                            .value(0)),
              QStringLiteral("2000"));
}
