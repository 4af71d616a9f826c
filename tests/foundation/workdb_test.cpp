// Work database readers over a small real work database.
#include "pricefixture.h"

#include "dao/daoerror.h"
#include "dao/recordset.h"
#include "foundation/workdb.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

class WorkDBTest : public ::testing::Test
{
protected:
    void addDEIndex(const QString &deKey, const QVariant &count, const QString &names, const QString &keys)
    {
        fx.workExecute(QStringLiteral("INSERT INTO DEIndex (WorkID, DEKey, WithPriceCount, WithPriceTitle, "
                                      "WithPriceName, WithPriceKey) VALUES (1, ?, ?, '市场价|定额价', ?, ?)"),
                       {deKey, count, names, keys});
    }

    test::PriceFixture fx;
};

struct PriceColumnCase
{
    const char *what;
    QVariant count;
    const char *names;
    const char *keys;
    const char *de;
    const char *sc;
};

TEST_F(WorkDBTest, shouldFindTheFileBoundToTheFirstColumnOfEachPriceKey)
{
    const PriceColumnCase cases[] = {
        {"both keys bound", 2, "m.KXJG|q.KXJG", "SC|DE", "q.KXJG", "m.KXJG"},
        {"no columns", 0, "m.KXJG|q.KXJG", "SC|DE", "", ""},
        {"a key twice takes its first position", 3, "a|b|c", "DE|SC|DE", "a", "b"},
        {"count beyond the lists reads empty entries", 5, "m", "SC", "", "m"},
        {"keys compare with letter case", 2, "m|q", "sc|de", "", ""},
        {"a Null count gives no columns", QVariant(), "m|q", "SC|DE", "", ""},
    };
    for (const auto &c : cases) {
        fx.workExecute(QStringLiteral("DELETE FROM DEIndex"));
        fx.workExecute(QStringLiteral("INSERT INTO DEIndex (WorkID, DEKey, WithPriceCount, WithPriceName, "
                                      "WithPriceKey) VALUES (1, 'DE1', ?, ?, ?)"),
                       {c.count, QString::fromUtf8(c.names), QString::fromUtf8(c.keys)});
        const dao::Database db = fx.openWork();
        EXPECT_EQ(GetPriceFileName_DE(db, 1, QStringLiteral("DE1")), QString::fromUtf8(c.de)) << c.what;
        EXPECT_EQ(GetPriceFileName_SC(db, 1, QStringLiteral("DE1")), QString::fromUtf8(c.sc)) << c.what;
    }
}

TEST_F(WorkDBTest, shouldReadThePriceColumnListsOfTheWorksQuotaLibrary)
{
    // Given a DEIndex row of DE1 in work 1 and another of DE2
    addDEIndex(QStringLiteral("DE1"), 2, QStringLiteral("m.KXJG|q.KXJG"), QStringLiteral("SC|DE"));
    addDEIndex(QStringLiteral("DE2"), 1, QStringLiteral("x.KXJG"), QStringLiteral("DQ"));
    const dao::Database db = fx.openWork();

    // Then each reader gives its column of the library's own row
    EXPECT_EQ(GetWithPriceCount(db, QStringLiteral("DE1"), 1), 2);
    EXPECT_EQ(GetWithPriceTitle(db, QStringLiteral("DE1"), 1), QStringLiteral("市场价|定额价"));
    EXPECT_EQ(GetWithPriceName(db, QStringLiteral("de1"), 1), QStringLiteral("m.KXJG|q.KXJG"));
    EXPECT_EQ(GetWithPriceKey(db, QStringLiteral("DE2"), 1), QStringLiteral("DQ"));
}

TEST_F(WorkDBTest, shouldGiveNoPriceColumnsWhenTheWorkHasNoDEIndexRow)
{
    // Given a work without a DEIndex row for the library
    const dao::Database db = fx.openWork();

    // Then the readers give an empty result instead of failing on a missing row
    EXPECT_EQ(GetWithPriceCount(db, QStringLiteral("DE1"), 1), 0);
    EXPECT_EQ(GetWithPriceKey(db, QStringLiteral("DE1"), 1), QString());
    EXPECT_EQ(GetPriceFileName_DE(db, 1, QStringLiteral("DE1")), QString());
    EXPECT_EQ(GetPriceFileName_SC(db, 1, QStringLiteral("DE1")), QString());
}

