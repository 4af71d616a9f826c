/*
 * Turns a cell's number into text, either as a plain number or through a date format code.
 * DateFormat::parse reads a code once, left to right, into a list of tokens, and a second pass
 * then decides which "m" parts mean minutes. format() splits a serial into date and time parts and
 * walks the tokens, appending the text of each; it changes nothing in the object, so one parsed
 * format can serve many cells. A serial it cannot show as a date goes to generalNumber instead.
 * builtinCode supplies codes, in the syntax parse reads, for formats known only by id.
 */
#include "sheet/cellformat_p.h"

#include <QDate>
#include <charconv>
#include <cmath>

namespace qv::sheet::detail {

// Lets to_chars do the rounding, then takes its output apart into digits and exponent and lays
// them out again. For example 0.1 + 0.2 arrives as "3.00000000000000e-01", leaves the single digit
// 3 with exponent -1, and reads "0.3".
QString generalNumber(double value)
{
    if (!std::isfinite(value))
        return {};
    // Negative zero also compares equal to 0, so it never reads "-0".
    if (value == 0)
        return QStringLiteral("0");
    // 15 significant digits, correctly rounded, whatever the C locale says.
    char buffer[48];
    // One digit before the point and 14 after it make the 15 significant digits.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
    const char *p = buffer;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    char digits[16];
    int count = 0;
    for (; p < result.ptr && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digits[count++] = *p;
    int exponent = 0;
    // p stands on the "e". from_chars accepts a minus sign but no plus sign, so a "+" has to be
    // stepped over first.
    std::from_chars(p + 1 + (p[1] == '+'), result.ptr, exponent);
    // At least one digit stays, as the branches below rely on digits[0].
    while (count > 1 && digits[count - 1] == '0')
        --count;

    QString text;
    text.reserve(count + 24);
    if (negative)
        text += QLatin1Char('-');
    // The exponent is the one after rounding: 999999999999999.9 rounds up to 1.00000000000000e+15
    // and so takes the exponent form, "1E+15".
    if (exponent >= 15 || exponent < -7) {
        text += QLatin1Char(digits[0]);
        if (count > 1) {
            text += QLatin1Char('.');
            text += QLatin1StringView(digits + 1, count - 1);
        }
        text += exponent < 0 ? QLatin1StringView("E-") : QLatin1StringView("E+");
        // The sign is already written, so only the magnitude follows, padded to at least two
        // digits as in "2E-08".
        const int magnitude = std::abs(exponent);
        if (magnitude < 10)
            text += QLatin1Char('0');
        text += QString::number(magnitude);
    } else if (exponent < 0) {
        text += QLatin1StringView("0.");
        // 0.00123 has exponent -3, which gives two zeros after the point and then the digits 123.
        text += QString(-exponent - 1, QLatin1Char('0'));
        text += QLatin1StringView(digits, count);
    } else {
        // The number of digits before the point. 1200 is kept as the digits 12 with exponent 3, so
        // whole is 4 and two zeros are filled in; 12.5 has whole 2 and leaves the 5 for after the
        // point.
        const int whole = exponent + 1;
        for (int i = 0; i < whole; ++i)
            text += QLatin1Char(i < count ? digits[i] : '0');
        if (count > whole) {
            text += QLatin1Char('.');
            text += QLatin1StringView(digits + whole, count - whole);
        }
    }
    return text;
}

// Several ids share one code. The Chinese characters stand in quotes so that parse takes them as
// literal text.
QString DateFormat::builtinCode(int id)
{
    switch (id) {
    case 14: return QStringLiteral("yyyy/m/d");
    case 15: return QStringLiteral("d-mmm-yy");
    case 16: return QStringLiteral("d-mmm");
    case 17: return QStringLiteral("mmm-yy");
    case 18: return QStringLiteral("h:mm AM/PM");
    case 19: return QStringLiteral("h:mm:ss AM/PM");
    case 20: return QStringLiteral("h:mm");
    case 21: return QStringLiteral("h:mm:ss");
    case 22: return QStringLiteral("yyyy/m/d h:mm");
    case 27: case 36: case 50: case 52: case 57:
        return QStringLiteral("yyyy\"年\"m\"月\"");
    case 28: case 29: case 51: case 53: case 54: case 58:
        return QStringLiteral("m\"月\"d\"日\"");
    case 30: return QStringLiteral("m-d-yy");
    case 31: return QStringLiteral("yyyy\"年\"m\"月\"d\"日\"");
    case 32: return QStringLiteral("h\"时\"mm\"分\"");
    case 33: return QStringLiteral("h\"时\"mm\"分\"ss\"秒\"");
    case 34: case 55: return QStringLiteral("上午/下午h\"时\"mm\"分\"");
    case 35: case 56: return QStringLiteral("上午/下午h\"时\"mm\"分\"ss\"秒\"");
    case 45: return QStringLiteral("mm:ss");
    // The brackets ask for elapsed hours, which run past 24: a serial of 1.5 reads "36:00:00".
    case 46: return QStringLiteral("[h]:mm:ss");
    case 47: return QStringLiteral("mm:ss.0");
    default: return {};
    }
}

namespace {

// Length of the run of c starting at at, in either case of letter. c must be given in lower case,
// since only the code's side is lowered.
int runOf(QStringView code, qsizetype at, QChar c)
{
    int n = 0;
    while (at + n < code.size() && code[at + n].toLower() == c)
        ++n;
    return n;
}

bool startsWithAt(QStringView code, qsizetype at, QStringView what)
{
    return code.mid(at).startsWith(what, Qt::CaseInsensitive);
}

} // namespace

// Each branch consumes its own characters and moves i past them. "yyyy-mm-dd" becomes Year4,
// literal "-", Month2, literal "-", Day2. any records whether a date or time part was met; literal
// text alone does not make a date format.
std::optional<DateFormat> DateFormat::parse(QStringView code)
{
    DateFormat f;
    // Neighbouring literal pieces are joined into one token.
    auto literal = [&f](const QString &text) {
        if (!f.m_tokens.empty() && f.m_tokens.back().kind == Kind::Literal)
            f.m_tokens.back().text += text;
        else
            f.m_tokens.push_back({Kind::Literal, text});
    };
    auto add = [&f](Kind kind, int width = 0) { f.m_tokens.push_back({kind, QString(), width}); };

    bool any = false;
    for (qsizetype i = 0; i < code.size();) {
        const QChar c = code[i];
        const QChar lower = c.toLower();
        // A semicolon inside quotes or brackets, or after a backslash, does not get here, because
        // those branches step over it.
        if (c == QLatin1Char(';'))
            break; // only the first section
        if (c == QLatin1Char('"')) {
            const qsizetype end = code.indexOf(QLatin1Char('"'), i + 1);
            // A quote that is never closed takes the rest of the code as text; i then lands beyond
            // the end and the loop stops.
            const qsizetype stop = end < 0 ? code.size() : end;
            literal(code.mid(i + 1, stop - i - 1).toString());
            i = stop + 1;
        } else if (c == QLatin1Char('\\')) {
            if (i + 1 < code.size())
                literal(QString(code[i + 1]));
            i += 2;
        } else if (c == QLatin1Char('_')) {
            // An underscore asks for a gap as wide as the character after it. One space stands for
            // the gap, and that character is skipped.
            literal(QStringLiteral(" "));
            i += 2;
        } else if (c == QLatin1Char('*')) {
            // An asterisk asks for the next character to fill the cell's width. Text has no such
            // width, so both characters are dropped.
            i += 2;
        } else if (c == QLatin1Char('[')) {
            const qsizetype end = code.indexOf(QLatin1Char(']'), i + 1);
            const qsizetype stop = end < 0 ? code.size() : end;
            const QString inside = code.mid(i + 1, stop - i - 1).toString().toLower();
            // True when the brackets hold one letter repeated, as in "[h]" or "[mm]". "[Red]"
            // fails the test, so its "d" is not taken for a day.
            if (!inside.isEmpty() && inside.count(inside[0]) == inside.size()) {
                if (inside[0] == QLatin1Char('h'))
                    add(Kind::ElapsedHours), any = true;
                else if (inside[0] == QLatin1Char('m'))
                    add(Kind::ElapsedMinutes), any = true;
                else if (inside[0] == QLatin1Char('s'))
                    add(Kind::ElapsedSeconds), any = true;
            }
            i = stop + 1; // colours, locales, conditions and digit styles show nothing
        } else if (startsWithAt(code, i, u"AM/PM")) {
            // The marker has to be tried before the single letters, or its "M"s would be read as
            // months.
            add(Kind::AmPm);
            f.m_twelveHour = any = true;
            i += 5;
        } else if (startsWithAt(code, i, u"A/P")) {
            // The letters are kept as written, so that "a/p" shows a small letter and "A/P" a
            // capital.
            f.m_tokens.push_back({Kind::AmPmShort, code.mid(i, 3).toString()});
            f.m_twelveHour = any = true;
            i += 3;
        } else if (startsWithAt(code, i, u"上午/下午")) {
            add(Kind::AmPmChinese);
            f.m_twelveHour = any = true;
            i += 5;
        } else if (lower == QLatin1Char('y')) {
            const int n = runOf(code, i, lower);
            add(n <= 2 ? Kind::Year2 : Kind::Year4);
            any = true;
            i += n;
        } else if (lower == QLatin1Char('m')) {
            const int n = runOf(code, i, lower);
            // Month and Month2 are provisional here; the pass after the loop may turn them into
            // minutes.
            add(n == 1 ? Kind::Month : n == 2 ? Kind::Month2 : n == 3 ? Kind::MonthName : Kind::MonthFull);
            any = true;
            i += n;
        } else if (lower == QLatin1Char('d')) {
            const int n = runOf(code, i, lower);
            add(n == 1 ? Kind::Day : n == 2 ? Kind::Day2 : n == 3 ? Kind::WeekdayShort : Kind::WeekdayLong);
            any = true;
            i += n;
        } else if (lower == QLatin1Char('a') && runOf(code, i, lower) >= 3) {
            const int n = runOf(code, i, lower);
            add(n == 3 ? Kind::WeekdayChinese : Kind::WeekdayChineseLong);
            any = true;
            i += n;
        } else if (lower == QLatin1Char('h')) {
            const int n = runOf(code, i, lower);
            add(n == 1 ? Kind::Hour : Kind::Hour2);
            any = true;
            i += n;
        } else if (lower == QLatin1Char('s')) {
            const int n = runOf(code, i, lower);
            add(n == 1 ? Kind::Second : Kind::Second2);
            any = true;
            i += n;
            // A point counts as a fraction only directly after seconds and with zeros behind it;
            // otherwise it stays literal. Precision stops at milliseconds, but all the zeros are
            // consumed: "ss.0000" shows three digits.
            if (i < code.size() && code[i] == QLatin1Char('.')) {
                const int zeros = runOf(code, i + 1, QLatin1Char('0'));
                if (zeros > 0) {
                    add(Kind::Fraction, std::min(zeros, 3));
                    f.m_fractionDigits = std::min(zeros, 3);
                    i += 1 + zeros;
                }
            }
        } else if (c == QLatin1Char('@')) {
            ++i;
        } else {
            literal(QString(c));
            ++i;
        }
    }
    if (!any)
        return std::nullopt;

    // "m" next to an hour or a second is minutes.
    auto neighbour = [&f](qsizetype from, int step) -> const Token * {
        for (qsizetype j = from + step; j >= 0 && j < qsizetype(f.m_tokens.size()); j += step)
            if (f.m_tokens[size_t(j)].kind != Kind::Literal)
                return &f.m_tokens[size_t(j)];
        return nullptr;
    };
    // In "yyyy/m/d h:mm" the first "m" stands between year and day and stays a month, while "mm"
    // follows an hour and becomes minutes. Runs of three or more are left alone.
    for (qsizetype i = 0; i < qsizetype(f.m_tokens.size()); ++i) {
        Token &t = f.m_tokens[size_t(i)];
        if (t.kind != Kind::Month && t.kind != Kind::Month2)
            continue;
        const Token *before = neighbour(i, -1);
        const Token *after = neighbour(i, 1);
        const bool minute =
            (before && (before->kind == Kind::Hour || before->kind == Kind::Hour2 || before->kind == Kind::ElapsedHours))
            || (after && (after->kind == Kind::Second || after->kind == Kind::Second2 || after->kind == Kind::ElapsedSeconds));
        if (minute)
            t.kind = t.kind == Kind::Month ? Kind::Minute : Kind::Minute2;
    }
    return f;
}

QString DateFormat::format(double serial, bool date1904) const
{
    const double lastDay = date1904 ? 2957003.0 : 2958465.0;
    // The limit is the start of the day after the last one, so times during the last day are still
    // accepted.
    if (!std::isfinite(serial) || serial < 0 || serial >= lastDay + 1)
        return generalNumber(serial);

    // Time is counted in the smallest unit the format shows, and rounded once, before it is split.
    // 0.999999 in whole seconds is 86399.91, rounds to 86400 and carries into the next day as
    // 00:00:00, where rounding the seconds alone would give 23:59:60.
    qint64 unit = 1;
    for (int i = 0; i < m_fractionDigits; ++i)
        unit *= 10;
    const qint64 perDay = 86400 * unit;
    const qint64 total = std::llround(serial * double(perDay));
    const qint64 days = total / perDay;
    const qint64 inDay = total % perDay;
    const qint64 secondsOfDay = inDay / unit;
    const qint64 fraction = inDay % unit;
    const int hour = int(secondsOfDay / 3600);
    const int minute = int(secondsOfDay / 60 % 60);
    const int second = int(secondsOfDay % 60);

    int year, month, day, weekday;
    if (!date1904 && days == 60) {
        year = 1900, month = 2, day = 29, weekday = 3; // the day the 1900 system counts in
    } else {
        // The 1900 system counts a 29 February 1900 that the calendar lacks, so the base moves by
        // one day around it: serial 59 is 28 February and serial 61 is 1 March.
        const QDate date = date1904 ? QDate(1904, 1, 1).addDays(days)
                           : days < 60 ? QDate(1899, 12, 31).addDays(days)
                                       : QDate(1899, 12, 30).addDays(days);
        year = date.year(), month = date.month(), day = date.day(), weekday = date.dayOfWeek();
    }

    // Serves both months (1 to 12) and weekdays (0 to 6). QDate numbers Sunday 7, which the modulo
    // below brings to index 0.
    static const char16_t *const chineseDigits[] = {u"日", u"一", u"二", u"三", u"四", u"五", u"六",
                                                    u"七", u"八", u"九", u"十", u"十一", u"十二"};
    auto two = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    const QString weekdayName = QString::fromUtf16(chineseDigits[weekday % 7]);

    QString text;
    for (const Token &t : m_tokens) {
        switch (t.kind) {
        case Kind::Literal: text += t.text; break;
        case Kind::Year2: text += two(year % 100); break;
        case Kind::Year4: text += QString::number(year); break;
        case Kind::Month: text += QString::number(month); break;
        case Kind::Month2: text += two(month); break;
        case Kind::MonthName: text += QString::number(month) + QStringLiteral("月"); break;
        case Kind::MonthFull: text += QString::fromUtf16(chineseDigits[month]) + QStringLiteral("月"); break;
        case Kind::Day: text += QString::number(day); break;
        case Kind::Day2: text += two(day); break;
        case Kind::WeekdayShort: text += QStringLiteral("周") + weekdayName; break;
        case Kind::WeekdayLong:
        case Kind::WeekdayChineseLong: text += QStringLiteral("星期") + weekdayName; break;
        case Kind::WeekdayChinese: text += weekdayName; break;
        case Kind::Hour:
        case Kind::Hour2: {
            // On the twelve-hour clock hour 0 and hour 12 both show 12, and 13 shows 1. The flag
            // belongs to the whole format because the marker usually comes after the hour token.
            const int shown = m_twelveHour ? (hour % 12 == 0 ? 12 : hour % 12) : hour;
            text += t.kind == Kind::Hour ? QString::number(shown) : two(shown);
            break;
        }
        case Kind::Minute: text += QString::number(minute); break;
        case Kind::Minute2: text += two(minute); break;
        case Kind::Second: text += QString::number(second); break;
        case Kind::Second2: text += two(second); break;
        case Kind::Fraction:
            // Leading zeros matter here: 5 milliseconds must read ".005".
            text += QLatin1Char('.')
                    + QStringLiteral("%1").arg(fraction, m_fractionDigits, 10, QLatin1Char('0')).left(t.width);
            break;
        // Elapsed parts include the whole days: 1.5 gives 36 hours, 2160 minutes or 129600
        // seconds.
        case Kind::ElapsedHours: text += QString::number(days * 24 + hour); break;
        case Kind::ElapsedMinutes: text += QString::number((days * 24 + hour) * 60 + minute); break;
        case Kind::ElapsedSeconds: text += QString::number(days * 86400 + secondsOfDay); break;
        case Kind::AmPm: text += hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM"); break;
        case Kind::AmPmShort: text += hour < 12 ? t.text.at(0) : t.text.at(2); break;
        case Kind::AmPmChinese: text += hour < 12 ? QStringLiteral("上午") : QStringLiteral("下午"); break;
        }
    }
    return text;
}

} // namespace qv::sheet::detail
