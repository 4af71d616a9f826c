// EvalExpression on any text: never crashes, gives a finite value, takes time linear in the
// text, and on well-formed text without division by zero equals a recursive-descent evaluator.
#include "foundation/evalexpression.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QString>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Strict reference: expr = term {(+|-) term}; term = unary {(*|/) unary}; unary = {+|-} primary;
// primary = number | "(" expr ")". Spaces between tokens only. Rejects anything else, a zero
// divisor, a non-finite step and nesting deeper than it is willing to recurse.
class Reference
{
public:
    // Keeps a reference, not a copy: the text must outlive the object.
    explicit Reference(const std::string &text) : m_s(text) {}

    // Runs once per object, since the position is not set back. A value counts only when the whole
    // text is used up, so "1 2" has none: the 2 is left over.
    std::optional<double> run()
    {
        const std::optional<double> v = expr(0);
        skip();
        if (!v || m_i != m_s.size())
            return std::nullopt;
        return v;
    }

private:
    void skip()
    {
        while (m_i < m_s.size() && m_s[m_i] == ' ')
            ++m_i;
    }
    // Skips blanks but leaves the position on the character, so after a true answer the caller
    // takes it with m_s[m_i++].
    bool peek(char c)
    {
        skip();
        return m_i < m_s.size() && m_s[m_i] == c;
    }
    static std::optional<double> finite(double v) { return std::isfinite(v) ? std::optional<double>(v) : std::nullopt; }

    // Folds from the left: "8-3-2" is 5-2, thus 3. The loop also stops once a step has no finite
    // value.
    std::optional<double> expr(int depth)
    {
        std::optional<double> a = term(depth);
        while (a && (peek('+') || peek('-'))) {
            const char op = m_s[m_i++];
            const std::optional<double> b = term(depth);
            if (!b)
                return std::nullopt;
            a = finite(op == '+' ? *a + *b : *a - *b);
        }
        return a;
    }
    std::optional<double> term(int depth)
    {
        std::optional<double> a = unary(depth);
        while (a && (peek('*') || peek('/'))) {
            const char op = m_s[m_i++];
            const std::optional<double> b = unary(depth);
            // A negative zero equals 0 too, so both signs of a zero divisor are refused. Refusing
            // means no expectation, and check then compares nothing.
            if (!b || (op == '/' && *b == 0))
                return std::nullopt;
            a = finite(op == '*' ? *a * *b : *a / *b);
        }
        return a;
    }
    // Signs bind tighter than the operators: "2*-3" multiplies by -3. Each minus flips the flag,
    // so "--2" is 2 and "-+-2" as well.
    std::optional<double> unary(int depth)
    {
        bool negative = false;
        while (peek('+') || peek('-'))
            negative ^= m_s[m_i++] == '-';
        const std::optional<double> v = primary(depth);
        return v && negative ? std::optional<double>(-*v) : v;
    }
    std::optional<double> primary(int depth)
    {
        // Depth grows by one per open parenthesis: 500 nested pairs are accepted, 501 are not.
        // This bounds the recursion on raw input.
        if (depth > 500)
            return std::nullopt;
        if (peek('(')) {
            ++m_i;
            const std::optional<double> v = expr(depth + 1);
            if (!v || !peek(')'))
                return std::nullopt;
            ++m_i;
            return v;
        }
        return number();
    }
    std::optional<double> number()
    {
        skip();
        const std::size_t start = m_i;
        auto digits = [&] {
            const std::size_t from = m_i;
            while (m_i < m_s.size() && m_s[m_i] >= '0' && m_s[m_i] <= '9')
                ++m_i;
            return m_i > from;
        };
        bool any = digits();
        if (m_i < m_s.size() && m_s[m_i] == '.') {
            ++m_i;
            // digits() must stand first: were any tested first, "1.5" would skip the call and
            // leave the 5 unread. "5." and ".5" both pass, a lone "." does not.
            any = digits() || any;
        }
        if (!any)
            return std::nullopt;
        if (m_i < m_s.size() && (m_s[m_i] == 'e' || m_s[m_i] == 'E')) {
            const std::size_t mark = m_i++;
            if (m_i < m_s.size() && (m_s[m_i] == '+' || m_s[m_i] == '-'))
                ++m_i;
            // An exponent mark without digits is given back, and the test below then refuses the
            // "e", so "2e" has no value.
            if (!digits())
                m_i = mark;
        }
        // A number must be followed by a blank, an operator, ")" or the end, so "2(3)" is refused.
        // A zero byte slips through, because strchr also finds the terminator, but is then refused
        // as leftover text.
        if (m_i < m_s.size() && m_s[m_i] != ' ' && !std::strchr("+-*/)", m_s[m_i]))
            return std::nullopt;
        const std::string token = m_s.substr(start, m_i - start);
        // An overlong exponent such as "1e999" becomes infinity in strtod and is dropped here.
        return finite(std::strtod(token.c_str(), nullptr));
    }

