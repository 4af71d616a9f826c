#pragma once
// Value types of the grid's member interface: alignment codes, cell properties, tick states, the
// number formatter. Plain types only; the grid widget itself is in grid.h.
#include <QtGlobal>

class QString;
class QStringView;

namespace qv::grid {

// Shows a number in a display format ("0.00", "#,##0.0000" ...); throws std::invalid_argument
// for a format it does not know. The foundation's FormatNumber is the system's.
using NumberFormatter = QString (*)(double value, QStringView format);

// Alignment codes as the callers write them: horizontal part (left, centre, right) times three
// plus the vertical part (top, centre, bottom); General puts numbers right and text left.
enum Alignment : int {
    LeftTop = 0, LeftCenter = 1, LeftBottom = 2,
    CenterTop = 3, CenterCenter = 4, CenterBottom = 5,
    RightTop = 6, RightCenter = 7, RightBottom = 8,
    General = 9
};

// The property a range call (setCell / cell) reads or writes. Alignment is 2 because layout
// tables and callers address it by that number; the others are this grid's own numbering.
enum class CellProperty : int {
    Text = 0,
    Alignment = 2,       // an Alignment code; -1 returns the cell to its column's alignment
    Picture = 3,         // a QPixmap, QImage or qv::com::Picture (none or a null one removes it)
    PictureAlignment = 4,// an Alignment code for the picture
    Checked = 5,         // a Tick value
    BackColor = 6,       // an OLE colour (0x00BBGGRR or a system colour); 0 is the grid's default
    ForeColor = 7,       // an OLE colour; 0 is the grid's default
    FontBold = 13,
    FontItalic = 14,
    FontUnderline = 15,
    Data = 20            // a free value per cell
};

// Tick box of a cell. Two-state boxes toggle Checked <-> Unchecked; three-state boxes cycle
// TriUnchecked -> TriChecked -> TriGrayed -> TriUnchecked.
enum class Tick : int {
    None = 0, Checked = 1, Unchecked = 2,
    TriChecked = 3, TriUnchecked = 4, TriGrayed = 5
};

// In-place editing switch.
enum class EditMode : int { None = 0, KeyboardMouse = 2 };

// Outline state of a node row.
enum class OutlineState : int { Expanded = 0, Collapsed = 2 };

} // namespace qv::grid
