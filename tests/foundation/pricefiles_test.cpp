// Price files, user price files, index databases and their templates, and the registration of
// an imported price file.
#include "pricefixture.h"

#include "dao/daoerror.h"
#include "dao/engine.h"
#include "dao/recordset.h"
#include "dao/text.h"
#include "foundation/paths.h"
#include "foundation/priceerror.h"
#include "foundation/plainname.h"
#include "foundation/pricefiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace qv;

namespace {

const QString CJ1 = QStringLiteral("CJ1");

TEST(PriceFileNamesTest, shouldJoinOnlyPlainNamesToTheirFolder)
{
    const struct
    {
        const char *name;
        bool plain;
    } cases[] = {
        {"市场价.KXJG", true}, {"a b.KXJG", true}, {".hidden", true}, {"", false},
        {".", false},          {"..", false},      {"../x.KXJG", false}, {"..\\x.KXJG", false},
        {"sub/x.KXJG", false}, {"C:x.KXJG", false}, {"/etc/passwd", false},
    };
    for (const auto &c : cases) {
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(IsPlainName(name), c.plain) << c.name;
        if (c.plain)
            EXPECT_EQ(ListedFile(QStringLiteral("/p/"), name), QStringLiteral("/p/") + name);
        else
            EXPECT_THROW(ListedFile(QStringLiteral("/p/"), name), PriceError) << c.name;
    }
    EXPECT_EQ(PriceFolder(QStringLiteral("/d/材料价格文件/"), CJ1), QStringLiteral("/d/材料价格文件/CJ1/"));
    EXPECT_EQ(PriceFolder(QStringLiteral("/d/材料价格文件/"), QString()), QStringLiteral("/d/材料价格文件//"));
    EXPECT_THROW(PriceFolder(QStringLiteral("/d/材料价格文件/"), QStringLiteral("..")), PriceError);
}

TEST(PriceFileReadTest, shouldReadALibraryFileByMateIDAndAUserFileByTheWholeKey)
{
    test::PriceFixture fx;
    // Given two rows for resource 5 in a price file, under different quota libraries
    const QString file = fx.createPriceFile(QStringLiteral("p.KXJG"), {{5, "CJ1", "DE2", 10}, {5, "CJ1", "DE1", 20}});
    const dao::Database db = dao::Engine().openDatabase(file);

    // Then the library reading takes the first row, the user reading the row of the whole key
    EXPECT_EQ(ReadLibraryPrice(db, 5), 10.0);
    EXPECT_EQ(ReadLibraryPrice(db, 6), std::nullopt);
    EXPECT_EQ(ReadUserPrice(db, 5, CJ1, QStringLiteral("DE1")), 20.0);
    EXPECT_EQ(ReadUserPrice(db, 5, CJ1, QStringLiteral("DE3")), std::nullopt);
    EXPECT_EQ(ReadUserPrice(db, 5, QStringLiteral("CJ2"), QStringLiteral("DE1")), std::nullopt);
}

class UserPriceFileTest : public ::testing::Test
{
protected:
    void SetUp() override { CreatePriceTemplates(folder.path(), QStringLiteral(QV_SCHEMA_DIR)); }

