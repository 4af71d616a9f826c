/*
 * Shows one docked band as a QToolBar, with one action per tool kept in m_views. insertTool()
 * creates the action, plain for buttons, menus and separators and with a widget inside for boxes
 * and labels. From then on syncTool() copies the tool's state into the widgets after each
 * Tool::changed and asks the bar for a new layout. The user's actions go the other way, through
 * BarPrivate, except typed text, which is written straight to the tool. The tool has the last
 * word: what a widget changes by itself is overwritten at the next sync.
 */
#include "bar/dockedbandview_p.h"

#include "bar/bar_p.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QWidgetAction>
#include <functional>

namespace qv::bar {

namespace {

// A text box that reports each key before it handles it.
class KeyLineEdit : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;
    std::function<void(const QKeyEvent &)> onKey;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // The key handler may lead to this box being deleted; the guard then turns null and the
        // base class is not called on a dead object.
        QPointer<KeyLineEdit> guard(this);
        if (onKey)
            onKey(*event);
        if (guard)
            QLineEdit::keyPressEvent(event);
    }
};

} // namespace

DockedBandView::DockedBandView(BarPrivate &owner, Band &band, QWidget *parent)
    : QToolBar(parent), m_owner(owner), m_band(band)
{
    setObjectName(band.name());
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setWindowTitle(band.caption());
    // Tools already in the band are taken over before the signals are connected, so none gets a
    // second view.
    for (int i = 0; i < band.count(); ++i)
        insertTool(&band.toolAt(i), i);
    connect(&band, &Band::toolInserted, this, &DockedBandView::insertTool);
    connect(&band, &Band::toolRemoved, this, &DockedBandView::removeTool);
}

DockedBandView::~DockedBandView() = default;

void DockedBandView::setBackColor(const QColor &colour)
{
    QPalette p = palette();
    // An invalid colour means none: the palette keeps its colours and the background is no longer
    // filled.
    if (colour.isValid()) {
        p.setColor(QPalette::Window, colour);
        p.setColor(QPalette::Button, colour);
    }
    setPalette(p);
    setAutoFillBackground(colour.isValid());
}

void DockedBandView::contextMenuEvent(QContextMenuEvent *event)
{
    m_owner.customizeRequested(event->globalPos());
    event->accept();
}

bool DockedBandView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        auto *button = qobject_cast<QToolButton *>(watched);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter on the numeric keypad carries KeypadModifier, so that flag is masked out; with
        // Ctrl, Shift or Alt held the key goes on to the base class.
        if (button && enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            // A held key clicks once; its repeats are swallowed without a click.
            if (!key->isAutoRepeat())
                button->click();
            return true;
        }
    }
    return QToolBar::eventFilter(watched, event);
}

// Finds the action that a new one must stand before. Indexes count the band's tools, and widget
// tools have no view here: for a band of A, a widget tool and B, a search from 1 passes the widget
// tool and returns B's action. nullptr makes insertAction() append.
QAction *DockedBandView::actionBefore(int index) const
{
    for (int i = index; i < m_band.count(); ++i) {
        Tool *next = &m_band.toolAt(i);
        if (auto it = m_views.constFind(next); it != m_views.constEnd())
            return it->action;
    }
    return nullptr;
}

namespace {

// A box given a width keeps it: it neither grows nor makes its tool take the band's spare room,
// so its caption stays beside it.
void fixWidth(QWidget *box, int width)
{
    // A width of zero or less leaves the box as it is.
    if (width <= 0)
        return;
    box->setFixedWidth(width);
    box->setSizePolicy(QSizePolicy::Fixed, box->sizePolicy().verticalPolicy());
}

} // namespace

QWidget *DockedBandView::boxWidget(Tool *tool, ToolView &view)
{
    // Made without a parent, since the QWidgetAction that receives it takes ownership. Texts and
    // states are still missing; syncTool() fills them in through the pointers stored in view.
    auto *box = new QWidget;
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(2);
    view.caption = new QLabel(box);
    layout->addWidget(view.caption);
    if (tool->kind() == Tool::Kind::Label) {
        view.caption->setObjectName(tool->name());
        return box;
    }
    if (tool->kind() == Tool::Kind::Combo) {
        view.combo = new QComboBox(box);
        view.combo->setObjectName(tool->name());
        layout->addWidget(view.combo);
        // activated is emitted for the user's choice only, so an index set by syncTool() does not
        // come back as a choice.
        connect(view.combo, &QComboBox::activated, this, [this, tool](int index) {
            m_owner.comboChosen(tool, index);
        });
    } else {
        auto *edit = new KeyLineEdit(box);
        view.edit = edit;
        edit->setObjectName(tool->name());
        edit->onKey = [this, tool](const QKeyEvent &event) { m_owner.keyDown(tool, event); };
        layout->addWidget(edit);
        // textEdited is not emitted for setText(), so a text copied from the tool is not written
        // back to it.
        connect(edit, &QLineEdit::textEdited, tool, &Tool::setText);
    }
    return box;
}

