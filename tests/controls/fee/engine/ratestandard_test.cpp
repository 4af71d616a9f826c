// The mark rule over a rate standard, and the fee list's rate-setting lookups in the work database.
#include "ratestandard.h"

#include "dao/daoerror.h"
#include "dao/database.h"
#include "dao/engine.h"
#include "dao/recordset.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

using namespace qv::fee;

namespace {

// QV_SCHEMA_DIR has to expand to a string literal, because it is joined to "/" while compiling.
QString schema(const char *file) { return QStringLiteral(QV_SCHEMA_DIR "/") + QLatin1String(file); }

// A work database with marks chosen for two fee lists of work 1 and one of work 2, and a rate
// standard whose candidates are stored in the order the cases rely on.
class RateStandardTest : public ::testing::Test
{
protected:
    // GoogleTest runs this before each test on a new fixture object, so rows added by one test do
    // not reach another.
    void SetUp() override
    {
        m_work = m_folder.file(QStringLiteral("work.mdb"));
        m_standard = m_folder.file(QStringLiteral("其他费率标准.KXFL"));
        qv::dao::Engine engine;
        qv::dao::Database work = engine.createDatabaseFromFiles(m_work, {schema("workdb_fee.sql")});
        // The columns are work, fee list, mark key and chosen value. The gaps matter as much as
        // the rows: 安装 has no M2, work 2 has only M2 under 市政, and nobody has M3 or M9.
        const char *marks[][4] = {
            {"1", "土建", "M1", "一类"}, {"1", "土建", "M2", "城区"},
            {"1", "安装", "M1", "一类"}, {"2", "市政", "M2", "城区"},
        };
        for (const auto &m : marks)
            work.execute(QStringLiteral("INSERT INTO FY_Mark (WorkID, QFClass, MarkKey, \"Value\") VALUES (?,?,?,?)"),
                         {QString::fromUtf8(m[0]).toInt(), QString::fromUtf8(m[1]), QString::fromUtf8(m[2]),
                          QString::fromUtf8(m[3])});
        work.close();

        qv::dao::Database standard = engine.createDatabaseFromFiles(m_standard, {schema("ratestandard.sql")});
        // The candidates below refer to these keys as 1, 2 and 3, so this insertion order must
        // stay in step with their FLID values.
        for (const char *key : {"FL_A", "FL_EMPTY", "FL_FIRST"})
            standard.execute(QStringLiteral("INSERT INTO FY_FL (\"Key\") VALUES (?)"), {QString::fromUtf8(key)});
        // The columns are FLID, project class, ruler and rate. The stricter "M1=一类,M2=城区" stands
        // before "M1=一类", otherwise 4% would win whenever both marks are chosen. The lower-case m2
        // is there for the letter-case check.
        const char *values[][4] = {
            {"1", "", "M1=一类,M2=城区", "5%"},
            {"1", "", "M1=一类", "4%"},
            {"1", "甲", "M1=一类", "3%"},
            {"1", "乙", "M3=山区", "2%"},
            {"2", "", "", "9%"},
            {"3", "", "M9=无,M1=一类", "8%"},
            {"3", "", "m2=城区", "7%"},
        };
        for (const auto &v : values)
            standard.execute(QStringLiteral("INSERT INTO FY_FL_Value (FLID, Class, Ruler, \"Value\") VALUES (?,?,?,?)"),
                             {QString::fromUtf8(v[0]).toInt(), QString::fromUtf8(v[1]), QString::fromUtf8(v[2]),
                              QString::fromUtf8(v[3])});
        standard.close();
    }

    QString rate(const char *key, const char *qfClass, const char *projectClass = "", int workID = 1) const
    {
        return GetFLByMark(m_work, workID, m_standard, QString::fromUtf8(key), QString::fromUtf8(qfClass),
                           QString::fromUtf8(projectClass));
    }

    // Every call opens a separate handle on the same file, which the caller owns.
    qv::dao::Database openWork() const { return qv::dao::Engine().openDatabase(m_work); }

    // Adds one row per parameter list to the work database.
    void addWorkRows(const QString &insert, std::initializer_list<QVariantList> rows) const
    {
        // Values are bound by position, so each row must follow the order of the placeholders in
        // the insert text.
        qv::dao::Database work = openWork();
        for (const QVariantList &row : rows)
            work.execute(insert, row);
        work.close();
    }