    test::TempFolder folder;
};

TEST_F(UserPriceFileTest, shouldBuildTheTemplatesFromTheSchema)
{
    // Then "System/" holds the user price file template and the three empty index databases
    const dao::Engine engine;
    const dao::Database jg = engine.openDatabase(folder.file(QStringLiteral("System/JG.mdb")));
    EXPECT_TRUE(jg.hasTable(QStringLiteral("Price")));
    EXPECT_TRUE(jg.hasTable(QStringLiteral("KeyInfo")));
    EXPECT_EQ(jg.openRecordset(QStringLiteral("SELECT * FROM Price")).recordCount(), 0);
    for (const QString &name : kIndexNames) {
        const dao::Database index = engine.openDatabase(folder.file(QStringLiteral("System/") + name));
        EXPECT_TRUE(index.hasField(QStringLiteral("Index"), QStringLiteral("WithFileName"))) << name.toStdString();
        EXPECT_EQ(index.openRecordset(QStringLiteral("SELECT * FROM \"Index\"")).recordCount(), 0);
    }

    // And building them again replaces them, while a build that fails leaves them as they were
    EXPECT_NO_THROW(CreatePriceTemplates(folder.path(), QStringLiteral(QV_SCHEMA_DIR)));
    EXPECT_ANY_THROW(CreatePriceTemplates(folder.path(), folder.file(QStringLiteral("no-schema"))));
    EXPECT_TRUE(engine.openDatabase(folder.file(QStringLiteral("System/JG.mdb"))).hasTable(QStringLiteral("Price")));
    EXPECT_EQ(QDir(folder.file(QStringLiteral("System"))).entryList(QDir::Files).size(), 4);
}

TEST_F(UserPriceFileTest, shouldWriteAndReadUserPricesByTheWholeKey)
{
    // Given a user price file created from the template
    const QString file = folder.file(QStringLiteral("mine.JG"));
    CreateUserPriceFile(folder.path(), file);
    const dao::Database db = dao::Engine().openDatabase(file);

    // When two prices are written for the same resource and one under another quota library
    WriteUserPrice(db, 5, CJ1, QStringLiteral("DE1"), 12.5);
    WriteUserPrice(db, 5, CJ1, QStringLiteral("DE1"), 13.5);
    WriteUserPrice(db, 5, CJ1, QStringLiteral("DE2"), 14);

    // Then each key has one row with its last price
    EXPECT_EQ(db.openRecordset(QStringLiteral("SELECT * FROM Price")).recordCount(), 2);
    EXPECT_EQ(ReadUserPrice(db, 5, CJ1, QStringLiteral("DE1")), 13.5);
    EXPECT_EQ(ReadUserPrice(db, 5, CJ1, QStringLiteral("DE2")), 14.0);
}

TEST_F(UserPriceFileTest, shouldReplaceAnExistingUserPriceFileOnlyWithACompleteCopy)
{
    // Given a user price file with a row
    const QString file = folder.file(QStringLiteral("mine.JG"));
    CreateUserPriceFile(folder.path(), file);
    WriteUserPrice(dao::Engine().openDatabase(file), 5, CJ1, QStringLiteral("DE1"), 12.5);

    // When the template is missing, the file stays as it was
    const QString moved = folder.file(QStringLiteral("JG.keep"));
    QFile::rename(folder.file(QStringLiteral("System/JG.mdb")), moved);
    EXPECT_THROW(CreateUserPriceFile(folder.path(), file), PriceError);
    EXPECT_EQ(ReadUserPrice(dao::Engine().openDatabase(file), 5, CJ1, QStringLiteral("DE1")), 12.5);

    // And with the template back, the file is empty again
    QFile::rename(moved, folder.file(QStringLiteral("System/JG.mdb")));
    CreateUserPriceFile(folder.path(), file);
    EXPECT_EQ(dao::Engine().openDatabase(file).openRecordset(QStringLiteral("SELECT * FROM Price")).recordCount(), 0);
}

TEST_F(UserPriceFileTest, shouldCopyAMissingIndexFromItsTemplateAndLeaveAnExistingOne)
{
    const QString prices = folder.file(QStringLiteral("材料价格文件/CJ1/"));
    CreatePath(prices);

    // A missing index is copied from the empty template
    EnsureIndexDatabase(prices, kPriceIndexName, folder.path());
    const dao::Database index = dao::Engine().openDatabase(prices + kPriceIndexName);
    index.execute(QStringLiteral("INSERT INTO \"Index\" (ParentID, OCode, Name) VALUES (0, 1, '省价')"));

    // An existing one is kept with its rows
    EnsureIndexDatabase(prices, kPriceIndexName, folder.path());
    EXPECT_EQ(dao::Engine().openDatabase(prices + kPriceIndexName)
                  .openRecordset(QStringLiteral("SELECT * FROM \"Index\""))
                  .recordCount(),
              1);

    // A missing folder, a missing template or a name with a folder part is an error
    EXPECT_THROW(EnsureIndexDatabase(folder.file(QStringLiteral("nowhere/")), kPriceIndexName, folder.path()),
                 PriceError);
    EXPECT_THROW(EnsureIndexDatabase(prices, QStringLiteral("Other.mdb"), folder.path()), PriceError);
    EXPECT_THROW(EnsureIndexDatabase(prices, QStringLiteral("../MateIndex.mdb"), folder.path()), PriceError);
}

TEST_F(UserPriceFileTest, shouldNotCopyATemplateThroughALinkStandingInTheTargetsPlace)
{
    // Given links in the places of a missing index (to nowhere) and of a user price file, both
    // pointing outside their folders
    const QString prices = folder.file(QStringLiteral("材料价格文件/CJ1/"));
    CreatePath(prices);
    ASSERT_TRUE(QFile::link(folder.file(QStringLiteral("made-through-link.mdb")), prices + kPriceIndexName));
    const QString outside = folder.write(QStringLiteral("outside.JG"), "outside");
    ASSERT_TRUE(QFile::link(outside, folder.file(QStringLiteral("mine.JG"))));

    // When the index is put in place and the user price file created, both are refused
    try {
        EnsureIndexDatabase(prices, kPriceIndexName, folder.path());
        ADD_FAILURE() << "copied through the link";
    } catch (const PriceError &e) {
        EXPECT_TRUE(e.message().startsWith(prices + kPriceIndexName + QStringLiteral(": "))) << e.what();
    }
    EXPECT_THROW(CreateUserPriceFile(folder.path(), folder.file(QStringLiteral("mine.JG"))), PriceError);

    // Then nothing was written where the links point
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("made-through-link.mdb"))));
    EXPECT_EQ(folder.read(QStringLiteral("outside.JG")), "outside");
}

