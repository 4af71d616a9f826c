#pragma once
// State behind the Grid widget: the cell store and its looks, the current cell and edit, and the
// painting of one cell shared by the cells and the fixed headers. Not part of the public API.
#include "grid/cellstore.h"
#include "grid/gridtypes.h"
#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QPointer>
#include <QHash>
#include <QStaticText>
#include <array>
#include <cstddef>
#include <optional>
#include <vector>

class QPainter;
class QRect;

namespace qv::grid {

class Grid;
class GridModel;
class GridDelegate;
class GridHeader;
class GridCorner;

class GridPrivate
{
public:
    static constexpr int LayoutEventType = 0x5751; // QEvent::User range
    explicit GridPrivate(Grid *q);

    // --- geometry and layout
    int defaultRowHeightPx() const;
    int rowHeightPx(int row) const;
    int colWidthPx(int col) const;
    // The fixed rows stack in the horizontal header, the fixed columns sit side by side in the
    // vertical one; these give their sizes and the fixed row or column at a header offset.
    int shownFixedRowPx(int row) const;
    int shownFixedColPx(int col) const;
    int fixedRowHeightPx() const;
    int fixedColWidthPx() const;
    int fixedRowAt(int y) const;
    int fixedColAt(int x) const;
    void applyColumn(int col);
    void applyColumns();
    void applyRowHeight(int row);
    void applyRowHeights();
    void applyHeaders();
    void applySpans();
    // Brings the view up to the store: visible rows, heights, spans, current cell.
    void ensureLayout();
    // Marks the visible rows (or only the merged spans) stale and posts one layout event.
    void requestLayout(bool rows);
    void recount();
    void afterReset();
    void scheduleRepaint();
    // Rows cut off keep their storage for a reload in the same turn of the event loop; it is
    // freed at the next turn.
    void releaseRetiredLater();

    // --- current cell
    QModelIndex viewIndex(int row, int col) const;
    void syncViewCurrent();
    void moveCurrent(int row, int col, bool raiseEvents);
    void clampCurrent();
    void readSelection();

    // --- looks
    const CellStyle &style(int row, int col) const;
    void changeStyle(int row1, int col1, int row2, int col2, CellProperty prop, const QVariant &value);
    // Index of the picture in `pictures` (a QPixmap, QImage or qv::com::Picture); -1 for none.
    int pictureFrom(const QVariant &value);
    QString effectiveComboList(int row, int col) const;
    const QFont &font(quint8 flags) const;
    void paintCell(QPainter *p, const QRect &rect, int row, int col, bool fixed, bool selected) const;
    void paintText(QPainter *p, const QRect &area, const QString &text, quint8 fontFlags, Qt::Alignment align) const;
    QRect tickRect(const QRect &cell, int row, int col) const;
    QRect outlineBoxRect(const QRect &cell, int row) const;
    QRect cellButtonRect(const QRect &cell) const;
    int alignmentOf(int row, int col) const;

    // --- editing
    bool isFixed(int row, int col) const;
    void toggleTick(int row, int col);
    void commitEdit(int row, int col, const QString &text);

    // --- mouse
    void setMousePos(int row, int col) { mouseRow = row; mouseCol = col; }

    Grid *q;
    CellStore store;
    StyleTable styles;
    std::vector<quint8> formatScratch;         // format indexes of the columns a bulk call writes
    std::vector<std::byte> lastColumnFormats;  // the format strings they came from, as bytes
    std::vector<QPixmap> pictures;
    std::vector<qint64> pictureKeys; // cache key of the image or pixmap each came from
    GridModel *model = nullptr;
    GridDelegate *delegate = nullptr;
    GridHeader *hHeader = nullptr;
    GridHeader *vHeader = nullptr;
    GridCorner *corner = nullptr;

    int row = -1, col = -1, rowSel = -1, colSel = -1;
    int mouseRow = -1, mouseCol = -1;
    bool syncing = false;
    bool layoutPending = false;
    bool spansDirty = false;
    bool repaintPending = false;
    bool releasePending = false;
    bool applyingSizes = false;

    EditMode editable = EditMode::None;
    QString comboList;
    QString editText;
    bool committing = false;
    QPointer<QWidget> editor;
    int editRow = -1, editCol = -1;

    int outlineCol = -1;
    int mergeCells = 0;
    int mergeRowCount = 0;
    int mergeColCount = 0;
    int customHeights = 0;
    int rowHeightMin = 0;          // twips
    int appearance = 1;
    int borderStyle = 1;
    int gridLines = 1;
    int allowUserResizing = 0;
    int allowSelection = 1;
    bool extendLastCol = false;
    bool wordWrap = false;
    bool editOnClick = false;
    // Whether a cell takes part in merging: its row or its column is marked.
    bool merges(int r, int c) const { return mergeCells && (store.row(r).merge || store.column(c).merge); }
    QColor editableCue = QColor(128, 128, 128);
    QColor backColor = Qt::white;
    QColor foreColor = Qt::black;
    QColor backColorFixed = QColor(236, 233, 216);
    QColor foreColorFixed = Qt::black;
    QColor backColorBkg = QColor(128, 128, 128);
    QColor gridColor = QColor(192, 192, 192);
    QColor gridColorFixed = QColor(128, 128, 128);
    QColor treeColor = QColor(96, 96, 96);
    QColor backColorSel = QColor(10, 36, 106);
    QColor foreColorSel = Qt::white;
    mutable std::array<std::optional<QFont>, 8> fonts;
    // Laid-out single-line texts per font variant, so a repaint does not shape them again.
    mutable std::array<QHash<QString, QStaticText>, 8> laidOut;
    mutable int laidOutCount = 0;
};

} // namespace qv::grid
