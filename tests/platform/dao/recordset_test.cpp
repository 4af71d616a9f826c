// Recordsets: navigation, fields, editing written back by rowid, counters, search, two handles.
#include "dao/daoerror.h"
#include "dao/database.h"
#include "dao/engine.h"
#include "dao/recordset.h"
#include "dao/text.h"
#include "errorof.h"
#include "qtprinters.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

using namespace qv;
using dao::DaoError;
using test::errorOf;

namespace {

const char *kDdl = "CREATE TABLE Mate (ID INTEGER PRIMARY KEY AUTOINCREMENT, Code TEXT(20) COLLATE NOCASE, "
                   "Name TEXT(50) COLLATE NOCASE, Price DOUBLE, OCode LONG, SM LONGTEXT COLLATE NOCASE);"
                   "CREATE TABLE Kind (Code TEXT(20) COLLATE NOCASE, Title TEXT(20) COLLATE NOCASE);";

class RecordsetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = engine.createDatabase(tmp.file("work.mdb"), kDdl);
        const QVariantList rows[] = {{"C001", "水泥", 450.0, 1, QVariant()},
                                     {"C002", "Sand", 80.5, 2, ""},
                                     {"C003", "石子", 60.0, 3, "note"}};
        for (const QVariantList &r : rows)
            db.execute("INSERT INTO Mate (Code, Name, Price, OCode, SM) VALUES (?, ?, ?, ?, ?)", r);
    }

    // "Code|Name|Price" of every row of Mate in ID order, read through a fresh handle.
    QStringList stored()
    {
        QStringList out;
        dao::Recordset rs = engine.openDatabase(tmp.file("work.mdb")).openRecordset("SELECT * FROM Mate ORDER BY ID");
        for (; !rs.eof(); rs.moveNext())
            out << dao::text(rs.value("Code")) + "|" + dao::text(rs.value("Name")) + "|" + dao::text(rs.value("Price"));
        return out;
    }

    test::TempFolder tmp;
    dao::Engine engine;
    dao::Database db;
};

} // namespace

TEST_F(RecordsetTest, shouldWalkRecordsAndReadFieldsByNameAndPosition)
{
    dao::Recordset rs = db.openRecordset("SELECT * FROM Mate WHERE Price>? ORDER BY OCode", {70});
    EXPECT_EQ(rs.recordCount(), 2);
    EXPECT_FALSE(rs.bof());
    EXPECT_EQ(rs.fieldCount(), 6);
    EXPECT_EQ(rs.fieldName(2), "Name");
    EXPECT_EQ(rs.fieldIndex("price"), 3);
    EXPECT_EQ(rs.fieldType(3), dao::FieldType::Double);
    EXPECT_EQ(rs.value(1).toString(), "C001");
    // Null and "" are told apart; text() reads both as ""
    EXPECT_FALSE(rs.value("SM").isValid());
    rs.moveNext();
    EXPECT_EQ(rs.value("name").toString(), "Sand");
    EXPECT_TRUE(rs.value("SM").isValid());
    EXPECT_EQ(rs.value("SM").toString(), "");
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    EXPECT_TRUE(errorOf([&] { rs.value("Name"); }).contains("no current record"));
    EXPECT_TRUE(errorOf([&] { rs.moveNext(); }).contains("no current record"));
    rs.moveFirst();
    EXPECT_EQ(rs.value("Code").toString(), "C001");
    EXPECT_TRUE(errorOf([&] { rs.value("Nope"); }).contains("Nope"));
}

TEST_F(RecordsetTest, shouldReportAnEmptyRecordsetAsBothBofAndEof)
{
    dao::Recordset rs = db.openRecordset("SELECT * FROM Kind");
    EXPECT_TRUE(rs.bof());
    EXPECT_TRUE(rs.eof());
    EXPECT_EQ(rs.recordCount(), 0);
    EXPECT_EQ(rs.fieldCount(), 2);
}

TEST_F(RecordsetTest, shouldGiveTheCounterAtAddNewAndStoreTheRecordUnderIt)
{
    // Given a recordset positioned on its first record
    dao::Recordset rs = db.openRecordset("SELECT * FROM Mate ORDER BY ID");
    // When a record is added
    rs.addNew();
    const qlonglong id = rs.value("ID").toLongLong();
    rs.setValue("Code", "C004");
    rs.setValue("Name", "钢筋");
    rs.update();
    // Then the counter read before update is the stored ID, the record is counted and the
    // current record is still the first one
    EXPECT_EQ(id, 4);
    EXPECT_EQ(rs.recordCount(), 4);
    EXPECT_EQ(rs.value("Code").toString(), "C001");
    EXPECT_EQ(db.openRecordset("SELECT Code FROM Mate WHERE ID=?", {id}).value(0).toString(), "C004");
    // And a counter number freed by a delete is not given again
    db.execute("DELETE FROM Mate WHERE ID=?", {id});
    rs.addNew();
    EXPECT_EQ(rs.value("ID").toLongLong(), 5);
    rs.cancelUpdate();
    EXPECT_EQ(stored().size(), 3);
}

