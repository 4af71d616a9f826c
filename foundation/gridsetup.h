#pragma once
// The common looks of the system's data grids, their editing switch, and the column layout of a
// grid from a layout table of the grid layout database ("System/TableSetup.mdb"). The grid is
// driven through its dispatch IDs (its number formatter, which has none, by its member); nothing
// here keeps state or fills rows.
#include <QString>

#include <optional>
#include <vector>

namespace qv::grid {
class Grid;
}

namespace qv {

// Flat look, minimum row height 300 twips, range selection; border style 1 with p_Border,
// editing by keyboard and mouse with p_Editable; column 0 400 twips wide when there is one;
// number cells shown with FormatNumber.
// Errors: none of its own (a grid refusing a setting throws qv::com::ComError).
void InitGrid(grid::Grid &p_Grid, bool p_Border, bool p_Editable);

// One row of a layout table as LoadGridSetup applies it: a new column (append) or column 0.
// Alignments are grid alignment codes (left, centre, right, vertically centred); 0 keeps the
// column's default.
struct GridColumnSetup
{
    bool append = false;
    QString name;
    int id = 0;
    int width = 0;
    int align = 0;
    int fixAlign = 0;
    bool hide = false;
};

// The rows of table p_TableName of the layout database in Code order, read and checked as
// LoadGridSetup reads them; none when the file does not exist. Errors: as LoadGridSetup.
std::optional<std::vector<GridColumnSetup>> ReadGridSetup(const QString &p_DBFullName, const QString &p_TableName);

// Lays out the columns from table p_TableName of the layout database p_DBFullName, in Code
// order: column 0 for codes of 0 or less, a new column for each positive code. Does nothing
// when the file does not exist. Every row is read and checked before the grid is touched, so a
// failure leaves the grid as it was.
// Errors (qv::dao::DaoError naming the file, and the table and row where there is one): the file
// is not a database; no table of that name (the name is checked against the database's tables
// before it enters SQL); a layout field missing; a row whose Code, ID, Width or Hide is empty
// or not a number, or whose ID or Width lies outside the 32-bit range.
void LoadGridSetup(const QString &p_DBFullName, const QString &p_TableName, grid::Grid &p_Grid);

// Editing on (keyboard and mouse, dark blue cue) or off (grey cue), as the current cell moves.
void SetGridEditable(bool p_State, grid::Grid &p_Grid);

// The editable look of a pick list: editing on, a click opens the editor, column 0 350 twips;
// number cells shown with FormatNumber.
void InitGrid_Edit(grid::Grid &p_Grid);

} // namespace qv
