#pragma once
// The resource list of one loaded grid: the layout, every row with its cell texts and marks, and
// the row arithmetic (amounts, price differences, subtotals by kind, merging equal rows). It
// lives as long as the list is shown, so an edit recomputes its row and the subtotals in place.
// It reads no database and knows no widget.
//
// Rows count from 1 as the grid's rows do (row 0 is the grid's header). Numbers are read from
// cell texts by their leading number and written in the system's display formats.
#include "matelayout.h"
#include "materow.h"

#include <QString>
#include <array>
#include <vector>

namespace qv::mate {

class MateSheet
{
public:
    MateSheet() = default;
    explicit MateSheet(MateLayout layout) : m_layout(std::move(layout)) {}

    const MateLayout &layout() const { return m_layout; }
    MateLayout &layout() { return m_layout; }

    // While False no amount is computed (the amount columns are hidden).
    bool showHJCol() const { return m_showHJCol; }
    void setShowHJCol(bool shown) { m_showHJCol = shown; }

    int rowCount() const { return int(m_rows.size()); }
    // Errors (every member taking a row): std::out_of_range outside 1 to rowCount.
    RowKind kind(int row) const { return at(row).kind; }
    const MateRow &row(int row) const { return at(row); }
    RowLook &look(int row) { return at(row).look; }
    std::optional<AggregateGroup> &group(int row) { return at(row).group; }
    // The whole row, for a caller that puts it back as it was.
    void setRow(int row, MateRow value);

    // The text of a cell; "" for column 0 and columns outside the layout (an absent column).
    const QString &text(int row, int col) const;
    // Column 0 and columns outside the layout are absent: writing to them does nothing.
    void setText(int row, int col, const QString &text);
    double number(int row, int col) const;

    int appendRow(RowKind kind);
    // Inserts before row `at` (1 to rowCount + 1) and returns it.
    int insertRow(int at, RowKind kind);
    void removeRow(int row);
    void clearRows() { m_rows.clear(); }

    // The identity of a row, from its hidden key cells.
    qint32 mateID(int row) const;
    qint32 analysisID(int row) const;
    QString mateKind(int row) const { return text(row, m_layout.m_Col_MateKind); }

    // Amount cells of one row: quantity times each of the quota, regional and market prices into
    // its amount column; an amount of 0 empties the cell. Nothing while the amounts are hidden.
    void CalcRowHJ(int row);
    // CalcRowHJ, then the difference per unit and its amount: settlement minus market when there
    // is a settlement column (none while the settlement price is 0 or equal), else market minus
    // the regional price, else market minus the quota price (none while they are equal).
    void CalcRowJC(int row);
    // Every subtotal row: the labour, material and machinery sums of the resource rows above it
    // since the last group header. A mix whose ready-mix box is clear adds nothing.
    void CalcSubTotal();
    // The subtotal rows of the row's group after the row changed from `before`: its old
    // amounts taken off them and its new ones added, as CalcSubTotal would find them (the
    // amounts are cents). Nothing when the group has no subtotal rows.
    void AdjustSubTotal(int row, const MateRow &before);
    // What ReSumNum did: the rows (as they are after it) that took others in; the row each row
    // after it was before it; the rows (as they were before it) left apart because their
    // quantity is not a number.
    struct Merged
    {
        std::vector<int> into;
        std::vector<int> keptFrom;
        std::vector<int> notNumbers;
    };
    // Merges each run of adjacent rows of the same resource (code, name, unit, kind, MateKey and
    // DEKey equal, code not empty) into its first row, adding the quantities and the actual
    // quantities; the first row keeps its other cells, its analysis row ID among them. A row
    // whose quantity is not a number (an empty one reads as 0) is neither merged nor takes
    // another in. One pass; the rows after a merge move up.
    Merged ReSumNum();

private:
    MateRow &at(int row);
    const MateRow &at(int row) const;
    bool sameResource(const MateRow &a, const MateRow &b) const;
    // 0 labour, 1 materials, 2 machinery, -1 none: where a row counts in the subtotals.
    int subtotalGroup(const MateRow &row) const;
    // The difference amount, then the quota, regional and market amounts.
    std::array<int, 4> subtotalColumns() const;
    void setSubtotal(int row, size_t column, double sum);

    MateLayout m_layout;
    std::vector<MateRow> m_rows;
    bool m_showHJCol = false;
};

// The display formats of the grid.
QString priceText(double value);    // "0.00"
QString quantityText(double value); // "0.00##"

} // namespace qv::mate
