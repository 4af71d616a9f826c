// CalcFY_Wffs over generated fee lists. Any list: the evaluation ends, gives finite amounts and the
// same result twice; ranges are written out whole or left as written; the loop check ends.
// Acyclic well-formed lists: every amount equals that of a small evaluator over the same syntax
// tree, with the engine's rules for rounding per row, the format of the row that reached a row
// first, 15-digit number text, and a divisor of 0 counting as 1.
#include "controls/fee/engine/fyrate.h"
#include "controls/fee/engine/wffscalc.h"
#include "controls/fee/engine/wffsrange.h"
#include "controls/fee/engine/wffstext.h"

#include "foundation/numbers.h"
#include "ui/dialogservice.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QStringList>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace qv::fee;

namespace {

// Answers every box with OK and counts them; nothing is drawn.
class CountingDialogs final : public qv::ui::DialogBackend
{
public:
    // Runs up over the whole process and is not reset, so evaluate takes the boxes of one run as a
    // difference.
    int messages = 0;
    qv::ui::Button message(const qv::ui::MessageRequest &, QWidget *) override
    {
        ++messages;
        return qv::ui::Button::Ok;
    }
    QString file(const qv::ui::FileRequest &, QWidget *) override { return {}; }
    int exec(QDialog &) override { return 0; }
    QAction *popup(QMenu &, const QPoint &) override { return nullptr; }
};

CountingDialogs &dialogs()
{
    // Both statics are set up on the first call, so the backend is installed once and lives until
    // exit. The comma expression lets a bool initialiser make the install call.
    static CountingDialogs backend;
    static const bool installed = (qv::ui::installDialogBackend(&backend), true);
    (void)installed;
    return backend;
}

[[noreturn]] void fail(const char *what, const QList<FYCalcRow> &rows)
{
    std::fprintf(stderr, "%s\n", what);
    for (const FYCalcRow &r : rows)
        std::fprintf(stderr, "  key \"%s\" name \"%s\" wffs \"%s\" amount %.17g\n", r.Key.toUtf8().constData(),
                     r.Name.toUtf8().constData(), r.Wffs.toUtf8().constData(), r.Amount);
    // Ending the process makes libFuzzer keep the input that led here.
    std::abort();
}

struct Outcome
{
    QList<FYCalcRow> rows;
    QList<int> faulty;
    int messages = 0;
};

Outcome evaluate(const QList<FYCalcRow> &rows)
{
    // The engine writes its amounts into this copy, so the caller's list stays as it was and can
    // be evaluated again.
    Outcome out{rows, {}, 0};
    // This use of dialogs() also installs the backend before the engine can show a box.
    const int before = dialogs().messages;
    out.faulty = CalcFY_Wffs(out.rows, QStringLiteral("0.00"));
    out.messages = dialogs().messages - before;
    return out;
}

// Determinism, finite amounts, one message exactly when some row could not be computed.
Outcome checkEvaluation(const QList<FYCalcRow> &rows)
{
    const Outcome first = evaluate(rows);
    const Outcome second = evaluate(rows);
    if (first.faulty != second.faulty || first.messages != second.messages)
        fail("faulty rows differ between two runs", rows);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (!std::isfinite(first.rows[i].Amount))
            fail("non-finite amount", first.rows);
        // Compares the bits, not the values: 0 and -0 count as different here, though == takes
        // them as equal.
        if (std::memcmp(&first.rows[i].Amount, &second.rows[i].Amount, sizeof(double)) != 0)
            fail("amounts differ between two runs", first.rows);
    }
    if (first.messages != (first.faulty.isEmpty() ? 0 : 1))
        fail("message count does not match the faulty rows", first.rows);
    return first;
}

// A range is written out whole (no "..." left) or stays as written from that range on.
void checkRanges(const QList<FYCalcRow> &rows)
{
    for (const FYCalcRow &r : rows) {
        const ExpandedWffs e = ExpandWffsRangeChecked(r.Wffs, int(rows.size()));
        const qsizetype dots = e.text.indexOf(QLatin1String("..."));
        // With status Expanded no "..." may remain. With any other status one must remain, and
        // everything from the first one on must be the very end of the formula as written: if
        // "[1]+[2]+[3]+...+[x]" comes back, the formula has to end in "...+[x]". A formula without
        // a range must therefore report Expanded.
        if (e.status == RangeStatus::Expanded ? dots >= 0 : (dots < 0 || !r.Wffs.endsWith(e.text.mid(dots))))
            fail("range expansion left a partial range", rows);
    }
}

