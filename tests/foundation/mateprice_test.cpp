// Resource price writers and readers over a small real work database and price folder.
#include "pricefixture.h"

#include "dao/daoerror.h"
#include "dao/engine.h"
#include "dao/recordset.h"
#include "dao/text.h"
#include "dao/transaction.h"
#include "foundation/mateprice.h"
#include "foundation/priceerror.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

const QString CJ1 = QStringLiteral("CJ1");
const QString DE1 = QStringLiteral("DE1");

// The columns of resource MateID's row of one price key, "|"-joined; "" when there is none.
QString priceRow(const test::PriceFixture &fx, qint32 mateID, const QString &priceKey, const QString &deKey = DE1)
{
    dao::Recordset rs = fx.openWork().openRecordset(
        QStringLiteral("SELECT Price, HaveSJPrice, NoSJPrice, SLCoe, TranKind FROM MatePrice "
                       "WHERE WorkID=1 AND MateID=? AND MateKey='CJ1' AND DEKey=? AND PriceKey=?"),
        {mateID, deKey, priceKey});
    if (rs.eof())
        return {};
    QStringList cells;
    for (int i = 0; i < rs.fieldCount(); ++i)
        cells << dao::text(rs.value(i));
    return cells.join(QLatin1Char('|'));
}

// A MateInfo column of resource 5 under a quota library.
QString mateInfo(const test::PriceFixture &fx, const QString &column, const QString &deKey = DE1)
{
    return dao::text(fx.workValue(
        QStringLiteral("SELECT %1 FROM MateInfo WHERE WorkID=1 AND MateID=5 AND DEKey=?").arg(column), {deKey}));
}

// AnalyzState of item 1.
QString firstItemState(const test::PriceFixture &fx)
{
    return fx.analyzStates().section(QLatin1Char('|'), 0, 0);
}

class MatePriceTest : public ::testing::Test
{
protected:
    QString priceRow(qint32 mateID, const QString &priceKey, const QString &deKey = DE1) const
    {
        return ::priceRow(fx, mateID, priceKey, deKey);
    }
    QString mateInfo(const QString &column, const QString &deKey = DE1) const { return ::mateInfo(fx, column, deKey); }
    int priceRows() const { return fx.workValue(QStringLiteral("SELECT count(*) FROM MatePrice")).toInt(); }
    void saveSC(double price, qint32 mateID = 5) const
    {
        SaveMatePrice_SC(fx.dataPath(), fx.workDB(), 1, mateID, CJ1, DE1, price);
    }

    test::PriceFixture fx;
};

struct NoSJCase
{
    double withTax;
    double rate;
    int digits;
    double expected;
    int digitsAfter;
};

TEST(GetNoSJPriceTest, shouldSplitOffTheVATRoundingHalvesToEven)
{
    const NoSJCase cases[] = {
        {100, 17, 4, 85.4701, 4},
        {100, 17, 0, 85.47, 2},  // no decimals given: 2, and the caller sees it
        {100, 17, -1, 85.47, 2},
        {1.125, 0, 2, 1.12, 2},  // an exact half goes to the even digit
        {1.40625, 25, 2, 1.12, 2},
        {1.135, 0, 2, 1.14, 2},
        {113, 13, 2, 100, 2},
    };
    for (const auto &c : cases) {
        int digits = c.digits;
        EXPECT_DOUBLE_EQ(GetNoSJPrice(c.withTax, c.rate, digits), c.expected) << c.withTax << " at " << c.rate;
        EXPECT_EQ(digits, c.digitsAfter);
    }
}

TEST(GetNoSJPriceTest, shouldRefuseARateOfMinusOneHundredInsteadOfDividingByZero)
{
    int digits = 2;
    EXPECT_THROW(GetNoSJPrice(100, -100, digits), PriceError);
}

TEST_F(MatePriceTest, shouldStoreANewMarketPriceWithVATWhenTheWorkHasNoTaxMethod)
{
    // When a first market price of 113 is stored for resource 5 (library rate 13)
    saveSC(113);

    // Then Price and HaveSJPrice hold the price with VAT, NoSJPrice the part without
    EXPECT_EQ(priceRow(5, QStringLiteral("SC")), QStringLiteral("113|113|100|13|"));
    EXPECT_EQ(mateInfo(QStringLiteral("Price_SC")), QStringLiteral("113"));
    EXPECT_EQ(mateInfo(QStringLiteral("Price_SC"), QStringLiteral("DE2")), QString());
    // And the items of work 1 that use the resource are marked stale
    EXPECT_EQ(fx.analyzStates(), QStringLiteral("023|0|123||<null>|777|888"));
}

