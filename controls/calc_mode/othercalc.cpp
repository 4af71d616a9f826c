/*
 * Picks a calculator by the trait text and gives it the work's context before returning it. The
 * calculators are shared objects, so a later call for the same one overwrites its context, and the
 * caller does not own the pointer.
 */
#include "othercalc.h"

#include "frmother_gzf.h"
#include "frmother_loan.h"
#include "frmother_loanr.h"
#include "frmother_ybf.h"

namespace qv::calcmode {

namespace {

const QString kSumKind = QStringLiteral("0"); // amounts handed to the panel are whole units

template <class Loan> CalcForm *loanCalculator(const QString &p_Trait, const CalculatorContext &p_Context)
{
    Loan &form = Loan::shared();
    form.SetClass(p_Trait);
    form.SetSumKind(kSumKind);
    form.SetWorkFileName(p_Context.workFile);
    form.SetWorkID(p_Context.workId);
    return &form;
}

} // namespace

CalcForm *CalculatorForTrait(const QString &p_Trait, const CalculatorContext &p_Context)
{
    // Both traits use one form; the class set below is what tells it them apart.
    if (p_Trait == u"家具购置" || p_Trait == u"家具购置07") {
        FrmOther_GZF &form = FrmOther_GZF::shared();
        form.SetDataPath(p_Context.appPath);
        form.SetSumKind(kSumKind);
        form.SetWorkID(p_Context.workId);
        form.SetClass(p_Trait);
        form.SetWorkFileName(p_Context.workFile);
        return &form;
    }
    if (p_Trait == u"贷款利息")
        return loanCalculator<FrmOther_Loan>(p_Trait, p_Context);
    if (p_Trait == u"贷款利息07")
        return loanCalculator<FrmOther_LoanR>(p_Trait, p_Context);
    // This calculator gets no class, only the work and its file.
    if (p_Trait == u"预留费") {
        FrmOther_YBF &form = FrmOther_YBF::shared();
        form.SetSumKind(kSumKind);
        form.SetWorkID(p_Context.workId);
        form.SetWorkFileName(p_Context.workFile);
        return &form;
    }
    // An empty trait also ends here, so callers must test for null.
    return nullptr;
}

} // namespace qv::calcmode
