// Fee-base variables in formula text as the database holds it: collecting them from a formula and
// writing their values into it. Any text: both end, give the same result twice, collect only
// variables that stand in the formula, and leave a formula with a leading number as written;
// the substituted rows then evaluate without fault reports beyond the engine's own.
#include "controls/fee/engine/fybase.h"
#include "controls/fee/engine/wffscalc.h"

#include "foundation/numbers.h"
#include "ui/dialogservice.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QSet>
#include <QStringList>
#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace qv::fee;

namespace {

// Answers at once in place of a user, since a window waiting for a click would stall the run.
class SilentDialogs final : public qv::ui::DialogBackend
{
public:
    qv::ui::Button message(const qv::ui::MessageRequest &, QWidget *) override { return qv::ui::Button::Ok; }
    QString file(const qv::ui::FileRequest &, QWidget *) override { return {}; }
    int exec(QDialog &) override { return 0; }
    QAction *popup(QMenu &, const QPoint &) override { return nullptr; }
};

// Called for each input, but the static initialiser installs the backend just once. The backend is
// static as well, because its address stays registered after the return.
void installDialogs()
{
    static SilentDialogs backend;
    static const bool installed = (qv::ui::installDialogBackend(&backend), true);
    (void)installed;
}

[[noreturn]] void fail(const char *what, const QString &formula)
{
    std::fprintf(stderr, "%s: \"%s\"\n", what, formula.toUtf8().constData());
    std::abort();
}

// Whole names stand beside lone delimiters, so joined pieces also make cut-off and nested ones.
const char *const kPieces[] = {"<N>", "<N!>", "$RGF_SC$", "$RGF_SC!$", "<[7]>", "$用量(C1)$", "<", ">", "$", "!",
                               "+", "-", "*", "/", "(", ")", "[", "]", "2", "0", "0*", "A", "费", " ", "<Rc1>",
                               "$JC_R_S_D$", "...", "（", "）"};
// Covers zero, both signs, very small and very large sizes, and a sum that is not exactly 0.3.
const double kValues[] = {0, 1, -1, 12.5, -3.5, 1234567.25, 1e-7, -1e15, 0.1 + 0.2};

template <typename T, std::size_t N>
const T &pick(FuzzedDataProvider &in, const T (&list)[N])
{
    return list[in.ConsumeIntegralInRange<std::size_t>(0, N - 1)];
}

// Joins up to 16 pieces, about one in eight a random string of at most 5 bytes, cut at its first
// zero byte by c_str().
QString formula(FuzzedDataProvider &in)
{
    QString text;
    for (int k = in.ConsumeIntegralInRange<int>(0, 16); k > 0; --k)
        text += in.ConsumeIntegralInRange<int>(0, 7) == 0 ? QString::fromUtf8(in.ConsumeRandomLengthString(5).c_str())
                                                          : QString::fromUtf8(pick(in, kPieces));
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    installDialogs();
    FuzzedDataProvider in(data, size);
    QList<FYCalcRow> rows(in.ConsumeIntegralInRange<int>(1, 6));
    FYBaseList base;
    for (FYCalcRow &row : rows) {
        row.Key = QString::number(base.Count() + 1);
        row.Wffs = formula(in);
        row.FL = row.FLKey = in.ConsumeBool() ? QStringLiteral("5%") : QString();
        // A fresh list per row, so the checks see this formula's names alone; base gathers those
        // of all rows.
        FYBaseList collected;
        CollectFYBase(row.Wffs, collected);
        for (const QString &name : std::as_const(collected.Name))
            if (!IsFYBaseVariable(name) || !row.Wffs.contains(name))
                fail("collected a name that is not a variable of the formula", row.Wffs);
        // A set drops repeats, so a smaller set means a repeated name.
        if (collected.Name.size() != QSet<QString>(collected.Name.cbegin(), collected.Name.cend()).size())
            fail("collected a name twice", row.Wffs);
        CollectFYBase(row.Wffs, base);
    }
    // Values are drawn after the last row is collected, when no more names join base.
    for (double &value : base.Value)
        value = pick(in, kValues);

    for (const FYCalcRow &row : std::as_const(rows)) {
        const QString once = SubstituteFYBase(row.Wffs, base);
        if (once != SubstituteFYBase(row.Wffs, base))
            fail("substitution differs between two runs", row.Wffs);
        // Val reads the leading number: "2<N>" must stay as written, while "0*<N>" gives 0 and is
        // not held to this.
        if (qv::Val(row.Wffs) != 0 && once != row.Wffs)
            fail("a formula with a leading number was substituted", row.Wffs);
    }
    // Follows the checks above, which need the formulas as drawn.
    ApplyFYBase(rows, base);
    CalcFY_Wffs(rows, QStringLiteral("0.00"));
    // Whatever the formula and values, an amount must not end as infinity or NaN.
    for (const FYCalcRow &row : std::as_const(rows))
        if (!std::isfinite(row.Amount))
            fail("non-finite amount", row.Wffs);
    return 0;
}
