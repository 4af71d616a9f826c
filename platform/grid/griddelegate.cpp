/*
 * Links the item view to the grid: view rows and columns are turned into store ones through
 * GridModel, and painting and committing go on to GridPrivate. An edit runs from createEditor(),
 * which notes the edited store cell in the grid, through setEditorData() to setModelData(), which
 * reads the editor and calls commitEdit() for the noted cell.
 */
#include "grid/griddelegate.h"

#include "grid/gridcombo.h"
#include "grid/gridmodel.h"
#include "grid/gridprivate.h"

#include <QLineEdit>
#include <QPainter>

namespace qv::grid {

GridDelegate::GridDelegate(GridPrivate *grid, QObject *parent) : QStyledItemDelegate(parent), m_grid(grid) {}

void GridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const GridModel *model = m_grid->model;
    // paintCell() changes the painter's pen, brush and font, which must not leak into the next
    // cell.
    painter->save();
    m_grid->paintCell(painter, option.rect, model->storeRow(index.row()), model->storeCol(index.column()),
                      false, option.state & QStyle::State_Selected);
    painter->restore();
}

QWidget *GridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const GridModel *model = m_grid->model;
    const int r = model->storeRow(index.row()), c = model->storeCol(index.column());
    const QString list = m_grid->effectiveComboList(r, c);
    QWidget *editor = nullptr;
    if (!list.isEmpty() && list != QLatin1String("...")) {
        auto *combo = new GridCombo(parent);
        // A leading bar makes the drop-down editable and is cut off before the split: "|A|B"
        // offers A and B and takes typed text, "A|B" offers the same two but nothing else.
        const bool typed = list.startsWith(QLatin1Char('|'));
        combo->setEditable(typed);
        combo->addItems((typed ? list.mid(1) : list).split(QLatin1Char('|')));
        connect(combo, &GridCombo::picked, this, [this, combo] {
            // Commit comes before close, so the text is read while the editor still exists. The
            // casts are needed because this method is const and the signals are not.
            emit const_cast<GridDelegate *>(this)->commitData(combo);
            emit const_cast<GridDelegate *>(this)->closeEditor(combo, QAbstractItemDelegate::NoHint);
        });
        editor = combo;
    } else {
        auto *line = new QLineEdit(parent);
        line->setFrame(false);
        editor = line;
    }
    editor->setFont(m_grid->font(m_grid->style(r, c).flags));
    // setModelData() relies on these store coordinates, so they are set for both kinds of editor.
    m_grid->editor = editor;
    m_grid->editRow = r;
    m_grid->editCol = c;
    return editor;
}

void GridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const GridModel *model = m_grid->model;
    const QString &text = m_grid->store.text(model->storeRow(index.row()), model->storeCol(index.column()));
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // A text missing from the list gives -1, which leaves a drop-down that can't be typed in
        // with no entry selected.
        const int at = combo->findText(text, Qt::MatchExactly);
        if (combo->isEditable()) {
            combo->setEditText(text);
            combo->lineEdit()->selectAll(); // a key typed to start the edit replaces the text
        } else
            combo->setCurrentIndex(at);
    } else if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        line->setText(text);
        line->selectAll();
    }
}

void GridDelegate::setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &) const
{
    // The cell edited is the one the editor opened on, whatever rows the view shows now.
    QString text;
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        text = combo->currentText();
    else if (auto *line = qobject_cast<QLineEdit *>(editor))
        text = line->text();
    // commitEdit() lets the grid's validateEdit signal refuse the text before the store is
    // written.
    m_grid->commitEdit(m_grid->editRow, m_grid->editCol, text);
}

void GridDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // One pixel stays free on each side, so the grid lines at the cell's right and bottom edges
    // remain visible.
    editor->setGeometry(option.rect.adjusted(1, 1, -1, -1));
}

} // namespace qv::grid
