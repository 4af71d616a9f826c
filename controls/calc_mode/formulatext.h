#pragma once
// The formula text of the calculation-mode panel as far as the panel reads it: fee keys picked
// from the list, the first parameter "{name}" or "{name=value}", a rate such as "3%" after "=",
// "*" or "/", and the rewriting of the formula when a rate is chosen. Text only: the panel never
// evaluates a formula, and nothing here opens a database.
#include "qvcalcmode_export.h"

#include <QString>
#include <QStringList>

namespace qv::calcmode {

// The fee key of a list item: its text before the first "-" ("$JAF$-建安费" gives "$JAF$").
QVCALCMODE_EXPORT QString FeeKeyOfItem(const QString &p_Item);
// The rate of a rate choice: its text before the first "-" ("" when it begins with "-", the whole
// text when it has none).
QVCALCMODE_EXPORT QString RateOfItem(const QString &p_Item);

// The first parameter of a formula: from the first "{" through the first "}" after it, braces
// and any "=" value included; "" when there is no "{" or no "}" after it.
QVCALCMODE_EXPORT QString FormulaParameter(const QString &p_Formula);

// A parameter text taken apart: "{n=v}" is the name "{n}" and the value "v"; any other text is
// the name itself with no value.
struct ParameterRef
{
    QString name;
    QString value;
};
QVCALCMODE_EXPORT ParameterRef SplitParameter(const QString &p_Parameter);

// The rate of a formula without parameter: the text after the last "=", "*" or "/" before the
// first "%", through the "%" ("$JAF$*3%" gives "3%"); "" when no such character precedes it.
QVCALCMODE_EXPORT QString GetRateText(const QString &p_Formula);

// The formula after the rate p_Rate was chosen: the first parameter gets it as its value
// ({费率} or {费率=3%} becomes {费率=5%}); without a parameter the rate text is replaced by it.
// A formula with "{" but no "}" after it, or without parameter and without rate text, is
// returned unchanged.
QVCALCMODE_EXPORT QString ApplyRateChoice(const QString &p_Formula, const QString &p_Rate);

// Index of the first item that is longer than p_Value and begins with it (case-sensitive); -1
// when none does or the value is "".
QVCALCMODE_EXPORT int MatchingRateItem(const QStringList &p_Items, const QString &p_Value);

} // namespace qv::calcmode
