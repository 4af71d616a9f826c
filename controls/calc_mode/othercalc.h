#pragma once
// The panel's side of the other-cost calculators: which one the fee item's Items.Trait names,
// and the calculator with the panel's context set in the order of its calling protocol.
#include <QString>

namespace qv::calcmode {

class CalcForm;

// What the panel hands a calculator.
struct CalculatorContext
{
    QString appPath;
    QString workFile;
    short workId = 0;
};

// The shared calculator for the trait ("家具购置", "家具购置07", "贷款利息", "贷款利息07", "预留费",
// compared exactly), its setters called with the context, the trait as class and the sum kind
// "0"; nullptr for any other trait. Never fails.
CalcForm *CalculatorForTrait(const QString &p_Trait, const CalculatorContext &p_Context);

} // namespace qv::calcmode