TEST_F(MatePriceTest, shouldCalculateWithThePriceWithoutVATUnderGeneralVAT)
{
    fx.setGeneralVAT();

    saveSC(113);

    EXPECT_EQ(priceRow(5, QStringLiteral("SC")), QStringLiteral("100|113|100|13|"));
    EXPECT_EQ(mateInfo(QStringLiteral("Price_SC")), QStringLiteral("100"));
}

TEST_F(MatePriceTest, shouldRoundThePriceWithoutVATToTheWorksDecimals)
{
    // Given rate 25 for resource 6: 1.40625 / 1.25 = 1.125 exactly
    fx.setGeneralVAT();
    fx.setWorkKey(QStringLiteral("除税位数1"), QStringLiteral("2"));
    saveSC(1.40625, 6);
    EXPECT_EQ(priceRow(6, QStringLiteral("SC")), QStringLiteral("1.12|1.40625|1.12|25|"));

    // And at 3 decimals the same price keeps its third decimal
    fx.setWorkKey(QStringLiteral("除税位数1"), QStringLiteral("3"));
    saveSC(1.40625, 6);
    EXPECT_EQ(priceRow(6, QStringLiteral("SC")), QStringLiteral("1.125|1.40625|1.125|25|"));
}

TEST_F(MatePriceTest, shouldKeepTheStoredRateOfAnExistingMarketPrice)
{
    // Given a stored market price whose rate (9) differs from the library's (13)
    saveSC(113);
    fx.workExecute(QStringLiteral("UPDATE MatePrice SET SLCoe=9, TranKind=1"));

    // When a new price is stored
    saveSC(218);

    // Then the row's own rate splits it and TranKind stays
    EXPECT_EQ(priceRow(5, QStringLiteral("SC")), QStringLiteral("218|218|200|9|1"));
}

TEST_F(MatePriceTest, shouldMarkItemsStaleOnlyWhenTheMarketPriceChanged)
{
    for (bool generalVAT : {false, true}) {
        SCOPED_TRACE(generalVAT ? "general VAT" : "price with VAT");
        test::PriceFixture local;
        if (generalVAT)
            local.setGeneralVAT();
        SaveMatePrice_SC(local.dataPath(), local.workDB(), 1, 5, CJ1, DE1, 113);
        local.workExecute(QStringLiteral("UPDATE Items SET AnalyzState='123' WHERE ID=1"));

        // When the same price is stored again, nothing is invalidated
        SaveMatePrice_SC(local.dataPath(), local.workDB(), 1, 5, CJ1, DE1, 113);
        EXPECT_EQ(firstItemState(local), QStringLiteral("123"));

        // And a different price invalidates
        SaveMatePrice_SC(local.dataPath(), local.workDB(), 1, 5, CJ1, DE1, 226);
        EXPECT_EQ(firstItemState(local), QStringLiteral("023"));
    }
}

TEST_F(MatePriceTest, shouldWriteNothingWhenANewPricesLibraryIsMissingOrItsRateLeavesNoPrice)
{
    // A resource of an unknown library, and resource 7 whose library rate is -100
    EXPECT_THROW(SaveMatePrice_SC(fx.dataPath(), fx.workDB(), 1, 5, QStringLiteral("NOLIB"), DE1, 10), PriceError);
    EXPECT_THROW(saveSC(10, 7), PriceError);

    EXPECT_EQ(priceRows(), 0);
    EXPECT_EQ(fx.analyzStates(), QStringLiteral("123|1|123||<null>|777|888"));
}

TEST_F(MatePriceTest, shouldNameTheWorkAndTheResourceWhoseRateLeavesNoPrice)
{
    // Given resource 7 of a library rate of -100, and resource 5 whose stored row has -100
    saveSC(113);
    fx.workExecute(QStringLiteral("UPDATE MatePrice SET SLCoe=-100"));

    for (qint32 mateID : {7, 5}) {
        // When a market price is stored, then the error names the work database and the MateID
        try {
            saveSC(10, mateID);
            ADD_FAILURE() << "no error for MateID " << mateID;
        } catch (const PriceError &e) {
            EXPECT_TRUE(e.message().startsWith(fx.workDB())) << e.what();
            EXPECT_TRUE(e.message().contains(QStringLiteral("MateID %1 ").arg(mateID))) << e.what();
        }
    }
    // And the stored price is as it was
    EXPECT_EQ(priceRow(5, QStringLiteral("SC")), QStringLiteral("113|113|100|-100|"));
}

