#pragma once
// Unbound data grid: cells in a flat store shown through Qt's table view, with fixed header row
// and column, cell looks over ranges, outline rows, merged cells, tick boxes and in-place editing.
// It binds to no database and knows nothing of the rows it shows; callers fill it cell by cell or
// a row or rectangle at a time.
//
// Rows and columns count from 0 and include the fixed ones (row 0 is the header row when
// FixedRows is 1). Sizes are twips (15 a pixel). Every member that takes a row or column index
// throws std::out_of_range naming the grid (its objectName) and the index when it lies outside
// the grid; counts below 0 throw std::invalid_argument.
#include "grid/gridtypes.h"
#include <QTableView>
#include <QVariant>
#include <memory>
#include <optional>
#include <span>

namespace qv::grid {

class GridPrivate;

class Grid : public QTableView
{
    Q_OBJECT
    Q_PROPERTY(int Rows READ rows WRITE setRows)
    Q_PROPERTY(int Cols READ cols WRITE setCols)
    Q_PROPERTY(int FixedRows READ fixedRows WRITE setFixedRows)
    Q_PROPERTY(int FixedCols READ fixedCols WRITE setFixedCols)
    Q_PROPERTY(int Row READ row WRITE setRow)
    Q_PROPERTY(int Col READ col WRITE setCol)
    Q_PROPERTY(int RowSel READ rowSel WRITE setRowSel)
    Q_PROPERTY(int ColSel READ colSel WRITE setColSel)
    Q_PROPERTY(int TopRow READ topRow WRITE setTopRow)
    Q_PROPERTY(int Editable READ editableCode WRITE setEditableCode)
    Q_PROPERTY(QString EditText READ editText WRITE setEditText)
    Q_PROPERTY(QString ComboList READ comboList WRITE setComboList)
    Q_PROPERTY(int OutlineCol READ outlineCol WRITE setOutlineCol)
    Q_PROPERTY(int MergeCells READ mergeCells WRITE setMergeCells)
    Q_PROPERTY(int RowHeightMin READ rowHeightMin WRITE setRowHeightMin)
    Q_PROPERTY(int Appearance READ appearance WRITE setAppearance)
    Q_PROPERTY(int BorderStyle READ borderStyle WRITE setBorderStyle)
    Q_PROPERTY(int GridLines READ gridLines WRITE setGridLines)
    Q_PROPERTY(int AllowUserResizing READ allowUserResizing WRITE setAllowUserResizing)
    Q_PROPERTY(int AllowSelection READ allowSelection WRITE setAllowSelection)
    Q_PROPERTY(bool ExtendLastCol READ extendLastCol WRITE setExtendLastCol)
    Q_PROPERTY(bool WordWrap READ wordWrapCells WRITE setWordWrapCells)
    Q_PROPERTY(bool TabMovesCell READ tabKeyNavigation WRITE setTabKeyNavigation)
    Q_PROPERTY(bool EditOnClick READ editOnClick WRITE setEditOnClick)
    Q_PROPERTY(int EditableCueColor READ editableCueColor WRITE setEditableCueColor)
    Q_PROPERTY(int MouseRow READ mouseRow)
    Q_PROPERTY(int MouseCol READ mouseCol)

public:
    explicit Grid(QWidget *parent = nullptr);
    ~Grid() override;

    // --- size
    int rows() const;
    void setRows(int rows);
    int cols() const;
    void setCols(int cols);
    // Fixed rows (the header rows) and fixed columns: drawn in the header look, never scrolled,
    // selected or edited. Counts above the grid's rows or columns are kept and take effect as
    // the grid grows.
    int fixedRows() const;
    void setFixedRows(int rows);
    int fixedCols() const;
    void setFixedCols(int cols);

    // --- cells
    Q_INVOKABLE QString textMatrix(int row, int col) const;
    Q_INVOKABLE void setTextMatrix(int row, int col, const QString &text);
    // One property of one cell; the range form applies it to every cell of the rectangle
    // (corners in any order). Value types are those of CellProperty.
    QVariant cell(CellProperty property, int row, int col) const;
    void setCell(CellProperty property, int row1, int col1, int row2, int col2, const QVariant &value);
    void setCell(CellProperty property, int row, int col, const QVariant &value);
    // The cells of a rectangle (corners in any order; one row for a row) in one call, given row
    // by row from its top-left cell. Errors: as setTextMatrix, and std::invalid_argument when the
    // count of texts is not the count of cells (nothing is written).
    void setTextRange(int row1, int col1, int row2, int col2, std::span<const QString> texts);

