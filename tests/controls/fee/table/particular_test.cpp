// Particular rates: a figure interpolated between the points of a rate (per choice-list entry,
// beyond the last point by the open end's step), a rate chosen by its value less the open end's
// rate; through the control into every class column or the node's rate column, times the work
// coefficient, the formula rates refreshed and the row's rates stored.
#include "feetablefixture.h"

#include "raterules.h"

#include "com/twips.h"
#include "frmfl_particular.h"
#include "hostedcontrols.h"

#include <QGroupBox>
#include <QTest>
#include <QToolButton>

using namespace feetable;
using qv::fytable::ChosenRate;
using qv::fytable::InterpolateRate;
using qv::fytable::RateValueRow;

namespace {

// The worked example: 100 gives 2.0%, 200 gives 1.5, the open end steps 0.1.
const QList<RateValueRow> kExample{{"运距=100", "2.0%"}, {"运距=200", "1.5"}, {"运距=More", "0.1"}};

} // namespace

TEST(InterpolateRate, shouldFollowThePointsOfTheRate)
{
    struct Case
    {
        const char *what;
        QList<RateValueRow> rows;
        qint64 list;
        QString figure;
        double divisor;
        std::optional<double> expected;
    };
    const QList<RateValueRow> unsorted{{"点=300", "3"}, {"点=100", "1%"}, {"点=200", "2"}};
    const QList<RateValueRow> large{{"点=40000", "2"}, {"点=50000", "3"}, {"点=More", "0.0001"}};
    const QList<RateValueRow> withZero{{"点=0", "1"}, {"点=100", "2"}};
    const QList<RateValueRow> listed{{"点=100&表=1", "2"}, {"点=100&表=2", "4"}, {"点=200&表=1", "3"},
                                     {"点=200&表=2", "6"}, {"点=300", "9"}};
    const Case cases[] = {
        {"between two points", kExample, 0, "150", 10, 1.75},
        {"below the smallest point, through zero", kExample, 0, "50", 10, 1},
        {"beyond the largest, by the step over the divisor", kExample, 0, "250", 10, 2},
        {"a point as written takes its rate", kExample, 0, "100", 10, 2},
        {"the largest point written otherwise takes its rate", kExample, 0, "200.0", 10, 1.5},
        {"zero gives zero", kExample, 0, "0", 10, 0},
        {"no open end keeps the largest rate", kExample.mid(0, 2), 0, "250", 10, 1.5},
        {"the open end without a divisor steps whole", kExample, 0, "210", 0, 2.5},
        {"unsorted points", unsorted, 0, "250", 1, 2.5},
        {"points beyond 16 bits", large, 0, "45000", 1, 2.5},
        {"beyond a large last point", large, 0, "60000", 1, 4},
        {"a point 0 is the smallest", withZero, 0, "50", 1, 1.5},
        {"the point 0 as written", withZero, 0, "0", 1, 1},
        {"at the point 0 written otherwise, through zero with divisor 1", withZero, 0, "-2", 1, -2},
        {"the series of the chosen entry", listed, 2, "150", 1, 5},
        {"the other entry", listed, 1, "150", 1, 2.5},
        {"a point without a list part never supplies a rate", listed, 1, "300", 1, 0},
        {"no entry chosen leaves only the points without a list", listed, 0, "300", 1, 9},
        {"no point: the cell stays", {}, 0, "150", 1, std::nullopt},
        {"no point of the entry", listed.mid(0, 4), 0, "150", 1, std::nullopt},
    };
    for (const Case &c : cases) {
        const std::optional<double> rate = InterpolateRate(c.rows, c.list, c.figure, c.divisor);
        ASSERT_EQ(rate.has_value(), c.expected.has_value()) << c.what;
        if (rate) {
            EXPECT_NEAR(*rate, *c.expected, 1e-9) << c.what;
        }
    }
}

TEST(ChosenRate, shouldTakeTheChoicesRateLessTheOpenEndWhenAsked)
{
    const QList<RateValueRow> rows{{"类别=一类", "2.5"}, {"类别=二类", "2%"}, {"类别=More", "0.5%"}, {"类别=三类", ""}};
    EXPECT_EQ(ChosenRate(rows, QStringLiteral("一类"), false), 2.5);
    EXPECT_EQ(ChosenRate(rows, QStringLiteral("一类"), true), 2.0);
    EXPECT_EQ(ChosenRate(rows, QStringLiteral(" 二类 "), true), 1.5);
    EXPECT_FALSE(ChosenRate(rows, QStringLiteral("三类"), false));
    EXPECT_FALSE(ChosenRate(rows, QStringLiteral("四类"), false));
    // Without an open end nothing is deducted
    EXPECT_EQ(ChosenRate(rows.mid(0, 2), QStringLiteral("二类"), true), 2.0);
}

