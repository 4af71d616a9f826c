// The database utilities of the fee files: table and field tests, the KeyInfo upsert, new empty
// databases, copies of a table's definition and of its rows within a file and into another one.
#include "dbutils.h"

#include "dao/daoerror.h"
#include "dao/database.h"
#include "dao/engine.h"
#include "dao/recordset.h"
#include "dao/text.h"
#include "foundation/keyinfo.h"
#include "tempfolder.h"
#include "testdb.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace qv::fee;
using qv::dao::DaoError;

namespace {

// A work database with fee rows of two works and a KeyInfo with a primary key and an index.
class DbUtilsTest : public ::testing::Test
{
protected:
    // Builds the file through createDatabase and then adds Keyed by SQL. Googletest makes a new
    // fixture for each test, so the tables a test adds or the rows it changes never reach the next
    // one. FY holds keys A and B for work 1 and A for work 2, which makes a filtered copy differ
    // from a full one.
    void SetUp() override
    {
        m_work = qv::test::createDatabase(
            m_folder.file(QStringLiteral("work.mdb")), {QStringLiteral("keyinfo"), QStringLiteral("workdb_fee")},
            {{QStringLiteral("FY"),
              {"WorkID", "QFClass", "Code", "Key", "Name", "FL", "Wffs"},
              {{1, "土建", 1, "A", "直接费", "", "$RGF_SC$"},
               {1, "土建", 2, "B", "管理费", "5%", "[A]"},
               {2, "安装", 1, "A", "人工费", "", "<RGF>"}}},
             {QStringLiteral("KeyInfo"), {"Code", "WithCode"}, {{"EditKind", "GCLQD"}}}});
        // Keyed carries what a definition copy can lose: a key over two columns, a unique index,
        // defaults and a collation. It also has no WorkID column, which the refusal test needs for
        // its filter case.
        open(m_work).executeScript(QStringLiteral(
            "CREATE TABLE Keyed (Code TEXT(20) COLLATE NOCASE NOT NULL, Part SMALLINT DEFAULT 1, "
            "Note LONGTEXT COLLATE NOCASE DEFAULT 'none', PRIMARY KEY (Code, Part));"
            "CREATE UNIQUE INDEX Keyed_Note ON Keyed (Note, Part);"
            "INSERT INTO Keyed VALUES ('a', 1, 'x'), ('b', 2, 'y');"));
    }

    // Every call opens the file anew, so a test can look at a file through a second connection
    // instead of the one that wrote it.
    qv::dao::Database open(const QString &path) const { return qv::dao::Engine().openDatabase(path); }

    // "WorkID:Key|..." of the FY rows of a database in stored order.
    QString fyRows(const qv::dao::Database &db, const QString &table = QStringLiteral("FY")) const
    {
        QStringList rows;
        // The table name goes between double quotes as it is, so a caller must double any quote
        // inside it. Key is quoted because it is an SQL keyword.
        for (qv::dao::Recordset rs = db.openRecordset(QStringLiteral("SELECT WorkID, \"Key\" FROM \"%1\" ORDER BY rowid").arg(table));
             !rs.eof(); rs.moveNext())
            rows << rs.value(0).toString() + QLatin1Char(':') + rs.value(1).toString();
        // A table without rows gives an empty string.
        return rows.join(QLatin1Char('|'));
    }

    qv::test::TempFolder m_folder;
    QString m_work;
};

} // namespace

// The two tests differ on letter case: a table name must match exactly, while a field name matches
// in any case.
TEST_F(DbUtilsTest, shouldTestTableNamesExactlyAndFieldNamesWithoutCase)
{
    const qv::dao::Database db = open(m_work);
    EXPECT_TRUE(TableExists(db, QStringLiteral("FY_FLFileName")));
    EXPECT_FALSE(TableExists(db, QStringLiteral("fy_flfilename")));
    EXPECT_FALSE(TableExists(db, QStringLiteral("qv_FieldProperty"))); // the layer's own table is not a table def

    // FieldExists is asked about an open recordset, so it sees the columns of the query's result.
    // "Levels" makes sure that a longer name with a known beginning is not accepted.
    const qv::dao::Recordset rs = db.openRecordset(QStringLiteral("SELECT * FROM FY"));
    EXPECT_TRUE(FieldExists(rs, QStringLiteral("Level")));
    EXPECT_TRUE(FieldExists(rs, QStringLiteral("level")));
    EXPECT_FALSE(FieldExists(rs, QStringLiteral("Levels")));
}

