/*
 * Turns a Qt table view into a grid addressed by store rows and columns, fixed ones included.
 * Calls are range-checked and go to the cell store, while the view works on the model's shown rows
 * and columns, so code that touches the view translates between the two numberings. Cell writes
 * ask for a repaint or a layout to come, and methods that need view positions bring the layout up
 * to date first. Changes of size or column order close an open editor before the store changes and
 * lay the view out afterwards. Mouse and key events become signals, some with a reference argument
 * through which a handler cancels.
 */
#include "grid/grid.h"

#include "grid/gridcombo.h"
#include "grid/gridcorner.h"
#include "grid/griddelegate.h"
#include "grid/gridheader.h"
#include "grid/gridmodel.h"
#include "grid/gridprivate.h"

#include "com/dispatch.h"
#include "com/keycodes.h"
#include "com/olecolor.h"
#include "com/twips.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <cstring>
#include <stdexcept>

namespace qv::grid {

namespace {

// A button outside these three gives 0, and so does a mouse move, for which Qt reports no button.
int mouseButton(Qt::MouseButton b)
{
    return b == Qt::LeftButton ? 1 : b == Qt::RightButton ? 2 : b == Qt::MiddleButton ? 4 : 0;
}

constexpr int TwipsPerPixel = int(qv::com::twipsPerPixel);

// Cell(setting, row1, col1[, row2, col2]) reads the first cell; a put ends with the value. Left
// out corners are the current cell (and the second corner the first).
QVariant dispatchCell(Grid &grid, QVariantList &args, bool put)
{
    // A put carries its value as the last argument, which is not an index: a put of setting, row,
    // column and value has 4 arguments and 3 indices. Counts of 2 and 4 are refused because they
    // would name a row without its column.
    const qsizetype indices = args.size() - (put ? 1 : 0);
    if (indices < 1 || indices > 5 || indices == 2 || indices == 4)
        throw qv::com::ComError(qv::com::ComError::Code::BadArgumentCount,
                                QStringLiteral("Cell takes a setting, a first cell and optionally a last cell"));
    const auto arg = [&](qsizetype i, int fallback) { return i < indices ? args[i].toInt() : fallback; };
    const auto property = CellProperty(args[0].toInt());
    // With no current cell the fallback is -1, which the range check in cell() or setCell() then
    // turns into an exception.
    const int row1 = arg(1, grid.row()), col1 = arg(2, grid.col());
    if (!put)
        return grid.cell(property, row1, col1);
    // The second corner falls back to the first, so a put with three indices writes a single cell.
    grid.setCell(property, row1, col1, arg(3, row1), arg(4, col1), args.back());
    return {};
}

// Dispatch IDs of the grid. Besides the documented members, the settings callers know only by
// number mean here: 12 user column resizing, 22 the editable cue colour, 29 grid lines,
// 39 minimum row height, 42 range selection, 61 word wrap, 66 last column stretched,
// 88 Tab moves between cells, 101 a click opens the editor.
const qv::com::DispatchRegistration dispatchRegistration(&Grid::staticMetaObject, [] {
    using B = qv::com::DispatchBuilder<Grid>;
    using K = qv::com::InvokeKind;
    // Cell is registered raw because its number of arguments varies and it needs the current cell
    // for those left out; the other entries pair a getter with a setter.
    return B()
        .property(8, "Cols", &Grid::cols, &Grid::setCols)
        .property(12, "AllowUserResizing", &Grid::allowUserResizing, &Grid::setAllowUserResizing)
        .property(22, "EditableCueColor", &Grid::editableCueColor, &Grid::setEditableCueColor)
        .property(29, "GridLines", &Grid::gridLines, &Grid::setGridLines)
        .property(39, "RowHeightMin", &Grid::rowHeightMin, &Grid::setRowHeightMin)
        .property(42, "AllowSelection", &Grid::allowSelection, &Grid::setAllowSelection)
        .property(61, "WordWrap", &Grid::wordWrapCells, &Grid::setWordWrapCells)
        .property(66, "ExtendLastCol", &Grid::extendLastCol, &Grid::setExtendLastCol)
        .property(71, "Editable", &Grid::editableCode, &Grid::setEditableCode)
        .property(88, "TabMovesCell", &Grid::tabKeyNavigation, &Grid::setTabKeyNavigation)
        .property(101, "EditOnClick", &Grid::editOnClick, &Grid::setEditOnClick)
        .property(119, "ColAlignment", &Grid::colAlignment, &Grid::setColAlignment)
        .property(120, "ColWidth", &Grid::colWidth, &Grid::setColWidth)
        .property(121, "RowHeight", &Grid::rowHeight, &Grid::setRowHeight)
        .property(127, "ColData", &Grid::colData, &Grid::setColData)
        .property(130, "TextMatrix", &Grid::textMatrix, &Grid::setTextMatrix)
        .raw(158, "Cell", K::PropertyGet, [](Grid &g, QVariantList &a) { return dispatchCell(g, a, false); })
        .raw(158, "Cell", K::PropertyPut, [](Grid &g, QVariantList &a) { return dispatchCell(g, a, true); })
        .property(172, "ColHidden", &Grid::colHidden, &Grid::setColHidden)
        .property(-504, "BorderStyle", &Grid::borderStyle, &Grid::setBorderStyle)
        .property(-520, "Appearance", &Grid::appearance, &Grid::setAppearance)
        .table();
});

} // namespace

// The order matters: the store has its first cell before the model is built on it, and the headers
// are in place before the model is set. The corner comes late, so updateGeometries() has to cope
// with its absence.
Grid::Grid(QWidget *parent) : QTableView(parent), d(std::make_unique<GridPrivate>(this))
{
    d->store.resize(1, 1);
    d->model = new GridModel(d->store, this);
    d->hHeader = new GridHeader(Qt::Horizontal, d.get(), this);
    d->vHeader = new GridHeader(Qt::Vertical, d.get(), this);
    setHorizontalHeader(d->hHeader);
    setVerticalHeader(d->vHeader);
    setModel(d->model);
    d->delegate = new GridDelegate(d.get(), this);
    setItemDelegate(d->delegate);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(DoubleClicked | EditKeyPressed | AnyKeyPressed | SelectedClicked);
    // setTopRow() relies on this mode: with scrolling per item the scroll bar's value is a view
    // row.
    setVerticalScrollMode(ScrollPerItem);
    setHorizontalScrollMode(ScrollPerPixel);
    d->vHeader->setSectionResizeMode(QHeaderView::Fixed);
    d->hHeader->setSectionResizeMode(QHeaderView::Fixed);
    // Without tracking, moves would arrive only while a button is held, and the cell under the
    // mouse would go stale between clicks.
    viewport()->setMouseTracking(true);
    // Fixed rows and columns are shown by the headers and the corner, whose mouse events never
    // reach the grid's own handlers; the filter passes them to mouseEvent().
    d->hHeader->viewport()->installEventFilter(this);
    d->vHeader->viewport()->installEventFilter(this);
    d->corner = new GridCorner(d.get(), this);
    d->corner->installEventFilter(this);
    connect(d->hHeader, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        // Sizes the grid applies itself are skipped, or they would be written back as if the user
        // had chosen them. A size of 0 comes from hiding a section and must not replace the width
        // it returns with.
        if (d->applyingSizes || !d->allowUserResizing || size <= 0)
            return;
        // Only a user's drag is a new width; the stretch of the last shown column is not.
        int last = d->hHeader->count() - 1;
        // Walks back in display order over hidden sections. With three columns of which the last
        // is hidden, it ends on the second, the one that is stretched.
        while (last >= 0 && d->hHeader->isSectionHidden(d->hHeader->logicalIndex(last)))
            --last;
        if (!d->extendLastCol || last < 0 || logical != d->hHeader->logicalIndex(last))
            d->store.column(d->model->storeCol(logical)).width = size * TwipsPerPixel;
    });
    setBackColorBkg(Qt::white);
    setBorderStyle(1);
    d->afterReset();
}