namespace {

// Rows: A labour 1000, B a distance rate, C a region-class rate, S their formula rate.
class ParticularTest : public FeeTableTest
{
protected:
    void SetUp() override
    {
        QList<TableRows> standardRows =
            standard({{1, "FL_GDZY_GL"}, {2, "FL_GLF_GL"}},
                     {{1, "", "运距=100", "2.0%"}, {1, "", "运距=200", "1.5"}, {1, "", "运距=More", "0.1"},
                      {2, "", "类别=一类", "2.5"}, {2, "", "类别=More", "0.5%"},
                      {1, "甲", "运距=100", "4"}, {1, "甲", "运距=200", "3"},
                      {1, "乙", "运距=100", "6"}, {1, "乙", "运距=200", "5"}},
                     {}, {});
        standardRows << TableRows{QStringLiteral("PatCoe"), {"Class", "Key", "Coe"}, {{"FL_GDZY_GL", "More", 10}, {"FL_GLF_GL", "GLF", 1}}};
        world.buildStandard(standardRows);
        QList<TableRows> rows = items({{1, kClassA, ""}, {7, kClassA, "乙"}}, {{1, "$RGF$", 800}, {7, "$RGF$", 200}});
        rows << feeRows({{kClassA, 0, 1, "A", "人工费", "", "$RGF$", "", 1},
                         {kClassA, 0, 2, "B", "运距费", "FL_GDZY_GL", "[A]", "", 1},
                         {kClassA, 0, 3, "C", "管理费", "FL_GLF_GL", "[A]", "", 1},
                         {kClassA, 0, 4, "S", "综合费率", "XS_S*", "B+C", "", 1}});
        world.buildWork(rows);
    }

    void addClasses()
    {
        world.openWork().execute(
            QStringLiteral("INSERT INTO Class (WorkID, Name, OCode) VALUES (1, '甲', 1), (1, '乙', 2), (1, '0费率', 3)"));
    }

    QStringList storedRates()
    {
        return world.query("SELECT FL, Class, \"Value\" FROM FY_FL WHERE FL IN ('FL_GDZY_GL', 'FL_GLF_GL', 'XS_S*') "
                           "ORDER BY FL, Class");
    }

    void interpolate(const QString &figure, short row = 0, const QString &cls = QString())
    {
        QVariantList args{figure, cls, row, QString()};
        call(id::AnalyzInterPolating, args);
    }
};

} // namespace

TEST_F(ParticularTest, shouldInterpolateTheFigureIntoTheRowTimesTheCoefficientAndStoreIt)
{
    load();
    grid().setRow(2);
    events.clear();

    interpolate(QStringLiteral("150"));
    EXPECT_EQ(row(2), "B|运距费|1.75%||17.50|[A]");
    // The formula rate follows; the amounts are recalculated, then the host hears of the edit
    EXPECT_EQ(grid().textMatrix(4, d().m_Col.fl), "1.75%");
    EXPECT_EQ(events, (QStringList{"ReCalc:0.00", "AfterEdit"}));
    EXPECT_EQ(storedRates(), (QStringList{"FL_GDZY_GL||1.75%", "XS_S*||1.75%"}));

    // The worked figures, the open end included, and a coefficient of 1.1 from the work
    interpolate(QStringLiteral("250"), 2);
    EXPECT_EQ(grid().textMatrix(2, d().m_Col.fl), "2%");
    interpolate(QStringLiteral("50"), 2);
    EXPECT_EQ(grid().textMatrix(2, d().m_Col.fl), "1%");
    d().m_Coe = 1.1;
    interpolate(QStringLiteral("150"), 2);
    EXPECT_EQ(grid().textMatrix(2, d().m_Col.fl), "1.925%");
    interpolate(QStringLiteral("0"), 2);
    EXPECT_EQ(grid().textMatrix(2, d().m_Col.fl), "");

    // A row whose rate the standard does not have keeps its cell
    grid().setTextMatrix(1, d().m_Col.fl, QStringLiteral("9%"));
    interpolate(QStringLiteral("150"), 1);
    EXPECT_EQ(grid().textMatrix(1, d().m_Col.fl), "9%");
    // A row that is none is refused
    EXPECT_THROW(interpolate(QStringLiteral("150"), 9), std::out_of_range);
}

TEST_F(ParticularTest, shouldWriteOneCellOnlyWithAnalyzOnePatFL)
{
    load();
    QVariantList args{QStringLiteral("150"), QString(), short(d().m_Col.sm), short(2), QString()};
    events.clear();
    call(id::AnalyzOnePatFL, args);
    EXPECT_EQ(grid().textMatrix(2, d().m_Col.sm), "1.75%");
    EXPECT_EQ(grid().textMatrix(2, d().m_Col.fl), "");
    EXPECT_TRUE(events.isEmpty());
    EXPECT_TRUE(storedRates().isEmpty());
}

