#pragma once
// Puts a resource list on the grid widget: the columns of a layout, then every row of a sheet
// with its texts, tick boxes, row data and marks, in one pass. The grid keeps no state of its
// own beyond what it shows; the sheet is the list.
#include "materow.h"

#include <QPixmap>

namespace qv::grid {
class Grid;
}

namespace qv::mate {

class MateSheet;
struct MateLayout;

// The pictures of the kind cells: the mix, a resource defined in the work, and the edit icon of a
// mix with a composition of its own (null when its file could not be read: the mix picture
// stands in for it).
struct MatePictures
{
    QPixmap mix;
    QPixmap user;
    QPixmap edit;
};

// The columns and the header row of the layout, the common grid look without border and editing,
// and no data row. Errors: none of its own (a grid refusing a value throws).
void applyLayout(grid::Grid &grid, const MateLayout &layout, const MatePictures &pictures);
// The hidden state of every column, as the layout holds it now.
void applyColumnStates(grid::Grid &grid, const MateLayout &layout);
// Every row of the sheet below the header row.
void fillRows(grid::Grid &grid, const MateSheet &sheet, const MatePictures &pictures);
// One row again: its texts, ticks and marks.
void refreshRow(grid::Grid &grid, const MateSheet &sheet, int row, const MatePictures &pictures);

} // namespace qv::mate
