#include "foundation/numbers.h"

#include "foundation/numberscan.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

namespace qv {

namespace detail {

namespace {

bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n'); }
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

} // namespace

ScannedNumber scanNumber(QStringView text, qsizetype from, bool allowSign)
{
    const qsizetype n = text.size();
    qsizetype i = from;
    auto skipBlanks = [&] {
        while (i < n && isBlank(text.at(i)))
            ++i;
    };
    ScannedNumber result;
    result.end = from;
    std::string digits; // sign, mantissa and exponent in the form from_chars reads
    skipBlanks();
    if (allowSign && i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        if (text.at(i) == QLatin1Char('-'))
            digits += '-';
        ++i;
    }
    auto readDigits = [&](std::string &into) {
        bool any = false;
        for (;;) {
            skipBlanks();
            if (i >= n || !isDigit(text.at(i)))
                return any;
            into += char(text.at(i).unicode());
            ++i;
            result.end = i;
            any = true;
        }
    };
    result.digits = readDigits(digits);
    skipBlanks();
    if (i < n && text.at(i) == QLatin1Char('.')) {
        ++i;
        digits += '.';
        if (readDigits(digits))
            result.digits = true;
        else if (result.digits)
            result.end = i;
    }
    if (!result.digits) {
        result.end = from;
        return result;
    }
    const qsizetype mantissaEnd = result.end;
    skipBlanks();
    if (i < n && QStringLiteral("EeDd").contains(text.at(i))) {
        ++i;
        skipBlanks();
        std::string exponent = "e";
        if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
            exponent += text.at(i) == QLatin1Char('-') ? '-' : '+';
            ++i;
        }
        std::string expDigits;
        if (readDigits(expDigits)) {
            // Beyond a few hundred the value is 0 or out of range whatever the digits say.
            expDigits.erase(0, std::min(expDigits.find_first_not_of('0'), expDigits.size() - 1));
            if (expDigits.size() > 6)
                expDigits = "999999";
            digits += exponent + expDigits;
        } else {
            result.end = mantissaEnd;
        }
    }
    double value = 0;
    const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    (void)ptr;
    result.value = ec == std::errc() && std::isfinite(value) ? value : 0.0;
    return result;
}

} // namespace detail