TEST_F(ParticularTest, shouldInterpolateEachClassColumnByItsClass)
{
    addClasses();
    load();
    const int first = d().m_ClassColFirst;
    interpolate(QStringLiteral("150"), 2, QStringLiteral("不用"));
    // 甲 and 乙 by their own points; 0费率 has none and stays empty
    EXPECT_EQ(cells(2, first, first + 2), "3.5%|5.5%|");
    EXPECT_EQ(cells(4, first, first + 2), "3.5%|5.5%|");
    EXPECT_EQ(storedRates(), (QStringList{"FL_GDZY_GL|0费率|", "FL_GDZY_GL|乙|5.5%", "FL_GDZY_GL|甲|3.5%", "XS_S*|0费率|",
                                          "XS_S*|乙|5.5%", "XS_S*|甲|3.5%"}));
}

TEST_F(ParticularTest, shouldWriteTheNodesRateColumnUnderTheNodesClass)
{
    addClasses();
    load(kClassA, 7);
    interpolate(QStringLiteral("150"), 2, QStringLiteral("乙"));
    EXPECT_EQ(row(2), "B|运距费|5.5%||11.00|[A]");
    EXPECT_EQ(storedRates(), (QStringList{"FL_GDZY_GL|乙|5.5%", "XS_S*|乙|5.5%"}));
    // The next load of the node shows what was stored
    load(kClassA, 7);
    EXPECT_EQ(row(2), "B|运距费|5.5%||11.00|[A]");
}

TEST_F(ParticularTest, shouldChooseTheRateByItsValueLessTheOpenEndTimesTheCoefficient)
{
    load();
    grid().setRow(3);
    d().m_Coe = 1.2;
    QVariantList deduct{QStringLiteral("一类"), QString(), short(1)};
    call(id::AnalyzeGFLCoe, deduct);
    EXPECT_EQ(row(3), "C|管理费|2.4%||24.00|[A]");
    EXPECT_EQ(storedRates(), (QStringList{"FL_GLF_GL||2.4%", "XS_S*||2.4%"}));

    QVariantList whole{QStringLiteral("一类"), QString(), short(0)};
    call(id::AnalyzeGFLCoe, whole);
    EXPECT_EQ(grid().textMatrix(3, d().m_Col.fl), "3%");
    // A value the standard does not list empties the cell; an empty one changes nothing
    QVariantList unknown{QStringLiteral("五类"), QString(), short(0)};
    call(id::AnalyzeGFLCoe, unknown);
    EXPECT_EQ(grid().textMatrix(3, d().m_Col.fl), "");
    call(id::AnalyzeGFLCoe, whole);
    QVariantList empty{QString(), QString(), short(1)};
    call(id::AnalyzeGFLCoe, empty);
    EXPECT_EQ(grid().textMatrix(3, d().m_Col.fl), "3%");
}

TEST_F(ParticularTest, shouldHostTheParticularRateFormInTheFloatingBandAndTakeItsFigures)
{
    addClasses();
    load();
    table.show();
    const int first = d().m_ClassColFirst;
    grid().select(2, d().m_Col.name);
    auto *button = table.toolBar()->findChild<QToolButton *>(QStringLiteral("tPatFLVar"));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);

    // The band stands at the control's right edge, below band "Main", with the form of the row's rate
    qv::bar::Band &band = table.toolBar()->band(QStringLiteral("FloatForm"));
    ASSERT_TRUE(band.isVisible());
    const QPoint origin = table.mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(band.geometry().x() + band.geometry().width(), origin.x() + table.width());
    EXPECT_EQ(band.geometry().y(), origin.y() + mainBand().geometry().height() + qv::com::pixelFromTwips(320));
    auto *form = static_cast<qv::fee::frmFL_Particular *>(band.tool(QStringLiteral("frmFloat")).widget());
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->findChild<QGroupBox *>(QStringLiteral("Frame_GDZY"))->isHidden());

    // A distance typed into the form becomes the row's rate in every class
    events.clear();
    qv::fee::SetFieldText(form->distanceField(), QStringLiteral("150"));
    EXPECT_EQ(cells(2, first, first + 2), "3.5%|5.5%|");
    EXPECT_EQ(events, (QStringList{"AfterEdit"}));
    EXPECT_EQ(world.query("SELECT \"Value\" FROM PatCoe WHERE \"Key\"='GDZY_Result'"), (QStringList{"150"}));

    // Moving to another row hides the band; the user closing it lets the form go
    grid().select(1, d().m_Col.name);
    EXPECT_FALSE(band.isVisible());
    grid().select(2, d().m_Col.name);
    QTest::mouseClick(table.toolBar()->findChild<QToolButton *>(QStringLiteral("tPatFLVar")), Qt::LeftButton);
    ASSERT_TRUE(band.isVisible());
    QWidget *window = nullptr;
    for (QWidget *w : table.toolBar()->findChildren<QWidget *>(QStringLiteral("FloatForm")))
        if (w->isWindow())
            window = w;
    ASSERT_NE(window, nullptr);
    window->close();
    EXPECT_FALSE(band.isVisible());
    EXPECT_EQ(band.tool(QStringLiteral("frmFloat")).widget(), nullptr);
}