Grid::~Grid() = default;

// Kept to two comparisons because it runs on each cell access; the message is built out of line in
// failRow(), only on failure.
inline void Grid::checkRow(int r, const char *member) const
{
    if (r < 0 || r >= d->store.rows()) [[unlikely]]
        failRow(r, member);
}

inline void Grid::checkCol(int c, const char *member) const
{
    if (c < 0 || c >= d->store.cols()) [[unlikely]]
        failCol(c, member);
}

void Grid::failRow(int r, const char *member) const
{
    // The upper bound is the last valid row, so a grid without rows reports 0..-1.
    throw std::out_of_range(QStringLiteral("grid \"%1\": %2: row %3 is outside 0..%4")
                                .arg(objectName(), QLatin1String(member)).arg(r).arg(d->store.rows() - 1)
                                .toStdString());
}

void Grid::failCol(int c, const char *member) const
{
    throw std::out_of_range(QStringLiteral("grid \"%1\": %2: column %3 is outside 0..%4")
                                .arg(objectName(), QLatin1String(member)).arg(c).arg(d->store.cols() - 1)
                                .toStdString());
}

// Checks both corners as the caller gave them, so an error names the caller's own number, and only
// then swaps them into order in place. Corners (5,2) and (1,4) come back as (1,2) and (5,4);
// callers can then loop upwards.
void Grid::checkRange(int &row1, int &col1, int &row2, int &col2, const char *member) const
{
    checkRow(row1, member);
    checkRow(row2, member);
    checkCol(col1, member);
    checkCol(col2, member);
    if (row1 > row2)
        std::swap(row1, row2);
    if (col1 > col2)
        std::swap(col1, col2);
}

void Grid::checkRange(int &row1, int &col1, int &row2, int &col2, size_t count, const char *member) const
{
    checkRange(row1, col1, row2, col2, member);
    // Multiplied as size_t so that a large range does not overflow int. Rows 1..3 with columns
    // 2..5 need 3 x 4 = 12 values; another count is refused before anything is written.
    const size_t cells = size_t(row2 - row1 + 1) * size_t(col2 - col1 + 1);
    if (count != cells)
        throw std::invalid_argument(QStringLiteral("grid \"%1\": %2: %3 values for the %4 cells of rows %5..%6, "
                                                   "columns %7..%8")
                                        .arg(objectName(), QLatin1String(member))
                                        .arg(count).arg(cells).arg(row1).arg(row2).arg(col1).arg(col2)
                                        .toStdString());
}

// ---------------------------------------------------------------- size

void Grid::resizeStore(int rows, int cols)
{
    // The common path for all size changes except inserting or removing a row in the middle. An
    // unchanged size returns at once and leaves an open editor alone.
    const int oldRows = d->store.rows(), oldCols = d->store.cols();
    if (rows == oldRows && cols == oldCols)
        return;
    // The edit is dropped, not committed, and before the store changes: the editor's cell may be
    // about to disappear.
    if (isEditing())
        closeEditor(d->editor, QAbstractItemDelegate::RevertModelCache);
    d->store.resize(rows, cols);
    // The storage of cut-off rows is released later, not here, so a reload that empties the grid
    // and fills it again can write into the same storage.
    if (rows < oldRows && cols == oldCols)
        d->releaseRetiredLater();
    // Appending rows is the cheap path: with a clean model and the same columns, the model takes
    // just the new rows instead of rebuilding. Loading by appending one row at a time depends on
    // it.
    if (cols == oldCols && rows > oldRows && !d->model->dirty()) {
        // A true result means the view needs the full reset after all.
        if (d->model->rowsAppended(oldRows)) {
            d->afterReset();
        } else if (d->row < 0) {
            // The first non-fixed row: it takes the current cell.
            d->clampCurrent();
            d->syncViewCurrent();
        }
        d->scheduleRepaint();
        return;
    }
    // The outline column may have been cut off; an index past the end would later fail as a store
    // column.
    if (outlineCol() >= cols)
        d->outlineCol = -1;
    // Cut-off rows and columns may have carried heights or merge marks that the running counts
    // still include, so these are counted afresh before the layout.
    d->recount();
    d->model->rebuild();
    d->afterReset();
}

int Grid::rows() const { return d->store.rows(); }

void Grid::setRows(int rows)
{
    // Zero is allowed and leaves a grid without rows; only a negative count is refused.
    if (rows < 0)
        throw std::invalid_argument(QStringLiteral("grid \"%1\": Rows %2 is negative").arg(objectName()).arg(rows).toStdString());
    resizeStore(rows, d->store.cols());
}

int Grid::cols() const { return d->store.cols(); }

void Grid::setCols(int cols)
{
    if (cols < 0)
        throw std::invalid_argument(QStringLiteral("grid \"%1\": Cols %2 is negative").arg(objectName()).arg(cols).toStdString());
    resizeStore(d->store.rows(), cols);
}

int Grid::fixedRows() const { return d->model->fixedRows(); }

void Grid::setFixedRows(int rows)
{
    if (rows < 0)
        throw std::invalid_argument(QStringLiteral("grid \"%1\": FixedRows %2 is negative").arg(objectName()).arg(rows).toStdString());
    // An unchanged count returns before the editor is closed, so setting the same value again does
    // not cost the user an edit.
    if (rows == fixedRows())
        return;
    if (isEditing())
        closeEditor(d->editor, QAbstractItemDelegate::RevertModelCache);
    d->model->setFixed(rows, fixedCols());
    d->afterReset();
}

int Grid::fixedCols() const { return d->model->fixedCols(); }

void Grid::setFixedCols(int cols)
{
    if (cols < 0)
        throw std::invalid_argument(QStringLiteral("grid \"%1\": FixedCols %2 is negative").arg(objectName()).arg(cols).toStdString());
    if (cols == fixedCols())
        return;
    if (isEditing())
        closeEditor(d->editor, QAbstractItemDelegate::RevertModelCache);
    d->model->setFixed(fixedRows(), cols);
    d->afterReset();
}

// ---------------------------------------------------------------- cells

