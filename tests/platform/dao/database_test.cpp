// Opening, creating and describing databases; statements with bound values; field properties.
#include "dao/daoerror.h"
#include "dao/database.h"
#include "dao/engine.h"
#include "dao/recordset.h"
#include "dao/text.h"
#include "errorof.h"
#include "tempfolder.h"
#include "testdb.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace qv;
using dao::DaoError;
using dao::FieldType;
using test::errorOf;

namespace {

class DatabaseTest : public ::testing::Test
{
protected:
    QString keyInfoDb(const QString &name = QStringLiteral("a.mdb"))
    {
        return test::createDatabase(tmp.file(name), {QStringLiteral("keyinfo")},
                                    {{QStringLiteral("KeyInfo"),
                                      {QStringLiteral("Code"), QStringLiteral("WithCode")},
                                      {{QStringLiteral("Key"), QStringLiteral("M1")},
                                       {QStringLiteral("Name"), QVariant()}}}});
    }

    test::TempFolder tmp;
    dao::Engine engine;
};

} // namespace

TEST_F(DatabaseTest, shouldNameTheFileWhenOpeningAMissingOrDamagedFile)
{
    // Given a missing path, a file of text and an empty file
    const QString missing = tmp.file("none.mdb");
    const QString garbage = tmp.write("garbage.KXCJ", QByteArray("this is not a database at all, just text").repeated(50));
    const QString empty = tmp.write("empty.KXCJ", QByteArray());
    for (const QString &path : {missing, garbage, empty}) {
        // When it is opened, Then the error names the file
        const QString message = errorOf([&] { engine.openDatabase(path); });
        EXPECT_TRUE(message.contains(path)) << message.toStdString();
    }
    // And nothing was created or changed
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_EQ(tmp.read("empty.KXCJ").size(), 0);
    EXPECT_TRUE(tmp.read("garbage.KXCJ").startsWith("this is not"));
}

TEST_F(DatabaseTest, shouldGiveTwoIndependentHandlesForTwoOpensOfOneFile)
{
    // Given one file opened twice
    const QString path = keyInfoDb();
    dao::Database first = engine.openDatabase(path);
    dao::Database second = engine.openDatabase(path);
    // When the first is closed
    first.close();
    // Then the second still reads and writes, and the first refuses with an error naming the file
    EXPECT_EQ(second.execute("UPDATE KeyInfo SET WithCode=? WHERE Code=?", {"M2", "Key"}), 1);
    EXPECT_EQ(second.openRecordset("SELECT WithCode FROM KeyInfo WHERE Code='Key'").value(0).toString(), "M2");
    EXPECT_TRUE(errorOf([&] { first.execute("DELETE FROM KeyInfo"); }).contains(path));
}

TEST_F(DatabaseTest, shouldCreateADatabaseOnlyWhenTheWholeDdlSucceeds)
{
    // Given DDL whose second statement fails
    const QString path = tmp.file("new.mdb");
    const QString message = errorOf([&] {
        engine.createDatabase(path, "CREATE TABLE A (X LONG);\nCREATE TABLE A (Y LONG);");
    });
    // Then the error names the file and the statement, and no file (temporary or final) is left
    EXPECT_TRUE(message.contains(path) && message.contains("CREATE TABLE A (Y LONG)")) << message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
    // When the DDL is sound it is created; a second create of the same name is refused
    engine.createDatabase(path, "CREATE TABLE A (X LONG);").close();
    EXPECT_TRUE(engine.openDatabase(path).hasTable("A"));
    EXPECT_TRUE(errorOf([&] { engine.createDatabase(path); }).contains("already exists"));
}

TEST_F(DatabaseTest, shouldCreateAnEmptyDatabaseThatOpensAgain)
{
    const QString path = tmp.file("blank.KXFY");
    engine.createDatabase(path).close();
    EXPECT_TRUE(engine.openDatabase(path).tableDefs().isEmpty());
}