    qv::test::TempFolder m_folder;
    QString m_work;
    QString m_standard;
};

} // namespace

TEST_F(RateStandardTest, shouldTakeTheFirstCandidateWhoseConditionsAllHold)
{
    // An empty rate means no candidate matched. For 安装 the 5% row fails on M2 and the 4% row
    // holds. With project class 乙 only the M3 row is considered, and rows without a class do not
    // step in. An empty ruler never matches, although it has no condition that could fail.
    // FL_FIRST passes over 8% because M9 is not chosen, even though M1 holds.
    struct Case { const char *what, *key, *qfClass, *projectClass; int workID; const char *rate; };
    const Case cases[] = {
        {"both marks chosen: the first row wins", "FL_A", "土建", "", 1, "5%"},
        {"only M1 chosen for this fee list", "FL_A", "安装", "", 1, "4%"},
        {"restricted to a project class", "FL_A", "土建", "甲", 1, "3%"},
        {"a class without a matching candidate", "FL_A", "土建", "乙", 1, ""},
        {"marks of another work do not count", "FL_FIRST", "市政", "", 1, ""},
        {"marks of that work count", "FL_FIRST", "市政", "", 2, "7%"},
        {"marks of another fee list do not count", "FL_FIRST", "安装", "", 1, ""},
        {"only an empty ruler", "FL_EMPTY", "土建", "", 1, ""},
        {"a failing first condition", "FL_FIRST", "土建", "", 1, "7%"},
        {"keys and marks ignore letter case", "fl_first", "土建", "", 1, "7%"},
        {"an unknown key", "FL_NONE", "土建", "", 1, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(rate(c.key, c.qfClass, c.projectClass, c.workID), QString::fromUtf8(c.rate)) << c.what;
}

TEST_F(RateStandardTest, shouldConsiderEveryClassInStoredOrderWhenNoClassIsGiven)
{
    // Given work 2 with only mark M3, the candidate of class 乙 matches when no class is asked for.
    EXPECT_EQ(rate("FL_A", "土建", "", 2), QString());
    qv::dao::Database work = openWork();
    // The mark has to be stored under 土建, the fee list asked for; the M2 mark that work 2 already
    // has belongs to 市政 and does not count here.
    work.execute(QStringLiteral("INSERT INTO FY_Mark (WorkID, QFClass, MarkKey, \"Value\") VALUES (2,'土建','M3','山区')"));
    work.close();
    // An empty project class removes the filter instead of selecting rows with an empty class. The
    // three candidates before this one need M1, which work 2 lacks, so the fourth, of class 乙,
    // gives 2%.
    EXPECT_EQ(rate("FL_A", "土建", "", 2), QStringLiteral("2%"));
    EXPECT_EQ(rate("FL_A", "土建", "甲", 2), QString());
}

TEST_F(RateStandardTest, shouldFailNamingTheRateStandardThatCannotBeOpened)
{
    // A plain EXPECT_THROW would not let the test read the message, which must name the missing
    // file.
    try {
        GetFLByMark(m_work, 1, m_folder.file(QStringLiteral("缺少.KXFL")), QStringLiteral("FL_A"),
                    QStringLiteral("土建"), QString());
        // FAIL records the failure and returns from the test, so the catch below does not swallow
        // it.
        FAIL() << "no error";
    } catch (const qv::dao::DaoError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("缺少.KXFL"))) << e.message().toStdString();
    }
}

TEST_F(RateStandardTest, shouldNameTheBoundRateStandardOrTheDefault)
{
    // The default applies only when the work has no row for the fee list. A row whose file name is
    // empty or NULL gives an empty name, so callers must handle that case themselves.
    qv::dao::Database work = openWork();
    work.execute(QStringLiteral("INSERT INTO FY_FLFileName (WorkID, QFClass, FL_FileName, Coe) VALUES (1,'土建','公路.KXFL',1)"));
    work.execute(QStringLiteral("INSERT INTO FY_FLFileName (WorkID, QFClass, FL_FileName, Coe) VALUES (1,'安装','',1)"));
    work.execute(QStringLiteral("INSERT INTO FY_FLFileName (WorkID, QFClass, FL_FileName, Coe) VALUES (1,'市政',NULL,1)"));
    EXPECT_EQ(GetFLFileName(work, 1, QStringLiteral("土建")), QStringLiteral("公路.KXFL"));
    EXPECT_EQ(GetFLFileName(work, 1, QStringLiteral("安装")), QString());
    EXPECT_EQ(GetFLFileName(work, 1, QStringLiteral("市政")), QString());
    EXPECT_EQ(GetFLFileName(work, 2, QStringLiteral("土建")), kDefaultRateStandard);
    EXPECT_EQ(kDefaultRateStandard, QStringLiteral("其他费率标准.KXFL"));
    // The lookup borrows the caller's handle and must leave it open.
    EXPECT_TRUE(work.isOpen());
}

