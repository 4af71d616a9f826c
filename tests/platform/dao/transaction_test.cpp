// Transactions (commit, roll back, nesting) and two handles on one file under locks.
#include "dao/daoerror.h"
#include "dao/database.h"
#include "dao/engine.h"
#include "dao/recordset.h"
#include "dao/transaction.h"
#include "shimvfs.h"
#include "tempfolder.h"

#include <QElapsedTimer>
#include <QFile>
#include <atomic>
#include <future>
#include <memory>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <thread>

using namespace qv;
using dao::DaoError;

namespace {

class TransactionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = tmp.file("work.mdb");
        engine.createDatabase(path, "CREATE TABLE FY (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                                    "\"Key\" TEXT(20) COLLATE NOCASE, \"Value\" DOUBLE);"
                                    "INSERT INTO FY (\"Key\", \"Value\") VALUES ('A', 1);")
            .close();
    }

    QStringList keys()
    {
        QStringList out;
        dao::Recordset rs = engine.openDatabase(path).openRecordset("SELECT \"Key\" FROM FY ORDER BY ID");
        for (; !rs.eof(); rs.moveNext())
            out << rs.value(0).toString();
        return out;
    }

    test::TempFolder tmp;
    dao::Engine engine;
    QString path;
};

} // namespace

TEST_F(TransactionTest, shouldKeepWritesOnlyWhenCommitted)
{
    dao::Database db = engine.openDatabase(path);
    {
        dao::Transaction tx(db);
        db.execute("DELETE FROM FY");
        db.execute("INSERT INTO FY (\"Key\") VALUES (?)", {"B"});
        // Given an error before commit, When the scope is left
    }
    // Then nothing of it landed
    EXPECT_EQ(keys(), QStringList({"A"}));
    {
        dao::Transaction tx(db);
        dao::Recordset rs = db.openTable("FY");
        rs.edit();
        rs.setValue("Key", "A2");
        rs.update();
        db.execute("INSERT INTO FY (\"Key\") VALUES (?)", {"B"});
        tx.commit();
    }
    EXPECT_EQ(keys(), QStringList({"A2", "B"}));
}

TEST_F(TransactionTest, shouldRollBackAnInnerTransactionAloneAndTheOuterWithIt)
{
    dao::Database db = engine.openDatabase(path);
    {
        dao::Transaction outer(db);
        db.execute("INSERT INTO FY (\"Key\") VALUES ('B')");
        {
            dao::Transaction inner(db);
            db.execute("INSERT INTO FY (\"Key\") VALUES ('C')");
        }
        {
            dao::Transaction inner(db);
            db.execute("INSERT INTO FY (\"Key\") VALUES ('D')");
            inner.commit();
        }
        outer.commit();
    }
    EXPECT_EQ(keys(), QStringList({"A", "B", "D"}));
    {
        dao::Transaction outer(db);
        dao::Transaction inner(db);
        db.execute("DELETE FROM FY");
        inner.commit();
        EXPECT_THROW(inner.commit(), DaoError);
    }
    EXPECT_EQ(keys(), QStringList({"A", "B", "D"}));
}

TEST_F(TransactionTest, shouldLetASecondHandleReadWhileTheFirstIsWritingAndNameTheFileWhenLocked)
{
    // Given one handle inside a transaction with a pending write
    dao::Database writer = engine.openDatabase(path);
    dao::Engine impatient;
    impatient.setBusyTimeout(20);
    dao::Database other = impatient.openDatabase(path);
    dao::Transaction tx(writer);
    writer.execute("INSERT INTO FY (\"Key\") VALUES ('B')");
    // Then a second handle still reads the committed rows
    EXPECT_EQ(other.openRecordset("SELECT * FROM FY").recordCount(), 1);
    // And its write fails, after the busy timeout, with an error naming the file
    try {
        other.execute("INSERT INTO FY (\"Key\") VALUES ('C')");
        FAIL() << "the write did not wait for the lock";
    } catch (const DaoError &e) {
        EXPECT_EQ(e.fileName(), path);
        EXPECT_TRUE(e.message().contains("locked")) << e.what();
    }
    // When the first commits, Then the second writes
    tx.commit();
    other.execute("INSERT INTO FY (\"Key\") VALUES ('C')");
    EXPECT_EQ(keys(), QStringList({"A", "B", "C"}));
}

TEST_F(TransactionTest, shouldMakeAWriterWaitForAReaderInsteadOfFailing)
{
    // Given another connection (on its own thread) holding a read lock on the file
    test::ShimVfs shim;
    sqlite3 *reader = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &reader, SQLITE_OPEN_READONLY, "unix"), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM FY;", nullptr, nullptr, nullptr), SQLITE_OK);
    std::promise<void> refused;
    std::once_flag once;
    std::atomic<bool> wasRefused{false};
    const auto releaseReader = [&] { std::call_once(once, [&] { refused.set_value(); }); };
    shim.setOnBusy([&] {
        wasRefused = true;
        releaseReader();
    });
    // The reader ends its read only once the writer has been refused the lock
    std::thread release([&] {
        refused.get_future().wait();
        sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
    });
    // When a handle of the layer writes
    qint64 changed = 0;
    QString error;
    try {
        dao::Database writer = engine.openDatabase(path);
        changed = writer.execute("INSERT INTO FY (\"Key\") VALUES ('B')");
    } catch (const DaoError &e) {
        error = e.message();
    }
    releaseReader();
    release.join();
    sqlite3_close(reader);
    // Then the write waited for the reader and landed
    EXPECT_TRUE(wasRefused);
    EXPECT_EQ(error, "");
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(keys(), QStringList({"A", "B"}));
}

TEST_F(TransactionTest, shouldTellAtOnceWhetherAnotherHandleHoldsTheFile)
{
    // Given an engine that would wait a minute for a lock, and raw handles of another program
    engine.setBusyTimeout(60000);
    const auto raw = [&](const char *sql) {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        return std::unique_ptr<sqlite3, int (*)(sqlite3 *)>(db, sqlite3_close);
    };
    QElapsedTimer clock;
    clock.start();
    // When nobody, an idle handle, a reader, a writer, or an idle handle in write-ahead-log mode has it
    EXPECT_FALSE(engine.isHeldElsewhere(path));
    EXPECT_FALSE(engine.isHeldElsewhere(tmp.file("missing.mdb")));
    {
        const dao::Database idle = engine.openDatabase(path);
        idle.openRecordset("SELECT * FROM FY");
        EXPECT_FALSE(engine.isHeldElsewhere(path)) << "an idle rollback handle holds no lock";
    }
    {
        const auto reader = raw("BEGIN; SELECT count(*) FROM FY;");
        EXPECT_TRUE(engine.isHeldElsewhere(path)) << "reader";
    }
    {
        const dao::Database writer = engine.openDatabase(path);
        const dao::Transaction tx(writer);
        EXPECT_TRUE(engine.isHeldElsewhere(path)) << "writer";
    }
    {
        const auto wal = raw("PRAGMA journal_mode=WAL; SELECT count(*) FROM FY;");
        EXPECT_TRUE(engine.isHeldElsewhere(path)) << "idle handle in write-ahead-log mode";
    }
    EXPECT_FALSE(engine.isHeldElsewhere(path));
    // Then each answer came at once, never after the busy timeout (a bound, not a speed target)
    EXPECT_LT(clock.elapsed(), 30000);
}
