#pragma once
// Numbers in the cells of the library's grids: cells hold text, stored numbers are shown in
// their plain text form (up to 15 significant digits, no grouping, no trailing zeros), and zero
// is shown as an empty cell where a list says so. Never fails.
#include <QString>
#include <QVariant>

namespace qv::calcmode {

// A stored value as a number cell shows it: "" for Null, the plain text form of its number
// otherwise, and "" for zero too when p_BlankZero.
QString StoredNumberText(const QVariant &p_Value, bool p_BlankZero);

} // namespace qv::calcmode
