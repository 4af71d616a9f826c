// OpenDB and the KeyInfo lookup over real database files.
#include "dao/daoerror.h"
#include "foundation/keyinfo.h"
#include "tempfolder.h"
#include "testdb.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

class KeyInfoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = test::createDatabase(
            tmp.file("Config.mdb"), {"keyinfo"},
            {{"KeyInfo",
              {"Code", "WithCode"},
              {{"EditKind", "公路"}, {"Empty", ""}, {"Nothing", QVariant()}, {"it's", "quoted"},
               {"Twice", "first"}, {"Twice", "second"}}}});
    }

    test::TempFolder tmp;
    QString path;
};

} // namespace

TEST_F(KeyInfoTest, shouldReadTheValueOfACodeAsTheEngineComparesText)
{
    const dao::Database db = OpenDB(path);
    struct Case { const char *code; QString expected; };
    const Case cases[] = {
        {"EditKind", QStringLiteral("公路")},
        {"EDITKIND", QStringLiteral("公路")},  // letter case does not matter
        {"editkind ", ""},                     // but a trailing space does
        {"Missing", ""},
        {"Empty", ""},
        {"Nothing", ""},                       // null reads as ""
        {"it's", "quoted"},                    // a single quote is looked up literally
        {"it' OR '1'='1", ""},
        {"Twice", "first"},                    // of duplicate codes the first row wins
    };
    for (const Case &c : cases) {
        const QString value = GetKeyInfo(db, QString::fromUtf8(c.code));
        EXPECT_EQ(value, c.expected) << c.code;
        EXPECT_FALSE(value.isNull()) << c.code;
    }
    // And the database stays open for the caller
    EXPECT_TRUE(db.isOpen());
}

TEST_F(KeyInfoTest, shouldNameTheFileOfADatabaseWithoutKeyInfo)
{
    const QString bare = test::createDatabase(tmp.file("bare.mdb"), {"withdata"});
    try {
        GetKeyInfo(OpenDB(bare), "Key");
        FAIL() << "no error without KeyInfo";
    } catch (const dao::DaoError &e) {
        EXPECT_EQ(e.fileName(), bare);
        EXPECT_TRUE(e.message().contains("KeyInfo")) << e.what();
    }
}

TEST_F(KeyInfoTest, shouldOpenTwoIndependentHandlesThroughTheOneEngine)
{
    EXPECT_EQ(&m_DBEngine(), &m_DBEngine());
    dao::Database first = OpenDB(path);
    const dao::Database second = OpenDB(path);
    first.close();
    EXPECT_EQ(GetKeyInfo(second, "EditKind"), QStringLiteral("公路"));
    EXPECT_THROW(OpenDB(tmp.file("missing.mdb")), dao::DaoError);
}