TEST_F(MatePriceTest, shouldLandThePriceItsSummaryAndTheInvalidationTogetherOrNotAtAll)
{
    // Given a work database whose Items table cannot be written (it is gone)
    fx.workExecute(QStringLiteral("DROP TABLE Items"));

    // When a writer fails at the invalidation, its last step
    EXPECT_THROW(saveSC(113), dao::DaoError);
    EXPECT_THROW(SaveMatePrice_DE(fx.workDB(), 1, 5, CJ1, DE1, 80), dao::DaoError);
    EXPECT_THROW(SaveMatePrice_SCTax(fx.workDB(), 1, 5, CJ1, DE1, 100, 113, 13, 0), dao::DaoError);

    // Then neither the price row nor the MateInfo column was kept
    EXPECT_EQ(priceRows(), 0);
    EXPECT_EQ(mateInfo(QStringLiteral("Price_SC")), QString());
    EXPECT_EQ(mateInfo(QStringLiteral("Price_DE")), QString());
}

TEST_F(MatePriceTest, shouldRefuseMateIDZeroInEveryWriter)
{
    saveSC(10, 0);
    SaveMatePrice_SCTax(fx.workDB(), 1, 0, CJ1, DE1, 10, 11, 10, 0);
    SaveMatePrice_JS(fx.workDB(), 1, 0, CJ1, DE1, 10);
    SaveMatePrice_DE(fx.workDB(), 1, 0, CJ1, DE1, 10);
    SaveMatePrice_DQ(fx.workDB(), 1, 0, CJ1, DE1, 10);

    EXPECT_EQ(priceRows(), 0);
}

TEST_F(MatePriceTest, shouldStoreBothTaxPartsAsGivenAndAlwaysInvalidate)
{
    for (bool generalVAT : {false, true}) {
        SCOPED_TRACE(generalVAT ? "general VAT" : "price with VAT");
        test::PriceFixture local;
        if (generalVAT)
            local.setGeneralVAT();

        SaveMatePrice_SCTax(local.workDB(), 1, 5, CJ1, DE1, 100, 113, 13, 1);
        local.workExecute(QStringLiteral("UPDATE Items SET AnalyzState='123' WHERE ID=1"));
        SaveMatePrice_SCTax(local.workDB(), 1, 5, CJ1, DE1, 100, 113, 13, 1);

        const QString price = generalVAT ? QStringLiteral("100") : QStringLiteral("113");
        EXPECT_EQ(::priceRow(local, 5, QStringLiteral("SC")), price + QStringLiteral("|113|100|13|1"));
        EXPECT_EQ(::mateInfo(local, QStringLiteral("Price_SC")), price);
        EXPECT_EQ(firstItemState(local), QStringLiteral("023"));
    }
}

TEST_F(MatePriceTest, shouldStoreASettlementPriceWithoutSummaryOrInvalidation)
{
    EXPECT_EQ(GetMatePrice_JS(fx.workDB(), 1, 5, CJ1, DE1), 0.0);
    EXPECT_EQ(GetMatePrice_JS(fx.workDB(), 1, 0, CJ1, DE1), std::nullopt);

    SaveMatePrice_JS(fx.workDB(), 1, 5, CJ1, DE1, 88.5);
    SaveMatePrice_JS(fx.workDB(), 1, 5, CJ1, DE1, 90);

    EXPECT_EQ(priceRow(5, QStringLiteral("JS")), QStringLiteral("90||||"));
    EXPECT_EQ(GetMatePrice_JS(fx.workDB(), 1, 5, CJ1, DE1), 90.0);
    EXPECT_EQ(GetMatePrice_JS(fx.workDB(), 1, 5, CJ1, QStringLiteral("DE2")), 0.0);
    EXPECT_EQ(fx.analyzStates(), QStringLiteral("123|1|123||<null>|777|888"));
}

