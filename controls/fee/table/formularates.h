#pragma once
// Formula rates: the rate of a fee row whose stored rate ends in "*" is computed, in each rate
// column, from the row's formula over the rates the other rows show in that column. A cell
// waiting to be computed holds exactly "...". Text only: no grid, no database.
#include "qvfytable_export.h"

#include <QString>
#include <QStringList>

namespace qv::fytable {

// The text of a rate cell waiting to be computed.
inline const QString kPendingRate = QStringLiteral("...");

// The rate column with every "..." cell computed: p_Codes, p_Formulas and p_Cells hold each
// fee row's code, formula and cell in this column, row 1 at index 0. An operand of a formula
// is the rate of the first row whose code equals it, as written or inside its "[" "]" (a cell
// still "..." is computed first), a rate "x%" counting x and any other text its number times
// 100; a number that is no row's code keeps its value, any other operand counts 0. Each operand
// is replaced where it stands, the text evaluated, and the cell becomes the result formatted with
// 3 decimals and "%", or "" for 0. A cell whose formula is empty or names its own row, and every
// cell on a loop of formula rates, keeps "...".
// Lists of different lengths are read up to the shortest. Never fails.
QVFYTABLE_EXPORT QStringList CalcFormulaRates(const QStringList &p_Codes, const QStringList &p_Formulas,
                                              QStringList p_Cells);

} // namespace qv::fytable
