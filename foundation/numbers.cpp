/*
 * Reads numbers out of text, and rounds doubles or writes them as text. Reading collects a cleaned
 * copy of the characters and hands it to from_chars. The other direction first reduces the double
 * to 15 decimal digits with a decimal point position; roundDecimal then works on these digits, and
 * fixedText lays them out. Working on decimal digits makes ties come out as a person reads them:
 * 1.015 lies slightly below the tie in binary, yet counts as an exact half here. No state is kept
 * between calls.
 */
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
// ASCII digits only, so the cast to char in readDigits loses nothing.
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

} // namespace

// Characters for from_chars, on the stack unless a number is unusually long.
class NumberChars
{
public:
    void push(char c)
    {
        if (m_size < sizeof m_small)
            m_small[m_size] = c;
        else {
            // The 65th character moves the text to the string; m_small keeps the first 64, which
            // data() returns again if resize cuts back to 64 or fewer.
            if (m_size == sizeof m_small)
                m_big.assign(m_small, m_size);
            m_big += c;
        }
        ++m_size;
    }
    std::size_t size() const { return m_size; }
    void resize(std::size_t n)
    {
        m_size = n;
        if (n > sizeof m_small)
            m_big.resize(n);
    }
    const char *data() const { return m_size > sizeof m_small ? m_big.data() : m_small; }

private:
    char m_small[64];
    std::string m_big;
    std::size_t m_size = 0;
};

// Blanks are skipped everywhere, even between digits, so "1 2.5" reads as 12.5. The end position
// follows the last character that belongs to the number, not the blanks after it; without a
// mantissa digit it stays at the start position and the value is not set.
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
    NumberChars chars; // sign, mantissa and exponent in the form from_chars reads
    skipBlanks();
    if (allowSign && i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        // A plus sign is consumed but not copied, because from_chars rejects a leading one.
        if (text.at(i) == QLatin1Char('-'))
            chars.push('-');
        ++i;
    }
    auto readDigits = [&](auto &&take) {
        bool any = false;
        for (;;) {
            skipBlanks();
            if (i >= n || !isDigit(text.at(i)))
                return any;
            take(char(text.at(i).unicode()));
            ++i;
            result.end = i;
            any = true;
        }
    };
    auto toChars = [&](char c) { chars.push(c); };
    result.digits = readDigits(toChars);
    skipBlanks();
    if (i < n && text.at(i) == QLatin1Char('.')) {
        ++i;
        chars.push('.');
        // A point after digits belongs to the number ("5." ends behind the point); a point with no
        // digit on either side is no number.
        if (readDigits(toChars))
            result.digits = true;
        else if (result.digits)
            result.end = i;
    }
    if (!result.digits) {
        result.end = from;
        return result;
    }
    // Remembered so that an exponent letter without digits can be undone: "12e+" gives 12 and ends
    // behind the 2.
    const qsizetype mantissaEnd = result.end;
    const std::size_t mantissaSize = chars.size();
    skipBlanks();
    if (i < n && (text.at(i) == QLatin1Char('E') || text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('D')
                  || text.at(i) == QLatin1Char('d'))) {
        ++i;
        skipBlanks();
        chars.push('e');
        if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
            chars.push(text.at(i) == QLatin1Char('-') ? '-' : '+');
            ++i;
        }
        // Beyond a few hundred the value is 0 or out of range whatever the digits say, so the
        // exponent is capped (leading zeros dropped) rather than copied.
        int exponentDigits = 0;
        bool anyExponent = false;
        const bool found = readDigits([&](char c) {
            anyExponent = true;
            if (c == '0' && exponentDigits == 0)
                return;
            if (exponentDigits++ < 6)
                chars.push(c);
        });
        if (!found) {
            result.end = mantissaEnd;
            chars.resize(mantissaSize);
        } else if (exponentDigits == 0 && anyExponent) {
            // All exponent digits were zeros and dropped; from_chars needs at least one after the
            // 'e'.
            chars.push('0');
        }
    }
    double value = 0;
    const auto [ptr, ec] = std::from_chars(chars.data(), chars.data() + chars.size(), value);
    (void)ptr;
    // An out-of-range number such as 1e400 gives 0, while the digits flag still says that a number
    // was there.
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