TEST_F(DbUtilsTest, shouldAddAKeyInfoCodeOnceAndEditItAfterwards)
{
    const qv::dao::Database db = open(m_work);
    EXPECT_TRUE(SetKeyInfo(db, QStringLiteral("WithFLFile"), QStringLiteral("其他费率标准.KXFL")));
    // The code in other letters must find the row just added, and the apostrophe in the value must
    // arrive as text and not end an SQL string.
    EXPECT_TRUE(SetKeyInfo(db, QStringLiteral("withflfile"), QStringLiteral("公路'费率.KXFL")));
    const qv::dao::Recordset rs =
        db.openRecordset(QStringLiteral("SELECT Code, WithCode FROM KeyInfo WHERE Code='WithFLFile'"));
    // Had the second call added its own row, either this count would be 2 or the value below would
    // still be the first one. The assertion also stops the test before it reads a row that is not
    // there.
    ASSERT_EQ(rs.recordCount(), 1);
    // The edit replaces the value only; the code keeps the spelling it was added with.
    EXPECT_EQ(rs.value(0).toString(), QStringLiteral("WithFLFile"));
    EXPECT_EQ(rs.value(1).toString(), QStringLiteral("公路'费率.KXFL"));
}

TEST_F(DbUtilsTest, shouldCreateAnEmptyDatabaseOnlyWhereNoFileIs)
{
    // Given a new path and the path of the work database
    const QString path = m_folder.file(QStringLiteral("费率数据.SFL"));
    CreateMDB(path);
    // Then an empty database stands there, closed, and no temporary file is left
    EXPECT_TRUE(open(path).tableDefs().isEmpty());
    // The two files are work.mdb and the new one. Hidden files are listed too, so that a leftover
    // temporary file with a leading dot would raise the count.
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);

    // The bytes are compared as well as the exception, since a call could throw after it had
    // already emptied or replaced the existing file.
    const QByteArray before = m_folder.read(QStringLiteral("work.mdb"));
    EXPECT_THROW(CreateMDB(m_work), DaoError);
    EXPECT_EQ(m_folder.read(QStringLiteral("work.mdb")), before);
    // A missing folder is an error; CreateMDB does not make the folder.
    EXPECT_THROW(CreateMDB(m_folder.file(QStringLiteral("没有/a.SFL"))), DaoError);
}