TEST_F(RecordsetTest, shouldGiveTwoPendingNewRecordsOfOneHandleDifferentCounters)
{
    dao::Recordset parent = db.openTable("Mate");
    dao::Recordset child = db.openTable("Mate");
    parent.addNew();
    child.addNew();
    const qlonglong parentID = parent.value("ID").toLongLong();
    const qlonglong childID = child.value("ID").toLongLong();
    EXPECT_NE(parentID, childID);
    child.setValue("OCode", parentID);
    child.update();
    parent.update();
    EXPECT_EQ(db.openRecordset("SELECT OCode FROM Mate WHERE ID=?", {childID}).value(0).toLongLong(), parentID);
    EXPECT_EQ(db.openRecordset("SELECT * FROM Mate WHERE ID=?", {parentID}).recordCount(), 1);
}

TEST_F(RecordsetTest, shouldWriteEditsBackByRowAndRereadTheStoredValue)
{
    // Given a recordset on the second record
    dao::Recordset rs = db.openRecordset("SELECT * FROM Mate WHERE Code=?", {"c002"});
    ASSERT_EQ(rs.recordCount(), 1);
    // When it is edited with a price given as text
    rs.edit();
    rs.setValue("Price", "81.25");
    EXPECT_EQ(rs.value("Price").toString(), "81.25");
    rs.update();
    // Then the value is stored converted by the column type and the other rows are untouched
    EXPECT_EQ(rs.value("Price").typeId(), QMetaType::Double);
    EXPECT_EQ(stored(), QStringList({"C001|水泥|450", "C002|Sand|81.25", "C003|石子|60"}));
}

TEST_F(RecordsetTest, shouldWriteRowsOfATableWithoutACounter)
{
    dao::Recordset rs = db.openTable("kind");
    rs.addNew();
    rs.setValue(0, "R");
    rs.setValue(1, "人工");
    rs.update();
    rs.addNew();
    rs.setValue("Code", "C");
    rs.update();
    dao::Recordset again = db.openRecordset("SELECT * FROM Kind ORDER BY Code");
    EXPECT_EQ(again.recordCount(), 2);
    EXPECT_EQ(again.value("Code").toString(), "C");
    EXPECT_FALSE(again.value("Title").isValid());
    // The new records are at the end of the first recordset, which stayed at eof
    EXPECT_TRUE(rs.eof());
    rs.moveFirst();
    rs.edit();
    rs.setValue("Title", "劳务");
    rs.update();
    EXPECT_EQ(db.openRecordset("SELECT Title FROM Kind WHERE Code='r'").value(0).toString(), "劳务");
}