// 1234.5 prints as 1.23450000000000e+03 and becomes the digits 12345 followed by ten zeros with
// point 4, that is 0.12345 x 10^4. Zero, NaN and infinities all become the zero form.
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
    // The integer from_chars accepts a minus sign but no plus, so the plus is stepped over.
    std::from_chars(p + (*p == '+' ? 1 : 0), res.ptr, exponent);
    d.point = exponent + 1;
    return d;
}

// Kept significant digits after rounding at place `decimals` of the decimal form.
struct Rounded
{
    bool negative = false;
    char digits[16] = {}; // no digit past the rounding place; none at all for zero
    int count = 0;
    int point = 0; // value = 0.digits x 10^point
    bool isZero() const { return std::all_of(digits, digits + count, [](char c) { return c == '0'; }); }
};

enum class Halves { ToEven, AwayFromZero };

Rounded roundDecimal(const Decimal &d, int decimals, Halves halves)
{
    Rounded r;
    r.negative = d.negative;
    r.point = d.point;
    // Number of leading digits that survive: 2.345 to 2 decimals has point 1 and keeps 3. The
    // clamp keeps the sum from overflowing for extreme arguments.
    const long keep = long(d.point) + std::clamp(decimals, -400, 400);
    if (keep >= 15) {
        std::memcpy(r.digits, d.digits, 15);
        r.count = 15;
        return r;
    }
    // The value is below a tenth of the rounding unit, so no digit can round it up; the empty
    // result counts as zero.
    if (keep < 0)
        return r;
    std::memcpy(r.digits, d.digits, std::size_t(keep));
    r.count = int(keep);
    const char first = d.digits[keep];
    bool up = first > '5';
    if (first == '5') {
        if (halves == Halves::AwayFromZero) {
            up = true;
        } else {
            const bool beyond = std::any_of(d.digits + keep + 1, d.digits + 15, [](char c) { return c != '0'; });
            // With halves to even, 2.345 stays 2.34 because 4 is even, and 2.355 becomes 2.36.
            // With nothing kept, the digit before counts as an even 0, so 0.5 rounds to 0.
            up = beyond || (keep > 0 && (d.digits[keep - 1] - '0') % 2 == 1);
        }
    }
    if (up) {
        int i = r.count - 1;
        while (i >= 0 && r.digits[i] == '9')
            r.digits[i--] = '0';
        if (i >= 0) {
            ++r.digits[i];
        } else {
            // The carry ran past the first digit: 9.996 to 2 decimals turns 999 into 000, then
            // 1000 with point 2, which is 10.00. With no kept digits, 0.06 to 1 decimal becomes
            // 0.1 the same way.
            std::memmove(r.digits + 1, r.digits, std::size_t(r.count));
            r.digits[0] = '1';
            ++r.count;
            ++r.point;
        }
    }
    return r;
}

// Room for any double in fixed notation: 309 integer digits with grouping, or 340 decimals.
constexpr std::size_t TextRoom = 768;