TEST_F(MatePriceTest, shouldStoreQuotaAndRegionalPricesWithTheirSummaryColumn)
{
    struct Kind
    {
        void (*save)(const QString &, short, qint32, const QString &, const QString &, double);
        QString key;
        QString column;
    };
    for (const Kind &k : {Kind{SaveMatePrice_DE, QStringLiteral("DE"), QStringLiteral("Price_DE")},
                          Kind{SaveMatePrice_DQ, QStringLiteral("DQ"), QStringLiteral("Price_DQ")}}) {
        SCOPED_TRACE(k.key.toStdString());
        test::PriceFixture local;
        k.save(local.workDB(), 1, 5, CJ1, DE1, 80);
        EXPECT_EQ(::priceRow(local, 5, k.key), QStringLiteral("80||||"));
        EXPECT_EQ(::mateInfo(local, k.column), QStringLiteral("80"));
        EXPECT_EQ(local.analyzStates(), QStringLiteral("023|0|123||<null>|777|888"));

        // The same price again leaves the analysis; a new one marks it stale
        local.workExecute(QStringLiteral("UPDATE Items SET AnalyzState='123' WHERE ID=1"));
        k.save(local.workDB(), 1, 5, CJ1, DE1, 80);
        EXPECT_EQ(firstItemState(local), QStringLiteral("123"));
        k.save(local.workDB(), 1, 5, CJ1, DE1, 81);
        EXPECT_EQ(firstItemState(local), QStringLiteral("023"));
    }
}

TEST_F(MatePriceTest, shouldReadTheRowOfTheOwnQuotaLibraryElseTheFirstStoredWhateverItsDEKey)
{
    // Given the market price of resource 5 stored under DE2 first, then under DE1
    SaveMatePrice_SC(fx.dataPath(), fx.workDB(), 1, 5, CJ1, QStringLiteral("DE2"), 226);
    saveSC(113);

    // Then the writers kept the two apart, and each reader with a row of its own quota library
    // finds that row, though another was stored first
    const dao::Database db = fx.openWork();
    EXPECT_EQ(mateInfo(QStringLiteral("Price_SC"), QStringLiteral("DE2")), QStringLiteral("226"));
    EXPECT_EQ(GetMatePrice_Work(db, 1, 5, CJ1, DE1, QStringLiteral("SC")), 113);
    EXPECT_EQ(GetMatePrice_Work(db, 1, 5, CJ1, QStringLiteral("de2"), QStringLiteral("SC")), 226);
    EXPECT_EQ(FindMatePrice(fx.workDB(), 1, 5, CJ1, DE1, fx.priceRoot(), QString(), QStringLiteral("SC")), 113);

    // And under a quota library without a row the price the user set still holds: the first row
    // stored, not the library price
    EXPECT_EQ(GetMatePrice_Work(db, 1, 5, CJ1, QStringLiteral("DE3"), QStringLiteral("SC")), 226);
    EXPECT_EQ(FindMatePrice(fx.workDB(), 1, 5, CJ1, QStringLiteral("DE3"), fx.priceRoot(), QString(),
                            QStringLiteral("SC")),
              226);
    // Another material library or price key has no row
    EXPECT_EQ(GetMatePrice_Work(db, 1, 5, QStringLiteral("CJ2"), DE1, QStringLiteral("SC")), NoPrice);
    EXPECT_EQ(GetMatePrice_Work(db, 1, 5, CJ1, DE1, QStringLiteral("DQ")), NoPrice);
}

TEST_F(MatePriceTest, shouldFallBackFromTheWorksPriceToTheLibraryPriceFile)
{
    // Given a market price file with 50 for resource 5, and a work price of -12 defined in the work
    fx.createPriceFile(QStringLiteral("market.KXJG"), {{5, "CJ1", "DE9", 50}, {5, "CJ1", "DE1", 51}});
    fx.workExecute(QStringLiteral("INSERT INTO MatePrice (WorkID, MateID, MateKey, DEKey, PriceKey, Price) "
                                  "VALUES (1, -12, 'CJ1', 'DE1', 'DE', 7)"));
    const QString market = QStringLiteral("market.KXJG");
    const auto find = [&](const QString &workDB, qint32 mateID, const QString &key) {
        return FindMatePrice(workDB, 1, mateID, CJ1, DE1, fx.priceRoot(), market, key);
    };

    // Then a library resource without a work price takes the file's first row, whatever its DEKey
    EXPECT_EQ(find(fx.workDB(), 5, QStringLiteral("SC")), 50);
    // And once the work has its own market price, that one
    saveSC(113);
    EXPECT_EQ(find(fx.workDB(), 5, QStringLiteral("SC")), 113);
    // Other keys read the library file without opening the work database
    EXPECT_EQ(find(fx.appPath() + QStringLiteral("missing.mdb"), 5, QStringLiteral("DE")), 50);
    // A resource of the work has no library: its own row or the no-price value
    EXPECT_EQ(find(fx.workDB(), -12, QStringLiteral("DE")), 7);
    EXPECT_EQ(find(fx.workDB(), -12, QStringLiteral("SC")), NoPrice);
    EXPECT_EQ(find(fx.workDB(), 0, QStringLiteral("SC")), 0);
}

