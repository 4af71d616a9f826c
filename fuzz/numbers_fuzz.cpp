// Number conversion and display on any input. Val equals a plain reading of the leading number
// (blanks dropped first); a figure shown in a display format, read back, lies within half a unit
// of the format's last place (plus the 15-digit precision); NumberText reads back to 15 digits;
// RoundHalfEven moves a value by at most half a unit.
#include "foundation/numbers.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QString>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

[[noreturn]] void fail(const char *what, double x, const QString &text, double got = 0)
{
    std::fprintf(stderr, "%s: %.17g \"%s\" %.17g\n", what, x, qPrintable(text), got);
    std::abort();
}

// Copies the longest leading number into a clean string and leaves the conversion to strtod. Text
// without a digit gives 0.
double referenceVal(const std::string &bytes)
{
    std::string s;
    // Blanks vanish inside a number too: "1 2.5" reads as 12.5.
    for (char c : bytes)
        if (c != ' ' && c != '\t' && c != '\n')
            s += c;
    std::size_t i = 0;
    std::string number;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        number += s[i++];
    auto digits = [&] {
        const std::size_t from = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            number += s[i++];
        return i > from;
    };
    bool any = digits();
    if (i < s.size() && s[i] == '.') {
        number += s[i++];
        // digits() must stand first: with any already true, || would skip it and leave the
        // fraction unread. So "5." and ".5" both count, while "." alone does not.
        any = digits() || any;
    }
    if (!any)
        return 0;
    // strchr also finds the terminating zero of its list, so a zero byte is ruled out first.
    if (i < s.size() && s[i] != '\0' && std::strchr("EeDd", s[i])) {
        const std::string mantissa = number;
        // A mark without digits is taken back: "2E+" reads as 2. With digits D works like E, so
        // "1D3" is 1000.
        const std::size_t mark = i++;
        number += 'e';
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            number += s[i++];
        if (!digits()) {
            number = mantissa;
            i = mark;
        }
    }
    const double v = std::strtod(number.c_str(), nullptr);
    // A number too large for a double, such as 1E999, counts as 0.
    return std::isfinite(v) ? v : 0.0;
}

struct Shown
{
    const char *format;
    int decimals;
    // Factor from the value to the figure shown, 100 for percent.
    double scale;
};

void checkFormats(double x)
{
    static const Shown formats[] = {{"0.00", 2, 1},    {"0.00##", 4, 1}, {"0.0000", 4, 1},
                                    {"0%", 0, 100},    {"#,##0.0", 1, 1}, {"0.0", 1, 1}};
    for (const Shown &f : formats) {
        const QString shown = qv::FormatNumber(x, QString::fromLatin1(f.format));
        QString plain = shown;
        plain.remove(QLatin1Char(',')).remove(QLatin1Char('%'));
        const double back = qv::Val(plain);
        const double target = x * f.scale;
        // For "0.00" this is 0.005 plus a little slack. For "0%", 0.256 has the target 25.6, so 26
        // passes with a distance of 0.4.
        const double tolerance = 0.5 * std::pow(10.0, -f.decimals) * (1 + 1e-9) + std::abs(target) * 1e-14;
        // Written as a negated <= so that a NaN fails too.
        if (!(std::abs(back - target) <= tolerance))
            fail(f.format, x, shown, back);
    }
    const QString text = qv::NumberText(x);
    const double back = qv::Val(text);
    // The text must also be free of an exponent.
    if (!(std::abs(back - x) <= std::abs(x) * 1e-14) || text.contains(QLatin1Char('E')) || text.contains(QLatin1Char('e')))
        fail("NumberText", x, text, back);
    for (int d = 0; d <= 4; ++d) {
        const double r = qv::RoundHalfEven(x, d);
        if (!(std::abs(r - x) <= 0.5 * std::pow(10.0, -d) * (1 + 1e-9) + std::abs(x) * 1e-14))
            fail("RoundHalfEven", x, QString::number(d), r);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const double x = in.ConsumeFloatingPoint<double>();
    // Display figures stay well inside what a double holds to 15 digits.
    if (std::isfinite(x) && std::abs(x) < 1e15)
        checkFormats(x);
    // Bounded, so the format checks run even when x was too large for them.
    const double scaled = in.ConsumeFloatingPointInRange<double>(-1e9, 1e9);
    checkFormats(scaled);
    const std::string bytes = in.ConsumeRemainingBytesAsString();
    const double value = qv::Val(QString::fromUtf8(bytes.data(), qsizetype(bytes.size())));
    const double expected = referenceVal(bytes);
    if (!(value == expected))
        fail("Val", expected, QString::fromUtf8(bytes.data(), qsizetype(bytes.size())), value);
    // Feeds the parsed number back in, so values spelled out in the input reach the format checks.
    if (std::abs(value) < 1e15)
        checkFormats(value);
    return 0;
}