// Fixed notation of a rounded decimal with between minDecimals and maxDecimals decimals, written
// to out; returns the length.
std::size_t fixedText(const Rounded &r, int minIntDigits, bool grouping, int minDecimals, int maxDecimals,
                      char (&out)[TextRoom])
{
    // Places outside the kept digits read as 0; this supplies the zeros behind the point in 0.05
    // and those filling up a large integer.
    auto digitAt = [&](long pos) { return pos >= 0 && pos < r.count ? r.digits[pos] : '0'; };
    std::size_t n = 0;
    // A negative value that rounded to zero is written without its sign.
    if (r.negative && !r.isZero())
        out[n++] = '-';
    // Integer digits from the first non-zero one, at least minIntDigits of them.
    long first = 0;
    while (first < r.point && digitAt(first) == '0')
        ++first;
    const long intDigits = std::max<long>(r.point - first, minIntDigits);
    for (long k = intDigits; k > 0; --k) {
        out[n++] = digitAt(r.point - k);
        // k - 1 integer digits are still to come, so a comma goes in whenever that is a multiple
        // of three.
        if (grouping && k > 1 && (k - 1) % 3 == 0)
            out[n++] = ',';
    }
    long decimals = maxDecimals;
    while (decimals > minDecimals && digitAt(r.point + decimals - 1) == '0')
        --decimals;
    if (decimals > 0) {
        out[n++] = '.';
        for (long k = 0; k < decimals; ++k)
            out[n++] = digitAt(r.point + k);
    }
    return n;
}

struct Format
{
    int minIntDigits = 0;
    bool grouping = false;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool percent = false;
};

// Accepts integer places of '#', '0' and ',', then an optional point with decimals and an optional
// '%'. "#,##0.0#" gives one integer digit at least, grouping, and one to two decimals. Anything
// else throws std::invalid_argument, as does a format without an integer place.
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
                // A required decimal after an optional one, as in "0.#0", is refused.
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

// Text after the number is ignored, and text that starts with no number gives 0.
double Val(QStringView p_Text) { return detail::scanNumber(p_Text, 0, true).value; }

double RoundHalfEven(double value, int decimals)
{
    if (!std::isfinite(value) || value == 0)
        return value;
    const Decimal d = decimalOf(value);
    // Nothing to round within 15 digits; the value is returned itself, since rebuilding it from
    // those digits could change its last bits.
    if (long(d.point) + std::clamp(decimals, -400, 400) >= 15)
        return value;
    const Rounded r = roundDecimal(d, decimals, Halves::ToEven);
    // Also turns a negative value that rounds away into plain 0 rather than -0.
    if (r.isZero())
        return 0.0;
    // "-0.ddd" then "e" and the point: the double nearest to the rounded decimal.
    char text[40];
    std::size_t n = 0;
    if (r.negative)
        text[n++] = '-';
    text[n++] = '0';
    text[n++] = '.';
    std::memcpy(text + n, r.digits, std::size_t(r.count));
    n += std::size_t(r.count);
    text[n++] = 'e';
    n = std::size_t(std::to_chars(text + n, text + sizeof text, r.point).ptr - text);
    double result = 0;
    std::from_chars(text, text + n, result);
    return result;
}

// Halves go away from zero here, unlike in RoundHalfEven. A format without '0' places, such as
// "#.##", gives an empty text for 0.
QString FormatNumber(double value, QStringView format)
{
    const Format fmt = parseFormat(format);
    Decimal d = decimalOf(value);
    // Moving the point multiplies by 100 without a binary error, and before rounding: 0.125 under
    // "0%" becomes 12.5 and then 13%.
    if (fmt.percent && d.digits[0] != '0')
        d.point += 2;
    const Rounded r = roundDecimal(d, fmt.maxDecimals, Halves::AwayFromZero);
    char text[TextRoom];
    std::size_t n = fixedText(r, fmt.minIntDigits, fmt.grouping, fmt.minDecimals, fmt.maxDecimals, text);
    if (fmt.percent)
        text[n++] = '%';
    return QString::fromLatin1(text, qsizetype(n));
}

QString NumberText(double value)
{
    const Decimal d = decimalOf(value);
    Rounded r;
    r.negative = d.negative;
    std::memcpy(r.digits, d.digits, 15);
    r.count = 15;
    r.point = d.point;
    char text[TextRoom];
    // The 15th significant digit stands at decimal 15 - point, so this limit cuts none off, and
    // trailing zeros are dropped: 0.1 + 0.2 gives "0.3".
    const std::size_t n = fixedText(r, 1, false, 0, std::max(0, 15 - d.point), text);
    return QString::fromLatin1(text, qsizetype(n));
}

} // namespace qv
