// The resource record, read from the material library or from the work's own Mate table.
#include "pricefixture.h"

#include "dao/daoerror.h"
#include "dao/engine.h"
#include "foundation/materec.h"

#include <gtest/gtest.h>

#include <limits>

using namespace qv;

namespace {

QString recordText(const MateRec &r)
{
    return QStringList{QString::number(r.ID), r.Code, r.Name, r.Unit, r.Kind, r.Class, QString::number(r.Number),
                       r.MateKey, QString::number(r.OCode), QString::number(r.Waste), QString::number(r.IsZ)}
        .join(QLatin1Char('|'));
}

class MateRecTest : public ::testing::Test
{
protected:
    MateRec read(qint32 mateID, double number = 2.5) const
    {
        return ReadMate(work, library, mateID, QStringLiteral("CJ1"), number);
    }

    test::PriceFixture fx;
    dao::Database work = dao::Engine().openDatabase(fx.workDB());
    dao::Database library = dao::Engine().openDatabase(fx.library());
};

TEST_F(MateRecTest, shouldReadTheRecordFromTheLibraryOrFromTheWork)
{
    // Given library resources 12 and 13 (13 with Nulls), and the work's own resource 12
    library.execute(QStringLiteral("INSERT INTO Mate (ID, Code, Kind) VALUES (13, NULL, 'C')"));
    const struct
    {
        qint32 id;
        const char *expected;
    } cases[] = {
        {12, "12|J001|载重汽车|台班|J|09|2.5|CJ1|120|0.5|1"},
        {-12, "-12|B001|自定义材料|kg|C|99|2.5|CJ1|7|3|1"},
        {13, "13||||C||2.5|CJ1|0|0|0"},
        {0, "0||||||0||0|0|0"},   // the library has no row 0
        {99, "0||||||0||0|0|0"},  // unknown: the empty record, whatever was passed
        {-99, "0||||||0||0|0|0"},
        {std::numeric_limits<qint32>::min(), "0||||||0||0|0|0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(recordText(read(c.id)), QString::fromUtf8(c.expected)) << c.id;
}

TEST_F(MateRecTest, shouldReportALibraryRowWhoseOrderIsNoNumber)
{
    library.execute(QStringLiteral("INSERT INTO Mate (ID, Code, OCode) VALUES (14, 'X', 'abc')"));
    try {
        read(14);
        FAIL() << "no error";
    } catch (const dao::DaoError &e) {
        EXPECT_EQ(e.object(), QStringLiteral("Mate row ID 14"));
        EXPECT_EQ(e.fileName(), fx.library());
    }
}

} // namespace