TEST_F(DatabaseTest, shouldCreateADatabaseWithTheUsualPermissionsOfANewFile)
{
    // Given the usual umask, When a database is created
    const mode_t previous = ::umask(022);
    engine.createDatabase(tmp.file("new.mdb")).close();
    ::umask(previous);
    // Then others may read it as they may read a copied file
    const QFileDevice::Permissions readable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                              | QFileDevice::ReadOther;
    EXPECT_EQ(QFileInfo(tmp.file("new.mdb")).permissions() & readable, readable);
}

TEST_F(DatabaseTest, shouldReadBackEveryMappedFieldTypeFromTheSchema)
{
    struct Case { FieldType type; int size; };
    const Case cases[] = {{FieldType::Boolean, 0}, {FieldType::Integer, 0}, {FieldType::Long, 0},
                          {FieldType::Single, 0},  {FieldType::Double, 0},  {FieldType::Currency, 0},
                          {FieldType::Date, 0},    {FieldType::Text, 50},   {FieldType::Text, 10},
                          {FieldType::Memo, 0},    {FieldType::Binary, 0},  {FieldType::LongBinary, 0}};
    // Given a table with a counter and one column of each type, declared through the mapping
    QStringList columns{"ID " + dao::declaredType(FieldType::Counter)};
    for (size_t i = 0; i < std::size(cases); ++i)
        columns << QStringLiteral("C%1 %2").arg(i).arg(dao::declaredType(cases[i].type, cases[i].size));
    dao::Database db = engine.createDatabase(tmp.file("types.mdb"), "CREATE TABLE T (" + columns.join(", ") + ")");
    // When its field definitions are read
    const QList<dao::FieldDef> fields = db.fields("t");
    // Then each type and text size comes back as declared
    ASSERT_EQ(fields.size(), int(std::size(cases)) + 1);
    EXPECT_EQ(fields[0].type, FieldType::Counter);
    EXPECT_TRUE(fields[0].primaryKey);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(fields[i + 1].type, cases[i].type) << fields[i + 1].declaredType.toStdString();
        EXPECT_EQ(fields[i + 1].size, cases[i].size);
    }
}

TEST_F(DatabaseTest, shouldDescribeColumnsAndIndexesFullyEnoughToCopyATable)
{
    // Given a table with a composite key, a unique index, defaults and a required column
    dao::Database db = engine.createDatabase(
        tmp.file("def.mdb"), "CREATE TABLE MatePrice (WorkID LONG NOT NULL, MateID LONG NOT NULL, "
                             "MateKey TEXT(50) COLLATE NOCASE DEFAULT '', Price DOUBLE DEFAULT 0, "
                             "PRIMARY KEY (WorkID, MateID));"
                             "CREATE UNIQUE INDEX MatePrice_Key ON MatePrice (MateKey, MateID);"
                             "CREATE INDEX MatePrice_Price ON MatePrice (Price);");
    const QList<dao::FieldDef> fields = db.fields("MatePrice");
    ASSERT_EQ(fields.size(), 4);
    EXPECT_TRUE(fields[0].required && fields[0].primaryKey);
    EXPECT_EQ(fields[0].type, FieldType::Long); // part of a composite key: not a counter
    EXPECT_EQ(fields[2].collation, "NOCASE");
    EXPECT_EQ(fields[2].defaultValue, "''");
    EXPECT_EQ(fields[3].defaultValue, "0");
    EXPECT_EQ(fields[3].collation, "BINARY");
    // Then the indexes come back with their fields in key order
    QStringList described;
    for (const dao::IndexDef &i : db.indexes("MatePrice"))
        described << QStringLiteral("%1:%2:%3").arg(i.primary ? "pk" : i.unique ? "unique" : "plain",
                                                     i.fields.join(","), i.name.startsWith("sqlite_") ? "" : i.name);
    described.sort();
    EXPECT_EQ(described, QStringList({"pk:WorkID,MateID:", "plain:Price:MatePrice_Price",
                                      "unique:MateKey,MateID:MatePrice_Key"}));
    // And a counter column is marked as such
    dao::Database counter = engine.createDatabase(tmp.file("counter.mdb"), "CREATE TABLE T (ID " +
                                                  dao::declaredType(FieldType::Counter) + ", N LONG)");
    EXPECT_TRUE(counter.fields("T")[0].autoIncrement);
    EXPECT_TRUE(counter.indexes("T").isEmpty());
}