class RegisterPriceFileTest : public ::testing::Test
{
protected:
    RegisterPriceFileTest()
    {
        CreatePriceTemplates(folder.path(), QStringLiteral(QV_SCHEMA_DIR));
        CreatePath(prices);
        EnsureIndexDatabase(prices, kPriceIndexName, folder.path());
        // Group 1 holds files 2 and 3; group 4 holds file 5; OCode runs over the whole table.
        index().execute(QStringLiteral("INSERT INTO \"Index\" (ID, ParentID, OCode, Name, WithFileName) VALUES "
                                       "(1, 0, 1, '省价', ''), (2, 1, 2, '一月', 'a.KXJG'), "
                                       "(3, 1, 3, '二月', 'b.KXJG'), (4, 0, 4, '市价', ''), "
                                       "(5, 4, 5, '三月', 'c.KXJG')"));
    }

    dao::Database index() const { return dao::Engine().openDatabase(prices + kPriceIndexName); }

    // Stands in for the tree: adds a row after the selected one through its own handle, selects it.
    std::function<qint32(const QString &)> tree(qint32 selected)
    {
        return [this, selected](const QString &text) {
            const dao::Database db = index();
            db.execute(QStringLiteral("INSERT INTO \"Index\" (ParentID, OCode, Name) SELECT ParentID, OCode+1, ? "
                                      "FROM \"Index\" WHERE ID=?"),
                       {text, selected});
            return db.openRecordset(QStringLiteral("SELECT max(ID) FROM \"Index\"")).value(0).toInt();
        };
    }

    // "Name:WithFileName" of every row, in display order under each parent.
    QString order() const
    {
        QStringList rows;
        dao::Recordset rs = index().openRecordset(
            QStringLiteral("SELECT ParentID, Name, WithFileName FROM \"Index\" ORDER BY OCode"));
        for (; !rs.eof(); rs.moveNext())
            rows << dao::text(rs.value(0)) + QLatin1Char(':') + dao::text(rs.value(1)) + QLatin1Char(':')
                        + dao::text(rs.value(2));
        return rows.join(QLatin1Char('|'));
    }

    test::TempFolder folder;
    QString prices = folder.file(QStringLiteral("材料价格文件/CJ1/"));
};

TEST_F(RegisterPriceFileTest, shouldPlaceEachImportedFileDirectlyAfterTheSelectedRow)
{
    // When two files are imported after row 2, then one after row 5
    const qint32 first = RegisterPriceFile(prices, 2, QStringLiteral("new1.KXJG"), QStringLiteral("新一"), tree(2));
    const qint32 second = RegisterPriceFile(prices, 2, QStringLiteral("new2.KXJG"), QStringLiteral("新二"), tree(2));
    RegisterPriceFile(prices, 5, QStringLiteral("new3.KXJG"), QStringLiteral("新三"), tree(5));

    // Then each stands right after the row that was selected, under its parent, gaps or not
    EXPECT_GT(second, first);
    EXPECT_EQ(order(), QStringLiteral("0:省价:|1:一月:a.KXJG|1:新二:new2.KXJG|1:新一:new1.KXJG|1:二月:b.KXJG|"
                                      "0:市价:|4:三月:c.KXJG|4:新三:new3.KXJG"));
}

TEST_F(RegisterPriceFileTest, shouldLeaveTheFileUnregisteredWithoutASelectedRow)
{
    bool asked = false;
    const auto noTree = [&](const QString &) {
        asked = true;
        return 0;
    };
    EXPECT_EQ(RegisterPriceFile(prices, 0, QStringLiteral("x.KXJG"), QStringLiteral("X"), noTree), 0);
    EXPECT_EQ(RegisterPriceFile(prices, 99, QStringLiteral("x.KXJG"), QStringLiteral("X"), noTree), 0);
    EXPECT_FALSE(asked);
}

TEST_F(RegisterPriceFileTest, shouldNotOverwriteAnotherRowWhenTheTreeAddedNone)
{
    const QString before = order();
    // A tree that failed keeps the selected row selected; one that reports an old row is no better
    for (qint32 reported : {2, 3, 0, 40}) {
        const auto failed = [reported](const QString &) { return reported; };
        EXPECT_THROW(RegisterPriceFile(prices, 2, QStringLiteral("x.KXJG"), QStringLiteral("X"), failed), PriceError)
            << reported;
    }
    EXPECT_EQ(order(), before);
}

TEST_F(RegisterPriceFileTest, shouldRegisterOnlyAPlainFileNameAndReadNullOrderAsZero)
{
    EXPECT_THROW(RegisterPriceFile(prices, 2, QStringLiteral("../x.KXJG"), QStringLiteral("X"), tree(2)), PriceError);

    // Given a selected top row whose OCode is Null
    index().execute(QStringLiteral("INSERT INTO \"Index\" (ID, ParentID, OCode, Name) VALUES (6, NULL, NULL, '空')"));
    const qint32 id = RegisterPriceFile(prices, 6, QStringLiteral("n.KXJG"), QStringLiteral("N"), tree(6));
    const dao::Recordset row =
        index().openRecordset(QStringLiteral("SELECT ParentID, OCode, WithFileName FROM \"Index\" WHERE ID=?"), {id});
    EXPECT_EQ(dao::text(row.value(0)) + QLatin1Char('|') + dao::text(row.value(1)) + QLatin1Char('|')
                  + dao::text(row.value(2)),
              QStringLiteral("0|1|n.KXJG"));
}

} // namespace
