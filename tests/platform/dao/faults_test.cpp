// Writes that fail: a read-only file, a disk that fails a write, a file that is not a database.
// Each must give an error naming the file, with the engine's reason, and leave the rows that were
// there before.
#include "dao/daoerror.h"
#include "dao/database.h"
#include "dao/engine.h"
#include "dao/recordset.h"
#include "dao/text.h"
#include "dao/transaction.h"
#include "shimvfs.h"
#include "tempfolder.h"
#include "testdb.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace qv;
using dao::DaoError;

namespace {

const QStringList kBefore{"Key=M1", "Name=材料库"};

class FaultTest : public ::testing::Test
{
protected:
    QString fixture(const QString &name)
    {
        return test::createDatabase(tmp.file(name), {QStringLiteral("keyinfo")},
                                    {{QStringLiteral("KeyInfo"),
                                      {QStringLiteral("Code"), QStringLiteral("WithCode")},
                                      {{QStringLiteral("Key"), QStringLiteral("M1")},
                                       {QStringLiteral("Name"), QStringLiteral("材料库")}}}});
    }

    // The rows as a fresh handle reads them, without the shim.
    QStringList rows(const QString &path)
    {
        QStringList out;
        dao::Recordset rs = engine.openDatabase(path).openRecordset("SELECT * FROM KeyInfo ORDER BY rowid");
        for (; !rs.eof(); rs.moveNext())
            out << dao::text(rs.value("Code")) + "=" + dao::text(rs.value("WithCode"));
        return out;
    }

    // Each way the layer writes: a statement, a recordset edit, a transaction of several writes.
    static void writeAll(const dao::Database &db)
    {
        db.execute("UPDATE KeyInfo SET WithCode=? WHERE Code=?", {"M2", "Key"});
        dao::Recordset rs = db.openTable("KeyInfo");
        rs.addNew();
        rs.setValue("Code", "Extra");
        rs.update();
        dao::Transaction tx(db);
        db.execute("DELETE FROM KeyInfo WHERE Code=?", {"Name"});
        db.execute("INSERT INTO KeyInfo (Code, WithCode) VALUES (?, ?)", {"Name", "新名"});
        tx.commit();
    }

    test::TempFolder tmp;
    dao::Engine engine;
};

} // namespace

TEST_F(FaultTest, shouldRefuseWritesToAReadOnlyFileNamingItAndKeepItsRows)
{
    // Given a write-protected database (the shim stands in for the protection when running as
    // root, whom the file system lets write anyway)
    const QString path = fixture("ro.KXCJ");
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    test::ShimVfs shim;
    shim.setReadOnly(geteuid() == 0);
    {
        dao::Database db = engine.openDatabase(path);
        // When it is read, Then that works
        EXPECT_EQ(db.openRecordset("SELECT * FROM KeyInfo").recordCount(), 2);
        // When it is written, Then every way of writing fails naming the file
        for (int step = 0; step < 3; ++step) {
            try {
                if (step == 0)
                    db.execute("UPDATE KeyInfo SET WithCode=?", {"x"});
                else if (step == 1) {
                    dao::Recordset rs = db.openTable("KeyInfo");
                    rs.edit();
                    rs.setValue("WithCode", "x");
                    rs.update();
                } else {
                    dao::Transaction tx(db);
                    db.execute("INSERT INTO KeyInfo (Code) VALUES (?)", {"x"});
                    tx.commit();
                }
                ADD_FAILURE() << "write " << step << " succeeded";
            } catch (const DaoError &e) {
                EXPECT_EQ(e.fileName(), path);
                EXPECT_TRUE(e.message().contains("readonly")) << e.what();
            }
        }
    }
    shim.setReadOnly(false);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    // And the rows are as before
    EXPECT_EQ(rows(path), kBefore);
}

TEST_F(FaultTest, shouldLeaveTheRowsIntactWhicheverDiskWriteFails)
{
    // Given the number of disk writes a full round of writes takes
    int total = 0;
    {
        const QString path = fixture("count.mdb");
        test::ShimVfs shim;
        dao::Database db = engine.openDatabase(path);
        shim.failWrite(0);
        writeAll(db);
        total = shim.writes();
    }
    ASSERT_GT(total, 3);
    // When the n-th of them fails, for every n
    for (int n = 1; n <= total; ++n) {
        const QString path = fixture(QStringLiteral("fail%1.mdb").arg(n));
        QStringList expected = kBefore;
        {
            test::ShimVfs shim;
            dao::Database db = engine.openDatabase(path);
            shim.failWrite(n);
            try {
                writeAll(db);
                ADD_FAILURE() << "no error with write " << n << " failing";
            } catch (const DaoError &e) {
                // Then the error names the file
                EXPECT_EQ(e.fileName(), path) << e.what();
            }
        }
        // And reopened, the file holds the rows of the writes that had completed, nothing torn:
        // before the first statement's commit the old rows, never a mix inside one write
        const QStringList now = rows(path);
        const QStringList afterUpdate{"Key=M2", "Name=材料库"};
        const QStringList afterAdd{"Key=M2", "Name=材料库", "Extra="};
        EXPECT_TRUE(now == kBefore || now == afterUpdate || now == afterAdd)
            << "write " << n << ": " << now.join(", ").toStdString();
    }
}