TEST_F(DatabaseTest, shouldSeeTheNewColumnsOfATableRecreatedUnderTheSameName)
{
    // Given a query run once (its prepared statement is kept for reuse)
    dao::Database db = engine.createDatabase(tmp.file("re.mdb"), "CREATE TABLE T (A LONG)");
    db.execute("INSERT INTO T (A) VALUES (1)");
    EXPECT_EQ(db.openRecordset("SELECT * FROM T").fieldCount(), 1);
    // When another handle recreates the table with other columns
    dao::Database other = engine.openDatabase(tmp.file("re.mdb"));
    other.executeScript("DROP TABLE T; CREATE TABLE T (B TEXT(5) COLLATE NOCASE, C LONG); INSERT INTO T VALUES ('x', 2)");
    // Then the same query reads the new columns
    dao::Recordset rs = db.openRecordset("SELECT * FROM T");
    ASSERT_EQ(rs.fieldCount(), 2);
    EXPECT_EQ(rs.fieldName(0), "B");
    EXPECT_EQ(rs.value("C").toInt(), 2);
}

TEST_F(DatabaseTest, shouldKeepTextOfMemoAndTextColumnsExactlyAsWritten)
{
    // Given memo and text columns (a numeric affinity would turn "007" into 7)
    dao::Database db = engine.createDatabase(
        tmp.file("memo.mdb"), "CREATE TABLE T (M LONGTEXT COLLATE NOCASE, S TEXT(10) COLLATE NOCASE, N LONG)");
    db.execute("INSERT INTO T (M, S, N) VALUES (?, ?, ?)", {"007", "1.50", "12"});
    dao::Recordset rs = db.openRecordset("SELECT * FROM T");
    EXPECT_EQ(rs.value("M"), QVariant(QString("007")));
    EXPECT_EQ(rs.value("S"), QVariant(QString("1.50")));
    // And a number written as text into a LONG column is stored as a number
    EXPECT_EQ(rs.value("N").typeId(), QMetaType::LongLong);
}

TEST_F(DatabaseTest, shouldListOnlyUserTablesAndCheckNamesAgainstThem)
{
    // Given a database with a reserved-word table and a counter table (which brings sqlite_sequence)
    dao::Database db = engine.createDatabaseFromFiles(tmp.file("idx.mdb"),
                                                      {test::schemaFile("keyinfo"), test::schemaFile("index")});
    db.execute("INSERT INTO \"Index\" (ParentID, OCode, Name) VALUES (0, 1, ?)", {"root"});
    // Then the internal tables are not listed
    EXPECT_EQ(db.tableDefs(), QStringList({"KeyInfo", "Index"}));
    EXPECT_TRUE(db.hasTable("index"));
    EXPECT_FALSE(db.hasTable("index", Qt::CaseSensitive));
    EXPECT_FALSE(db.hasTable("sqlite_sequence"));
    // And a checked name comes back quoted in its stored spelling, usable in SQL
    EXPECT_EQ(db.quoteTable("INDEX"), "\"Index\"");
    EXPECT_EQ(db.quoteField("index", "name"), "\"Name\"");
    EXPECT_EQ(db.openRecordset("SELECT * FROM " + db.quoteTable("index")).recordCount(), 1);
    // And a name that is not a table of the database is refused, naming it
    for (const QString &hostile : {QStringLiteral("KeyInfo; DROP TABLE KeyInfo"), QStringLiteral("Index\" --"),
                                   QStringLiteral("qv_FieldProperty"), QStringLiteral("sqlite_master")})
        EXPECT_TRUE(errorOf([&] { db.quoteTable(hostile); }).contains(hostile));
    EXPECT_TRUE(errorOf([&] { db.quoteField("Index", "Nope"); }).contains("Nope"));
    EXPECT_TRUE(db.hasTable("KeyInfo"));
}