QString Grid::textMatrix(int row, int col) const
{
    checkRow(row, "TextMatrix");
    checkCol(col, "TextMatrix");
    // A number cell gives its formatted text here; numberMatrix() gives the value itself.
    return d->store.text(row, col);
}

void Grid::setTextMatrix(int row, int col, const QString &text)
{
    checkRow(row, "TextMatrix");
    checkCol(col, "TextMatrix");
    d->store.setText(row, col, text);
    cellsWritten(row, row);
}

// Merged spans follow the texts of marked rows; the cells are painted anew.
void Grid::cellsWritten(int row1, int row2)
{
    // A column's merging compares cells above and below, so with a marked column a write in any
    // row may change a span. With marked rows only, the written rows are looked through, and one
    // marked row is enough to ask for the layout. The argument false says that only spans change;
    // calls that change which rows are shown pass true.
    if (d->mergeCells && d->mergeColCount > 0) {
        d->requestLayout(false);
    } else if (d->mergeCells && d->mergeRowCount) {
        for (int r = row1; r <= row2; ++r) {
            if (d->store.row(r).merge) {
                d->requestLayout(false);
                break;
            }
        }
    }
    d->scheduleRepaint();
}

void Grid::setTextRange(int row1, int col1, int row2, int col2, std::span<const QString> texts)
{
    // The corners are put in order first, so the texts are read row by row from the top left
    // whichever corners were given. For rows 1..2 and columns 3..5 the width is 3, and texts[3]
    // lands in row 2, column 3.
    checkRange(row1, col1, row2, col2, texts.size(), "TextRange");
    const int width = col2 - col1 + 1;
    const QString *from = texts.data();
    for (int r = row1; r <= row2; ++r, from += width)
        d->store.setTexts(r, col1, from, width);
    cellsWritten(row1, row2);
}

NumberFormatter Grid::numberFormatter() const { return d->store.formatter(); }

void Grid::setNumberFormatter(NumberFormatter formatter)
{
    if (!formatter)
        throw std::invalid_argument(QStringLiteral("grid \"%1\": the number formatter is null").arg(objectName()).toStdString());
    // Tries the new formatter on each format already in use before installing it. If it throws on
    // one, the old formatter stays in place and the cells remain readable.
    for (const QString &format : d->store.formats())
        formatter(0, format);
    d->store.setFormatter(formatter);
    d->scheduleRepaint();
}

// The store's index of a format, added once the formatter has taken it.
quint8 Grid::numberFormat(const QString &format)
{
    // Indexes start at 1, so 0 can stand for "not added". A known format skips the trial call
    // below.
    if (const quint8 known = d->store.findFormat(format))
        return known;
    if (!d->store.formatter())
        throw std::logic_error(QStringLiteral("grid \"%1\": numbers need a number formatter").arg(objectName()).toStdString());
    // The result is thrown away; the call gives the formatter the chance to throw on a format it
    // does not take, before the store records it for good.
    d->store.formatter()(0, format);
    return d->store.addFormat(format);
}

void Grid::setNumberMatrix(int row, int col, double value, const QString &format)
{
    checkRow(row, "NumberMatrix");
    checkCol(col, "NumberMatrix");
    // The format is resolved before the store is called, so a refused format leaves the cell as it
    // was.
    d->store.setNumber(row, col, value, numberFormat(format));
    cellsWritten(row, row);
}

std::optional<double> Grid::numberMatrix(int row, int col) const
{
    checkRow(row, "NumberMatrix");
    checkCol(col, "NumberMatrix");
    // An empty result tells a text cell from a number cell holding 0, which the store's number()
    // alone cannot.
    return d->store.isNumber(row, col) ? std::optional<double>(d->store.number(row, col)) : std::nullopt;
}

void Grid::setNumberRange(int row1, int col1, int row2, int col2, std::span<const double> values, const QString &format)
{
    checkRange(row1, col1, row2, col2, values.size(), "NumberRange");
    // One index repeated for each column of the range, so writeNumbers() works the same for one
    // format as for one per column.
    d->formatScratch.assign(size_t(col2 - col1 + 1), numberFormat(format));
    // formatScratch no longer belongs to the remembered column formats. Were they kept, the next
    // call with those same strings would skip the lookup and write with the indexes of this call.
    d->lastColumnFormats.clear();
    writeNumbers(row1, col1, row2, col2, values.data());
}

void Grid::setNumberRange(int row1, int col1, int row2, int col2, std::span<const double> values,
                          std::span<const QString> columnFormats)
{
    checkRange(row1, col1, row2, col2, values.size(), "NumberRange");
    const size_t width = size_t(col2 - col1 + 1);
    // Both counts are checked and all formats resolved before the first write, so a failure in any
    // of these leaves the cells untouched.
    if (columnFormats.size() != width)
        throw std::invalid_argument(QStringLiteral("grid \"%1\": NumberRange: %2 formats for the %3 columns %4..%5")
                                        .arg(objectName()).arg(columnFormats.size()).arg(width).arg(col1).arg(col2)
                                        .toStdString());
    resolveFormats(columnFormats);
    writeNumbers(row1, col1, row2, col2, values.data());
}

// The format indexes of the columns into formatScratch, every format taken before any cell is
// written. A row-by-row load passes the same strings call after call: when they are bit for bit
// the strings of the call before, and those pointed at the texts the store holds (which keeps
// them alive and unchanged), the indexes found then still hold.
void Grid::resolveFormats(std::span<const QString> formats)
{
    std::vector<std::byte> &last = d->lastColumnFormats;
    const auto *bytes = reinterpret_cast<const std::byte *>(formats.data());
    // Compares the string objects themselves, that is their pointers and sizes, not their
    // characters. Equal texts in different buffers count as different, which costs a lookup but
    // never gives a wrong index.
    if (!last.empty() && last.size() == formats.size_bytes() && std::memcmp(last.data(), bytes, last.size()) == 0)
        return;
    // Cleared before formatScratch is changed: if a format is refused half way, the next call must
    // not take the partly filled indexes for valid ones.
    last.clear();
    d->formatScratch.resize(formats.size());
    bool held = true;
    for (size_t k = 0; k < formats.size(); ++k) {
        const quint8 index = numberFormat(formats[k]);
        d->formatScratch[k] = index;
        // Format 1 is element 0 of the list. A string that shares the store's buffer cannot have
        // that buffer freed and reused for another text; one string with a buffer of its own makes
        // the whole set unfit to be remembered.
        held = held && d->store.formats()[index - 1u].constData() == formats[k].constData();
    }
    if (held)
        last.assign(bytes, bytes + formats.size_bytes());
}

// Rows row1..row2 from col1 on, with the format indexes of formatScratch.
void Grid::writeNumbers(int row1, int col1, int row2, int col2, const double *values)
{
    const int width = col2 - col1 + 1;
    // Values advance by one row's width per row, while each row reuses the same format indexes;
    // formatScratch must hold one for each column of the range.
    for (int r = row1; r <= row2; ++r, values += width)
        d->store.setNumbers(r, col1, values, width, d->formatScratch.data());
    cellsWritten(row1, row2);
}