namespace {

// A finite number as 15 significant decimal digits: value = sign 0.d1d2...d15 x 10^point.
struct Decimal
{
    bool negative = false;
    char digits[15] = {};
    int point = 0;
};

Decimal decimalOf(double value)
{
    Decimal d;
    if (!std::isfinite(value) || value == 0) {
        std::memset(d.digits, '0', sizeof d.digits);
        return d;
    }
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    const char *p = buf;
    if (*p == '-') {
        d.negative = true;
        ++p;
    }
    d.digits[0] = *p++;
    ++p; // the decimal point
    std::memcpy(d.digits + 1, p, 14);
    p += 14 + 1; // digits, 'e'
    int exponent = 0;
    std::from_chars(p + (*p == '+' ? 1 : 0), res.ptr, exponent);
    d.point = exponent + 1;
    return d;
}

// Kept significant digits after rounding at place `decimals` of the decimal form.
struct Rounded
{
    bool negative = false;
    std::string digits; // no digit past the rounding place; may be empty (zero)
    int point = 0;      // value = 0.digits x 10^point
    bool isZero() const { return digits.find_first_not_of('0') == std::string::npos; }
};

enum class Halves { ToEven, AwayFromZero };

Rounded roundDecimal(const Decimal &d, int decimals, Halves halves)
{
    Rounded r;
    r.negative = d.negative;
    r.point = d.point;
    const long keep = long(d.point) + std::clamp(decimals, -400, 400);
    if (keep >= 15) {
        r.digits.assign(d.digits, 15);
        return r;
    }
    if (keep < 0)
        return r;
    r.digits.assign(d.digits, std::size_t(keep));
    const char first = d.digits[keep];
    bool up = first > '5';
    if (first == '5') {
        if (halves == Halves::AwayFromZero) {
            up = true;
        } else {
            const bool beyond = std::any_of(d.digits + keep + 1, d.digits + 15, [](char c) { return c != '0'; });
            up = beyond || (keep > 0 && (d.digits[keep - 1] - '0') % 2 == 1);
        }
    }
    if (up) {
        long i = keep - 1;
        while (i >= 0 && r.digits[std::size_t(i)] == '9')
            r.digits[std::size_t(i--)] = '0';
        if (i >= 0) {
            ++r.digits[std::size_t(i)];
        } else {
            r.digits.insert(r.digits.begin(), '1');
            ++r.point;
        }
    }
    return r;
}

// Fixed notation of a rounded decimal with between minDecimals and maxDecimals decimals.
std::string fixedText(const Rounded &r, int minIntDigits, bool grouping, int minDecimals, int maxDecimals)
{
    std::string intPart;
    std::string fraction;
    const long len = long(r.digits.size());
    for (long pos = 0; pos < std::max<long>(r.point, 0); ++pos)
        intPart += pos < len ? r.digits[std::size_t(pos)] : '0';
    for (long pos = r.point; pos < long(r.point) + maxDecimals; ++pos)
        fraction += pos >= 0 && pos < len ? r.digits[std::size_t(pos)] : '0';
    intPart.erase(0, std::min(intPart.find_first_not_of('0'), intPart.size()));
    while (long(fraction.size()) > minDecimals && fraction.back() == '0')
        fraction.pop_back();
    while (long(intPart.size()) < minIntDigits)
        intPart.insert(intPart.begin(), '0');
    if (grouping) {
        for (long at = long(intPart.size()) - 3; at > 0; at -= 3)
            intPart.insert(std::size_t(at), 1, ',');
    }
    std::string text;
    if (r.negative && !r.isZero())
        text += '-';
    text += intPart;
    if (!fraction.empty())
        text += '.' + fraction;
    return text;
}

struct Format
{
    int minIntDigits = 0;
    bool grouping = false;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool percent = false;
};

Format parseFormat(QStringView f)
{
    Format fmt;
    qsizetype i = 0;
    const qsizetype n = f.size();
    bool anyDigit = false;
    for (; i < n && QStringLiteral("#0,").contains(f.at(i)); ++i) {
        if (f.at(i) == QLatin1Char(','))
            fmt.grouping = true;
        else
            anyDigit = true;
        if (f.at(i) == QLatin1Char('0'))
            ++fmt.minIntDigits;
    }
    bool optionalSeen = false;
    bool ok = anyDigit;
    if (i < n && f.at(i) == QLatin1Char('.')) {
        for (++i; i < n && (f.at(i) == QLatin1Char('0') || f.at(i) == QLatin1Char('#')); ++i) {
            if (f.at(i) == QLatin1Char('0')) {
                ok = ok && !optionalSeen;
                ++fmt.minDecimals;
            } else {
                optionalSeen = true;
            }
            ++fmt.maxDecimals;
        }
    }
    if (i < n && f.at(i) == QLatin1Char('%')) {
        fmt.percent = true;
        ++i;
    }
    if (!ok || i != n || fmt.maxDecimals > 30)
        throw std::invalid_argument("unsupported number format \"" + f.toString().toStdString() + '"');
    return fmt;
}

} // namespace

double Val(QStringView p_Text) { return detail::scanNumber(p_Text, 0, true).value; }

double RoundHalfEven(double value, int decimals)
{
    if (!std::isfinite(value) || value == 0)
        return value;
    const Decimal d = decimalOf(value);
    if (long(d.point) + std::clamp(decimals, -400, 400) >= 15)
        return value;
    const Rounded r = roundDecimal(d, decimals, Halves::ToEven);
    if (r.isZero())
        return 0.0;
    const std::string text = (r.negative ? "-0." : "0.") + r.digits + 'e' + std::to_string(r.point);
    double result = 0;
    std::from_chars(text.data(), text.data() + text.size(), result);
    return result;
}

QString FormatNumber(double value, QStringView format)
{
    const Format fmt = parseFormat(format);
    Decimal d = decimalOf(value);
    if (fmt.percent && d.digits[0] != '0')
        d.point += 2;
    const Rounded r = roundDecimal(d, fmt.maxDecimals, Halves::AwayFromZero);
    std::string text = fixedText(r, fmt.minIntDigits, fmt.grouping, fmt.minDecimals, fmt.maxDecimals);
    if (fmt.percent)
        text += '%';
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

QString NumberText(double value)
{
    const Decimal d = decimalOf(value);
    Rounded r;
    r.negative = d.negative;
    r.digits.assign(d.digits, 15);
    r.point = d.point;
    const std::string text = fixedText(r, 1, false, 0, std::max(0, 15 - d.point));
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

} // namespace qv