TEST_F(DbUtilsTest, shouldCopyATableDefinitionWithItsKeysAndNoRows)
{
    // Given a new file and a copy of Keyed and of FY's definition into it
    const QString path = m_folder.file(QStringLiteral("a.KXFY"));
    // The target file has to exist before it is opened and handed to CopyTableDef, which works on
    // two open databases and not on paths.
    CreateMDB(path);
    const qv::dao::Database source = open(m_work);
    const qv::dao::Database target = open(path);
    CopyTableDef(source, target, QStringLiteral("Keyed"), QStringLiteral("Keyed"));
    // The new name differs from the source's and holds a space and non-ASCII letters, so the copy
    // must quote it wherever the definition mentions the table.
    CopyTableDef(source, target, QStringLiteral("FY"), QStringLiteral("FY 副本"));

    // Then the columns, the key and the index are the source's, without rows
    for (const QString &table : {QStringLiteral("Keyed"), QStringLiteral("FY")}) {
        const QString copy = table == QLatin1String("FY") ? QStringLiteral("FY 副本") : table;
        const QList<qv::dao::FieldDef> from = source.fields(table);
        const QList<qv::dao::FieldDef> to = target.fields(copy);
        // The loop below indexes both lists by the source's size, so a shorter copy has to end the
        // test here.
        ASSERT_EQ(to.size(), from.size()) << table.toStdString();
        for (qsizetype i = 0; i < from.size(); ++i) {
            EXPECT_EQ(to[i].name, from[i].name);
            EXPECT_EQ(to[i].type, from[i].type) << from[i].name.toStdString();
            EXPECT_EQ(to[i].size, from[i].size);
            EXPECT_EQ(to[i].required, from[i].required);
            EXPECT_EQ(to[i].defaultValue, from[i].defaultValue);
            EXPECT_EQ(to[i].collation, from[i].collation);
            EXPECT_EQ(to[i].primaryKey, from[i].primaryKey);
            EXPECT_EQ(to[i].autoIncrement, from[i].autoIncrement);
        }
        EXPECT_TRUE(target.openRecordset(QStringLiteral("SELECT * FROM \"%1\"").arg(copy)).eof());
    }
    EXPECT_THROW(target.execute(QStringLiteral("INSERT INTO Keyed (Code, Part) VALUES ('a', 1), ('A', 1)")), DaoError)
        << "the primary key, compared without case, holds";
    // The key pairs (c, 3) and (d, 3) differ, so only the index over Note and Part can refuse the
    // second row.
    EXPECT_THROW(target.execute(QStringLiteral("INSERT INTO Keyed (Code, Part, Note) VALUES ('c', 3, 'n'), ('d', 3, 'n')")),
                 DaoError)
        << "the unique index holds";
    // ID is left out on purpose. The source's FY already has three rows, yet the first row here
    // gets 1, so the copy takes the counter property without the source's count.
    target.execute(QStringLiteral("INSERT INTO \"FY 副本\" (\"Key\") VALUES ('x')"));
    EXPECT_EQ(target.openRecordset(QStringLiteral("SELECT ID FROM \"FY 副本\"")).value(0).toInt(), 1)
        << "the counter numbers new rows";

    // A name already taken, and a source table that does not exist, fail and change nothing
    EXPECT_THROW(CopyTableDef(source, target, QStringLiteral("FY"), QStringLiteral("keyed")), DaoError);
    EXPECT_THROW(CopyTableDef(source, target, QStringLiteral("没有"), QStringLiteral("B")), DaoError);
    // The tables are listed in the order they were copied, not by alphabet, and neither failed
    // call has left a "B" behind.
    EXPECT_EQ(target.tableDefs(), (QStringList{"Keyed", "FY 副本"}));
}

TEST_F(DbUtilsTest, shouldCopyTheRowsOfAWorkIntoAnotherFileOrTheSameOne)
{
    const QString path = m_folder.file(QStringLiteral("layout.KXFY"));
    CreateMDB(path);
    const qv::dao::Database work = open(m_work);

    // Work 1 only, into the other file; the target table is created by the copy itself.
    CopyTableData(work, QStringLiteral("FY"), QStringLiteral("FY"), 1, path);
    // Work number 0 means no filter and an empty path means the source's own database. The source
    // name is found in other letter case.
    CopyTableData(work, QStringLiteral("fy"), QStringLiteral("FY 全部"), 0, QString());
    CopyTableData(work, QStringLiteral("FY"), QStringLiteral("O'Brien\""), 2, m_work); // the work file named

    const qv::dao::Database layout = open(path);
    EXPECT_EQ(fyRows(layout), QStringLiteral("1:A|1:B"));
    EXPECT_EQ(layout.fields(QStringLiteral("FY")).size(), work.fields(QStringLiteral("FY")).size());
    EXPECT_EQ(layout.fields(QStringLiteral("FY")).at(0).type, qv::dao::FieldType::Long) << "a copied counter is a Long";
    EXPECT_EQ(fyRows(work, QStringLiteral("FY 全部")), QStringLiteral("1:A|1:B|2:A"));
    // The table is named with one double quote; it is doubled here only because fyRows puts the
    // name into its SQL unchanged.
    EXPECT_EQ(fyRows(work, QStringLiteral("O'Brien\"\"")), QStringLiteral("2:A")) << "a name with quotes stays one name";
    // The attached file is let go: the file can be copied into again under another name
    CopyTableData(work, QStringLiteral("FY"), QStringLiteral("FY2"), 2, path);
    EXPECT_EQ(fyRows(open(path), QStringLiteral("FY2")), QStringLiteral("2:A"));
}