QVariant Grid::cell(CellProperty property, int row, int col) const
{
    checkRow(row, "Cell");
    checkCol(col, "Cell");
    const CellStyle &s = d->style(row, col);
    switch (property) {
    case CellProperty::Text: return d->store.text(row, col);
    case CellProperty::Data: return d->store.data(row, col);
    case CellProperty::Alignment: return d->alignmentOf(row, col);
    case CellProperty::Picture:
        // A cell without a picture gives a null pixmap rather than an empty variant, so the caller
        // gets the same type either way.
        return s.picture >= 0 ? QVariant::fromValue(d->pictures[size_t(s.picture)]) : QVariant::fromValue(QPixmap());
    case CellProperty::PictureAlignment: return int(s.pictureAlign < 0 ? int(LeftCenter) : int(s.pictureAlign));
    case CellProperty::Checked: return int(s.tick);
    // Colours are returned as stored, so 0 means that the cell has none of its own and takes the
    // grid's default.
    case CellProperty::BackColor: return int(s.back);
    case CellProperty::ForeColor: return int(s.fore);
    case CellProperty::FontBold: return bool(s.flags & CellStyle::Bold);
    case CellProperty::FontItalic: return bool(s.flags & CellStyle::Italic);
    case CellProperty::FontUnderline: return bool(s.flags & CellStyle::Underline);
    }
    // Reached for a code outside the enumeration, which is possible because dispatchCell() casts
    // whatever number it is given.
    return {};
}

void Grid::setCell(CellProperty property, int row1, int col1, int row2, int col2, const QVariant &value)
{
    checkRange(row1, col1, row2, col2, "Cell");
    if (property == CellProperty::Text) {
        // One row's worth of the same text is built once and written to each row of the range.
        const std::vector<QString> texts(size_t(col2 - col1 + 1), value.toString());
        for (int r = row1; r <= row2; ++r)
            d->store.setTexts(r, col1, texts.data(), int(texts.size()));
        cellsWritten(row1, row2);
        return;
    }
    // Free values and looks take no part in merging, so they need a repaint but no new layout.
    // What is neither text nor free value is part of the look and goes through the style table.
    if (property == CellProperty::Data) {
        for (int r = row1; r <= row2; ++r)
            for (int c = col1; c <= col2; ++c)
                d->store.setData(r, c, value);
    } else {
        d->changeStyle(row1, col1, row2, col2, property, value);
    }
    d->scheduleRepaint();
}

void Grid::setCell(CellProperty property, int row, int col, const QVariant &value)
{
    setCell(property, row, col, row, col, value);
}

void Grid::addItem(const QString &item, int row)
{
    // A negative row appends, and so does a row equal to the row count. In a grid of 5 rows, 5
    // appends and 6 is refused, as checkRow() throws for it.
    const int at = row < 0 ? d->store.rows() : row;
    if (at > d->store.rows())
        checkRow(at, "AddItem");
    const int oldRows = d->store.rows();
    if (at == oldRows) {
        // Appending goes through resizeStore() to use its cheap path; inserting in the middle
        // shifts the rows below and needs the full rebuild.
        resizeStore(oldRows + 1, d->store.cols());
    } else {
        if (isEditing())
            closeEditor(d->editor, QAbstractItemDelegate::RevertModelCache);
        d->store.insertRow(at);
        d->model->rebuild();
        d->afterReset();
    }
    // Fields fill the columns from 0 on, fixed ones included. With three columns, "a", "b"
    // separated by a tab leave the third cell unwritten; fields beyond the last column are
    // dropped.
    const QStringList fields = item.split(QLatin1Char('\t'));
    for (int c = 0; c < fields.size() && c < d->store.cols(); ++c)
        d->store.setText(at, c, fields[c]);
    d->scheduleRepaint();
}

void Grid::removeItem(int row)
{
    checkRow(row, "RemoveItem");
    if (isEditing())
        closeEditor(d->editor, QAbstractItemDelegate::RevertModelCache);
    d->store.removeRow(row);
    // The removed row may have had its own height or merge mark, which the running counts must
    // lose.
    d->recount();
    d->model->rebuild();
    d->afterReset();
}

// ---------------------------------------------------------------- columns

int Grid::colWidth(int col) const
{
    checkCol(col, "ColWidth");
    return d->store.column(col).width;
}

void Grid::setColWidth(int col, int twips)
{
    checkCol(col, "ColWidth");
    // Any negative width becomes -1, the mark for the grid's default; 0 is kept as a width of its
    // own.
    d->store.column(col).width = std::max(-1, twips);
    d->applyColumn(col);
}

int Grid::colAlignment(int col) const
{
    checkCol(col, "ColAlignment");
    return d->store.column(col).align;
}

void Grid::setColAlignment(int col, int alignment)
{
    checkCol(col, "ColAlignment");
    // Codes outside 0..9 are pulled to the nearest end, not refused.
    d->store.column(col).align = std::clamp(alignment, 0, 9);
    d->scheduleRepaint();
}

bool Grid::colHidden(int col) const
{
    checkCol(col, "ColHidden");
    return d->store.column(col).hidden;
}

void Grid::setColHidden(int col, bool hidden)
{
    checkCol(col, "ColHidden");
    d->store.column(col).hidden = hidden;
    d->applyColumn(col);
}

QVariant Grid::colData(int col) const
{
    checkCol(col, "ColData");
    return d->store.column(col).data;
}

void Grid::setColData(int col, const QVariant &value)
{
    checkCol(col, "ColData");
    d->store.column(col).data = value;
}

QString Grid::colKey(int col) const
{
    checkCol(col, "ColKey");
    return d->store.column(col).key;
}

void Grid::setColKey(int col, const QString &key)
{
    checkCol(col, "ColKey");
    d->store.column(col).key = key;
}

// Compares case-sensitively and returns the first match, so a duplicate key finds the leftmost
// column. An empty key finds the first column without one, and an unknown key gives -1.
int Grid::colIndex(const QString &key) const
{
    for (int c = 0; c < d->store.cols(); ++c)
        if (d->store.column(c).key == key)
            return c;
    return -1;
}

QString Grid::colComboList(int col) const
{
    checkCol(col, "ColComboList");
    return d->store.column(col).comboList;
}

void Grid::setColComboList(int col, const QString &list)
{
    checkCol(col, "ColComboList");
    d->store.column(col).comboList = list;
    d->scheduleRepaint();
}

QString Grid::comboList() const { return d->comboList; }

void Grid::setComboList(const QString &list)
{
    d->comboList = list;
    d->scheduleRepaint();
}

void Grid::setColPosition(int col, int position)
{
    checkCol(col, "ColPosition");
    checkCol(position, "ColPosition");
    if (isEditing())
        closeEditor(d->editor, QAbstractItemDelegate::RevertModelCache);
    // The column moves in the store itself, not just in the header's display order, so column
    // numbers held by callers may mean other columns afterwards.
    d->store.moveColumn(col, position);
    d->model->rebuild();
    d->afterReset();
}

// ---------------------------------------------------------------- rows

