#pragma once
// The arithmetic of the calculation-mode panel and its calculators: detail rows and the list
// total, loan interest by instalments and by construction year, the furniture purchase fee and
// the price-rise reserve. Pure functions over numbers; reading cells and boxes is the callers'.
//
// Rounding is the display rounding of the foundation: halves away from zero on the number's
// 15-significant-digit decimal form, so 2.675 gives 2.68. A result that is no finite number
// (an overflow) is nullopt; callers show it as 0 and say so.
#include <QList>
#include "qvcalcmode_export.h"

#include <QString>

#include <optional>

namespace qv::calcmode {

// The calculators' sum kind: "0" rounds amounts to whole units, any other text to two decimals.
QVCALCMODE_EXPORT std::optional<double> RoundBySumKind(double p_Value, const QString &p_SumKind);

// One detail row: the goods amount quantity x price rounded to cents, plus the transport fee,
// times (1 + rate / 100); not rounded again. 3 x 0.125, fee 5, rate 2 gives 0.38 then 5.4876.
QVCALCMODE_EXPORT std::optional<double> DetailRowAmount(double p_Quantity, double p_Price, double p_TransportFee, double p_RatePercent);
// The list total after one more row: running total plus the row amount, rounded to cents, so
// rows of 0.004 and 0.004 total 0.
QVCALCMODE_EXPORT double AddToListTotal(double p_Total, double p_RowAmount);

// Interest of one loan instalment: amount x rate / 100 for each interest year. The years round
// to whole ones (2.5 counts 3); without interest in the current year (tag "否" or empty) one year
// less is charged, and a count below 0 charges nothing.
QVCALCMODE_EXPORT std::optional<double> InstalmentInterest(double p_Amount, double p_RatePercent, double p_Years,
                                         const QString &p_CurrentYearTag, const QString &p_SumKind);

// A construction year: the loan drawn in it and the annual rate in percent.
struct LoanYear
{
    double loan = 0;
    double ratePercent = 0;
};
// Interest of each year, in order: (all earlier loans and their interest + half this year's loan)
// x rate, each rounded by the sum kind. nullopt when any year overflows.
QVCALCMODE_EXPORT std::optional<QList<double>> YearInterests(const QList<LoanYear> &p_Years, const QString &p_SumKind);

// Rate x quantity, at 80 % for a reconstruction, rounded by the sum kind.
QVCALCMODE_EXPORT std::optional<double> FurnitureFee(double p_Rate, double p_Quantity, bool p_Rebuild, const QString &p_SumKind);

// The price-rise reserve P x ((1 + i)^(n - 1) - 1), with i the yearly growth rate in percent
// (a typed 5 is 5 %) and n the years charged; a result below 0.000001 is 0, otherwise it is
// rounded by the sum kind. nullopt when the power overflows.
QVCALCMODE_EXPORT std::optional<double> PriceRiseReserve(double p_Base, double p_RatePercent, double p_Years, const QString &p_SumKind);

} // namespace qv::calcmode
