#include "raterules.h"

#include "foundation/numbers.h"
#include "foundation/text.h"

#include <algorithm>
#include <cmath>

namespace qv::fytable {

namespace {

const QChar kAnd(QLatin1Char('&'));
const QChar kEquals(QLatin1Char('='));

QString withoutPercent(const QString &p_Value)
{
    return p_Value.endsWith(QLatin1Char('%')) ? p_Value.chopped(1) : p_Value;
}

// A point of a row: the second "="-field of its first "&"-field; its list id the second
// "="-field of its second "&"-field, 0 for a row without a list part.
struct Point
{
    QString text;
    double value = 0;
};

QString pointOf(const QString &p_Ruler) { return qv::GetStrItem(qv::GetStrItem(p_Ruler, kAnd, 1), kEquals, 2); }

bool listBound(const QString &p_Ruler) { return !qv::GetStrItem(p_Ruler, kAnd, 2).isEmpty(); }

// Whether a list-bound row belongs to list entry p_ListID: its list id read as a whole number,
// compared as a number so that an id of any size is just another id.
bool ofList(const QString &p_Ruler, qint64 p_ListID)
{
    return qv::RoundHalfEven(qv::Val(qv::GetStrItem(qv::GetStrItem(p_Ruler, kAnd, 2), kEquals, 2)), 0) == double(p_ListID);
}

bool isOpenEnd(const QString &p_Point) { return p_Point.trimmed().toUpper() == kOpenEnd.toUpper(); }

double rateAt(const QList<RateValueRow> &p_Rows, qint64 p_ListID, const QString &p_Point)
{
    return qv::Val(PointRate(p_Rows, p_ListID, p_Point));
}

} // namespace

QString PointRate(const QList<RateValueRow> &p_Rows, qint64 p_ListID, const QString &p_Point)
{
    const QString wanted = p_Point.trimmed();
    for (const RateValueRow &row : p_Rows) {
        QString point;
        if (p_ListID > 0) {
            if (!listBound(row.ruler) || !ofList(row.ruler, p_ListID))
                continue;
            point = pointOf(row.ruler);
        } else {
            point = qv::GetStrItem(row.ruler, kEquals, 2);
        }
        if (point.trimmed() == wanted)
            return withoutPercent(row.value);
    }
    return QString();
}

namespace {

// A rate that is no finite number (figures or rates beyond any measure) is no rate.
std::optional<double> finite(std::optional<double> p_Rate)
{
    return p_Rate && std::isfinite(*p_Rate) ? p_Rate : std::nullopt;
}

std::optional<double> interpolate(const QList<RateValueRow> &p_Rows, qint64 p_ListID, const QString &p_Figure,
                                  double p_MoreDivisor)
{
    QList<Point> points;
    for (const RateValueRow &row : p_Rows) {
        if (listBound(row.ruler) && !ofList(row.ruler, p_ListID))
            continue;
        const QString text = pointOf(row.ruler);
        points.append({text, qv::Val(text)});
    }
    if (points.isEmpty())
        return std::nullopt;

    for (const Point &p : std::as_const(points))
        if (p.text == p_Figure)
            return rateAt(p_Rows, p_ListID, p.text);

    const double x = qv::Val(p_Figure);
    double max = points.first().value;
    for (const Point &p : std::as_const(points))
        max = std::max(max, p.value);
    max = qv::RoundHalfEven(max, 0);
    const QString maxText = qv::NumberText(max);

    if (x > max) {
        const double divisor = p_MoreDivisor == 0 ? 1 : p_MoreDivisor;
        const double step = rateAt(p_Rows, p_ListID, kOpenEnd) / divisor;
        return rateAt(p_Rows, p_ListID, maxText) + (x - max) * step;
    }

    double min = 0;
    for (const Point &p : std::as_const(points)) {
        if (p.value > 0) {
            min = p.value;
            break;
        }
    }
    for (const Point &p : std::as_const(points))
        if (!isOpenEnd(p.text) && p.value < min)
            min = p.value;
    min = qv::RoundHalfEven(min, 0);
    if (x <= min)
        return x * rateAt(p_Rows, p_ListID, qv::NumberText(min)) / (min == 0 ? 1 : min);

    // The neighbours among the points proper: the open end is no point to interpolate from.
    QList<Point> sorted;
    for (const Point &p : std::as_const(points))
        if (!isOpenEnd(p.text))
            sorted.append(p);
    std::stable_sort(sorted.begin(), sorted.end(), [](const Point &a, const Point &b) { return a.value < b.value; });
    const auto upper = std::find_if(sorted.cbegin(), sorted.cend(), [x](const Point &p) { return p.value > x; });
    if (upper == sorted.cend())
        return rateAt(p_Rows, p_ListID, sorted.isEmpty() ? maxText : sorted.last().text);
    if (upper == sorted.cbegin()) // a smallest point rounded down to below the figure
        return upper->value == 0 ? rateAt(p_Rows, p_ListID, upper->text)
                                 : x * rateAt(p_Rows, p_ListID, upper->text) / upper->value;
    const Point &lower = *(upper - 1);
    const double low = rateAt(p_Rows, p_ListID, lower.text);
    const double high = rateAt(p_Rows, p_ListID, upper->text);
    return (high - low) * (x - lower.value) / (upper->value - lower.value) + low;
}

} // namespace

std::optional<double> InterpolateRate(const QList<RateValueRow> &p_Rows, qint64 p_ListID, const QString &p_Figure,
                                      double p_MoreDivisor)
{
    return finite(interpolate(p_Rows, p_ListID, p_Figure, p_MoreDivisor));
}

std::optional<double> ChosenRate(const QList<RateValueRow> &p_Rows, const QString &p_Choice, bool p_Deduct)
{
    const QString wanted = p_Choice.trimmed();
    for (const RateValueRow &row : p_Rows) {
        if (qv::GetStrItem(row.ruler, kEquals, 2).trimmed() != wanted)
            continue;
        const QString value = withoutPercent(row.value);
        if (value.isEmpty())
            return std::nullopt;
        const double deduction = p_Deduct ? qv::Val(PointRate(p_Rows, 0, kOpenEnd)) : 0;
        return finite(qv::Val(value) - deduction);
    }
    return std::nullopt;
}

} // namespace qv::fytable
