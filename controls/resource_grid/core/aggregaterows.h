#pragma once
// The main-material and equipment rows of a work-wide list: the items of the work's tree of kind
// "ZC" and "SB" that carry their own unit price, one row per code, name, unit, price and
// CaleKind, with the summed quantity, the VAT rate and the price without VAT.
#include "loadnotes.h"

#include "dao/database.h"

namespace qv::mate {

class MateSheet;

// Appends the aggregate rows, main materials first, and computes their amounts. A rate of -1
// (none set) is the work's default rate; a rate of -100 leaves the price without VAT empty and is
// noted. Errors: dao::DaoError of the work database.
void LoadAggregateRows(MateSheet &sheet, const dao::Database &work, short workID, LoadNotes &notes);

// The default VAT rate of a work in percent: 16 under the rate standard "2018", else 17.
// Errors: dao::DaoError (no KeyInfo table).
double GetDefaultSLCoe(const dao::Database &p_dbWork, short p_workID);

} // namespace qv::mate