TEST_F(FaultTest, shouldRefuseAFileThatIsNotADatabaseAndLeaveItUnchanged)
{
    const QByteArray bytes = QByteArray("PK\x03\x04 not a database but an archive", 40).repeated(100);
    const QString path = tmp.write("damaged.KXDE", bytes);
    try {
        engine.openDatabase(path);
        FAIL() << "opened a file that is not a database";
    } catch (const DaoError &e) {
        EXPECT_EQ(e.fileName(), path);
        EXPECT_TRUE(e.message().contains("not a database")) << e.what();
    }
    EXPECT_EQ(tmp.read("damaged.KXDE"), bytes);
}

TEST_F(FaultTest, shouldCarryTheEnginesReasonForEachKindOfFailure)
{
    using Reason = DaoError::Reason;
    // Given a good file, a text file, a database whose first page is overwritten, and another
    // handle holding a file's exclusive lock
    const QString good = fixture("good.mdb");
    const QString text = tmp.write("text.KXJG", QByteArray("plain text, no database").repeated(40));
    QByteArray damaged = tmp.read("good.mdb");
    damaged.replace(100, 200, QByteArray(200, '\x5a'));
    const QString broken = tmp.write("broken.mdb", damaged);
    const QString held = fixture("held.mdb");
    dao::Engine holderEngine;
    const dao::Database holder = holderEngine.openDatabase(held);
    holder.execute("BEGIN EXCLUSIVE");
    dao::Engine impatient;
    impatient.setBusyTimeout(0);
    const auto reasonOf = [](auto &&act) {
        try {
            act();
        } catch (const DaoError &e) {
            return std::pair{e.reason(), e.message()};
        }
        return std::pair{Reason::Other, QStringLiteral("no error")};
    };
    test::ShimVfs shim;
    const struct
    {
        const char *what;
        std::function<void()> act;
        Reason reason;
    } cases[] = {
        {"missing", [&] { impatient.openDatabase(tmp.file("none.mdb")); }, Reason::Missing},
        {"text", [&] { impatient.openDatabase(text); }, Reason::NotADatabase},
        {"damaged", [&] { impatient.openDatabase(broken); }, Reason::Damaged},
        {"locked", [&] { impatient.openDatabase(held); }, Reason::Busy},
        {"unique", [&] {
             const dao::Database db = impatient.openDatabase(good);
             db.executeScript("CREATE UNIQUE INDEX One ON KeyInfo (Code)");
             db.execute("INSERT INTO KeyInfo (Code) VALUES (?)", {"Key"});
         }, Reason::Constraint},
        {"disk error", [&] {
             const dao::Database db = impatient.openDatabase(good);
             shim.failWrite(1);
             db.execute("UPDATE KeyInfo SET WithCode='x'");
         }, Reason::IO},
        {"full disk", [&] {
             const dao::Database db = impatient.openDatabase(good);
             shim.failWrite(1, test::ShimVfs::WriteFault::Full);
             db.execute("UPDATE KeyInfo SET WithCode='x'");
         }, Reason::Full},
        {"read-only", [&] {
             shim.failWrite(0);
             shim.setReadOnly(true);
             const dao::Database db = impatient.openDatabase(good);
             db.execute("UPDATE KeyInfo SET WithCode='x'");
         }, Reason::ReadOnly},
    };
    for (const auto &c : cases) {
        // When it fails, Then the error carries the reason
        const auto [reason, message] = reasonOf(c.act);
        EXPECT_EQ(int(reason), int(c.reason)) << c.what << ": " << message.toStdString();
    }
    // And a file locked by a writer is reported as locked, not as something that is no database
    const QString locked = reasonOf([&] { impatient.openDatabase(held); }).second;
    EXPECT_TRUE(locked.contains("locked by another program")) << locked.toStdString();
    EXPECT_FALSE(locked.contains("not a database")) << locked.toStdString();
}
