/*
 * Writes a row's rate into its formula as a trailing factor, and formats rates for display.
 * ApplyFYRates runs ApplyFYRate over the list and gathers the failures for one message at the end.
 * A further call would wrap the formula again, so a row must pass through only once per
 * calculation.
 */
#include "fyrate.h"

#include "feemessages.h"
#include "foundation/numbers.h"
#include "ui/dialogservice.h"

#include <QtMath>
#include <algorithm>

namespace qv::fee {

namespace {

// The rate text read as a whole number text; false for anything else ("FL_GLF", "5x", "inf").
bool readNumber(const QString &text, double &value)
{
    bool ok = false;
    value = text.trimmed().toDouble(&ok);
    return ok && qIsFinite(value);
}

QString formatOrEmpty(double value, const QString &format)
{
    try {
        return qv::FormatNumber(value, format);
    } catch (...) {
        // An empty result then fails readNumber in ApplyFYRate, which gives the row the factor 0.
        return QString();
    }
}

} // namespace

bool ApplyFYRate(FYCalcRow &p_Row)
{
    if (p_Row.FLKey.endsWith(QLatin1Char('*')) || p_Row.Wffs.isEmpty())
        return true;
    if (p_Row.FL.isEmpty()) {
        if (!p_Row.FLKey.isEmpty())
            p_Row.Wffs = QLatin1Char('(') + p_Row.Wffs + QLatin1String(")*0");
        return true;
    }
    // "5.000%" becomes "0.0500", so "A+B" ends as "(A+B)*0.0500"; with four decimals a rate of
    // "0.004%" becomes 0.
    if (p_Row.FL.endsWith(QLatin1Char('%')))
        p_Row.FL = formatOrEmpty(qv::Val(p_Row.FL.chopped(1)) / 100, QStringLiteral("0.0000"));
    double rate = 0;
    if (!readNumber(p_Row.FL, rate)) {
        p_Row.Wffs = QLatin1Char('(') + p_Row.Wffs + QLatin1String(")*0");
        return false;
    }
    // The sign moves to the front: "-0.05" gives "0-(A+B)*0.05", with no minus behind the "*".
    if (rate < 0)
        p_Row.Wffs = QLatin1String("0-(") + p_Row.Wffs + QLatin1String(")*") + qv::NumberText(-rate);
    else
        p_Row.Wffs = QLatin1Char('(') + p_Row.Wffs + QLatin1String(")*") + p_Row.FL;
    return true;
}

QList<int> ApplyFYRates(QList<FYCalcRow> &p_Rows)
{
    QList<int> bad;
    QString firstRate;
    for (qsizetype i = 0; i < p_Rows.size(); ++i) {
        // Copied first because ApplyFYRate may rewrite FL, and the message shows the text as
        // given.
        const QString rate = p_Rows[i].FL;
        if (!ApplyFYRate(p_Rows[i])) {
            if (bad.isEmpty())
                firstRate = rate;
            bad.append(int(i + 1));
        }
    }
    if (!bad.isEmpty())
        qv::ui::warn(kBadRateMessage.arg(firstRate), kFeeMessageTitle);
    return bad;
}

QString FormatFL(const QString &p_Text, int p_Digits, bool p_Fixed)
{
    if (p_Text.isEmpty())
        return p_Text;
    // Beyond 15 decimals a double holds no further digit.
    const int digits = std::clamp(p_Digits, 0, 15);
    QString format = QStringLiteral("0.0");
    // 4 digits give "0.0###", or "0.0000" when fixed; 0 and 1 both leave "0.0".
    if (digits >= 2)
        format += QString(digits - 1, p_Fixed ? QLatin1Char('0') : QLatin1Char('#'));

    double number = 0;
    QString suffix;
    if (p_Text.endsWith(QLatin1Char('%'))) {
        suffix = QStringLiteral("%");
        if (!readNumber(p_Text.chopped(1), number))
            number = 0;
    } else {
        number = qv::Val(p_Text);
    }
    if (number == 0 || !qIsFinite(number))
        return suffix;
    // With 2 digits "12.3456%" takes this way and shows 12.35 with its "%".
    if (qAbs(number) >= 1 && !p_Fixed)
        return qv::NumberText(qv::RoundHalfEven(number, digits)) + suffix;
    return formatOrEmpty(number, format) + suffix;
}

} // namespace qv::fee