TEST_F(DbUtilsTest, shouldRefuseACopyIntoAnExistingTableOrAMissingFileLeavingBothAsTheyWere)
{
    const QString path = m_folder.file(QStringLiteral("rates.SFL"));
    CreateMDB(path);
    const qv::dao::Database work = open(m_work);
    // Gives the target file a table FY with two rows, which the first case collides with and the
    // checks at the end count again.
    CopyTableData(work, QStringLiteral("FY"), QStringLiteral("FY"), 1, path);

    // Each case has one reason to fail. The last one needs a work number other than 0, as only
    // then is WorkID looked for.
    struct Case { const char *what; QString from, into; short workID; QString file; };
    const Case cases[] = {
        {"target table exists in the file", "FY", "fy", 1, path},
        {"target table exists in the same database", "FY", "Keyed", 0, QString()},
        {"no such source table", "FY_None", "X", 0, path},
        {"a target file that does not exist", "FY", "X", 0, m_folder.file(QStringLiteral("没有.SFL"))},
        {"filtering a table without WorkID", "Keyed", "X", 1, path},
    };
    // The cases share one open work database, so each one also runs on a connection that has just
    // seen a copy fail.
    for (const Case &c : cases)
        EXPECT_THROW(CopyTableData(work, c.from, c.into, c.workID, c.file), DaoError) << c.what;
    // SQLite by default creates a missing file it is told to open, so a refused copy could
    // otherwise leave an empty one.
    EXPECT_FALSE(QFileInfo::exists(m_folder.file(QStringLiteral("没有.SFL"))));
    // X is missing from the file and, below, from the work database, so no half-made target
    // remains on either side.
    EXPECT_EQ(open(path).tableDefs(), QStringList{"FY"});
    EXPECT_EQ(fyRows(open(path)), QStringLiteral("1:A|1:B"));
    EXPECT_FALSE(work.hasTable(QStringLiteral("X")));
}

TEST_F(DbUtilsTest, shouldWriteARateDataFileAsTheFeeTableDoes)
{
    // Given rates, marks and particular-rate inputs of two works
    {
        // The block closes this connection before the file is written, so the copies read rows
        // that are stored.
        const qv::dao::Database work = open(m_work);
        work.execute(QStringLiteral("INSERT INTO FY_FL (WorkID, FL, Class, \"Value\", QFClass) VALUES "
                                    "(1, 'FL_GLF', '', '5%', '土建'), (2, 'FL_GLF', '', '7%', '安装')"));
        work.execute(QStringLiteral("INSERT INTO FY_Mark (WorkID, MarkKey, QFClass, \"Value\") VALUES (1, '工程类别', '土建', '二类')"));
        work.execute(QStringLiteral("INSERT INTO PatCoe (WorkID, \"Key\", Coe, \"Value\") VALUES (2, 'GLF', '1', '3')"));
    }
    // When work 1's rate data file is written: a new file, the three tables, KeyInfo and its code
    const QString path = m_folder.file(QStringLiteral("费率.SFL"));
    CreateMDB(path);
    const qv::dao::Database work = open(m_work);
    for (const char *table : {"FY_FL", "FY_Mark", "PatCoe"})
        CopyTableData(work, QString::fromUtf8(table), QString::fromUtf8(table), 1, path);
    const qv::dao::Database file = open(path);
    // Only the definition is copied, so the work's own EditKind row stays out. It must come before
    // SetKeyInfo, which needs the table to put its row in.
    CopyTableDef(work, file, QStringLiteral("KeyInfo"), QStringLiteral("KeyInfo"));
    SetKeyInfo(file, QStringLiteral("WithFLFile"), QStringLiteral("其他费率标准.KXFL"));

    // Then the file holds the work's rows only, and the code
    EXPECT_EQ(file.tableDefs(), (QStringList{"FY_FL", "FY_Mark", "PatCoe", "KeyInfo"}));
    EXPECT_EQ(file.openRecordset(QStringLiteral("SELECT \"Value\" FROM FY_FL")).recordCount(), 1);
    EXPECT_EQ(file.openRecordset(QStringLiteral("SELECT \"Value\" FROM FY_FL")).value(0).toString(), QStringLiteral("5%"));
    EXPECT_EQ(file.openRecordset(QStringLiteral("SELECT * FROM FY_Mark")).recordCount(), 1);
    // The only PatCoe row belongs to work 2, so work 1's file gets the table with no rows.
    EXPECT_TRUE(file.openRecordset(QStringLiteral("SELECT * FROM PatCoe")).eof());
    EXPECT_EQ(qv::GetKeyInfo(file, QStringLiteral("WithFLFile")), QStringLiteral("其他费率标准.KXFL"));
    EXPECT_TRUE(TableExists(file, QStringLiteral("KeyInfo")));
}