int Grid::rowHeight(int row) const
{
    checkRow(row, "RowHeight");
    // Gives the height the row is shown with, in whole pixels turned into twips, so it may differ
    // from the value set and is a real height even for a row on the default.
    return d->rowHeightPx(row) * TwipsPerPixel;
}

void Grid::setRowHeight(int row, int twips)
{
    checkRow(row, "RowHeight");
    int &height = d->store.row(row).height;
    const int value = std::max(-1, twips);
    // Keeps count of rows with a height of their own: from -1 to 300 adds 1, from 300 to 400 adds
    // 0, and from 400 back to -1 takes 1 away. It must run before the old height is overwritten.
    d->customHeights += (value >= 0 ? 1 : 0) - (height >= 0 ? 1 : 0);
    height = value;
    // While the model waits for its rebuild the height is only stored, since view rows are out of
    // date until then.
    if (!d->model->dirty())
        d->applyRowHeight(row);
}

int Grid::rowHeightMin() const { return d->rowHeightMin; }

void Grid::setRowHeightMin(int twips)
{
    d->rowHeightMin = std::max(0, twips);
    d->applyRowHeights();
    d->applyHeaders();
}

QVariant Grid::rowData(int row) const
{
    checkRow(row, "RowData");
    return d->store.rowData(row);
}

void Grid::setRowData(int row, const QVariant &value)
{
    checkRow(row, "RowData");
    d->store.setRowData(row, value);
}

bool Grid::rowHidden(int row) const
{
    checkRow(row, "RowHidden");
    return d->store.row(row).hidden;
}

void Grid::setRowHidden(int row, bool hidden)
{
    checkRow(row, "RowHidden");
    // Returns early because a changed flag costs a layout of the rows; callers may set the flag
    // for each row without paying for those that keep it.
    if (d->store.row(row).hidden == hidden)
        return;
    d->store.row(row).hidden = hidden;
    d->requestLayout(true);
}

bool Grid::rowShown(int row) const
{
    checkRow(row, "RowIsVisible");
    // Hiding and collapsing only ask for a layout, so a pending one must be done before the model
    // can answer.
    d->ensureLayout();
    // Fixed rows have no view row, so their own flag decides. Other rows count as shown only when
    // the model has a view row for them, which also covers rows under a collapsed node.
    return row < fixedRows() ? !d->store.row(row).hidden : d->model->viewRow(row) >= 0;
}

int Grid::findRow(const QString &text, int startRow, int col, bool caseSensitive, bool fullMatch) const
{
    checkCol(col, "FindRow");
    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // A negative start begins below the fixed rows. The search runs to the last row without
    // wrapping round, so a start past the end gives -1.
    for (int r = startRow < 0 ? fixedRows() : startRow; r < d->store.rows(); ++r) {
        const QString &t = d->store.text(r, col);
        // Without fullMatch the cell only has to begin with the text, so an empty text matches the
        // first row looked at. Number cells are compared by their formatted text.
        if (fullMatch ? t.compare(text, cs) == 0 : t.startsWith(text, cs))
            return r;
    }
    return -1;
}

// ---------------------------------------------------------------- outline

bool Grid::isSubtotal(int row) const
{
    checkRow(row, "IsSubtotal");
    return d->store.row(row).node;
}

void Grid::setIsSubtotal(int row, bool node)
{
    checkRow(row, "IsSubtotal");
    d->store.row(row).node = node;
    d->requestLayout(true);
}

int Grid::rowOutlineLevel(int row) const
{
    checkRow(row, "RowOutlineLevel");
    return d->store.row(row).level;
}

void Grid::setRowOutlineLevel(int row, int level)
{
    checkRow(row, "RowOutlineLevel");
    // Clamped to what the 16-bit field can hold: 40000 is stored as 32767 instead of turning
    // negative.
    d->store.row(row).level = qint16(std::clamp(level, 0, 32767));
    d->requestLayout(true);
}

int Grid::isCollapsed(int row) const
{
    checkRow(row, "IsCollapsed");
    return int(d->store.row(row).collapsed ? OutlineState::Collapsed : OutlineState::Expanded);
}

void Grid::setIsCollapsed(int row, int state)
{
    checkRow(row, "IsCollapsed");
    // Any state but Expanded collapses the row; the flag keeps no finer distinction, and
    // isCollapsed() reads back one of two codes.
    d->store.row(row).collapsed = state != int(OutlineState::Expanded);
    d->requestLayout(true);
}

int Grid::outlineCol() const { return d->outlineCol; }

void Grid::setOutlineCol(int col)
{
    // A negative column is let through and stored as -1, which turns the outline column off.
    if (col >= 0)
        checkCol(col, "OutlineCol");
    d->outlineCol = std::max(-1, col);
    d->scheduleRepaint();
}

void Grid::outline(int level)
{
    for (int r = 0; r < d->store.rows(); ++r) {
        RowInfo &info = d->store.row(r);
        // Nodes at the given level and deeper close, shallower ones open: level 1 leaves nodes of
        // level 0 open and closes those of levels 1 and 2. A negative level opens all nodes. Rows
        // that are no nodes keep their flag.
        if (info.node)
            info.collapsed = level >= 0 && info.level >= level;
    }
    d->requestLayout(true);
}

// ---------------------------------------------------------------- merging

int Grid::mergeCells() const { return d->mergeCells; }

void Grid::setMergeCells(int mode)
{
    d->mergeCells = mode == 0 ? 0 : 1;
    d->requestLayout(false);
}

bool Grid::mergeRow(int row) const
{
    checkRow(row, "MergeRow");
    return d->store.row(row).merge;
}

void Grid::setMergeRow(int row, bool merge)
{
    checkRow(row, "MergeRow");
    bool &flag = d->store.row(row).merge;
    // Setting the same value again adds 0, so the count stays equal to the number of marked rows.
    // cellsWritten() uses it to skip looking through rows when none is marked.
    d->mergeRowCount += (merge ? 1 : 0) - (flag ? 1 : 0);
    flag = merge;
    d->requestLayout(false);
}

bool Grid::mergeCol(int col) const
{
    checkCol(col, "MergeCol");
    return d->store.column(col).merge;
}

void Grid::setMergeCol(int col, bool merge)
{
    checkCol(col, "MergeCol");
    bool &flag = d->store.column(col).merge;
    d->mergeColCount += (merge ? 1 : 0) - (flag ? 1 : 0);
    flag = merge;
    d->requestLayout(false);
}

// ---------------------------------------------------------------- current cell and selection

int Grid::row() const { return d->row; }

void Grid::setRow(int row)
{
    checkRow(row, "Row");
    d->ensureLayout();
    // Without a current column the first non-fixed one is taken, or the last column when all are
    // fixed: with 2 fixed of 2 columns, min(2, 1) gives 1.
    d->moveCurrent(row, d->col < 0 ? std::min(fixedCols(), cols() - 1) : d->col, true);
}

int Grid::col() const { return d->col; }