TEST_F(MatePriceTest, shouldReadTheDefaultPriceFileOnlyWhenTheNamedOneIsMissing)
{
    // Given the library's default price file with 60 and a named file without resource 5
    fx.createPriceFile(QStringLiteral("default.KXJG"), {{5, "CJ1", "DE1", 60}});
    fx.createPriceFile(QStringLiteral("other.KXJG"), {{6, "CJ1", "DE1", 70}});

    EXPECT_EQ(GetMatePrice_Lib(fx.priceRoot(), QStringLiteral("absent.KXJG"), 5, CJ1), 60);
    EXPECT_EQ(GetMatePrice_Lib(fx.priceRoot(), QStringLiteral("other.KXJG"), 5, CJ1), 0);
    EXPECT_EQ(GetMatePrice_Lib(fx.priceRoot(), QStringLiteral("other.KXJG"), 6, CJ1), 70);
    EXPECT_EQ(GetMatePrice_Lib(fx.priceRoot(), QString(), 5, CJ1), 0);
}

TEST_F(MatePriceTest, shouldGiveZeroWhenNeitherPriceFileExistsAndFailWithoutLibrary)
{
    EXPECT_EQ(GetMatePrice_Lib(fx.priceRoot(), QStringLiteral("absent.KXJG"), 5, CJ1), 0);
    EXPECT_THROW(GetMatePrice_Lib(fx.priceRoot(), QStringLiteral("absent.KXJG"), 5, QStringLiteral("NOLIB")),
                 PriceError);
}

TEST_F(MatePriceTest, shouldNeverReadAPriceFileOutsideTheLibrarysPriceFolder)
{
    // Given a price file just outside the price folder, and a library naming it as its default
    fx.createPriceFile(QStringLiteral("../outside.KXJG"), {{5, "CJ1", "DE1", 99}});
    const auto lib = dao::Engine().openDatabase(fx.library());
    lib.execute(QStringLiteral("UPDATE KeyInfo SET WithCode='..\\outside.KXJG' WHERE Code='DefaultPriceMDB'"));

    EXPECT_THROW(GetMatePrice_Lib(fx.priceRoot(), QStringLiteral("../outside.KXJG"), 5, CJ1), PriceError);
    EXPECT_THROW(GetMatePrice_Lib(fx.priceRoot(), QStringLiteral("x.KXJG"), 5, QStringLiteral("../CJ1")), PriceError);
    EXPECT_THROW(GetMatePrice_Lib(fx.priceRoot(), QStringLiteral("absent.KXJG"), 5, CJ1), PriceError);
}

} // namespace

// The writers on a held handle take the settings they are given, and inside the caller's
// transaction they land with it or not at all.
TEST_F(MatePriceTest, shouldWriteOnAHeldHandleWithTheGivenSettingsAsAPartOfTheCallersTransaction)
{
    const dao::Database work = fx.openWork();
    const WorkPriceSettings generalVAT{true, 2}; // the work itself has no tax method
    {
        dao::Transaction batch(work);
        SaveMatePrice_SC(work, generalVAT, fx.dataPath(), 1, 5, CJ1, DE1, 113);
        SaveMatePrice_DE(work, 1, 5, CJ1, DE1, 80);
        // dropped with the batch
    }
    EXPECT_EQ(priceRows(), 0);
    EXPECT_EQ(fx.analyzStates(), QStringLiteral("123|1|123||<null>|777|888"));

    dao::Transaction batch(work);
    SaveMatePrice_SC(work, generalVAT, fx.dataPath(), 1, 5, CJ1, DE1, 113);
    SaveMatePrice_SCTax(work, generalVAT, 1, 6, CJ1, DE1, 50, 56.5, 13, 1);
    SaveMatePrice_JS(work, 1, 5, CJ1, DE1, 90);
    SaveMatePrice_DQ(work, 1, 5, CJ1, DE1, 70);
    batch.commit();
    EXPECT_EQ(priceRow(5, QStringLiteral("SC")), QStringLiteral("100|113|100|13|"));
    EXPECT_EQ(priceRow(6, QStringLiteral("SC")), QStringLiteral("50|56.5|50|13|1"));
    EXPECT_EQ(priceRow(5, QStringLiteral("JS")), QStringLiteral("90||||"));
    EXPECT_EQ(mateInfo(QStringLiteral("Price_SC")) + '|' + mateInfo(QStringLiteral("Price_DQ")), QStringLiteral("100|70"));
    EXPECT_EQ(WorkPriceSettings::read(work, 1).generalVAT, false);
}