TEST_F(WorkDBTest, shouldReadTheWorksLibrariesAndProjectKind)
{
    fx.workExecute(QStringLiteral("INSERT INTO WorkStruct (ID, WithDEKey) VALUES (2, NULL)"));
    const dao::Database db = fx.openWork();

    EXPECT_EQ(GetWithDEKey(db, 1), QStringLiteral("DE1"));
    EXPECT_EQ(GetWithDEKey(db, 2), QString());
    EXPECT_EQ(GetWithDEKey(db, 9), QString());
    EXPECT_EQ(GetWorkMateKey(db, 1, fx.dataPath() + QStringLiteral("定额库/")), QStringLiteral("CJ1"));

    // A work without a quota library has no material library either, even beside a quota library
    // with an empty KeyInfo value, which the empty key would match
    test::createDatabase(fx.dataPath() + QStringLiteral("定额库/a.KXDE"), {QStringLiteral("keyinfo")},
                         {{QStringLiteral("KeyInfo"),
                           {QStringLiteral("Code"), QStringLiteral("WithCode")},
                           {{"Key", "DE7"}, {"WithHSK", ""}, {"WithMateKey", "CJ7"}}}});
    for (short work : {short(9), short(2)}) {
        try {
            GetWorkMateKey(db, work, fx.dataPath() + QStringLiteral("定额库/"));
            ADD_FAILURE() << "work " << work << " found a material library";
        } catch (const dao::DaoError &e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("work %1").arg(work))) << e.what();
        }
    }
    EXPECT_EQ(GetEditKind(db), QStringLiteral("GLQD"));
}

TEST_F(WorkDBTest, shouldReadOnlyTheWorkLevelFlagsOfAResource)
{
    // Given resource 5 flagged only on a per-item row, and resource 6 flagged on its work-level row
    fx.workExecute(QStringLiteral("UPDATE Mate_Analyz SET IsZ=1, ZG=1 WHERE NodeID=1"));
    fx.workExecute(QStringLiteral("INSERT INTO Mate_Analyz (WorkID, NodeID, MateID, MateKey, DEKey, IsZ, ZG) "
                                  "VALUES (1, 0, 6, 'CJ1', 'DE1', 1, 0)"));
    const dao::Database db = fx.openWork();

    EXPECT_EQ(GetMateIsZ(db, 1, 5, QStringLiteral("CJ1"), QStringLiteral("DE1")), 0);
    EXPECT_EQ(GetMateZG(db, 1, 5, QStringLiteral("CJ1"), QStringLiteral("DE1")), 0);
    EXPECT_EQ(GetMateIsZ(db, 1, 6, QStringLiteral("CJ1"), QStringLiteral("DE1")), 1);
    EXPECT_EQ(GetMateZG(db, 1, 6, QStringLiteral("CJ1"), QStringLiteral("DE1")), 0);
    EXPECT_EQ(GetMateIsZ(db, 1, 6, QStringLiteral("CJ1"), QStringLiteral("DE2")), 0);
}

TEST_F(WorkDBTest, shouldClimbToTheNearestBillItemAboveAnItem)
{
    // Given bill 10 > bill 11 > node 12 > quota 13, and a quota 14 at the top
    fx.workExecute(QStringLiteral("INSERT INTO Items (ID, WorkID, ParentID, ProjectKind) VALUES "
                                  "(10, 1, 0, 'DataBook'), (11, 1, 10, 'DataBook'), (12, 1, 11, 'Node'), "
                                  "(13, 1, 12, 'DE'), (14, 1, 0, 'DE')"));
    const dao::Database db = fx.openWork();
    const auto bookOf = [&](int id) {
        const dao::Recordset item = db.openRecordset(QStringLiteral("SELECT * FROM Items WHERE ID=?"), {id});
        return GetDataBookID(db, item);
    };

    EXPECT_EQ(bookOf(13), 11);
    EXPECT_EQ(bookOf(11), 10); // a bill item itself is never the answer
    EXPECT_EQ(bookOf(10), 0);
    EXPECT_EQ(bookOf(14), 0);
}

TEST_F(WorkDBTest, shouldReportTheRowWhereAParentChainRunsInACircle)
{
    // Given items 20 and 21 that are each other's parent, and item 22 its own parent
    fx.workExecute(QStringLiteral("INSERT INTO Items (ID, WorkID, ParentID, ProjectKind) VALUES "
                                  "(20, 1, 21, 'Node'), (21, 1, 20, 'Node'), (22, 1, 22, 'DataBook')"));
    const dao::Database db = fx.openWork();

    for (int start : {20, 22}) {
        const dao::Recordset item = db.openRecordset(QStringLiteral("SELECT * FROM Items WHERE ID=?"), {start});
        try {
            GetDataBookID(db, item);
            ADD_FAILURE() << "no error for the circle from " << start;
        } catch (const dao::DaoError &e) {
            EXPECT_TRUE(e.object().startsWith(QStringLiteral("Items row ID"))) << e.what();
            EXPECT_TRUE(e.fileName().endsWith(QStringLiteral("work.mdb")));
        }
    }
}