void Grid::setCol(int col)
{
    checkCol(col, "Col");
    d->ensureLayout();
    d->moveCurrent(d->row < 0 ? std::min(fixedRows(), rows() - 1) : d->row, col, true);
}

int Grid::rowSel() const { return d->rowSel; }

void Grid::setRowSel(int row)
{
    checkRow(row, "RowSel");
    d->ensureLayout();
    // Moves only the far corner of the selection; the current cell stays, and the view is then
    // made to show the new range.
    d->rowSel = row;
    d->syncViewCurrent();
}

int Grid::colSel() const { return d->colSel; }

void Grid::setColSel(int col)
{
    checkCol(col, "ColSel");
    d->ensureLayout();
    d->colSel = col;
    d->syncViewCurrent();
}

void Grid::select(int row, int col, int rowSel, int colSel)
{
    // All four numbers are checked before anything moves, so a bad far corner does not leave the
    // current cell changed. A negative far corner means the current cell's own row or column.
    checkRow(row, "Select");
    checkCol(col, "Select");
    if (rowSel >= 0)
        checkRow(rowSel, "Select");
    if (colSel >= 0)
        checkCol(colSel, "Select");
    d->ensureLayout();
    d->moveCurrent(row, col, true);
    d->rowSel = rowSel < 0 ? row : rowSel;
    d->colSel = colSel < 0 ? col : colSel;
    d->syncViewCurrent();
}

int Grid::topRow() const
{
    d->ensureLayout();
    // The viewport holds no fixed rows, so its top pixel belongs to the first scrolled row. An
    // empty viewport gives -1.
    const int v = rowAt(0);
    return v < 0 ? -1 : d->model->storeRow(v);
}

void Grid::setTopRow(int row)
{
    checkRow(row, "TopRow");
    d->ensureLayout();
    const int v = d->model->viewRow(row);
    // A row that is not shown has no view row and leaves the scroll position as it is.
    if (v >= 0)
        verticalScrollBar()->setValue(v);
}

int Grid::mouseRow() const { return d->mouseRow; }
int Grid::mouseCol() const { return d->mouseCol; }

QRect Grid::cellRectTwips(int row, int col) const
{
    checkRow(row, "CellRect");
    checkCol(col, "CellRect");
    d->ensureLayout();
    const QModelIndex index = d->viewIndex(row, col);
    if (!index.isValid())
        return {};
    const QRect r = visualRect(index);
    // The view's rectangle counts from the viewport, which begins after the headers; mapping it to
    // the grid adds the space of the fixed rows and columns.
    const QPoint at = viewport()->mapTo(this, r.topLeft());
    return QRect(at.x() * TwipsPerPixel, at.y() * TwipsPerPixel, r.width() * TwipsPerPixel, r.height() * TwipsPerPixel);
}

// ---------------------------------------------------------------- editing

EditMode Grid::editable() const { return d->editable; }

void Grid::setEditable(EditMode mode)
{
    d->editable = mode;
    d->scheduleRepaint();
}

void Grid::setEditableCode(int code)
{
    setEditable(code == 0 ? EditMode::None : EditMode::KeyboardMouse);
}

void Grid::editCell()
{
    d->ensureLayout();
    const QModelIndex index = d->viewIndex(d->row, d->col);
    // The one-argument edit() passes AllEditTriggers to the virtual edit() below, so Editable,
    // tick boxes and beforeEdit hold here too. The qualified name is needed because the override
    // hides this overload.
    if (index.isValid())
        QAbstractItemView::edit(index);
}

void Grid::finishEdit()
{
    if (!isEditing())
        return;
    // Kept in a local because d->editor may be cleared on the way. The data is committed first;
    // closing alone would lose the typed text.
    QWidget *editor = d->editor;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

bool Grid::isEditing() const { return state() == EditingState && d->editor; }

QWidget *Grid::editWindow() const { return isEditing() ? d->editor.data() : nullptr; }

QString Grid::editText() const
{
    // Outside a commit the live editor has the current text. During a commit the stored text
    // counts instead, which a handler may have replaced through setEditText().
    if (!d->committing && d->editor) {
        if (auto *combo = qobject_cast<QComboBox *>(d->editor.data()))
            return combo->currentText();
        if (auto *line = qobject_cast<QLineEdit *>(d->editor.data()))
            return line->text();
    }
    return d->editText;
}

void Grid::setEditText(const QString &text)
{
    d->editText = text;
    // During a commit the change goes into the stored text only; otherwise an open editor shows it
    // as well.
    if (d->committing || !d->editor)
        return;
    if (auto *combo = qobject_cast<QComboBox *>(d->editor.data()))
        combo->setEditText(text);
    else if (auto *line = qobject_cast<QLineEdit *>(d->editor.data()))
        line->setText(text);
}

// ---------------------------------------------------------------- look

int Grid::appearance() const { return d->appearance; }

void Grid::setAppearance(int value)
{
    d->appearance = std::clamp(value, 0, 2);
    // The frame depends on both appearance and border, so the border is applied again with the new
    // appearance.
    setBorderStyle(d->borderStyle);
}

int Grid::borderStyle() const { return d->borderStyle; }

void Grid::setBorderStyle(int value)
{
    d->borderStyle = value == 0 ? 0 : 1;
    // Without a border the appearance has no visible effect. With one, appearance 0 gives a plain
    // box, 1 a sunken and 2 a raised panel.
    setFrameShape(d->borderStyle == 0 ? QFrame::NoFrame : d->appearance == 0 ? QFrame::Box : QFrame::Panel);
    setFrameShadow(d->appearance == 0 ? QFrame::Plain : d->appearance == 1 ? QFrame::Sunken : QFrame::Raised);
    setLineWidth(1);
}

int Grid::gridLines() const { return d->gridLines; }

void Grid::setGridLines(int value)
{
    d->gridLines = value;
    d->scheduleRepaint();
}

int Grid::allowUserResizing() const { return d->allowUserResizing; }

void Grid::setAllowUserResizing(int value)
{
    d->allowUserResizing = value == 0 ? 0 : 1;
    // The header's mode lets the user drag; the flag set above lets the resize handler in the
    // constructor keep the dragged width. Both must agree.
    d->hHeader->setSectionResizeMode(value == 0 ? QHeaderView::Fixed : QHeaderView::Interactive);
}

int Grid::allowSelection() const { return d->allowSelection; }

void Grid::setAllowSelection(int value)
{
    d->allowSelection = value == 0 ? 0 : 1;
    setSelectionMode(value == 0 ? SingleSelection : ContiguousSelection);
}

bool Grid::extendLastCol() const { return d->extendLastCol; }

void Grid::setExtendLastCol(bool value)
{
    d->extendLastCol = value;
    // The stretched width belongs to the view only; the resize handler in the constructor does not
    // store it, so the column's own width returns when stretching ends.
    d->hHeader->setStretchLastSection(value);
}

bool Grid::wordWrapCells() const { return d->wordWrap; }

void Grid::setWordWrapCells(bool value)
{
    d->wordWrap = value;
    d->scheduleRepaint();
}

bool Grid::editOnClick() const { return d->editOnClick; }
void Grid::setEditOnClick(bool value) { d->editOnClick = value; }

int Grid::editableCueColor() const { return int(qv::com::fromQColor(d->editableCue)); }

void Grid::setEditableCueColor(int oleColor)
{
    d->editableCue = qv::com::toQColor(qv::com::OleColor(oleColor));
    d->scheduleRepaint();
}

QColor Grid::backColorFixed() const { return d->backColorFixed; }
void Grid::setBackColorFixed(const QColor &c) { d->backColorFixed = c; d->scheduleRepaint(); }
QColor Grid::foreColorFixed() const { return d->foreColorFixed; }
void Grid::setForeColorFixed(const QColor &c) { d->foreColorFixed = c; d->scheduleRepaint(); }
QColor Grid::backColorBkg() const { return d->backColorBkg; }

void Grid::setBackColorBkg(const QColor &c)
{
    d->backColorBkg = c;
    QPalette pal = viewport()->palette();
    // The colour goes into the viewport's palette, so it fills the area no cell covers.
    pal.setColor(QPalette::Base, c);
    viewport()->setPalette(pal);
    viewport()->setAutoFillBackground(true);
}

QColor Grid::gridColor() const { return d->gridColor; }
void Grid::setGridColor(const QColor &c) { d->gridColor = c; d->scheduleRepaint(); }
QColor Grid::treeColor() const { return d->treeColor; }
void Grid::setTreeColor(const QColor &c) { d->treeColor = c; d->scheduleRepaint(); }

// ---------------------------------------------------------------- view overrides

bool Grid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // An edit asked for by code comes with AllEditTriggers and always counts as wanted; one from
    // the user must match a trigger that is switched on. Unwanted, invalid or already running
    // edits are left to the base class without asking the owner.
    const bool wanted = trigger == AllEditTriggers || (trigger & editTriggers());
    if (!wanted || !index.isValid() || (state() == EditingState && d->editor))
        return QTableView::edit(index, trigger, event);
    if (d->editable == EditMode::None)
        return false;
    const int r = d->model->storeRow(index.row()), c = d->model->storeCol(index.column());
    // Cells with a tick box are toggled by click or Space and never open an editor.
    if (d->style(r, c).tick != quint8(Tick::None))
        return false;
    bool cancel = false;
    // The handler gets store coordinates and can set cancel; no editor exists yet at this point.
    emit beforeEdit(r, c, cancel);
    if (cancel)
        return false;
    const bool opened = QTableView::edit(index, trigger, event);
    // Installed after the delegate's filter, so keyDownEdit sees each key before the delegate.
    if (opened && d->editor)
        d->editor->installEventFilter(this);
    return opened;
}

