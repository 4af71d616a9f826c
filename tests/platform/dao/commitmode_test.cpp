// The commit mode of a handle: the write-ahead log asked for and refused while another handle
// reads, the handle's sync, and commits kept by a process that is killed right after them.
#include "dao/commitmode.h"
#include "dao/daoerror.h"
#include "dao/database.h"
#include "dao/engine.h"
#include "dao/recordset.h"
#include "dao/transaction.h"
#include "tempfolder.h"

#include <QFile>
#include <gtest/gtest.h>

#include <csignal>

using namespace qv;
using Mode = dao::CommitMode;

namespace {

class CommitModeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = tmp.file("work.mdb");
        engine.createDatabase(path, "CREATE TABLE MatePrice (ID INTEGER PRIMARY KEY AUTOINCREMENT, Price DOUBLE);"
                                    "INSERT INTO MatePrice (Price) VALUES (1);")
            .close();
    }

    double storedPrice() const
    {
        return engine.openDatabase(path).openRecordset("SELECT Price FROM MatePrice WHERE ID=1").value(0).toDouble();
    }

    test::TempFolder tmp;
    dao::Engine engine;
    QString path;
};

bool sameMode(Mode a, Mode b)
{
    return a.journal == b.journal && a.sync == b.sync;
}

const Mode kWalNormal{dao::Journal::WriteAheadLog, Mode::Sync::NormalSync};

} // namespace

TEST_F(CommitModeTest, shouldPutTheFileInTheWriteAheadLogAndBackWithTheSyncOfTheHandle)
{
    const dao::Database db = engine.openDatabase(path);
    EXPECT_TRUE(sameMode(dao::commitMode(db), Mode{}));
    dao::setCommitMode(db, kWalNormal);
    EXPECT_TRUE(sameMode(dao::commitMode(db), kWalNormal));
    db.execute("UPDATE MatePrice SET Price=2 WHERE ID=1");
    EXPECT_TRUE(QFile::exists(path + "-wal"));
    EXPECT_EQ(storedPrice(), 2) << "another handle reads the commit from the log";

    // The journal stays with the file; the sync is the handle's own.
    dao::Database other = engine.openDatabase(path);
    EXPECT_EQ(dao::commitMode(other).journal, dao::Journal::WriteAheadLog);
    EXPECT_EQ(dao::commitMode(other).sync, Mode::Sync::FullSync);
    other.close();

    dao::setCommitMode(db, Mode{});
    EXPECT_TRUE(sameMode(dao::commitMode(db), Mode{}));
    EXPECT_FALSE(QFile::exists(path + "-wal"));
    EXPECT_EQ(storedPrice(), 2);
}

TEST_F(CommitModeTest, shouldKeepTheRollbackJournalWhileAnotherHandleReadsAndStillSetTheSync)
{
    const dao::Database reader = engine.openDatabase(path);
    dao::Transaction reading(reader); // holds a lock on the file
    engine.setBusyTimeout(0);
    const dao::Database db = engine.openDatabase(path);
    EXPECT_NO_THROW(dao::setCommitMode(db, kWalNormal));
    EXPECT_EQ(dao::commitMode(db).journal, dao::Journal::Rollback);
    EXPECT_EQ(dao::commitMode(db).sync, Mode::Sync::NormalSync);
    reading.rollback();
    dao::setCommitMode(db, kWalNormal);
    EXPECT_EQ(dao::commitMode(db).journal, dao::Journal::WriteAheadLog);
}

TEST_F(CommitModeTest, shouldFailOnAClosedDatabase)
{
    dao::Database db = engine.openDatabase(path);
    db.close();
    EXPECT_THROW(dao::setCommitMode(db, kWalNormal), dao::DaoError);
    EXPECT_THROW(dao::commitMode(db), dao::DaoError);
}

// A process killed right after its commits, without closing its handle: every commit that
// returned is in the file, in each journal with normal sync.
TEST_F(CommitModeTest, shouldKeepEveryCommitOfAProcessKilledRightAfterIt)
{
    for (const dao::Journal journal : {dao::Journal::WriteAheadLog, dao::Journal::Rollback}) {
        EXPECT_EXIT(
            {
                const dao::Database db = dao::Engine().openDatabase(path);
                dao::setCommitMode(db, Mode{journal, Mode::Sync::NormalSync});
                for (int price = 10; price <= 20; ++price) {
                    dao::Transaction edit(db);
                    db.execute("UPDATE MatePrice SET Price=? WHERE ID=1", {price});
                    edit.commit();
                }
                std::raise(SIGKILL);
            },
            ::testing::KilledBySignal(SIGKILL), "");
        EXPECT_EQ(storedPrice(), 20);
        engine.openDatabase(path).execute("UPDATE MatePrice SET Price=1");
    }
}
