// The fee table's particular rates over generated value rows of a rate standard, and its formula
// rates over generated fee lists. Interpolation and chosen rates always end with a finite rate or
// none, a point written as the figure gives that point's rate, and the same rows give the same
// answer twice. Formula rates end on any list (loops included), change only the cells waiting for
// a value, and leave each one "...", "" or a rate with "%".
#include "controls/fee/table/formularates.h"
#include "controls/fee/table/raterules.h"

#include "foundation/numbers.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QStringList>
#include <cmath>
#include <cstdlib>
#include <string>

using namespace qv::fytable;

namespace {

const char *const kPieces[] = {"点", "=", "&", "表", "More", " more ", "100", "200", "0", "-5", "40000", "99999999999",
                               "1e308", "2.5", "%", "[", "]", "A", "B", "S", "+", "-", "*", "/", "(", ")", "（", "）",
                               "...", "1.5%", "0.02", ",", "'", "|"};

QString text(FuzzedDataProvider &p_Data, size_t p_MaxPieces)
{
    QString t;
    const size_t n = p_Data.ConsumeIntegralInRange<size_t>(0, p_MaxPieces);
    for (size_t i = 0; i < n && p_Data.remaining_bytes() > 0; ++i) {
        if (p_Data.ConsumeBool())
            t += QString::fromUtf8(kPieces[p_Data.ConsumeIntegralInRange<size_t>(0, std::size(kPieces) - 1)]);
        else
            t += QString::number(p_Data.ConsumeIntegralInRange<int>(-50, 50000));
    }
    return t;
}

void require(bool p_Holds, const char *p_What)
{
    if (!p_Holds) {
        std::fprintf(stderr, "violated: %s\n", p_What);
        std::abort();
    }
}

void checkRates(FuzzedDataProvider &p_Data)
{
    QList<RateValueRow> rows;
    const size_t n = p_Data.ConsumeIntegralInRange<size_t>(0, 12);
    for (size_t i = 0; i < n; ++i)
        rows.append({text(p_Data, 6), text(p_Data, 3)});
    const qint64 list = p_Data.ConsumeIntegralInRange<int>(0, 3);
    const QString figure = text(p_Data, 3);
    const double divisor = p_Data.ConsumeIntegralInRange<int>(-3, 20);

    const std::optional<double> rate = InterpolateRate(rows, list, figure, divisor);
    require(!rate || std::isfinite(*rate), "an interpolated rate is finite");
    require(InterpolateRate(rows, list, figure, divisor) == rate, "interpolation gives one answer");
    const std::optional<double> chosen = ChosenRate(rows, figure, p_Data.ConsumeBool());
    require(!chosen || std::isfinite(*chosen), "a chosen rate is finite");

    // A figure written as a point of a row without a list part gives that point's rate.
    for (const RateValueRow &row : std::as_const(rows)) {
        if (row.ruler.contains(QLatin1Char('&')) || row.ruler.contains(QLatin1Char('\''))
            || row.ruler.count(QLatin1Char('=')) != 1)
            continue;
        const QString point = row.ruler.section(QLatin1Char('='), 1);
        if (point.isEmpty() || point.contains(QLatin1Char('\'')) || point.contains(QLatin1Char(',')))
            continue;
        const std::optional<double> exact = InterpolateRate(rows, 0, point, 1);
        const double expected = qv::Val(PointRate(rows, 0, point));
        require(!std::isfinite(expected) || (exact && *exact == expected), "a point as written takes its rate");
        break;
    }
}

void checkFormulaRates(FuzzedDataProvider &p_Data)
{
    QStringList codes, formulas, cells;
    const size_t n = p_Data.ConsumeIntegralInRange<size_t>(0, 10);
    for (size_t i = 0; i < n; ++i) {
        codes << text(p_Data, 2);
        formulas << text(p_Data, 8);
        cells << (p_Data.ConsumeBool() ? kPendingRate : text(p_Data, 2));
    }
    const QStringList computed = CalcFormulaRates(codes, formulas, cells);
    require(computed.size() == cells.size(), "one cell per row");
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (cells[i] != kPendingRate)
            require(computed[i] == cells[i], "only waiting cells change");
        else
            require(computed[i] == kPendingRate || computed[i].isEmpty() || computed[i].endsWith(QLatin1Char('%')),
                    "a computed cell is a rate, empty or still waiting");
    }
    require(CalcFormulaRates(codes, formulas, cells) == computed, "formula rates give one answer");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_Bytes, size_t p_Size)
{
    FuzzedDataProvider data(p_Bytes, p_Size);
    if (data.ConsumeBool())
        checkRates(data);
    else
        checkFormulaRates(data);
    return 0;
}