    // --- number cells: a number cell keeps its value and display format, and its text (what
    // textMatrix and the Text of cell() give, what is painted and edited) is made by the number
    // formatter only when it is read or painted, so a load of many rows formats only the cells on
    // screen. Writing a text makes the cell a text cell again.
    // The formatter in use (none at first; InitGrid sets the system's). Errors: std::invalid_argument
    // for a null formatter, or whatever the formatter throws for a format already in use (the
    // grid keeps the formatter it had).
    NumberFormatter numberFormatter() const;
    void setNumberFormatter(NumberFormatter formatter);
    // Errors: as setTextMatrix; std::logic_error when the grid has no formatter; the formatter's
    // error for a format it does not know and std::length_error for a 256th distinct format
    // (nothing is written in either case).
    void setNumberMatrix(int row, int col, double value, const QString &format);
    // The value of a number cell; none for a text cell.
    std::optional<double> numberMatrix(int row, int col) const;
    // The numbers of a rectangle in one format, as setTextRange takes texts; or each column in
    // its own format, one format per column of the rectangle from the left. Errors: as
    // setTextRange and setNumberMatrix; std::invalid_argument for a count of formats that is not
    // the count of columns.
    void setNumberRange(int row1, int col1, int row2, int col2, std::span<const double> values,
                        const QString &format);
    void setNumberRange(int row1, int col1, int row2, int col2, std::span<const double> values,
                        std::span<const QString> columnFormats);

    // Inserts a row at `row` (-1: at the end) with tab-separated texts from column 0 on.
    Q_INVOKABLE void addItem(const QString &item, int row = -1);
    Q_INVOKABLE void removeItem(int row);

    // --- columns
    Q_INVOKABLE int colWidth(int col) const;            // twips; -1 = default width
    Q_INVOKABLE void setColWidth(int col, int twips);    // 0 hides the column
    Q_INVOKABLE int colAlignment(int col) const;
    Q_INVOKABLE void setColAlignment(int col, int alignment);
    Q_INVOKABLE bool colHidden(int col) const;
    Q_INVOKABLE void setColHidden(int col, bool hidden);
    Q_INVOKABLE QVariant colData(int col) const;
    Q_INVOKABLE void setColData(int col, const QVariant &value);
    Q_INVOKABLE QString colKey(int col) const;
    Q_INVOKABLE void setColKey(int col, const QString &key);
    // Column whose key equals `key` (exactly), or -1.
    Q_INVOKABLE int colIndex(const QString &key) const;
    // Value list of the column's editor: "a|b" a drop-down list, "|a|b" a drop-down that also
    // takes typed text, "..." a cell button (cellButtonClick), "" a text field.
    Q_INVOKABLE QString colComboList(int col) const;
    Q_INVOKABLE void setColComboList(int col, const QString &list);
    // Grid-wide value list, used where the column has none (callers set it per cell as the
    // current cell moves).
    QString comboList() const;
    void setComboList(const QString &list);
    // Moves column `col` to `position`, with its cells and settings.
    Q_INVOKABLE void setColPosition(int col, int position);

    // --- rows
    Q_INVOKABLE int rowHeight(int row) const;             // twips, the height shown
    Q_INVOKABLE void setRowHeight(int row, int twips);     // -1 = default height
    int rowHeightMin() const;
    void setRowHeightMin(int twips);
    Q_INVOKABLE QVariant rowData(int row) const;
    Q_INVOKABLE void setRowData(int row, const QVariant &value);
    Q_INVOKABLE bool rowHidden(int row) const;
    Q_INVOKABLE void setRowHidden(int row, bool hidden);
    // True when the row is neither hidden nor under a collapsed outline node.
    Q_INVOKABLE bool rowShown(int row) const;
    // First row from `startRow` on (-1: the first non-fixed row) whose text in `col` matches;
    // -1 when none does.
    Q_INVOKABLE int findRow(const QString &text, int startRow = -1, int col = 0,
                            bool caseSensitive = true, bool fullMatch = true) const;

    // --- outline: a node row hides, when collapsed, the rows after it up to the next node of
    // its level or a lower one.
    Q_INVOKABLE bool isSubtotal(int row) const;
    Q_INVOKABLE void setIsSubtotal(int row, bool node);
    Q_INVOKABLE int rowOutlineLevel(int row) const;
    Q_INVOKABLE void setRowOutlineLevel(int row, int level);
    Q_INVOKABLE int isCollapsed(int row) const;            // an OutlineState code
    Q_INVOKABLE void setIsCollapsed(int row, int state);
    int outlineCol() const;                                // column with the tree; -1 none
    void setOutlineCol(int col);
    // Expands the nodes below `level` and collapses the others; -1 expands every node.
    Q_INVOKABLE void outline(int level);

    // --- merging: with MergeCells 1, equal non-empty neighbouring cells of marked rows merge.
    int mergeCells() const;
    void setMergeCells(int mode);
    Q_INVOKABLE bool mergeRow(int row) const;
    Q_INVOKABLE void setMergeRow(int row, bool merge);
    // Columns marked for merging join equal non-empty cells of neighbouring shown rows; rows
    // then join the cells those spans leave.
    Q_INVOKABLE bool mergeCol(int col) const;
    Q_INVOKABLE void setMergeCol(int col, bool merge);

    // --- current cell and selection (-1 when the grid has no non-fixed cell)
    int row() const;
    void setRow(int row);
    int col() const;
    void setCol(int col);
    int rowSel() const;
    void setRowSel(int row);
    int colSel() const;
    void setColSel(int col);
    Q_INVOKABLE void select(int row, int col, int rowSel = -1, int colSel = -1);
    int topRow() const;
    void setTopRow(int row);
    // Row and column under the mouse at its last move or press (-1 outside the cells).
    int mouseRow() const;
    int mouseCol() const;
    // Place of a cell relative to the grid, in twips (all 0 when it is not on screen).
    Q_INVOKABLE QRect cellRectTwips(int row, int col) const;

