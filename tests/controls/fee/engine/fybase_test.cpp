// Fee-base variables in formulas: which operands are variables, their substitution into the rows
// handed over for a calculation, and the rates applied afterwards.
#include "feemessages.h"
#include "feerows.h"
#include "fybase.h"

#include "ui/scripteddialogs.h"

#include <gtest/gtest.h>

using namespace qv::fee;
using qv::fee::test::feeRows;

namespace {

// Builds a list that already has its values, in the order given, so a case can choose the order of
// the variables.
FYBaseList baseList(std::initializer_list<std::pair<const char *, double>> entries)
{
    FYBaseList list;
    for (const auto &[name, value] : entries) {
        list.add(QString::fromUtf8(name));
        // Relies on add() having appended a value along with the name; otherwise last() would be
        // the value of the entry before.
        list.Value.last() = value;
    }
    return list;
}

} // namespace

TEST(CollectFYBase, shouldListEachVariableOnceInOrderOfFirstAppearance)
{
    FYBaseList list;
    CollectFYBase(QStringLiteral("<N>+$RGF_SC$*[A]+<N>+($JC_R_S_D$)"), list);
    // The same list goes on growing over the calls. <n> is a new entry beside <N> because case
    // counts, while $用量(C1)$, the lone $ and the bracketed [<X>] add nothing.
    CollectFYBase(QStringLiteral("<n>+<N!>+$用量(C1)$+$+2*<[3]>+[<X>]"), list);
    CollectFYBase(QString(), list);
    EXPECT_EQ(list.Name, (QStringList{"<N>", "$RGF_SC$", "$JC_R_S_D$", "<n>", "<N!>", "<[3]>"}));
    EXPECT_EQ(list.Value, QList<double>(6, 0.0));
    EXPECT_EQ(list.Count(), 6);

    // What counts is the first and last character and a length of at least two: "$$" passes, "$"
    // and "$A>" do not.
    for (const char *operand : {"$A$", "<A>", "$$", "<>", "<[7]>"})
        EXPECT_TRUE(IsFYBaseVariable(QString::fromUtf8(operand))) << operand;
    for (const char *operand : {"$", "<", "$A", "A$", "<A", "[A]", "$A>", ""})
        EXPECT_FALSE(IsFYBaseVariable(QString::fromUtf8(operand))) << operand;
}

TEST(SubstituteFYBase, shouldWriteEachListedVariableAsItsValue)
{
    struct Case { const char *wffs; FYBaseList base; const char *expected; };
    // A negative value is written as a subtraction in brackets, so -3.5 before *2 stays one
    // operand. 0.1 + 0.2 comes out as 0.3, without its binary tail. In $A$B$ the variable $A$ is
    // replaced although $B$ is listed first, and the B$ left over is no variable any more.
    const Case cases[] = {
        {"<N>+<N>*2", baseList({{"<N>", 100}}), "100+100*2"},
        {"<N>+<N>*2", baseList({{"<N>", -3.5}}), "(0-3.5)+(0-3.5)*2"},
        {"<N>*0.05+$B$", baseList({{"<N>", 1234567.25}, {"$B$", 2}}), "1234567.25*0.05+2"},
        {"2*<N>", baseList({{"<N>", 100}}), "2*<N>"},
        {"0*<N>", baseList({{"<N>", 100}}), "0*100"},
        {"<N>", baseList({{"<N>", 0.1 + 0.2}}), "0.3"},
        {"$用量(C1)$+<N>", baseList({{"$用量(C1)$", 9}, {"<N>", 1}}), "$用量(C1)$+1"},
        {"<M>+<N>", baseList({{"<N>", 5}}), "<M>+5"},
        {"<n>+<N>", baseList({{"<N>", 5}}), "<n>+5"},
        {"$A$B$+[C]", baseList({{"$B$", 7}, {"$A$", 1}}), "1B$+[C]"},
        {"<N>+<N!>", baseList({{"<N!>", 2}, {"<N>", 1}}), "1+2"},
        {"<N>", FYBaseList(), "<N>"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SubstituteFYBase(QString::fromUtf8(c.wffs), c.base), QString::fromUtf8(c.expected)) << c.wffs;
}

TEST(ApplyFYBase, shouldSubstituteAndApplyEveryRowsRateEvenAfterABadRate)
{
    // Given five rows, the third with a rate that is not a number
    QList<FYCalcRow> rows = feeRows({{"1", "<N>", "", "5%", "5%"},
                                     {"2", "<N>+[1]", "", "-5%", "FL_X"},
                                     {"3", "<N>", "", "FL_Y", "FL_Y"},
                                     {"4", "$M$", "", "", "FL_Z"},
                                     {"5", "$M$*2", "", "1", "1"}});
    qv::ui::ScriptedDialogs boxes;
    // One answer is scripted, for the single box that row 3 raises.
    boxes.answer(qv::ui::Button::Ok);
    const QList<int> bad = ApplyFYBase(rows, baseList({{"<N>", 200}, {"$M$", -1}}));

    // Then every row is rewritten, the third with the factor 0, and one box names its rate
    QStringList formulas;
    for (const FYCalcRow &r : rows)
        formulas << r.Wffs;
    // Row 2 shows the negative rate: the bracketed formula times 0.05 is taken from 0. Row 4 gets
    // the factor 0 because a rate key is stored but no rate is shown; that is not a bad rate and
    // raises no box.
    EXPECT_EQ(formulas, (QStringList{"(200)*0.0500", "0-(200+[1])*0.05", "(200)*0", "((0-1))*0", "((0-1)*2)*1"}));
    // The result holds row numbers counted from 1, as feeRows sets them, not list indexes.
    EXPECT_EQ(bad, QList<int>{3});
    EXPECT_EQ(boxes.messages(), QStringList{kBadRateMessage.arg(QStringLiteral("FL_Y"))});
}
