/*
 * Computes fees, loan interest and reserves in doubles, rounding by formatting a value to text and
 * parsing it back. That step sits in roundedAs, which most functions reach through RoundBySumKind;
 * a detail row's final product stays unrounded. Infinity or NaN becomes nullopt and is passed up,
 * except in the list total, which must return a number. No state is kept between calls.
 */
#include "calcamounts.h"

#include "foundation/numbers.h"

#include <algorithm>
#include <cmath>

namespace qv::calcmode {

namespace {

// The value formatted and read back, as the stored code rounds: Val(Format(value, format)).
std::optional<double> roundedAs(double p_Value, QStringView p_Format)
{
    if (!std::isfinite(p_Value))
        return std::nullopt;
    return Val(FormatNumber(p_Value, p_Format));
}

} // namespace

std::optional<double> RoundBySumKind(double p_Value, const QString &p_SumKind)
{
    return roundedAs(p_Value, p_SumKind == QLatin1String("0") ? u"0" : u"0.00");
}

std::optional<double> DetailRowAmount(double p_Quantity, double p_Price, double p_TransportFee, double p_RatePercent)
{
    const std::optional<double> goods = roundedAs(p_Price * p_Quantity, u"0.00");
    if (!goods)
        return std::nullopt;
    const double amount = (*goods + p_TransportFee) * (1 + p_RatePercent / 100);
    if (!std::isfinite(amount))
        return std::nullopt;
    return amount;
}

double AddToListTotal(double p_Total, double p_RowAmount)
{
    // A sum that is not finite comes back as 0, since the plain double has no empty state.
    return roundedAs(p_Total + p_RowAmount, u"0.00").value_or(0);
}

std::optional<double> InstalmentInterest(double p_Amount, double p_RatePercent, double p_Years,
                                         const QString &p_CurrentYearTag, const QString &p_SumKind)
{
    const std::optional<double> years = roundedAs(p_Years, u"0");
    if (!years)
        return std::nullopt;
    const bool currentYear = !p_CurrentYearTag.isEmpty() && p_CurrentYearTag != u"否";
    // 2.5 years round to 3, so 2 are charged without the current year; 0 years would give -1 and
    // are held at 0.
    const double charged = std::max(0.0, currentYear ? *years : *years - 1);
    return RoundBySumKind(charged * (p_Amount * p_RatePercent / 100), p_SumKind);
}

std::optional<QList<double>> YearInterests(const QList<LoanYear> &p_Years, const QString &p_SumKind)
{
    QList<double> interests;
    interests.reserve(p_Years.size());
    double before = 0; // loans of the earlier years with their interest
    for (const LoanYear &year : p_Years) {
        const std::optional<double> interest =
            RoundBySumKind((before + year.loan / 2) * (year.ratePercent / 100), p_SumKind);
        if (!interest)
            return std::nullopt;
        interests << *interest;
        // Carries the rounded interest forward: loans of 1000 and 1000 at 10 % give 50, then (1050
        // + 500) x 0.1 = 155.
        before += year.loan + *interest;
    }
    return interests;
}

std::optional<double> FurnitureFee(double p_Rate, double p_Quantity, bool p_Rebuild, const QString &p_SumKind)
{
    double amount = p_Rate * p_Quantity;
    if (p_Rebuild)
        amount *= 0.8;
    return RoundBySumKind(amount, p_SumKind);
}

std::optional<double> PriceRiseReserve(double p_Base, double p_RatePercent, double p_Years, const QString &p_SumKind)
{
    const double v = (std::pow(1 + p_RatePercent / 100, p_Years - 1) - 1) * p_Base;
    // Must precede the comparison below, which would turn minus infinity into 0.
    if (!std::isfinite(v))
        return std::nullopt;
    if (v - 0.000001 < 0)
        return 0.0;
    return RoundBySumKind(v, p_SumKind);
}

} // namespace qv::calcmode