void Grid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // Changes the grid makes itself run with syncing set and must not be reported as the user's
    // moves.
    if (d->syncing || !current.isValid())
        return;
    const int r = d->model->storeRow(current.row()), c = d->model->storeCol(current.column());
    // View indexes change when rows are hidden or collapsed; only a different store cell is a real
    // move.
    if (r == d->row && c == d->col)
        return;
    const int oldRow = d->row, oldCol = d->col;
    bool cancel = false;
    emit beforeRowColChange(oldRow, oldCol, r, c, cancel);
    if (cancel) {
        // The stored row and column are still the old ones, so syncing from them takes the view
        // back to where it was.
        d->syncViewCurrent();
        return;
    }
    // A move shrinks the selection to the new cell. The state is updated before the signals, so
    // their handlers already read the new row and column.
    d->row = d->rowSel = r;
    d->col = d->colSel = c;
    emit afterRowColChange(oldRow, oldCol, r, c);
    emit rowColChange();
}

void Grid::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QTableView::selectionChanged(selected, deselected);
    // Takes over a range the user dragged. While the grid itself sets the selection, reading it
    // back could overwrite the stored corners with an intermediate state.
    if (!d->syncing)
        d->readSelection();
}

void Grid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTableView::closeEditor(editor, hint);
    // Only the current editor's closing clears the state; a late close of an earlier editor must
    // not end an edit that has begun since.
    if (editor == d->editor) {
        d->editor = nullptr;
        d->editRow = d->editCol = -1;
    }
}

bool Grid::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Paint) {
        // Painting must not use outdated rows or spans, so a layout that is still pending is done
        // here if its own event has not arrived yet.
        if (d->model->dirty() || d->spansDirty)
            d->ensureLayout();
        d->repaintPending = false;
    }
    return QTableView::viewportEvent(event);
}

bool Grid::event(QEvent *event)
{
    // The grid's own event for a postponed layout. Several requests can thus be met by one layout,
    // and a layout done earlier by another path does no harm.
    if (event->type() == QEvent::Type(GridPrivate::LayoutEventType)) {
        d->ensureLayout();
        return true;
    }
    return QTableView::event(event);
}

bool Grid::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && d->editor && watched == d->editor.data()) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Keys without a code in this scheme give 0 and pass to the editor unreported. The code
        // goes to the handler by reference, so a handler swallows the key by setting it to 0.
        if (int code = qv::com::keyCodeFromQt(key->key())) {
            emit keyDownEdit(d->editRow, d->editCol, code, qv::com::shiftFromModifiers(key->modifiers()));
            // Consumed, or the handler ended the edit: the closed editor must not act on the key.
            if (code == 0 || watched != d->editor.data())
                return true;
        }
    }
    // These events are reported but not consumed; the base class and the headers still get them,
    // so dragging a column's edge keeps working.
    if ((watched == d->hHeader->viewport() || watched == d->vHeader->viewport() || watched == d->corner)
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease
            || event->type() == QEvent::MouseButtonDblClick || event->type() == QEvent::MouseMove))
        mouseEvent(watched, static_cast<QMouseEvent *>(event));
    return QTableView::eventFilter(watched, event);
}

// Finds the store cell under the event, remembers it and emits the matching signals; it always
// returns false, leaving the event to its caller. Row and column are -1 where no cell lies.
bool Grid::mouseEvent(QObject *source, QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    int r = -1, c = -1;
    if (source == d->hHeader->viewport()) {
        const int section = d->hHeader->logicalIndexAt(pos.x());
        // The horizontal header shows the fixed rows, so the height picks the fixed row while the
        // section gives the column. The vertical header works the other way round, and in the
        // corner both are fixed.
        r = d->fixedRowAt(pos.y());
        c = section < 0 ? -1 : d->model->storeCol(section);
    } else if (source == d->vHeader->viewport()) {
        const int section = d->vHeader->logicalIndexAt(pos.y());
        r = section < 0 ? -1 : d->model->storeRow(section);
        c = d->fixedColAt(pos.x());
    } else if (source == d->corner) {
        r = d->fixedRowAt(pos.y());
        c = d->fixedColAt(pos.x());
    } else {
        const int vr = rowAt(pos.y()), vc = columnAt(pos.x());
        r = vr < 0 ? -1 : d->model->storeRow(vr);
        c = vc < 0 ? -1 : d->model->storeCol(vc);
    }
    // Set before the signals, so a handler that asks for mouseRow() or mouseCol() gets the cell of
    // this event.
    d->setMousePos(r, c);
    // Positions are reported relative to the whole grid, in twips, whichever part received the
    // event.
    const QPoint at = static_cast<QWidget *>(source)->mapTo(this, pos);
    const double x = at.x() * TwipsPerPixel, y = at.y() * TwipsPerPixel;
    const int button = mouseButton(event->button()), shift = qv::com::shiftFromModifiers(event->modifiers());
    switch (event->type()) {
    case QEvent::MouseButtonPress: emit mouseDown(button, shift, x, y); break;
    case QEvent::MouseButtonRelease:
        emit mouseUp(button, shift, x, y);
        // A left release gives mouseUp first and then click; other buttons give no click. Moves
        // emit nothing and only update the cell under the mouse.
        if (button == 1)
            emit click();
        break;
    case QEvent::MouseButtonDblClick: emit dblClick(); break;
    default: break;
    }
    return false;
}

