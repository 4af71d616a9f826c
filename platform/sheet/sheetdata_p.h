#pragma once
// The cells of one sheet as the readers leave them: compact cells in row order, their texts in
// string tables, numbers kept as numbers and turned into text only when a cell is read.
#include "sheet/cellformat_p.h"
#include "sheet/workbook.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

namespace qv::sheet::detail {

using Strings = std::vector<QString>;
using DateFormats = std::vector<DateFormat>;

// None marks a cell known to show nothing (an error value), hiding what came before it.
enum class CellKind : std::uint8_t { Shared, Own, Number, Boolean, None };

struct Cell
{
    std::int32_t row;
    std::uint16_t column;
    CellKind kind;
    // Shared: index in the shared strings; Own: index in the sheet's own strings; Number: date
    // format index + 1, 0 for the general form; Boolean: 0 or 1.
    std::int32_t ref;
    double number;
};

struct Merge
{
    int firstRow, firstColumn, lastRow, lastColumn;
};

struct SheetData
{
    QString name;
    std::shared_ptr<const Strings> shared;
    std::shared_ptr<const DateFormats> formats;
    bool date1904 = false;
    Strings own;
    std::vector<Cell> cells;          // by row, then column; one per cell at most
    std::vector<std::int32_t> rowAt;  // rowAt[r - 1] .. rowAt[r]: the cells of row r
    std::vector<Merge> merges;        // those whose top-left cell shows something
    std::vector<std::int32_t> mergeRowAt; // mergeRowAt[r - 1] .. [r] in mergeOfRow: merges over row r
    std::vector<std::int32_t> mergeOfRow;
    int firstRow = 0, lastRow = 0, firstColumn = 0, lastColumn = 0;

    QString text(const Cell &cell) const;
    const Cell *find(int row, int column) const;
};

// Thrown by the builder when a sheet passes a limit; the reader turns it into a SheetError.
class LimitExceeded : public std::runtime_error
{
public:
    explicit LimitExceeded(const QString &reason)
        : std::runtime_error(reason.toStdString()), m_reason(reason)
    {
    }
    QString reason() const { return m_reason; }

private:
    QString m_reason;
};

// Collects the cells of one sheet in any order, within the limits, and makes the SheetData.
class SheetBuilder
{
public:
    SheetBuilder(const QString &name, const Limits &limits);

    // row and column from 1. Empty texts are not kept: such a cell reads "" as a missing one.
    // Of two cells at one place the one added last is kept.
    // A shared string beyond the table, or an empty one, is dropped when the sheet is finished.
    void addShared(int row, int column, std::int32_t index);
    void addOwn(int row, int column, const QString &text);
    void addNumber(int row, int column, double value, std::int32_t format);
    void addBoolean(int row, int column, bool value);
    void addNothing(int row, int column);
    void addMerge(const Merge &merge);
    // Room for about that many cells, as a sheet announces them; a hint only, and capped.
    void expect(qint64 cells);

    SheetData finish(std::shared_ptr<const Strings> shared, std::shared_ptr<const DateFormats> formats,
                     bool date1904);

private:
    void check(int row, int column);
    void add(int row, int column, CellKind kind, std::int32_t ref, double number);

    SheetData m_data;
    Limits m_limits;
    std::vector<Merge> m_merges;
    qint64 m_text = 0;
    bool m_sorted = true;
};

} // namespace qv::sheet::detail