void checkLoopCheck(const QList<FYCalcRow> &rows)
{
    QStringList keys, wffs;
    for (const FYCalcRow &r : rows) {
        keys << r.Key;
        wffs << r.Wffs;
    }
    // Rows are numbered from 1. The result is not looked at: the check is that each call returns.
    for (int row = 1; row <= rows.size(); ++row)
        CheckWffsLoop(int(rows.size()), keys, wffs, row, QString());
}

// --- Any list, from pieces of the formula language and its neighbours.

const char *const kPieces[] = {
    "+", "-", "*", "/", "(", ")", "（", "）", "[", "]", "...", "#", "'", "\"", "<N>", "$RGF_SC$",
    "$用量(A)$", "<清单合计>", "A", "B", "甲", "1", "2", "3", "0", "12.5", "1E-05", "2.5e+3", "E", "D",
    " ", "[1]", "[A]", "[2]+...+[9]", "[1]+...+[40000]", "0-(", ")*0.0500", "%", "费", "。", "\t", "!",
};
// Sixteen keys for up to twelve rows make duplicates likely, and the empty key and keys made of
// operators or brackets clash with the formula syntax.
const char *const kKeys[] = {"", "1", "2", "3", "4", "A", "B", "甲", "[", "]", "#", "'", "0", "A+B", "-", "F1"};
const char *const kRates[] = {"", "5%", "-5%", "0.05", "abc", "1E-05", "%", "-", "1,5", " 2 "};

// Taking the array by reference lets the compiler supply N, so a list can grow without a count to
// keep in step.
template <std::size_t N>
QString pick(FuzzedDataProvider &in, const char *const (&list)[N])
{
    return QString::fromUtf8(list[in.ConsumeIntegralInRange<std::size_t>(0, N - 1)]);
}

QList<FYCalcRow> anyList(FuzzedDataProvider &in)
{
    QList<FYCalcRow> rows(in.ConsumeIntegralInRange<int>(1, 12));
    for (FYCalcRow &r : rows) {
        r.Key = pick(in, kKeys);
        if (in.ConsumeBool())
            r.Name = QStringLiteral("*");
        // About one piece in ten is raw input instead of a listed piece. Its c_str() ends at the
        // first zero byte, and fromUtf8 replaces bytes that are not valid UTF-8.
        for (int k = in.ConsumeIntegralInRange<int>(0, 24); k > 0; --k)
            r.Wffs += in.ConsumeIntegralInRange<int>(0, 9) == 0
                          ? QString::fromUtf8(in.ConsumeRandomLengthString(6).c_str())
                          : pick(in, kPieces);
        r.FL = pick(in, kRates);
        // FLKey either repeats FL or is a fixed text that equals no entry of kRates, so both the
        // equal and the differing case occur.
        r.FLKey = in.ConsumeBool() ? r.FL : QStringLiteral("FL_X*");
    }
    return rows;
}

// --- Well-formed acyclic lists with their syntax trees.

struct Node
{
    // The kind decides which fields count: number for Number, row for Ref, first, last and joiner
    // for Range. Neg and Paren have one child, the four operators two, left operand first.
    enum Kind { Number, Ref, Neg, Add, Sub, Mul, Div, Paren, Range } kind = Number;
    double number = 0;
    int row = 0;                 // Ref: the referenced row (1-based)
    int first = 0, last = 0;     // Range: keys first..last
    char joiner = '+';
    std::vector<Node> children;
};

struct Tree
{
    // The formula without its rate. The rate stays outside the tree because tree() writes it
    // around the finished text, as "(root)*rate" or "0-(root)*rate".
    Node root;
    bool rate = false;
    bool negativeRate = false;
    double rateValue = 0;
};

class Generator
{
public:
    Generator(FuzzedDataProvider &in, int rowCount) : m_in(in), m_n(rowCount) {}