TEST(GetWithMateKey, shouldNameTheMaterialLibraryOfTheQuotaLibraryWithThatKey)
{
    qv::test::TempFolder folder;
    QDir().mkpath(folder.file(QStringLiteral("定额库")));
    // Writes a library file whose KeyInfo holds the given pairs of code and value.
    const auto library = [&](const char *file, QList<QVariantList> codes) {
        qv::test::createDatabase(folder.file(QStringLiteral("定额库/") + QString::fromUtf8(file)), {QStringLiteral("keyinfo")},
                                 {{QStringLiteral("KeyInfo"), {"Code", "WithCode"}, codes}});
    };
    library("a.KXDE", {{"Key", "DE-A"}, {"WithMateKey", "CJ-A"}});
    // The lower-case extension must count as well. The empty Name value is there for the empty-key
    // check below.
    library("b.kxde", {{"Key", "DE-B"}, {"WithMateKey", "CJ-B"}, {"Name", ""}});
    // Has the same kind of rows but another extension, so its key must not be found.
    library("c.KXCJ", {{"Key", "DE-C"}, {"WithMateKey", "CJ-C"}});

    const QString deFolder = folder.file(QStringLiteral("定额库/"));
    EXPECT_EQ(GetWithMateKey(deFolder, QStringLiteral("DE-A")), QStringLiteral("CJ-A"));
    EXPECT_EQ(GetWithMateKey(deFolder, QStringLiteral("DE-B")), QStringLiteral("CJ-B"));
    EXPECT_EQ(GetWithMateKey(deFolder, QStringLiteral("DE-C")), QString()) << "only quota libraries count";
    EXPECT_EQ(GetWithMateKey(deFolder, QStringLiteral("DE-X")), QString());
    EXPECT_EQ(GetWithMateKey(deFolder, QString()), QString()) << "an empty key matches no empty value";
    // A folder that does not exist gives an empty result, not an error.
    EXPECT_EQ(GetWithMateKey(folder.file(QStringLiteral("没有/")), QStringLiteral("DE-A")), QString());
}

TEST(SortStrings, shouldSortTheFirstItemsByCodeUnits)
{
    QStringList items{"B", "a", "A", "费用", "b", "Z"};
    // Only B, a, A are sorted, to A, B, a; the items from the fourth on keep their places.
    SortStrings(items, 3);
    EXPECT_EQ(items, (QStringList{"A", "B", "a", "费用", "b", "Z"}));
    // A count above the six items sorts them all. By code unit Z (0x5A) comes before a (0x61), and
    // the Chinese text comes last.
    SortStrings(items, 99);
    EXPECT_EQ(items, (QStringList{"A", "B", "Z", "a", "b", "费用"}));
    SortStrings(items, -1);
    EXPECT_EQ(items.size(), 6);
}