TEST_F(WorkDBTest, shouldSelectTheOneAnalysisRowOfANodeAndResource)
{
    // Given a MateKey holding a quote
    fx.workExecute(QStringLiteral("INSERT INTO Mate_Analyz (WorkID, NodeID, MateID, MateKey, DEKey, Number) "
                                  "VALUES (1, 2, 5, 'C''J', 'DE1', 4.5)"));
    const SqlQuery q = GetSQL_MateAnalyz(1, 2, 5, QStringLiteral("C'J"), QStringLiteral("DE1"));

    const dao::Recordset rs = fx.openWork().openRecordset(q.sql, q.params);
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.value(QStringLiteral("Number")).toDouble(), 4.5);
}

TEST_F(WorkDBTest, shouldMarkStaleOnlyTheItemsOfTheWorkThatUseTheResource)
{
    // Given items of work 1 in states "123", "1", "", Null, and others not using the resource
    const dao::Database db = fx.openWork();

    // When the first character is cleared for resource 5 of CJ1 under DE1
    ClearAnalyzState_First(db, 1, 5, QStringLiteral("CJ1"), QStringLiteral("DE1"));

    // Then non-empty states begin with "0"; empty ones, work 2 and the other keys stay
    EXPECT_EQ(fx.analyzStates(), QStringLiteral("023|0|123||<null>|777|888"));

    // And a full clear empties every state of the resource's items
    ClearAnalyzState(db, 1, 5, QStringLiteral("CJ1"), QStringLiteral("DE1"));
    EXPECT_EQ(fx.analyzStates(), QStringLiteral("||123|||777|888"));
}

TEST_F(WorkDBTest, shouldCompareTheProvisionalMarkOfMainMaterialsAsANumber)
{
    // Given main-material items whose CaleKind is 9, 10, 99 and 100
    fx.workExecute(QStringLiteral("INSERT INTO Items (ID, WorkID, ParentID, ProjectKind, CaleKind) VALUES "
                                  "(30, 1, 0, 'ZC', 9), (31, 1, 0, 'ZC', 10), (32, 1, 0, 'ZC', 99), "
                                  "(33, 1, 0, 'ZC', 100)"));

    // When the provisional ones (10 up to but not including 100) are selected
    QStringList ids;
    for (dao::Recordset rs = fx.openWork().openRecordset(
             QStringLiteral("SELECT ID FROM Items WHERE CaleKind>=? AND CaleKind<? ORDER BY ID"), {10, 100});
         !rs.eof(); rs.moveNext())
        ids << rs.value(0).toString();

    // Then they are 10 and 99 (compared as text, "99" would sort after "100" and be left out)
    EXPECT_EQ(ids, (QStringList{"31", "32"}));
}

TEST_F(WorkDBTest, shouldReadThePerWorkTaxSettings)
{
    // Given work 1 under general VAT with the 2018 rates and 4 decimals, work 2 with nothing set
    fx.setGeneralVAT();
    fx.setWorkKey(QStringLiteral("税率标准1"), QStringLiteral("2018"));
    fx.setWorkKey(QStringLiteral("除税位数1"), QStringLiteral("4"));
    fx.setWorkKey(QStringLiteral("计税位数1"), QStringLiteral("3"));
    fx.setWorkKey(QStringLiteral("除税位数2"), QStringLiteral("0"));
    const dao::Database db = fx.openWork();

    EXPECT_EQ(WorkKeyCode(QStringLiteral("计税方式"), 12), QStringLiteral("计税方式12"));
    EXPECT_TRUE(IsGeneralVAT(db, 1));
    EXPECT_FALSE(IsGeneralVAT(db, 2));
    EXPECT_EQ(GetDefaultVATRate(db, 1), 16);
    EXPECT_EQ(GetDefaultVATRate(db, 2), 17);
    EXPECT_EQ(GetNoSJDigits(db, 1), 4);
    EXPECT_EQ(GetNoSJDigits(db, 2), 2); // "0" is not above 0
    EXPECT_EQ(GetNoSJDigits(db, 3), 2); // missing
    EXPECT_EQ(GetSJDigits(db, 1), 3);
    EXPECT_EQ(GetSJDigits(db, 2), 0);
}

} // namespace