    // Writes the formula of one row into text and returns the tree that means the same. Row and
    // keys are stored first because factor reads them when it picks references.
    Tree tree(int row, QString &text, const QStringList &keys)
    {
        m_row = row;
        m_keys = &keys;
        Tree t;
        QString inner;
        t.root = expr(0, inner);
        // Shape 0 is the bare expression, 1 and 2 add a rate, 3 adds a rate and the leading "0-".
        const int shape = m_in.ConsumeIntegralInRange<int>(0, 3);
        if (shape == 0) {
            text = inner;
            return t;
        }
        t.rate = true;
        t.negativeRate = shape == 3;
        QString rateText;
        t.rateValue = numberValue(rateText);
        text = (t.negativeRate ? QStringLiteral("0-(") : QStringLiteral("(")) + inner + QStringLiteral(")*") + rateText;
        return t;
    }

private:
    // The value is read back from the finished text, so text and tree cannot disagree. Case 2 puts
    // a zero before the exponent digit: 3 and 2 give "3E-02" (0.03) or "3e+02" (300).
    double numberValue(QString &text)
    {
        switch (m_in.ConsumeIntegralInRange<int>(0, 3)) {
        case 0: text = QString::number(m_in.ConsumeIntegralInRange<int>(0, 100000)); break;
        case 1:
            text = QString::number(m_in.ConsumeIntegralInRange<int>(0, 999)) + QLatin1Char('.')
                + QString::number(m_in.ConsumeIntegralInRange<int>(0, 9999));
            break;
        case 2:
            text = QString::number(m_in.ConsumeIntegralInRange<int>(1, 9)) + (m_in.ConsumeBool() ? "E-0" : "e+0")
                + QString::number(m_in.ConsumeIntegralInRange<int>(1, 5));
            break;
        default: text = QStringLiteral("0.05"); break;
        }
        return std::strtod(text.toLatin1().constData(), nullptr);
    }

    Node expr(int depth, QString &text)
    {
        Node left = term(depth, text);
        // When the input is used up, FuzzedDataProvider returns the lower bound of a range, here
        // 0, so the loops stop adding terms.
        for (int k = m_in.ConsumeIntegralInRange<int>(0, 3); k > 0; --k) {
            const bool add = m_in.ConsumeBool();
            text += add ? QLatin1Char('+') : QLatin1Char('-');
            Node n;
            n.kind = add ? Node::Add : Node::Sub;
            // The tree so far becomes the left child, which makes equal operators group from the
            // left: 1-2-3 is (1-2)-3 = -4. The right operand appends its text after the sign
            // written above.
            n.children = {left, term(depth, text)};
            left = n;
        }
        return left;
    }

    // Binds tighter than expr because expr takes whole terms as operands. Division groups from the
    // left too: 8/2/2 is 2.
    Node term(int depth, QString &text)
    {
        Node left = factor(depth, text, true);
        for (int k = m_in.ConsumeIntegralInRange<int>(0, 2); k > 0; --k) {
            const bool mul = m_in.ConsumeBool();
            text += mul ? QLatin1Char('*') : QLatin1Char('/');
            Node n;
            n.kind = mul ? Node::Mul : Node::Div;
            n.children = {left, factor(depth, text, true)};
            left = n;
        }
        return left;
    }