TEST(RateStandardPath, shouldKeepANameReadFromADatabaseInsideSystem)
{
    // The base folder is passed with its trailing slash, and System is put between it and the
    // name.
    EXPECT_EQ(RateStandardPath(QStringLiteral("/d/造价资料/"), QStringLiteral("公路.KXFL")),
              QStringLiteral("/d/造价资料/System/公路.KXFL"));
    // Only a bare file name is accepted. "../Config.mdb" would resolve to a file beside System,
    // and separators of both kinds as well as a drive prefix are refused.
    for (const char *name : {"", "..", "../Config.mdb", "sub/a.KXFL", "..\\a.KXFL", "C:a.KXFL"})
        EXPECT_THROW(RateStandardPath(QStringLiteral("/d/"), QString::fromUtf8(name)), qv::dao::DaoError) << name;
}

TEST_F(RateStandardTest, shouldTellWhetherAnyWorkHasProjectClasses)
{
    // SetUp adds nothing to Class, yet the count starts at 1, so the test relies on the step to 2.
    // The call takes no work number, and a row of work 2 is counted.
    EXPECT_EQ(GetClassCount(m_work), 1);
    qv::dao::Database work = openWork();
    work.execute(QStringLiteral("INSERT INTO Class (WorkID, Name, OCode) VALUES (2,'一类工程',1)"));
    work.close();
    EXPECT_EQ(GetClassCount(m_work), 2);
}

TEST_F(RateStandardTest, shouldWriteTheCoefficientToEveryFeeListOfTheWorkOnly)
{
    // All three rows start with coefficient 1, so a row that was wrongly written stands out.
    addWorkRows(QStringLiteral("INSERT INTO FY_FLFileName (WorkID, QFClass, FL_FileName, Coe) VALUES (?,?,?,1)"),
                {{1, "土建", "a"}, {1, "安装", "b"}, {2, "土建", "c"}});

    SaveFYCoe(m_work, 1, 0.85);
    SaveFYCoe(m_work, 3, 0.5); // a work without rows: nothing is added
    QStringList seen;
    // The Database returned by openWork() is a temporary that ends with this declaration, so the
    // loop depends on the Recordset staying usable without it. Ordering by rowid gives the rows in
    // the order they were inserted.
    for (qv::dao::Recordset rs = openWork().openRecordset(
             QStringLiteral("SELECT WorkID, Coe FROM FY_FLFileName ORDER BY rowid"));
         !rs.eof(); rs.moveNext())
        seen << rs.value(0).toString() + QLatin1Char(':') + rs.value(1).toString();
    // Both rows of work 1 changed and work 2 kept its 1. A row added for work 3 would show up as a
    // fourth entry.
    EXPECT_EQ(seen, (QStringList{"1:0.85", "1:0.85", "2:1"}));
}

TEST_F(RateStandardTest, shouldReadAParticularRateResultOfTheWork)
{
    // The default QVariant is stored as NULL. GLF therefore has a row with a coefficient but no
    // value, while GDZY_Result exists only for work 2.
    addWorkRows(QStringLiteral("INSERT INTO PatCoe (WorkID, \"Key\", Coe, \"Value\") VALUES (?,?,?,?)"),
                {{1, "ZFSBT_Result", "", "12.5"}, {1, "GLF", "2", QVariant()}, {2, "GDZY_Result", "", "3"}});
    EXPECT_EQ(GetPatCoeValue(m_work, 1, QStringLiteral("ZFSBT_Result")), QStringLiteral("12.5"));
    // The result comes from Value alone: the coefficient "2" of this row is not used in its place,
    // and NULL reads as empty text.
    EXPECT_EQ(GetPatCoeValue(m_work, 1, QStringLiteral("GLF")), QString());
    EXPECT_EQ(GetPatCoeValue(m_work, 1, QStringLiteral("GDZY_Result")), QString());
}
