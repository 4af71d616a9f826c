#pragma once
// A fee row's rate: applied to its formula before the evaluation, and shown as text.
// Reading rates from a rate standard is ratestandard.h; nothing here opens a database.
#include "fycalcrow.h"

#include <QList>
#include <QString>

namespace qv::fee {

// Applies the row's rate to its formula: nothing when FLKey ends in "*"; an empty formula stays
// empty; an empty FL with a non-empty FLKey gives "(" Wffs ")*0"; an FL ending in "%" is first
// rewritten as its fraction formatted "0.0000"; then Wffs becomes "(" Wffs ")*" FL, or
// "0-(" Wffs ")*" |rate| for a negative rate. An FL that is not a number leaves the row with the
// factor 0 and returns false. Never fails.
bool ApplyFYRate(FYCalcRow &p_Row);

// ApplyFYRate on every row; when some rates are not numbers, one box with kBadRateMessage names
// the first. Returns the positions (from 1) of those rows. Errors: whatever the dialog service throws.
QList<int> ApplyFYRates(QList<FYCalcRow> &p_Rows);

// A rate or coefficient text for display, keeping a trailing "%": "" stays ""; a value of 0 gives
// "" (plus the "%"); a value of magnitude 1 or more is rounded to p_Digits decimals (halves to
// even) when p_Fixed is false; otherwise the value is formatted "0.0" followed by p_Digits - 1
// times "#" (or "0" when p_Fixed). A text before "%" that is not a number counts as 0.
// Never fails.
QString FormatFL(const QString &p_Text, int p_Digits, bool p_Fixed);

} // namespace qv::fee
