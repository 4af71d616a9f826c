/*
 * Takes apart and rewrites the texts of fee formulas, in which a parameter stands in braces, as in
 * "{A=3%}", and a rate ends in a percent sign. ApplyRateChoice puts a chosen rate into a formula,
 * using FormulaParameter when there is a brace and GetRateText otherwise.
 */
#include "formulatext.h"

#include "foundation/text.h"

namespace qv::calcmode {

QString FeeKeyOfItem(const QString &p_Item)
{
    const qsizetype dash = p_Item.indexOf(QLatin1Char('-'));
    return dash < 0 ? p_Item : p_Item.left(dash);
}

QString RateOfItem(const QString &p_Item) { return FeeKeyOfItem(p_Item); }

QString FormulaParameter(const QString &p_Formula)
{
    const qsizetype open = p_Formula.indexOf(QLatin1Char('{'));
    if (open < 0)
        return {};
    const qsizetype close = p_Formula.indexOf(QLatin1Char('}'), open + 1);
    return close < 0 ? QString() : p_Formula.mid(open, close - open + 1);
}

// Expects the closing brace as last character: "{A=5%}" gives "{A}" and "5%", and "{A}" comes back
// whole with an empty value.
ParameterRef SplitParameter(const QString &p_Parameter)
{
    const qsizetype eq = p_Parameter.indexOf(QLatin1Char('='));
    if (eq < 0)
        return {p_Parameter, {}};
    return {p_Parameter.left(eq) + QLatin1Char('}'), p_Parameter.mid(eq + 1, p_Parameter.size() - eq - 2)};
}

QString GetRateText(const QString &p_Formula)
{
    const qsizetype percent = p_Formula.indexOf(QLatin1Char('%'));
    // Walks back from the first percent sign to the nearest operator: "A*3%" gives "3%". A rate
    // with no operator before it gives "".
    for (qsizetype i = percent - 1; i >= 0; --i) {
        const QChar c = p_Formula.at(i);
        if (c == QLatin1Char('=') || c == QLatin1Char('*') || c == QLatin1Char('/'))
            return p_Formula.mid(i + 1, percent - i);
    }
    return {};
}

QString ApplyRateChoice(const QString &p_Formula, const QString &p_Rate)
{
    if (!p_Formula.contains(QLatin1Char('{'))) {
        const QString rate = GetRateText(p_Formula);
        return rate.isEmpty() ? p_Formula : ReplaceStr(p_Formula, rate, p_Rate);
    }
    const QString part = FormulaParameter(p_Formula);
    if (part.isEmpty())
        return p_Formula; // "{" without a closing "}": nothing sound to replace
    const qsizetype eq = part.indexOf(QLatin1Char('='));
    // Drops the old value or the brace, so "{A}" and "{A=3%}" both become "{A=5%}" for the rate
    // "5%".
    const QString head = eq < 0 ? part.chopped(1) : part.left(eq);
    return ReplaceStr(p_Formula, part, head + QLatin1Char('=') + p_Rate + QLatin1Char('}'));
}

int MatchingRateItem(const QStringList &p_Items, const QString &p_Value)
{
    if (p_Value.isEmpty())
        return -1;
    for (int i = 0; i < p_Items.size(); ++i)
        if (p_Items[i].size() > p_Value.size() && p_Items[i].startsWith(p_Value, Qt::CaseSensitive))
            return i;
    return -1;
}

} // namespace qv::calcmode