TEST_F(DatabaseTest, shouldBindValuesLiterallyAndCountChangedRows)
{
    // Given a KeyInfo database
    dao::Database db = engine.openDatabase(keyInfoDb());
    // When a value with quotes and SQL in it is written and read back
    const QString hostile = QStringLiteral("x' OR '1'='1'; DROP TABLE KeyInfo; --");
    EXPECT_EQ(db.execute("INSERT INTO KeyInfo (Code, WithCode) VALUES (?, ?)", {hostile, "v"}), 1);
    // Then it is stored as that text and matches only itself
    EXPECT_EQ(db.openRecordset("SELECT * FROM KeyInfo WHERE Code=?", {hostile}).recordCount(), 1);
    EXPECT_EQ(db.openRecordset("SELECT * FROM KeyInfo WHERE Code=?", {"x"}).recordCount(), 0);
    EXPECT_EQ(db.execute("UPDATE KeyInfo SET WithCode=?", {"z"}), 3);
}

TEST_F(DatabaseTest, shouldRefuseMismatchedParametersAndSeveralStatements)
{
    dao::Database db = engine.openDatabase(keyInfoDb());
    EXPECT_TRUE(errorOf([&] { db.execute("DELETE FROM KeyInfo WHERE Code=?"); }).contains("takes 1 values"));
    EXPECT_TRUE(errorOf([&] { db.execute("DELETE FROM KeyInfo WHERE Code=?", {"a", "b"}); }).contains("takes 1"));
    EXPECT_TRUE(errorOf([&] { db.execute("DELETE FROM KeyInfo; DELETE FROM KeyInfo"); })
                    .contains("more than one statement"));
    EXPECT_EQ(db.openRecordset("SELECT * FROM KeyInfo").recordCount(), 2);
}

TEST_F(DatabaseTest, shouldNameTheFileAndTheObjectOfAMissingTableOrColumn)
{
    const QString path = keyInfoDb();
    dao::Database db = engine.openDatabase(path);
    const QString table = errorOf([&] { db.openRecordset("SELECT * FROM Nowhere"); });
    EXPECT_TRUE(table.contains(path) && table.contains("Nowhere")) << table.toStdString();
    const QString column = errorOf([&] { db.openRecordset("SELECT Missing FROM KeyInfo"); });
    EXPECT_TRUE(column.contains(path) && column.contains("Missing")) << column.toStdString();
    const QString fields = errorOf([&] { db.fields("Nowhere"); });
    EXPECT_TRUE(fields.contains(path) && fields.contains("Nowhere")) << fields.toStdString();
}

TEST_F(DatabaseTest, shouldKeepFieldCaptionsAndReportAMissingOne)
{
    // Given a caption set on KeyInfo.Code
    dao::Database db = engine.openDatabase(keyInfoDb());
    db.setFieldProperty("keyinfo", "code", "Caption", QStringLiteral("编码"));
    // Then it is read by table and field, in any letter case, and through a recordset field
    EXPECT_EQ(db.fieldProperty("KEYINFO", "CODE", "caption"), QStringLiteral("编码"));
    dao::Recordset rs = db.openRecordset("SELECT Code, WithCode FROM KeyInfo");
    EXPECT_EQ(rs.fieldProperty(0, "Caption"), QStringLiteral("编码"));
    // And a field without one fails naming the field and the property
    EXPECT_FALSE(db.hasFieldProperty("KeyInfo", "WithCode", "Caption"));
    const QString message = errorOf([&] { rs.fieldProperty(1, "Caption"); });
    EXPECT_TRUE(message.contains("KeyInfo.WithCode") && message.contains("Caption")) << message.toStdString();
    EXPECT_TRUE(errorOf([&] { db.setFieldProperty("KeyInfo", "Nope", "Caption", "x"); }).contains("Nope"));
}

TEST(DaoText, shouldTurnNullIntoEmptyTextAndKeepOtherValues)
{
    EXPECT_EQ(dao::text(QVariant()), "");
    EXPECT_FALSE(dao::text(QVariant()).isNull());
    EXPECT_EQ(dao::text(QVariant(QString())), "");
    EXPECT_EQ(dao::text(QVariant(qlonglong(12))), "12");
    EXPECT_EQ(dao::text(QVariant(0.1 + 0.2)), "0.3");
    EXPECT_EQ(dao::text(QVariant(QStringLiteral("水泥"))), QStringLiteral("水泥"));
}
