#pragma once
// Which cells of the resource grid a user may edit. The grid has one editing switch for all its
// cells; the control sets it from this rule each time the current cell moves, so the grid
// behaves as if each cell had its own.
#include <QtGlobal>

namespace qv::mate {

class MateSheet;

// Whether cell (row, col) may be edited: on an aggregate row the market price, the VAT rate, the
// two boxes of the price without VAT and provisional price, and the price without VAT while its
// box is ticked; on a resource row the flags (only in the whole work's list, nodeID below 1; the
// ready-mix box is ticked only on a mix, "CC" or "CD", but may always be cleared), the VAT rate,
// its box, the price without VAT while its box is ticked, the settlement price, the actual
// quantity, the market price, the quota and regional prices of a resource of the work itself
// (MateID below 0), and the calculation items; nothing else, and nothing of other rows (group
// headers, subtotals, a row without its library record) or outside the sheet.
bool CellEditable(const MateSheet &sheet, int row, int col, qint32 nodeID);

} // namespace qv::mate