    const std::string &m_s;
    std::size_t m_i = 0;
};

// A well-formed expression drawn from the fuzzer's bytes.
void generate(FuzzedDataProvider &in, std::string &out, int depth)
{
    auto spaces = [&] { out.append(in.ConsumeIntegralInRange<int>(0, 3) == 0 ? 1 : 0, ' '); };
    const int terms = in.ConsumeIntegralInRange<int>(1, 4);
    for (int t = 0; t < terms; ++t) {
        if (t > 0) {
            spaces();
            out += "+-*/"[in.ConsumeIntegralInRange<int>(0, 3)];
            spaces();
        }
        // Gives no sign for draws 0 to 4, one for 5 and two for 6.
        for (int s = in.ConsumeIntegralInRange<int>(0, 6) - 4; s > 0; --s)
            out += in.ConsumeBool() ? '-' : '+';
        // The depth limit also ends the recursion: once the bytes are spent every draw returns its
        // minimum, here 0, which opens another parenthesis until depth 30 writes a number.
        if (depth < 30 && in.ConsumeIntegralInRange<int>(0, 4) == 0) {
            out += '(';
            generate(in, out, depth + 1);
            out += ')';
            continue;
        }
        out += std::to_string(in.ConsumeIntegralInRange<unsigned>(0, 100000));
        if (in.ConsumeBool())
            out += '.' + std::to_string(in.ConsumeIntegralInRange<unsigned>(0, 9999));
        if (in.ConsumeIntegralInRange<int>(0, 5) == 0)
            out += std::string("E") + (in.ConsumeBool() ? "-" : "+") + std::to_string(in.ConsumeIntegralInRange<int>(0, 12));
    }
}

void check(const std::string &text)
{
    const double value = qv::EvalExpression(QString::fromUtf8(text.data(), qsizetype(text.size())));
    if (!std::isfinite(value)) {
        std::fprintf(stderr, "non-finite result for \"%s\"\n", text.c_str());
        std::abort();
    }
    const std::optional<double> expected = Reference(text).run();
    // Compared exactly, without tolerance, so the evaluator must round in the same order of steps
    // as the reference. Text the reference refuses is only checked for a finite value.
    if (expected && *expected != value) {
        std::fprintf(stderr, "\"%s\": %.17g, reference %.17g\n", text.c_str(), value, *expected);
        std::abort();
    }
}

double secondsFor(const QString &text)
{
    const auto start = std::chrono::steady_clock::now();
    // The volatile store keeps the timed call from being optimised away.
    volatile double sink = qv::EvalExpression(text);
    (void)sink;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Sixteen copies must not cost much more than sixteen times one.
void checkLinear(const std::string &text)
{
    const QString once = QString::fromUtf8(text.data(), qsizetype(text.size()));
    const double single = secondsFor(once);
    const double repeated = secondsFor(once.repeated(16));
    // Linear time costs about 16 times, quadratic about 256. At 0.01 s for one copy the limit is
    // 0.84 s, which quadratic growth, near 2.56 s, exceeds. The 0.2 s absorbs noise on short runs.
    if (repeated > 64 * single + 0.2) {
        std::fprintf(stderr, "time not linear: %.6fs once, %.6fs for 16 copies\n", single, repeated);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string raw(reinterpret_cast<const char *>(data), size);
    check(raw);
    // Shorter texts run too briefly for a useful timing.
    if (size >= 256)
        checkLinear(raw);
    // The same bytes serve twice, first as raw text and now as choices for a well-formed
    // expression.
    FuzzedDataProvider in(data, size);
    std::string generated;
    generate(in, generated, 0);
    check(generated);
    return 0;
}