void DockedBandView::insertTool(Tool *tool, int index)
{
    if (tool->kind() == Tool::Kind::Widget)
        return; // hosted widgets live in floating bands only
    ToolView view;
    switch (tool->kind()) {
    case Tool::Kind::Combo:
    case Tool::Kind::Text:
    case Tool::Kind::Label: {
        auto *action = new QWidgetAction(this);
        action->setDefaultWidget(boxWidget(tool, view));
        view.action = action;
        break;
    }
    default:
        view.action = new QAction(this);
        view.action->setSeparator(tool->kind() == Tool::Kind::Separator);
        connect(view.action, &QAction::triggered, this, [this, tool] {
            syncTool(tool); // a click must not toggle the check mark behind the model's back
            if (tool->kind() == Tool::Kind::Menu)
                m_owner.menuToolClicked(tool, widgetForAction(m_views.value(tool).action));
            else
                m_owner.toolClicked(tool);
        });
        break;
    }
    view.action->setObjectName(tool->name());
    m_views.insert(tool, view);
    // The band already holds the tool at index and m_views already holds its action, so the search
    // starts one further on; from index itself it would return the very action being inserted.
    insertAction(actionBefore(index + 1), view.action);
    if (QWidget *button = widgetForAction(view.action); button && !view.action->isSeparator()) {
        button->setObjectName(tool->name());
        // A tool bar's buttons take no focus by default; the keyboard reaches these by Tab.
        if (qobject_cast<QToolButton *>(button)) {
            button->setFocusPolicy(Qt::TabFocus);
            button->installEventFilter(this);
        }
    }
    connect(tool, &Tool::changed, this, [this, tool] { syncTool(tool); });
    syncTool(tool);
}

void DockedBandView::removeTool(Tool *tool)
{
    // Taken out first, so that a late syncTool() for this tool finds nothing and returns.
    const ToolView view = m_views.take(tool);
    disconnect(tool, nullptr, this, nullptr);
    // Widget tools were never given a view, so take() returns an empty one for them.
    if (!view.action)
        return;
    removeAction(view.action);
    // The tool's own widget may be the sender of the signal that led here.
    view.action->deleteLater();
    m_owner.q.recalcLayout();
}

void DockedBandView::syncTool(Tool *tool)
{
    auto it = m_views.find(tool);
    if (it == m_views.end())
        return;
    const ToolView &view = *it;
    QAction *action = view.action;
    action->setVisible(tool->isVisible());
    action->setEnabled(tool->isEnabled());
    action->setToolTip(tool->description().isEmpty() ? tool->caption() : tool->description());
    action->setStatusTip(tool->description());
    if (view.caption) {
        view.caption->setText(tool->caption());
        // An empty caption beside a box is hidden so that it takes no room, while a label tool
        // keeps its label even when empty.
        view.caption->setVisible(!tool->caption().isEmpty() || tool->kind() == Tool::Kind::Label);
        view.caption->setEnabled(tool->isEnabled());
    }
    if (view.combo) {
        QSignalBlocker block(view.combo);
        QStringList shown;
        for (int i = 0; i < view.combo->count(); ++i)
            shown << view.combo->itemText(i);
        // The list is rebuilt only when its texts differ; the index is set from the tool either
        // way, because clear() loses it.
        if (shown != tool->entries()) {
            view.combo->clear();
            view.combo->addItems(tool->entries());
        }
        view.combo->setCurrentIndex(tool->listIndex());
        view.combo->setEnabled(tool->isEnabled());
        fixWidth(view.combo, tool->width());
    }
    if (view.edit) {
        // setText() would put the cursor at the end, so it is skipped when the texts agree, as
        // they do when the tool has just taken over what the user typed.
        if (view.edit->text() != tool->text())
            view.edit->setText(tool->text());
        view.edit->setEnabled(tool->isEnabled());
        fixWidth(view.edit, tool->width());
    }
    // Without a caption label the view is a plain button, whose text and picture the action itself
    // shows.
    if (!view.caption && !action->isSeparator()) {
        action->setText(tool->caption());
        action->setIcon(tool->picture());
        action->setCheckable(tool->isChecked());
        action->setChecked(tool->isChecked());
    }
    // A new text, width or visibility can change the size hint of this row, and with it the place
    // of the bands below.
    m_owner.q.recalcLayout();
}

} // namespace qv::bar