    // signAllowed is false for the operand of a sign, which also gets no full-width brackets of
    // its own: an operand loses only one of each ("（-（[2]））" leaves "[2]）").
    Node factor(int depth, QString &text, bool signAllowed)
    {
        Node n;
        const bool fullWidth = signAllowed && m_in.ConsumeIntegralInRange<int>(0, 7) == 0;
        if (fullWidth)
            text += QChar(0xFF08);
        const int choice = m_in.ConsumeIntegralInRange<int>(0, 9);
        // The last row has no later row to refer to, so choices 4 to 6 give it a number as well.
        // Without this the range m_row + 1 to m_n below would be empty.
        if (choice <= 3 || (choice <= 6 && m_row == m_n)) {
            QString number;
            n.number = numberValue(number);
            text += number;
        } else if (choice <= 6) {
            n.kind = Node::Ref;
            // References go only to later rows, which keeps the list free of loops and lets
            // Reference recurse without a guard.
            n.row = m_in.ConsumeIntegralInRange<int>(m_row + 1, m_n);
            const QString key = (*m_keys)[n.row - 1];
            // Only a key such as "F4" may stand without brackets; a bare "4" would read as a
            // number.
            text += key.startsWith(QLatin1Char('F')) && m_in.ConsumeBool() ? key : QLatin1Char('[') + key + QLatin1Char(']');
        } else if (choice == 7 && signAllowed) {
            n.kind = Node::Neg;
            text += QLatin1Char('-');
            n.children = {factor(depth, text, false)};
        } else if (choice == 8 && m_row + 3 <= m_n) {
            // Needs three later rows: for row 2 of 5, first is 3 and last is 5. The text
            // "([3]+...+[5])" carries its own brackets, so the range stays one operand next to *
            // or /.
            n.kind = Node::Range;
            n.first = m_in.ConsumeIntegralInRange<int>(m_row + 1, m_n - 2);
            n.last = m_in.ConsumeIntegralInRange<int>(n.first + 2, m_n);
            n.joiner = m_in.ConsumeBool() ? '+' : '*';
            text += QStringLiteral("([%1]%2...%2[%3])").arg(n.first).arg(QLatin1Char(n.joiner)).arg(n.last);
        } else if (depth < 4) {
            // Reached by choice 9 and by 7 or 8 where their conditions fail. The depth limit
            // bounds the nesting; at depth 4 a plain 1 is written instead.
            n.kind = Node::Paren;
            text += QLatin1Char('(');
            n.children = {expr(depth + 1, text)};
            text += QLatin1Char(')');
        } else {
            text += QLatin1Char('1');
            n.number = 1;
        }
        if (fullWidth)
            text += QChar(0xFF09);
        return n;
    }

    FuzzedDataProvider &m_in;
    int m_n;
    int m_row = 0;
    const QStringList *m_keys = nullptr;
};

// The amounts as the engine's rules define them, from the trees.
class Reference
{
public:
    Reference(const QList<FYCalcRow> &rows, const std::vector<Tree> &trees) : m_rows(rows), m_trees(trees)
    {
        // Going from the last row to the first leaves the lowest row in the map if a key occurs
        // twice.
        for (int r = int(rows.size()); r >= 1; --r)
            m_byKey[rows[r - 1].Key] = r;
        // One slot more than there are rows, because rows count from 1 and slot 0 stays unused.
        m_values.assign(rows.size() + 1, std::nullopt);
    }

    // Row values in order, or nothing when some step left the double range.
    std::optional<std::vector<double>> run()
    {
        // A row already reached through an earlier reference keeps its stored amount; the format
        // passed here then has no effect.
        for (int r = 1; r <= int(m_rows.size()); ++r)
            amount(r, m_rows[r - 1].Name.startsWith(QLatin1Char('*')) ? kStarRowFormat : QStringLiteral("0.00"));
        if (!m_finite)
            return std::nullopt;
        std::vector<double> out;
        for (int r = 1; r <= int(m_rows.size()); ++r)
            out.push_back(*m_values[r]);
        return out;
    }

private:
    // Sends a value through number text and back, so it loses the digits the text does not keep.
    // Literals, referenced amounts and rates all pass through here.
    static double asText(double v) { return qv::Val(qv::NumberText(v)); }

    double amount(int row, const QString &format)
    {
        // Each row is computed once, with the format of its first caller. If starred row 1 refers
        // to unstarred row 2, row 2 is rounded by kStarRowFormat, and run() later finds that
        // amount.
        if (m_values[row])
            return *m_values[row];
        const Tree &t = m_trees[row - 1];
        double v = value(t.root, format);
        // The product comes before the subtraction: 200 at a rate of 0.05 gives 0 - 10 = -10.
        if (t.rate)
            v = t.negativeRate ? 0 - v * asText(t.rateValue) : v * asText(t.rateValue);
        if (!std::isfinite(v))
            m_finite = false;
        // The amount is what the shown text reads back as, and an empty text counts as 0.
        const QString shown = FormatNonZero(v, format);
        double rounded = shown.isEmpty() ? 0 : qv::Val(shown);
        // Also true for -0, which becomes a plain 0.
        if (rounded == 0)
            rounded = 0;
        m_values[row] = rounded;
        return rounded;
    }