TEST_F(RecordsetTest, shouldWriteBackByTheRowEvenWhenAColumnBearsANameOfTheRowId)
{
    // Given price tables whose columns are named as the engine names the row id, with the same
    // value in every row, with and without a counter
    const struct
    {
        const char *columns;
        bool updatable;
    } cases[] = {
        {"RowID LONG", true},
        {"oid LONG", true},
        {"_ROWID_ LONG", true},
        {"RowID LONG, oid LONG, _rowid_ LONG", false},
        {"ID INTEGER PRIMARY KEY AUTOINCREMENT, RowID LONG, oid LONG, _rowid_ LONG", true},
        {"RowID INTEGER PRIMARY KEY, oid LONG, _rowid_ LONG", true},
    };
    int n = 0;
    for (const auto &c : cases) {
        const QString table = QStringLiteral("P%1").arg(++n);
        const QString columns = QString::fromLatin1(c.columns);
        const bool counter = columns.contains("PRIMARY KEY");
        db.executeScript(QStringLiteral("CREATE TABLE %1 (%2, MateID LONG, Price DOUBLE)").arg(table, columns));
        for (int id = 1; id <= 3; ++id) {
            if (counter)
                db.execute(QStringLiteral("INSERT INTO %1 (MateID, Price) VALUES (?, 10)").arg(table), {id});
            else
                db.execute(QStringLiteral("INSERT INTO %1 VALUES (%2?, 10)")
                               .arg(table, QStringLiteral("7, ").repeated(columns.count(',') + 1)),
                           {id});
        }
        // When the price of one resource is saved through a recordset
        dao::Recordset rs = db.openRecordset(QStringLiteral("SELECT * FROM %1 WHERE MateID=?").arg(table), {2});
        EXPECT_EQ(rs.isUpdatable(), c.updatable) << c.columns;
        if (!c.updatable) {
            // Then a table whose row cannot be named is refused, not written by a guess
            EXPECT_TRUE(errorOf([&] { rs.edit(); }).contains("cannot be updated")) << c.columns;
            EXPECT_TRUE(errorOf([&] { rs.addNew(); }).contains("cannot be updated")) << c.columns;
            continue;
        }
        rs.edit();
        rs.setValue("Price", 99.0);
        rs.update();
        EXPECT_EQ(rs.value("Price").toDouble(), 99.0) << c.columns;
        // Then only that row changed, and a new row and a deletion touch only their own rows
        rs.addNew();
        rs.setValue("MateID", 4);
        rs.setValue("Price", 40.0);
        rs.update();
        dao::Recordset first = db.openRecordset(QStringLiteral("SELECT * FROM %1 WHERE MateID=1").arg(table));
        first.remove();
        QStringList prices;
        for (dao::Recordset all = db.openRecordset(QStringLiteral("SELECT MateID, Price FROM %1 ORDER BY MateID").arg(table));
             !all.eof(); all.moveNext())
            prices << dao::text(all.value(0)) + "=" + dao::text(all.value(1));
        EXPECT_EQ(prices, QStringList({"2=99", "3=10", "4=40"})) << c.columns;
    }
}

TEST_F(RecordsetTest, shouldDeleteRecordsWhileWalkingThem)
{
    // Given a walk that deletes every record with a price under 100
    dao::Recordset rs = db.openRecordset("SELECT * FROM Mate ORDER BY ID");
    while (!rs.eof()) {
        if (rs.value("Price").toDouble() < 100)
            rs.remove();
        rs.moveNext();
    }
    // Then exactly those are gone and the count follows
    EXPECT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(stored(), QStringList({"C001|水泥|450"}));
}

TEST_F(RecordsetTest, shouldFindTextWithoutRegardToCaseAndNumbersByValue)
{
    dao::Recordset rs = db.openRecordset("SELECT * FROM Mate ORDER BY ID");
    rs.findFirst("Name", "SAND");
    EXPECT_FALSE(rs.noMatch());
    EXPECT_EQ(rs.value("Code").toString(), "C002");
    rs.findFirst("OCode", "3");
    EXPECT_EQ(rs.value("Code").toString(), "C003");
    rs.findFirst("Price", 450);
    EXPECT_EQ(rs.value("Code").toString(), "C001");
    // No match leaves the current record where it was; Null matches nothing
    rs.findFirst("Name", "gravel");
    EXPECT_TRUE(rs.noMatch());
    EXPECT_EQ(rs.value("Code").toString(), "C001");
    rs.findFirst("SM", QVariant());
    EXPECT_TRUE(rs.noMatch());
    rs.findFirst("Code", "c00");
    EXPECT_TRUE(rs.noMatch());
    // findNext searches after the current record
    rs.findFirst("Price", 60);
    rs.findNext("Price", 60);
    EXPECT_TRUE(rs.noMatch());
}

TEST_F(RecordsetTest, shouldRefuseToEditRowsThatDoNotComeFromOneTable)
{
    const char *queries[] = {"SELECT Code, Price * 2 AS Twice FROM Mate", "SELECT count(*) FROM Mate",
                             "SELECT DISTINCT Name FROM Mate", "SELECT Name FROM Mate GROUP BY Name",
                             "SELECT Mate.Code, Kind.Title FROM Mate, Kind",
                             "SELECT Code FROM Mate UNION SELECT Code FROM Kind"};
    for (const char *sql : queries) {
        dao::Recordset rs = db.openRecordset(sql);
        EXPECT_FALSE(rs.isUpdatable()) << sql;
        EXPECT_TRUE(errorOf([&] { rs.addNew(); }).contains("cannot be updated")) << sql;
    }
    EXPECT_TRUE(db.openRecordset("select code, name from Mate m where m.OCode>0").isUpdatable());
    EXPECT_TRUE(db.openRecordset("SELECT * FROM Mate WHERE Name<>'group' AND OCode IN "
                                 "(SELECT OCode FROM Mate GROUP BY OCode)")
                    .isUpdatable());
}

