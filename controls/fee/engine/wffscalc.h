#pragma once
// Evaluation of a fee list's formulas: every row's amount from its numbers, its references to
// other rows and its rate factor, each row computed once. Formulas must hold no fee-base
// variable any more; one left in reads as an unknown key (0).
#include "fycalcrow.h"
#include "fycalcstate.h"

#include <QList>
#include <QString>

namespace qv::fee {

// The format of the amount of a row whose name begins with "*".
inline const QString kStarRowFormat = QStringLiteral("0.00###");

// Computes Amount of every row whose Wffs is not empty, each rounded through p_Format (or
// kStarRowFormat for a name beginning with "*"); a referenced row takes the format of the row
// whose evaluation reached it first. Rows with an empty Wffs keep their Amount. A row that names
// itself, lies on a loop of references or holds a range of more rows than the list has gets no
// amount; then one box with kFormulaBaseMessage is shown after all rows.
// Returns the positions (from 1) of those rows. Errors: whatever the dialog service throws.
QList<int> CalcFY_Wffs(QList<FYCalcRow> &p_Rows, const QString &p_Format);

// The value of row p_Index (from 1), computing the rows it refers to first, all with p_Format;
// stores it in the row's Amount and in p_State. A row already computed returns its value; a row
// with an empty formula or a fault returns 0 and writes nothing. p_State must have been made
// from p_Rows. Never fails.
double CalcOneWffs(int p_Index, QList<FYCalcRow> &p_Rows, FYCalcState &p_State, const QString &p_Format);

// p_Value formatted with p_Format, or "" when it is 0, not finite, or the format fails.
QString FormatNonZero(double p_Value, const QString &p_Format);

} // namespace qv::fee