    // Looks a range member up by its number as key text. A row keyed "F4" is not found under "4"
    // and counts as 0, which makes a product range 0.
    double keyValue(const QString &key, const QString &format)
    {
        const auto found = m_byKey.find(key);
        return found == m_byKey.end() ? 0 : asText(amount(found->second, format));
    }

    double value(const Node &n, const QString &format)
    {
        switch (n.kind) {
        case Node::Number: return asText(n.number);
        case Node::Ref: return asText(amount(n.row, format));
        case Node::Neg: return -value(n.children[0], format);
        case Node::Paren: return value(n.children[0], format);
        case Node::Range: {
            // Folds from the first key to the last, both included: amounts 2, 3 and 4 give 9 with
            // '+' and 24 with '*'.
            double v = keyValue(QString::number(n.first), format);
            for (int k = n.first + 1; k <= n.last; ++k) {
                const double x = keyValue(QString::number(k), format);
                v = n.joiner == '+' ? v + x : v * x;
            }
            return v;
        }
        default: break;
        }
        // The kinds left over are the four operators, each with two children.
        const double a = value(n.children[0], format);
        const double b = value(n.children[1], format);
        switch (n.kind) {
        case Node::Add: return a + b;
        case Node::Sub: return a - b;
        case Node::Mul: return a * b;
        // 5/0 gives 5, not infinity.
        default: return a / (b == 0 ? 1 : b);
        }
    }

    // References only: the list and the trees must outlive this object.
    const QList<FYCalcRow> &m_rows;
    const std::vector<Tree> &m_trees;
    std::map<QString, int> m_byKey;
    std::vector<std::optional<double>> m_values;
    bool m_finite = true;
};

void wellFormed(FuzzedDataProvider &in)
{
    const int n = in.ConsumeIntegralInRange<int>(1, 20);
    QStringList keys;
    // All keys are fixed before the first formula, since a formula names the keys of rows after
    // its own.
    for (int r = 1; r <= n; ++r)
        keys << (in.ConsumeBool() ? QString::number(r) : QStringLiteral("F%1").arg(r));
    QList<FYCalcRow> rows(n);
    std::vector<Tree> trees;
    Generator generate(in, n);
    for (int r = 1; r <= n; ++r) {
        rows[r - 1].Key = keys[r - 1];
        rows[r - 1].Name = in.ConsumeIntegralInRange<int>(0, 3) == 0 ? QStringLiteral("*小计") : QStringLiteral("费用");
        // Fills the row's Wffs and adds its tree at the same index, which Reference relies on.
        trees.push_back(generate.tree(r, rows[r - 1].Wffs, keys));
    }
    const Outcome engine = checkEvaluation(rows);
    if (!engine.faulty.isEmpty())
        fail("a well-formed acyclic list had faulty rows", engine.rows);
    const std::optional<std::vector<double>> expected = Reference(rows, trees).run();
    // Without finite reference values there is nothing to compare; the range check below is
    // skipped as well.
    if (!expected)
        return;
    for (int r = 0; r < n; ++r) {
        // Compared without a tolerance, because both sides should round by the same steps.
        if ((*expected)[r] != engine.rows[r].Amount) {
            std::fprintf(stderr, "row %d: engine %.17g, reference %.17g\n", r + 1, engine.rows[r].Amount, (*expected)[r]);
            fail("amount differs from the reference", engine.rows);
        }
    }
    checkRanges(rows);
}

void anyInput(FuzzedDataProvider &in)
{
    QList<FYCalcRow> rows = anyList(in);
    checkRanges(rows);
    checkLoopCheck(rows);
    checkEvaluation(rows);
    // Only the return of the call matters; the number passed also goes below zero.
    for (const FYCalcRow &r : rows)
        FormatFL(r.Wffs, in.ConsumeIntegralInRange<int>(-2, 20), in.ConsumeBool());
    // The rates go into a copy, and the changed list must pass the same checks as the plain one.
    QList<FYCalcRow> rated = rows;
    ApplyFYRates(rated);
    checkEvaluation(rated);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    // One value from the input picks the half, so a single corpus feeds both.
    if (in.ConsumeBool())
        wellFormed(in);
    else
        anyInput(in);
    return 0;
}
