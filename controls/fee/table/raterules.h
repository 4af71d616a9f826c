#pragma once
// The particular rates read from a rate standard's value rows: a figure of the project
// interpolated between the points of a rate (one series per choice-list entry, a step beyond
// the last point), and a rate chosen by a value with the open end's rate deducted. Text and
// arithmetic only: the caller reads the rows and applies the work coefficient.
#include "qvfytable_export.h"

#include <QList>
#include <QString>

#include <optional>

namespace qv::fytable {

// One FY_FL_Value row of a rate and project class: Ruler "name=point" (or "name=choice"),
// followed for a list-bound row by "&name=list id"; Value the rate in percent, "%" optional.
struct RateValueRow
{
    QString ruler;
    QString value;
};

// The open end of a rate's points and the choice whose rate a chosen rate may deduct.
inline const QString kOpenEnd = QStringLiteral("More");

// The value of the first row whose point is p_Point (texts compared trimmed), with one trailing
// "%" taken off; "" when none is. With p_ListID above 0 only rows bound to that list entry can
// match; with 0 the point is the second "="-field of the whole Ruler, so no list-bound row does.
// Never fails.
QVFYTABLE_EXPORT QString PointRate(const QList<RateValueRow> &p_Rows, qint64 p_ListID, const QString &p_Point);

// The rate in percent that figure p_Figure gets over the points of p_Rows (rows bound to another
// list entry than p_ListID left out; "More" is the open end):
// - a point written exactly as the figure gives its own rate;
// - at or below the smallest point (the first point above 0, then any smaller one), the line
//   from zero through the smallest point's rate (divisor 1 for a smallest point 0);
// - between two points, the straight line between their rates; a figure equal in value to the
//   largest point but written otherwise takes the largest point's rate;
// - beyond the largest point, its rate plus the open end's rate divided by p_MoreDivisor per
//   unit beyond it (nothing added without an open end).
// Points are whole numbers of any size. A point without a rate counts 0. None when no point
// belongs to the list, or the rate is no finite number: the cell is then left as it is.
// Never fails.
QVFYTABLE_EXPORT std::optional<double> InterpolateRate(const QList<RateValueRow> &p_Rows, qint64 p_ListID,
                                                       const QString &p_Figure, double p_MoreDivisor);

// The rate in percent chosen by p_Choice: the value of the first row whose choice (the second
// "="-field of its Ruler, trimmed) is p_Choice trimmed, less the open end's rate when p_Deduct
// is set (nothing when there is none). None when no row has that choice, its value is empty or
// the rate is no finite number. Never fails.
QVFYTABLE_EXPORT std::optional<double> ChosenRate(const QList<RateValueRow> &p_Rows, const QString &p_Choice,
                                                  bool p_Deduct);

} // namespace qv::fytable
