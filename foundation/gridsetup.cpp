/*
 * Drives a data grid through late-bound property puts to give it a common look, switch its
 * editing, or build its columns from a layout table. A layout load runs in two stages:
 * LayoutReader turns the table's rows into checked GridColumnSetup records, and LoadGridSetup then
 * replays those records on the grid. The helpers put and get carry the dispatch calls, and the
 * settings are given as the grid's own numeric codes.
 */
#include "foundation/gridsetup.h"

#include "foundation/keyinfo.h"
#include "foundation/numbers.h"

#include "com/dispatch.h"
#include "com/olecolor.h"
#include "dao/daoerror.h"
#include "dao/recordset.h"
#include "grid/grid.h"

#include <QFileInfo>
#include <cmath>
#include <limits>
#include <vector>

namespace qv {

namespace {

// Dispatch IDs of the grid settings used here.
enum GridId : int {
    Cols = 8, UserResizing = 12, EditableCue = 22, GridLines = 29, RowHeightMin = 39, Selection = 42,
    WordWrap = 61, ExtendLastCol = 66, Editable = 71, TabMovesCell = 88, EditOnClick = 101,
    ColAlignment = 119, ColWidth = 120, RowHeight = 121, ColData = 127, TextMatrix = 130, Cell = 158,
    ColHidden = 172, BorderStyle = -504, Appearance = -520
};
// First argument of the Cell property, saying which setting of the cell range is written; this one
// is the alignment.
constexpr int CellAlignment = 2;

// An indexed property takes its indexes first and the new value last, so ColWidth with {0, 400}
// makes column 0 400 wide.
void put(grid::Grid &g, int dispid, QVariantList args)
{
    com::invoke(&g, dispid, com::InvokeKind::PropertyPut, args);
}

QVariant get(grid::Grid &g, int dispid)
{
    return com::invoke(&g, dispid, com::InvokeKind::PropertyGet);
}

// Layout codes 1, 2, 3 as the grid's left, centre and right (vertically centred); 0 otherwise.
int gridAlignment(const QVariant &code)
{
    bool ok = false;
    const double v = code.toDouble(&ok);
    // An empty or non-numeric alignment is not an error, unlike the fields read through number;
    // the column just keeps its default.
    if (!ok || !code.isValid())
        return 0;
    // The comparison is exact: 2 gives 4 and 3 gives 7, while 1.5 matches nothing and gives 0.
    return v == 1 ? 1 : v == 2 ? 4 : v == 3 ? 7 : 0;
}

// Reads one layout table. m_row and m_code follow the record being read, so that fail can name it
// without being told.
class LayoutReader
{
public:
    LayoutReader(const QString &file, const QString &table) : m_file(file), m_table(table) {}

    std::vector<GridColumnSetup> read(const dao::Database &db)
    {
        const QString quoted = db.quoteTable(m_table);
        // Drops the quoting character at each end, so messages show the table name as quoteTable
        // returned it, not as the caller spelled it.
        m_table = quoted.mid(1, quoted.size() - 2);
        dao::Recordset rs = db.openRecordset(QStringLiteral("SELECT * FROM %1 ORDER BY Code").arg(quoted));
        // Checked before the first record, so a table without rows still fails when a field is
        // missing.
        for (const char *field : {"Code", "Name", "ID", "Width", "Align", "FixAlign", "Hide"})
            if (!rs.hasField(QLatin1String(field)))
                throw dao::DaoError(m_file, m_table, QStringLiteral("the layout field %1 is missing").arg(QLatin1String(field)));
        std::vector<GridColumnSetup> columns;
        // Rows count from 1 in Code order, which need not be the order in which they are stored.
        for (m_row = 1; !rs.eof(); rs.moveNext(), ++m_row) {
            // Set before any field is checked, so a failure names this row's Code and not the
            // previous one's.
            m_code = rs.value(QStringLiteral("Code"));
            GridColumnSetup c;
            c.append = number(m_code, "Code") > 0;
            c.name = rs.value(QStringLiteral("Name")).toString();
            c.id = whole(rs.value(QStringLiteral("ID")), "ID");
            c.width = whole(rs.value(QStringLiteral("Width")), "Width");
            c.align = gridAlignment(rs.value(QStringLiteral("Align")));
            c.fixAlign = gridAlignment(rs.value(QStringLiteral("FixAlign")));
            // Any nonzero number hides the column, so a true value stored as -1 works as well as
            // 1.
            c.hide = number(rs.value(QStringLiteral("Hide")), "Hide") != 0;
            columns.push_back(c);
        }
        return columns;
    }

private:
    // Leaves by exception, so the checks that call it need no return of their own. The Code is
    // added to the message when it holds a value.
    [[noreturn]] void fail(const char *field, const QString &problem) const
    {
        const QString row = m_code.isValid() && !m_code.isNull()
                          ? QStringLiteral("%1 row %2 (Code %3)").arg(m_table).arg(m_row).arg(m_code.toString())
                          : QStringLiteral("%1 row %2").arg(m_table).arg(m_row);
        throw dao::DaoError(m_file, row, QStringLiteral("%1 %2").arg(QLatin1String(field), problem));
    }