void Grid::keyPressEvent(QKeyEvent *event)
{
    if (int code = qv::com::keyCodeFromQt(event->key())) {
        // The code goes out by reference, and a handler that sets it to 0 stops the key here:
        // neither keyPress nor the view sees it.
        emit keyDown(code, qv::com::shiftFromModifiers(event->modifiers()));
        if (code == 0) {
            event->accept();
            return;
        }
    }
    if (!event->text().isEmpty()) {
        // Only the first character is offered, and only for keys that produce text. Setting it to
        // 0 swallows the key as above.
        int ascii = event->text().at(0).unicode();
        emit keyPress(ascii);
        if (ascii == 0) {
            event->accept();
            return;
        }
    }
    // Space on a tick box cell toggles it and must not reach the view, which would treat the key
    // as the start of an edit or a selection.
    if (event->key() == Qt::Key_Space && d->editable == EditMode::KeyboardMouse && d->row >= 0 && d->col >= 0
        && d->style(d->row, d->col).tick != quint8(Tick::None)) {
        d->toggleTick(d->row, d->col);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

bool Grid::focusNextPrevChild(bool next)
{
    const QModelIndex current = currentIndex();
    const QAbstractItemModel *shown = model();
    if (!tabKeyNavigation() || !current.isValid() || !shown)
        return QTableView::focusNextPrevChild(next);
    // The first and last shown columns in display order, hidden ones passed over.
    const QHeaderView *columns = horizontalHeader();
    int first = -1;
    int last = -1;
    for (int v = 0; v < columns->count(); ++v) {
        const int logical = columns->logicalIndex(v);
        if (columns->isSectionHidden(logical))
            continue;
        if (first < 0)
            first = logical;
        last = logical;
    }
    // With 10 shown rows and shown columns 0 to 4, Tab leaves the grid from row 9, column 4, and
    // Shift+Tab from row 0, column 0. Elsewhere it moves between cells.
    const bool atEnd = next ? current.row() == shown->rowCount() - 1 && current.column() == last
                            : current.row() == 0 && current.column() == first;
    if (atEnd)
        return QAbstractScrollArea::focusNextPrevChild(next);
    return QTableView::focusNextPrevChild(next);
}

void Grid::mousePressEvent(QMouseEvent *event)
{
    // The position can only be matched to a cell once pending changes of the rows are laid out.
    d->ensureLayout();
    // mouseDown goes out before the base class moves the current cell, so its handler still reads
    // the old row() while mouseRow() is already the clicked one.
    mouseEvent(viewport(), event);
    if (event->button() != Qt::LeftButton) {
        // Only the left button moves the current cell and the selection; the others are the
        // owner's (a right click's menu decides itself where the current row goes).
        event->accept();
        return;
    }
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    if (index.isValid()) {
        const int r = d->model->storeRow(index.row()), c = d->model->storeCol(index.column());
        const QRect rect = visualRect(index);
        // The box reacts within 3 pixels around it. The click only opens or closes the node; the
        // current cell and the selection stay.
        if (c == d->outlineCol && d->model->hasChildRows(r)
            && d->outlineBoxRect(rect, r).adjusted(-3, -3, 3, 3).contains(pos)) {
            d->store.row(r).collapsed = !d->store.row(r).collapsed;
            d->requestLayout(true);
            d->ensureLayout();
            event->accept();
            return;
        }
        // The button works only in the cell that is already current; the first click on another
        // cell just moves there.
        if (r == d->row && c == d->col && d->editable == EditMode::KeyboardMouse
            && d->effectiveComboList(r, c) == QLatin1String("...") && d->cellButtonRect(rect).contains(pos)) {
            emit cellButtonClick(r, c);
            event->accept();
            return;
        }
    }
    QTableView::mousePressEvent(event);
    // If a handler cancelled the move, the clicked cell did not become current and its box must
    // not toggle.
    if (index.isValid() && event->button() == Qt::LeftButton && index == currentIndex()
        && d->editable == EditMode::KeyboardMouse) {
        const int r = d->model->storeRow(index.row()), c = d->model->storeCol(index.column());
        if (d->style(r, c).tick != quint8(Tick::None))
            d->toggleTick(r, c);
    }
}

void Grid::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        mouseEvent(viewport(), event);
        event->accept();
        return;
    }
    // The base class finishes its own press and drag state first, so mouseUp and click handlers
    // run with the selection settled.
    QTableView::mouseReleaseEvent(event);
    mouseEvent(viewport(), event);
    // Looked up after the signals, as a click handler may have changed the rows. A drag that ends
    // on a cell other than the current one opens no editor.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (d->editOnClick && event->button() == Qt::LeftButton && index.isValid() && index == currentIndex()
        && !isEditing())
        QAbstractItemView::edit(index);
}

void Grid::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableView::mouseDoubleClickEvent(event);
    mouseEvent(viewport(), event);
}

void Grid::mouseMoveEvent(QMouseEvent *event)
{
    // The cell under the mouse is updated first, so handlers run by a selection drag in the base
    // class already see it.
    mouseEvent(viewport(), event);
    QTableView::mouseMoveEvent(event);
}

void Grid::updateGeometries()
{
    QTableView::updateGeometries();
    // The view can lay itself out while it is still being constructed, before the corner exists.
    if (!d->corner)
        return;
    const bool shown = !d->hHeader->isHidden() && !d->vHeader->isHidden();
    // Covers the rectangle where the two headers meet, which belongs to neither; without both
    // headers there is no such place and the corner is hidden.
    d->corner->setGeometry(d->vHeader->x(), d->hHeader->y(), d->vHeader->width(), d->hHeader->height());
    d->corner->setVisible(shown);
    if (shown)
        d->corner->raise();
}

void Grid::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // Cached fonts and laid-out texts were made from the old font and would be painted on with
        // it. The count is reset together with the caches it counts, and row and header sizes are
        // applied again for the new font.
        d->fonts = {};
        for (auto &cache : d->laidOut)
            cache.clear();
        d->laidOutCount = 0;
        d->applyRowHeights();
        d->applyHeaders();
    }
}

} // namespace qv::grid
