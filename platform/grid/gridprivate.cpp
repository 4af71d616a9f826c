/*
 * Holds the grid's shared state and does the work behind its view: sizes, merged spans, current
 * cell, looks, painting and editing. Rows and columns are store ones here and go through GridModel
 * where the view needs its own. requestLayout() marks things stale and posts one event;
 * ensureLayout() then brings model, sizes, spans and current cell up to date in that order.
 * Painting reads the store and the shared looks directly, while edits pass through signals that
 * can cancel them before the store changes.
 */
#include "grid/gridprivate.h"

#include "grid/grid.h"
#include "grid/gridcorner.h"
#include "grid/griddelegate.h"
#include "grid/gridheader.h"
#include "grid/gridmodel.h"

#include "com/olecolor.h"
#include "com/picture.h"
#include "com/twips.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>

namespace qv::grid {

namespace {

constexpr int OutlineIndentPx = 12;
constexpr int OutlineBoxPx = 9;
constexpr int TickPx = 13;
constexpr int CellButtonPx = 16;

int px(int twips) { return qv::com::pixelFromTwips(twips); }

// General puts number cells and texts that read as numbers right, other texts left.
Qt::Alignment toQt(int code, const QString &text, bool number = false)
{
    // Codes run down each column in threes: 5 gives horizontal 1 and vertical 2, that is centre
    // bottom. A code outside the range is General, where "12.5" goes right and "abc" left, both
    // centred vertically.
    if (code < LeftTop || code > RightBottom) {
        if (!number)
            text.toDouble(&number);
        code = number ? RightCenter : LeftCenter;
    }
    static constexpr Qt::Alignment horizontal[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    static constexpr Qt::Alignment vertical[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    return horizontal[code / 3] | vertical[code % 3];
}

QRect placed(const QRect &area, QSize size, Qt::Alignment a)
{
    return QStyle::alignedRect(Qt::LeftToRight, a, size, area);
}

} // namespace

GridPrivate::GridPrivate(Grid *grid) : q(grid) {}

// ---------------------------------------------------------------- geometry and layout

int GridPrivate::defaultRowHeightPx() const
{
    return std::max(q->fontMetrics().height() + 4, px(rowHeightMin));
}

int GridPrivate::rowHeightPx(int r) const
{
    // A negative height means none was set, and 0 gives a row no height even when a minimum is in
    // force. Other heights are raised to the minimum.
    const int h = store.row(r).height;
    return h < 0 ? defaultRowHeightPx() : (h == 0 ? 0 : std::max(px(h), px(rowHeightMin)));
}

int GridPrivate::colWidthPx(int c) const
{
    const int w = store.column(c).width;
    return w < 0 ? 64 : px(w);
}

int GridPrivate::shownFixedRowPx(int r) const
{
    return store.row(r).hidden ? 0 : rowHeightPx(r);
}

int GridPrivate::shownFixedColPx(int c) const
{
    const ColumnInfo &info = store.column(c);
    return info.hidden || info.width == 0 ? 0 : colWidthPx(c);
}

int GridPrivate::fixedRowHeightPx() const
{
    int h = 0;
    for (int r = 0; r < std::min(model->fixedRows(), store.rows()); ++r)
        h += shownFixedRowPx(r);
    return h;
}

int GridPrivate::fixedColWidthPx() const
{
    int w = 0;
    for (int c = 0; c < std::min(model->fixedCols(), store.cols()); ++c)
        w += shownFixedColPx(c);
    return w;
}

// Index of the fixed row or column that covers offset `at` of a header, given their sizes.
template <typename SizeOf> int indexAtOffset(int count, int at, SizeOf sizeOf)
{
    // With sizes 20, 0 and 30, offset 25 leaves 5 after the first and second and falls below zero
    // at the third, giving 2. Entries of no size are passed over, and offset 20 already belongs to
    // the third. Beyond the last entry the result is -1.
    for (int i = 0; i < count; ++i) {
        at -= sizeOf(i);
        if (at < 0)
            return i;
    }
    return -1;
}

int GridPrivate::fixedRowAt(int y) const
{
    return indexAtOffset(std::min(model->fixedRows(), store.rows()), y, [this](int r) { return shownFixedRowPx(r); });
}

int GridPrivate::fixedColAt(int x) const
{
    return indexAtOffset(std::min(model->fixedCols(), store.cols()), x, [this](int c) { return shownFixedColPx(c); });
}

void GridPrivate::applyColumn(int c)
{
    // A negative view column is a fixed one. It has no section in the view, so the headers and
    // corner are laid out again instead.
    const int v = model->viewCol(c);
    if (v < 0) {
        applyHeaders();
        return;
    }
    const ColumnInfo &info = store.column(c);
    const bool hide = info.hidden || info.width == 0;
    // Raised around the header calls, which signal section resizes at once, so that a handler can
    // tell these from a user dragging a section.
    applyingSizes = true;
    q->setColumnHidden(v, hide);
    if (!hide)
        q->horizontalHeader()->resizeSection(v, colWidthPx(c));
    applyingSizes = false;
}

void GridPrivate::applyColumns()
{
    for (int c = model->fixedCols(); c < store.cols(); ++c)
        applyColumn(c);
    applyHeaders();
}

void GridPrivate::applyRowHeight(int r)
{
    if (r < model->fixedRows()) {
        applyHeaders();
        return;
    }
    const int v = model->viewRow(r);
    if (v >= 0)
        q->verticalHeader()->resizeSection(v, rowHeightPx(r));
}

void GridPrivate::applyRowHeights()
{
    // Rows without a height of their own follow this default, so the loop below visits only those
    // that have one.
    q->verticalHeader()->setDefaultSectionSize(defaultRowHeightPx());
    if (customHeights == 0 && rowHeightMin == 0)
        return;
    for (int r = model->fixedRows(); r < store.rows(); ++r)
        if (store.row(r).height >= 0)
            applyRowHeight(r);
}

void GridPrivate::applyHeaders()
{
    // A header whose fixed rows or columns add up to no size is hidden. The size hints must be
    // announced as changed before updateGeometries(), which reads them to set the view's margins.
    const int h = fixedRowHeightPx(), w = fixedColWidthPx();
    q->horizontalHeader()->setVisible(h > 0);
    q->verticalHeader()->setVisible(w > 0);
    hHeader->updateGeometry();
    vHeader->updateGeometry();
    // The view sizes its margins from the headers' size hints.
    q->updateGeometries();
    hHeader->viewport()->update();
    vHeader->viewport()->update();
    corner->update();
}

void GridPrivate::applySpans()
{
    // Spans are rebuilt from nothing, since setSpan() only adds or changes single ones and old
    // runs would stay behind.
    spansDirty = false;
    q->clearSpans();
    if (mergeCells == 0 || (mergeRowCount == 0 && mergeColCount == 0))
        return;
    const int fixedRows = model->fixedRows(), fixedCols = model->fixedCols();
    // Cells already inside a column's span; a row's span never overlaps one.
    std::vector<bool> covered(mergeColCount > 0 ? size_t(store.rows()) * size_t(store.cols()) : 0);
    // The table exists only when some column merges; without it no cell counts as covered, and the
    // emptiness test keeps the lookup in range.
    const auto isCovered = [&](int r, int c) {
        return !covered.empty() && covered[size_t(r) * size_t(store.cols()) + size_t(c)];
    };
    for (int c = fixedCols; c < store.cols() && mergeColCount > 0; ++c) {
        if (!store.column(c).merge)
            continue;
        for (int r = fixedRows; r < store.rows();) {
            const int v = model->viewRow(r);
            // A run grows while the texts are equal and not empty and the view rows follow each
            // other without a gap. If store row 4 is view row 3, row 5 must be view row 4; a
            // hidden row 5 has -1 and ends the run, so a span never reaches over rows that aren't
            // shown.
            int e = r + 1;
            const QString &t = store.text(r, c);
            while (v >= 0 && e < store.rows() && !t.isEmpty() && store.text(e, c) == t
                   && model->viewRow(e) == v + (e - r))
                ++e;
            if (e - r > 1) {
                q->setSpan(v, model->viewCol(c), e - r, 1);
                for (int k = r; k < e; ++k)
                    covered[size_t(k) * size_t(store.cols()) + size_t(c)] = true;
            }
            r = e;
        }
    }
    for (int r = fixedRows; r < store.rows() && mergeRowCount > 0; ++r) {
        if (!store.row(r).merge)
            continue;
        const int v = model->viewRow(r);
        if (v < 0)
            continue;
        for (int c = fixedCols; c < store.cols();) {
            int e = c + 1;
            const QString t = store.text(r, c);
            // Both the starting cell and the next one must be free of column spans, because the
            // table view doesn't support overlapping spans. Columns are handled first and
            // therefore win.
            while (e < store.cols() && !t.isEmpty() && !isCovered(r, c) && !isCovered(r, e) && store.text(r, e) == t)
                ++e;
            if (e - c > 1)
                q->setSpan(v, model->viewCol(c), 1, e - c);
            c = e;
        }
    }
}

void GridPrivate::ensureLayout()
{
    // Cleared first, so a request made while the layout runs posts a new event. A model reset
    // applies the spans as part of afterReset(), so they are done separately only when the model
    // was up to date.
    layoutPending = false;
    if (model->ensure())
        afterReset();
    else if (spansDirty)
        applySpans();
}

void GridPrivate::requestLayout(bool rows)
{
    // Stale rows lead to a full model reset later; otherwise only the spans are redone. However
    // many requests come in before the layout runs, one event is posted.
    if (rows)
        model->markDirty();
    else
        spansDirty = true;
    if (!layoutPending) {
        layoutPending = true;
        QCoreApplication::postEvent(q, new QEvent(QEvent::Type(LayoutEventType)));
    }
    scheduleRepaint();
}

void GridPrivate::recount()
{
    // applySpans() and applyRowHeights() skip their work when these counts are zero, so they must
    // match the store after rows, columns or their settings change.
    mergeRowCount = mergeColCount = customHeights = 0;
    for (int r = 0; r < store.rows(); ++r) {
        mergeRowCount += store.row(r).merge ? 1 : 0;
        customHeights += store.row(r).height >= 0 ? 1 : 0;
    }
    for (int c = 0; c < store.cols(); ++c)
        mergeColCount += store.column(c).merge ? 1 : 0;
}

void GridPrivate::afterReset()
{
    // The reset has dropped the view's selection and may have moved every view row, so sizes and
    // spans are applied again. The current cell must be clamped to the store before it is passed
    // to the view.
    applyColumns();
    applyRowHeights();
    applySpans();
    clampCurrent();
    syncViewCurrent();
}

void GridPrivate::releaseRetiredLater()
{
    if (releasePending)
        return;
    releasePending = true;
    // Queued, so the release happens after the running call has returned to the event loop. Calls
    // made before then share this one, and using the grid as context drops it if the grid is
    // destroyed first.
    QMetaObject::invokeMethod(
        q,
        [this] {
            releasePending = false;
            store.releaseRetired();
        },
        Qt::QueuedConnection);
}

void GridPrivate::scheduleRepaint()
{
    // While repaintPending is set further calls do nothing, so a burst of cell changes costs one
    // round of updates. An invisible grid is skipped without setting the flag.
    if (repaintPending || !q->isVisible())
        return;
    repaintPending = true;
    q->viewport()->update();
    hHeader->viewport()->update();
    vHeader->viewport()->update();
    corner->update();
}

// ---------------------------------------------------------------- current cell

QModelIndex GridPrivate::viewIndex(int r, int c) const
{
    // An invalid index also comes back for fixed and hidden cells, so callers must test it.
    if (r < 0 || c < 0)
        return {};
    return model->cellIndex(r, c);
}

void GridPrivate::syncViewCurrent()
{
    // The selection model signals its changes synchronously; the flag marks them as coming from
    // the grid's own row and col rather than from the user.
    syncing = true;
    const QModelIndex current = viewIndex(row, col);
    auto *sel = q->selectionModel();
    if (!current.isValid()) {
        sel->clear();
    } else {
        // The current index is set without touching the selection, which is then replaced by the
        // block up to rowSel and colSel. If that far corner isn't shown, just the current cell is
        // selected.
        sel->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
        const QModelIndex other = viewIndex(rowSel, colSel);
        if (other.isValid())
            sel->select(QItemSelection(current, other), QItemSelectionModel::ClearAndSelect);
        else
            sel->select(current, QItemSelectionModel::ClearAndSelect);
    }
    syncing = false;
}

void GridPrivate::moveCurrent(int r, int c, bool raiseEvents)
{
    const int oldRow = row, oldCol = col;
    // The signal goes out before any member changes, so a cancelled move leaves current cell and
    // selection as they were.
    if (raiseEvents && (oldRow != r || oldCol != c)) {
        bool cancel = false;
        emit q->beforeRowColChange(oldRow, oldCol, r, c, cancel);
        if (cancel)
            return;
    }
    // Moving collapses the selection to the new cell. The members are set before the view is
    // synchronised and before the later signals, so handlers see the new position.
    row = rowSel = r;
    col = colSel = c;
    syncViewCurrent();
    if (raiseEvents && (oldRow != row || oldCol != col)) {
        emit q->afterRowColChange(oldRow, oldCol, row, col);
        emit q->rowColChange();
    }
    scheduleRepaint();
}

void GridPrivate::clampCurrent()
{
    const int fr = model->fixedRows(), fc = model->fixedCols();
    // Without a cell outside the fixed area there is no current cell, which -1 in all four members
    // stands for.
    if (store.rows() <= fr || store.cols() <= fc) {
        row = col = rowSel = colSel = -1;
        return;
    }
    // With one fixed row and 10 rows, -1 becomes 1 and 15 becomes 9, so a grid that gains its
    // first cells gets a current cell at once.
    const auto clamp = [](int v, int lo, int hi) { return v < 0 ? lo : std::clamp(v, lo, hi); };
    row = clamp(row, fr, store.rows() - 1);
    col = clamp(col, fc, store.cols() - 1);
    rowSel = clamp(rowSel, fr, store.rows() - 1);
    colSel = clamp(colSel, fc, store.cols() - 1);
}

void GridPrivate::readSelection()
{
    const QItemSelection selection = q->selectionModel()->selection();
    rowSel = row;
    colSel = col;
    if (selection.isEmpty())
        return;
    const QItemSelectionRange &range = selection.first();
    const int cr = model->viewRow(row), cc = model->viewCol(col);
    // The far end is the edge opposite the current cell: with view row 3 current, the range 3 to 7
    // gives 7, and 1 to 3 gives 1. Only the first range counts, and the result is turned back into
    // store coordinates.
    const int far = cr == range.bottom() ? range.top() : range.bottom();
    const int farCol = cc == range.right() ? range.left() : range.right();
    rowSel = model->storeRow(far);
    colSel = model->storeCol(farCol);
}

// ---------------------------------------------------------------- looks

const CellStyle &GridPrivate::style(int r, int c) const { return styles.at(store.style(r, c)); }

void GridPrivate::changeStyle(int r1, int c1, int r2, int c2, CellProperty prop, const QVariant &value)
{
    // Picture and colour are worked out once, before the loops, as they are the same for every
    // cell.
    int pictureIndex = -1;
    if (prop == CellProperty::Picture)
        pictureIndex = pictureFrom(value);
    quint32 colour = 0;
    if (prop == CellProperty::BackColor || prop == CellProperty::ForeColor) {
        colour = qv::com::oleColorFromVariant(value);
        qv::com::toQColor(colour); // refuses a value that is no colour before any cell changes
    }
    // Works on a copy, because a look is shared by all cells with the same style index; changing
    // it in place would alter cells outside the range.
    const auto apply = [&](CellStyle s) {
        switch (prop) {
        // -1 hands the choice to the column's alignment, and 9 lies past the nine real positions,
        // which toQt() treats as General.
        case CellProperty::Alignment: s.align = qint8(std::clamp(value.toInt(), -1, 9)); break;
        case CellProperty::PictureAlignment: s.pictureAlign = qint8(std::clamp(value.toInt(), -1, 9)); break;
        case CellProperty::Picture: s.picture = pictureIndex; break;
        case CellProperty::Checked: s.tick = quint8(std::clamp(value.toInt(), 0, 5)); break;
        case CellProperty::BackColor: s.back = colour; break;
        case CellProperty::ForeColor: s.fore = colour; break;
        case CellProperty::FontBold:
        case CellProperty::FontItalic:
        case CellProperty::FontUnderline: {
            const quint8 flag = prop == CellProperty::FontBold ? CellStyle::Bold
                              : prop == CellProperty::FontItalic ? CellStyle::Italic : CellStyle::Underline;
            s.flags = value.toBool() ? quint8(s.flags | flag) : quint8(s.flags & ~flag);
            break;
        }
        default: break;
        }
        return s;
    };
    // Cells of a range mostly share a few looks: map each old look to its new one once.
    QHash<quint32, quint32> mapped;
    for (int r = r1; r <= r2; ++r) {
        for (int c = c1; c <= c2; ++c) {
            // For 1000 cells that share two looks, intern() runs twice and the other cells only
            // look up the new index.
            const quint32 old = store.style(r, c);
            auto it = mapped.constFind(old);
            if (it == mapped.cend())
                it = mapped.insert(old, styles.intern(apply(styles.at(old))));
            store.setStyle(r, c, it.value());
        }
    }
}

int GridPrivate::pictureFrom(const QVariant &value)
{
    // The same image set on many cells (a status icon per row) is kept once.
    const bool picture = value.metaType() == QMetaType::fromType<qv::com::Picture>();
    const bool isImage = picture || value.metaType() == QMetaType::fromType<QImage>();
    const QImage image = picture ? value.value<qv::com::Picture>().image() : isImage ? value.value<QImage>() : QImage();
    const QPixmap given = isImage ? QPixmap() : value.value<QPixmap>();
    if (isImage ? image.isNull() : given.isNull())
        return -1;
    // Pictures are compared by Qt's cache key, not by pixels: copies of one image share a key,
    // while equal images loaded separately are kept twice. Keys and pictures must stay in step,
    // since the returned index is stored in the looks. A null picture gives -1, which clears the
    // cell's.
    const qint64 key = isImage ? image.cacheKey() : given.cacheKey();
    for (size_t i = 0; i < pictureKeys.size(); ++i)
        if (pictureKeys[i] == key)
            return int(i);
    pictureKeys.push_back(key);
    pictures.push_back(isImage ? QPixmap::fromImage(image) : given);
    return int(pictures.size() - 1);
}

QString GridPrivate::effectiveComboList(int, int c) const
{
    // A column's own list takes precedence over the grid's.
    const QString &list = store.column(c).comboList;
    return list.isEmpty() ? comboList : list;
}

const QFont &GridPrivate::font(quint8 flags) const
{
    // One font per mix of bold, italic and underline, built from the grid's font on first use. A
    // filled slot isn't rebuilt here, so a change of the grid's font needs the slots emptied.
    auto &slot = fonts[flags & 7];
    if (!slot) {
        QFont f = q->font();
        f.setBold(flags & CellStyle::Bold);
        f.setItalic(flags & CellStyle::Italic);
        f.setUnderline(flags & CellStyle::Underline);
        slot = f;
    }
    return *slot;
}

int GridPrivate::alignmentOf(int r, int c) const
{
    const int a = style(r, c).align;
    return a >= 0 ? a : store.column(c).align;
}

QRect GridPrivate::outlineBoxRect(const QRect &cell, int r) const
{
    // At indent 2 in a cell starting at 100 the box starts at 126: 2 pixels of margin plus two
    // steps of 12.
    const int x = cell.left() + 2 + model->indent(r) * OutlineIndentPx;
    return QRect(x, cell.center().y() - OutlineBoxPx / 2, OutlineBoxPx, OutlineBoxPx);
}

QRect GridPrivate::tickRect(const QRect &content, int r, int c) const
{
    // Only the horizontal part of the cell's alignment is used; General counts as left, and the
    // box is always centred vertically.
    const int a = alignmentOf(r, c);
    const Qt::Alignment h = (a >= CenterTop && a <= CenterBottom) ? Qt::AlignHCenter
                          : (a >= RightTop && a <= RightBottom) ? Qt::AlignRight : Qt::AlignLeft;
    return placed(content, QSize(TickPx, TickPx), h | Qt::AlignVCenter);
}

QRect GridPrivate::cellButtonRect(const QRect &cell) const
{
    // QRect::right() is the last pixel inside, hence the 1: a cell from 0 to 99 gets its button at
    // 84 to 99.
    return QRect(cell.right() - CellButtonPx + 1, cell.top(), CellButtonPx, cell.height());
}

void GridPrivate::paintCell(QPainter *p, const QRect &rect, int r, int c, bool fixed, bool selected) const
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    const CellStyle &s = style(r, c);
    const bool current = !fixed && r == row && c == col;
    // A colour of 0 in the look means none was set, so the grid's own applies. The selection
    // colours override both, except on the current cell, which keeps its own.
    QColor back = s.back ? qv::com::toQColor(s.back) : (fixed ? backColorFixed : backColor);
    QColor fore = s.fore ? qv::com::toQColor(s.fore) : (fixed ? foreColorFixed : foreColor);
    if (selected && !current) {
        back = backColorSel;
        fore = foreColorSel;
    }
    p->fillRect(rect, back);

    // What is left for the text. Outline box, tick and picture are drawn in turn, each taking its
    // space from the left, so their order decides the layout.
    QRect content = rect.adjusted(2, 0, -2, 0);
    if (!fixed && c == outlineCol) {
        const QRect box = outlineBoxRect(rect, r);
        if (store.row(r).node && model->hasChildRows(r)) {
            p->setPen(treeColor);
            p->fillRect(box, backColor);
            // An outline drawn with a one pixel pen reaches one pixel past the rectangle's width
            // and height, hence the shrinking. A collapsed node gets the second stroke that turns
            // its minus into a plus.
            p->drawRect(box.adjusted(0, 0, -1, -1));
            const QPoint m = box.center();
            p->drawLine(m.x() - 2, m.y(), m.x() + 2, m.y());
            if (store.row(r).collapsed)
                p->drawLine(m.x(), m.y() - 2, m.x(), m.y() + 2);
        }
        // Done for plain rows too, so their texts line up with the indent although no box is
        // drawn.
        content.setLeft(box.right() + 4);
    }
    if (s.tick != quint8(Tick::None)) {
        QStyleOptionButton opt;
        opt.rect = tickRect(content, r, c);
        opt.state = QStyle::State_Enabled;
        const auto tick = Tick(s.tick);
        opt.state |= (tick == Tick::Checked || tick == Tick::TriChecked) ? QStyle::State_On
                   : tick == Tick::TriGrayed ? QStyle::State_NoChange : QStyle::State_Off;
        q->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &opt, p, q);
        // Only a tick at the left edge pushes the content aside; a centred or right one leaves the
        // text area as it is.
        if (opt.rect.left() <= content.left() + 1)
            content.setLeft(opt.rect.right() + 3);
    }
    if (s.picture >= 0 && size_t(s.picture) < pictures.size()) {
        const QPixmap &pm = pictures[size_t(s.picture)];
        // The picture is drawn at most as large as the remaining content, measured in device
        // independent pixels so that high resolution pixmaps keep their intended size.
        const QSize size = pm.deviceIndependentSize().toSize().boundedTo(content.size());
        const QRect at = placed(content, size, toQt(s.pictureAlign < 0 ? int(LeftCenter) : int(s.pictureAlign), {}));
        p->drawPixmap(at, pm);
        // Left positions, including the default for a negative code, move the text to the right of
        // the picture; with others the text is drawn over the same area.
        if (s.pictureAlign < 0 || s.pictureAlign <= LeftBottom)
            content.setLeft(at.right() + 3);
    }
    const QString text = store.text(r, c);
    if (!text.isEmpty()) {
        // paintText() expects the painter to carry this font already, as its cached layouts are
        // prepared with the same one.
        p->setFont(font(s.flags));
        p->setPen(fore);
        paintText(p, content, text, s.flags, toQt(alignmentOf(r, c), text, store.isNumber(r, c)));
    }
    if (current && editable == EditMode::KeyboardMouse && effectiveComboList(r, c) == QLatin1String("...")) {
        QStyleOptionButton opt;
        opt.rect = cellButtonRect(rect);
        opt.state = QStyle::State_Enabled | QStyle::State_Raised;
        opt.text = QStringLiteral("...");
        q->style()->drawControl(QStyle::CE_PushButton, &opt, p, q);
    }
    // Each cell draws only its right and bottom line, so neighbours don't double them. Fixed cells
    // have lines even when the grid's are off.
    if (gridLines != 0 || fixed) {
        p->setPen(fixed ? gridColorFixed : gridColor);
        p->drawLine(rect.topRight(), rect.bottomRight());
        p->drawLine(rect.bottomLeft(), rect.bottomRight());
    }
    // Drawn last, over the grid lines, and moved inwards so the two pixel pen stays within the
    // cell.
    if (current) {
        p->setPen(QPen(editableCue, 2));
        p->setBrush(Qt::NoBrush);
        p->drawRect(rect.adjusted(1, 1, -1, -1));
    }
}

void GridPrivate::paintText(QPainter *p, const QRect &area, const QString &text, quint8 fontFlags,
                            Qt::Alignment align) const
{
    // Laid-out text draws its underline off place; such cells are few (links, marks).
    if (wordWrap || (fontFlags & CellStyle::Underline) || text.contains(QLatin1Char('\n'))) {
        p->drawText(area, int(align) | (wordWrap ? int(Qt::TextWordWrap) : int(Qt::TextSingleLine)), text);
        return;
    }
    auto &cache = laidOut[fontFlags & 7];
    auto it = cache.find(text);
    if (it == cache.end()) {
        // The limit counts the entries of all the caches together, and reaching it empties every
        // one. This happens before the insert, so the iterator used below stays valid.
        if (laidOutCount >= 8192) {
            for (auto &c : laidOut)
                c.clear();
            laidOutCount = 0;
        }
        QStaticText laid(text);
        laid.setTextFormat(Qt::PlainText);
        laid.prepare(QTransform(), font(fontFlags));
        it = cache.insert(text, laid);
        ++laidOutCount;
    }
    const QSizeF size = it->size();
    qreal x = area.left(), y = area.top();
    // A text 60 wide in an area of 100 moves by 20 when centred and 40 when right aligned. One too
    // wide stays at the left edge, so its beginning remains readable.
    if (size.width() < area.width()) {
        if (align & Qt::AlignHCenter)
            x += (area.width() - size.width()) / 2;
        else if (align & Qt::AlignRight)
            x += area.width() - size.width();
    }
    if (align & Qt::AlignVCenter)
        y += (area.height() - size.height()) / 2;
    else if (align & Qt::AlignBottom)
        y += area.height() - size.height();
    // Clipping costs a save and restore, so it is set only for texts that don't fit, and it is
    // intersected with the clip already in force.
    const bool clip = size.width() > area.width() || size.height() > area.height();
    if (clip) {
        p->save();
        p->setClipRect(area, Qt::IntersectClip);
    }
    p->drawStaticText(QPointF(x, y), *it);
    if (clip)
        p->restore();
}

// ---------------------------------------------------------------- editing

bool GridPrivate::isFixed(int r, int c) const { return r < model->fixedRows() || c < model->fixedCols(); }

void GridPrivate::toggleTick(int r, int c)
{
    const auto tick = Tick(style(r, c).tick);
    if (tick == Tick::None)
        return;
    bool cancel = false;
    emit q->beforeEdit(r, c, cancel);
    if (cancel)
        return;
    // Indexed by the present tick's value, so the order must match the Tick values: a cell holding
    // 1 becomes Unchecked and one holding 2 Checked. Two-state ticks swap, and three-state ticks
    // go round among themselves.
    static constexpr Tick next[] = {Tick::None, Tick::Unchecked, Tick::Checked,
                                    Tick::TriGrayed, Tick::TriChecked, Tick::TriUnchecked};
    changeStyle(r, c, r, c, CellProperty::Checked, int(next[int(tick)]));
    scheduleRepaint();
    emit q->afterEdit(r, c);
}

void GridPrivate::commitEdit(int r, int c, const QString &text)
{
    if (r < 0 || r >= store.rows() || c < 0 || c >= store.cols())
        return;
    // The new text lies in editText while validateEdit is out, with committing raised. The store
    // is then given editText rather than the argument, so a change made to it by a handler is what
    // gets stored.
    editText = text;
    committing = true;
    bool cancel = false;
    emit q->validateEdit(r, c, cancel);
    committing = false;
    if (cancel)
        return;
    store.setText(r, c, editText);
    // A changed text can join or split a merged run, so the spans are marked for the next
    // ensureLayout().
    if (merges(r, c))
        spansDirty = true;
    scheduleRepaint();
    emit q->afterEdit(r, c);
}

} // namespace qv::grid