TEST_F(RecordsetTest, shouldOrderByColumnNumbersOfTheSelectListInAnUpdatableRecordset)
{
    // Given queries that order by the position of a column in their select list
    const struct
    {
        const char *sql;
        const char *names;
    } cases[] = {
        {"SELECT Name, Price FROM Mate ORDER BY 2 DESC", "水泥|Sand|石子"},
        {"SELECT Name, Price FROM Mate ORDER BY 2", "石子|Sand|水泥"},
        {"SELECT Code, Name FROM Mate WHERE Name<>'ORDER BY 1' ORDER BY 2, 1 DESC LIMIT 2", "C002|C001"},
        {"SELECT Price, Name FROM Mate ORDER BY (SELECT 1), 2 COLLATE NOCASE", "80.5|450|60"},
    };
    for (const auto &c : cases) {
        // When they are opened as updatable recordsets
        dao::Recordset rs = db.openRecordset(c.sql);
        QStringList first;
        for (; !rs.eof(); rs.moveNext())
            first << dao::text(rs.value(0));
        // Then the rows come in the order of those columns, not of the row ids
        EXPECT_EQ(first.join("|"), QString::fromUtf8(c.names)) << c.sql;
        EXPECT_TRUE(rs.isUpdatable()) << c.sql;
    }
    // And a number that names no column stays an error
    EXPECT_THROW(db.openRecordset("SELECT Name FROM Mate ORDER BY 0"), DaoError);
    EXPECT_THROW(db.openRecordset("SELECT Name FROM Mate ORDER BY 2"), DaoError);
}

TEST_F(RecordsetTest, shouldRefuseToMoveAwayFromAnEditNotUpdated)
{
    dao::Recordset rs = db.openRecordset("SELECT * FROM Mate ORDER BY ID");
    rs.edit();
    rs.setValue("Name", "lost?");
    EXPECT_TRUE(errorOf([&] { rs.moveNext(); }).contains("not updated"));
    EXPECT_TRUE(errorOf([&] { rs.setValue("Nope", 1); }).contains("Nope"));
    rs.cancelUpdate();
    rs.moveNext();
    EXPECT_TRUE(errorOf([&] { rs.setValue("Name", "x"); }).contains("without addNew or edit"));
    EXPECT_EQ(stored().first(), "C001|水泥|450");
}

TEST_F(RecordsetTest, shouldKeepARecordsetUsableWhileAnotherHandleWritesTheFile)
{
    // Given a recordset kept open on one handle
    dao::Recordset rs = db.openRecordset("SELECT * FROM Mate ORDER BY ID");
    // When another handle of the same file changes and adds rows meanwhile
    dao::Database other = engine.openDatabase(tmp.file("work.mdb"));
    other.execute("UPDATE Mate SET Price=? WHERE Code=?", {99.0, "C003"});
    other.execute("INSERT INTO Mate (Code, Name) VALUES (?, ?)", {"C009", "other"});
    // Then the first handle still edits through its recordset, and both writes are kept
    rs.edit();
    rs.setValue("Price", 451.0);
    rs.update();
    EXPECT_EQ(stored(), QStringList({"C001|水泥|451", "C002|Sand|80.5", "C003|石子|99", "C009|other|"}));
}

TEST_F(RecordsetTest, shouldFailWhenAnotherHandleTookTheCounterOrDeletedTheRecord)
{
    dao::Recordset rs = db.openRecordset("SELECT * FROM Mate ORDER BY ID");
    dao::Database other = engine.openDatabase(tmp.file("work.mdb"));
    // A counter number announced by addNew and taken meanwhile is not silently reused
    rs.addNew();
    rs.setValue("Code", "mine");
    other.execute("INSERT INTO Mate (Code) VALUES (?)", {"theirs"});
    EXPECT_TRUE(errorOf([&] { rs.update(); }).contains("counter number 4"));
    rs.cancelUpdate();
    // An edit of a record deleted by the other handle reports it
    other.execute("DELETE FROM Mate WHERE Code=?", {"C001"});
    rs.edit();
    rs.setValue("Name", "x");
    const QString message = errorOf([&] { rs.update(); });
    EXPECT_TRUE(message.contains("deleted") && message.contains(tmp.file("work.mdb"))) << message.toStdString();
    EXPECT_EQ(stored(), QStringList({"C002|Sand|80.5", "C003|石子|60", "theirs||"}));
}