    // --- editing
    EditMode editable() const;
    void setEditable(EditMode mode);
    int editableCode() const { return int(editable()); }
    void setEditableCode(int code);
    // Opens the editor on the current cell (subject to beforeEdit).
    Q_INVOKABLE void editCell();
    // Ends an open edit as Enter does: the editor's text goes through validate-edit into the cell
    // (then after-edit), and the editor closes. Nothing happens without an open editor. A caller
    // that is about to replace the rows ends the edit first, so typed text is not dropped.
    Q_INVOKABLE void finishEdit();
    bool isEditing() const;
    // The open editor, or nullptr.
    QWidget *editWindow() const;
    // The editor's text; inside validateEdit the text about to be stored, which a handler
    // may change.
    QString editText() const;
    void setEditText(const QString &text);

    // --- look
    int appearance() const;                 // 0 flat, 1 sunken, 2 raised
    void setAppearance(int value);
    int borderStyle() const;                // 0 none, 1 single line
    void setBorderStyle(int value);
    int gridLines() const;                  // 0 none, any other value solid lines
    void setGridLines(int value);
    int allowUserResizing() const;          // 0 none, 1 the user may resize columns
    void setAllowUserResizing(int value);
    int allowSelection() const;             // 0 one cell, 1 cell ranges
    void setAllowSelection(int value);
    bool extendLastCol() const;
    void setExtendLastCol(bool value);
    bool wordWrapCells() const;
    void setWordWrapCells(bool value);
    bool editOnClick() const;               // a click opens the editor at once
    void setEditOnClick(bool value);
    // OLE colour of the current cell's frame, the cue whether editing is on. Throws
    // qv::com::ComError for a value that is no colour.
    int editableCueColor() const;
    void setEditableCueColor(int oleColor);
    QColor backColorFixed() const;
    void setBackColorFixed(const QColor &c);
    QColor foreColorFixed() const;
    void setForeColorFixed(const QColor &c);
    QColor backColorBkg() const;            // area right of and below the cells
    void setBackColorBkg(const QColor &c);
    QColor gridColor() const;
    void setGridColor(const QColor &c);
    QColor treeColor() const;
    void setTreeColor(const QColor &c);

signals:
    void beforeEdit(int row, int col, bool &cancel);
    // The new text is editText(); cancel keeps the old text.
    void validateEdit(int row, int col, bool &cancel);
    void afterEdit(int row, int col);
    // Before the current cell moves, by the user or by a member; cancel keeps it where it is.
    void beforeRowColChange(int oldRow, int oldCol, int newRow, int newCol, bool &cancel);
    void afterRowColChange(int oldRow, int oldCol, int newRow, int newCol);
    void rowColChange();
    void click();
    void dblClick();
    // keyCode and shift as com/keycodes.h translates them (13 Enter, 46 Delete, 65 'A' ...; a key
    // without a code raises nothing); setting keyCode to 0 consumes the key. shift: 1 Shift,
    // 2 Ctrl, 4 Alt.
    void keyDown(int &keyCode, int shift);
    // keyAscii is the typed character; 0 consumes it.
    void keyPress(int &keyAscii);
    // A key went down in the cell editor of (row, col), before the editor handles it; codes as
    // keyDown. Setting keyCode to 0 consumes the key; a handler may end the edit by moving the
    // current cell, which commits it.
    void keyDownEdit(int row, int col, int &keyCode, int shift);
    // button: 1 left, 2 right, 4 middle; x and y in twips.
    void mouseDown(int button, int shift, double x, double y);
    void mouseUp(int button, int shift, double x, double y);
    void cellButtonClick(int row, int col);

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    bool viewportEvent(QEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // With TabMovesCell, Tab goes from cell to cell up to the last one (Shift+Tab back to the
    // first), then on to the next control: the keyboard is never held in the grid.
    bool focusNextPrevChild(bool next) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void updateGeometries() override;

private:
    friend class GridPrivate;
    friend class GridDelegate;
    friend class GridHeader;
    friend class GridCorner;
    void checkRow(int row, const char *member) const;
    void checkCol(int col, const char *member) const;
    [[noreturn]] void failRow(int row, const char *member) const;
    [[noreturn]] void failCol(int col, const char *member) const;
    // Checks the corners and puts them in order; with `count`, checks it against the cells between.
    void checkRange(int &row1, int &col1, int &row2, int &col2, const char *member) const;
    void checkRange(int &row1, int &col1, int &row2, int &col2, size_t count, const char *member) const;
    quint8 numberFormat(const QString &format);
    void resolveFormats(std::span<const QString> formats);
    void writeNumbers(int row1, int col1, int row2, int col2, const double *values);
    void cellsWritten(int row1, int row2);
    void resizeStore(int rows, int cols);
    bool mouseEvent(QObject *source, QMouseEvent *event);
    std::unique_ptr<GridPrivate> d;
};

} // namespace qv::grid