    double number(const QVariant &v, const char *field) const
    {
        if (!v.isValid() || v.isNull())
            fail(field, QStringLiteral("is empty"));
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            fail(field, QStringLiteral("\"%1\" is not a number").arg(v.toString()));
        return d;
    }

    // A 32-bit whole number; a fraction rounds half to even.
    int whole(const QVariant &v, const char *field) const
    {
        // In the default rounding mode 2.5 becomes 2 and 3.5 becomes 4. Rounding comes before the
        // range test, so 2147483647.4 still fits, while 2147483647.5 becomes 2147483648 and fails.
        const double d = std::nearbyint(number(v, field));
        if (d < std::numeric_limits<qint32>::min() || d > std::numeric_limits<qint32>::max())
            fail(field, QStringLiteral("%1 is outside the 32-bit range").arg(v.toString()));
        return int(d);
    }

    QString m_file;
    QString m_table;
    int m_row = 0;
    QVariant m_code;
};

} // namespace

void InitGrid(grid::Grid &p_Grid, bool p_Border, bool p_Editable)
{
    put(p_Grid, Appearance, {0});
    put(p_Grid, RowHeightMin, {300});
    put(p_Grid, GridLines, {3});
    put(p_Grid, WordWrap, {0});
    put(p_Grid, Selection, {1});
    put(p_Grid, TabMovesCell, {true});
    put(p_Grid, BorderStyle, {p_Border ? 1 : 0});
    put(p_Grid, Editable, {p_Editable ? 2 : 0});
    if (get(p_Grid, Cols).toInt() >= 1)
        put(p_Grid, ColWidth, {0, 400});
    put(p_Grid, ExtendLastCol, {1});
    p_Grid.setNumberFormatter(&FormatNumber);
}

std::optional<std::vector<GridColumnSetup>> ReadGridSetup(const QString &p_DBFullName, const QString &p_TableName)
{
    if (!QFileInfo(p_DBFullName).isFile())
        return std::nullopt;
    const dao::Database db = OpenDB(p_DBFullName);
    return LayoutReader(p_DBFullName, p_TableName).read(db);
}

void LoadGridSetup(const QString &p_DBFullName, const QString &p_TableName, grid::Grid &p_Grid)
{
    const std::optional<std::vector<GridColumnSetup>> read = ReadGridSetup(p_DBFullName, p_TableName);
    // No file leaves the grid alone, but a table without rows does not: its empty list still cuts
    // the grid down to column 0.
    if (!read)
        return;
    const std::vector<GridColumnSetup> &columns = *read;
    put(p_Grid, UserResizing, {1});
    // Cutting back to one column first makes the appended columns start at index 1, however many
    // the grid had before.
    put(p_Grid, Cols, {1});
    put(p_Grid, ExtendLastCol, {1});
    put(p_Grid, RowHeight, {0, 350});
    put(p_Grid, ColWidth, {0, 400});
    for (const GridColumnSetup &layout : columns) {
        // Rows that do not append all write to column 0, so a later one overwrites the name, ID
        // and width of an earlier one.
        int c = 0;
        if (layout.append) {
            // The present count is the index of the column about to be added: with Cols at 1, the
            // new column is number 1.
            c = get(p_Grid, Cols).toInt();
            put(p_Grid, Cols, {c + 1});
        }
        put(p_Grid, TextMatrix, {0, c, layout.name});
        put(p_Grid, ColData, {c, layout.id});
        put(p_Grid, ColWidth, {c, layout.width});
        if (layout.align)
            put(p_Grid, ColAlignment, {c, layout.align});
        // The range runs from row 0, column c to the same cell, so the heading is aligned apart
        // from the cells below it.
        if (layout.fixAlign)
            put(p_Grid, Cell, {CellAlignment, 0, c, 0, c, layout.fixAlign});
        put(p_Grid, ColHidden, {c, layout.hide});
    }
}

void SetGridEditable(bool p_State, grid::Grid &p_Grid)
{
    put(p_Grid, Editable, {p_State ? 2 : 0});
    put(p_Grid, EditableCue, {int(p_State ? com::rgb(0, 0, 128) : com::rgb(128, 128, 128))});
}

// Overlaps InitGrid but stands alone: border and editing are fixed instead of passed in, and word
// wrap is left as it was.
void InitGrid_Edit(grid::Grid &p_Grid)
{
    put(p_Grid, EditOnClick, {1});
    put(p_Grid, Editable, {2});
    put(p_Grid, GridLines, {3});
    put(p_Grid, TabMovesCell, {true});
    put(p_Grid, ExtendLastCol, {1});
    put(p_Grid, ColWidth, {0, 350});
    put(p_Grid, RowHeightMin, {320});
    put(p_Grid, Appearance, {2});
    put(p_Grid, BorderStyle, {1});
    put(p_Grid, Selection, {1});
    put(p_Grid, EditableCue, {int(com::rgb(50, 60, 180))});
    p_Grid.setNumberFormatter(&FormatNumber);
}

} // namespace qv
