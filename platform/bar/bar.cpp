/*
 * Owns the bands of one bar, stacks the docked ones and builds a fresh QMenu each time a popup
 * opens. The views report the user's actions to BarPrivate, which turns them into the bar's
 * signals or into changes of a tool. Opening a popup asks the bandOpen handlers first, then fills
 * the menu, then leads from the chosen entry back to its tool through a property on the entry.
 * Bands, views and back colour are shared through d.
 */
#include "bar/bar.h"

#include "bar/bar_p.h"
#include "bar/barerror.h"
#include "bar/dockedbandview_p.h"
#include "bar/floatingbandview_p.h"
#include "com/keycodes.h"
#include "ui/dialogservice.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QToolButton>

namespace qv::bar {

namespace {

// Property under which a menu entry carries its tool; fillMenu() and openCustomize() write it as a
// QObject pointer, so readers must ask for that type and cast it.
const char *const ToolProperty = "qvBarTool";

} // namespace

BarPrivate::BarPrivate(Bar &bar) : q(bar) {}

void BarPrivate::toolClicked(Tool *tool) { emit q.toolClick(tool); }

void BarPrivate::menuToolClicked(Tool *tool, QWidget *button)
{
    Band *menuBand = findBandOrNull(tool->menuBand());
    if (!menuBand)
        return; // a drop-down without its band opens nothing
    // The menu opens at the button's lower left corner, or at the mouse when the tool has no
    // button on show.
    const QPoint at = button ? button->mapToGlobal(QPoint(0, button->height())) : QCursor::pos();
    q.popupMenu(menuBand->name(), at);
}

Band *BarPrivate::findBandOrNull(const QString &name) const
{
    for (Band *band : bands)
        if (band->name() == name)
            return band;
    return nullptr;
}

void BarPrivate::comboChosen(Tool *tool, int index)
{
    // -1 stands for no selection and is let through: with 3 entries, -1 to 2 are taken over and
    // anything else is ignored.
    if (index >= -1 && index < tool->entries().size())
        tool->setListIndex(index);
}

void BarPrivate::keyDown(Tool *tool, const QKeyEvent &event)
{
    emit q.textKeyDown(tool, qv::com::keyCodeFromQt(event.key()), qv::com::shiftFromModifiers(event.modifiers()));
}

void BarPrivate::customizeRequested(const QPoint &globalPos) { q.openCustomize(globalPos); }

void BarPrivate::floatingClosed(Band *band) { emit q.bandClose(band); }

bool BarPrivate::mayOpen(Band &band)
{
    // All handlers write to this one flag, so with several of them the last one to set it decides.
    bool cancel = false;
    emit q.bandOpen(&band, cancel);
    return !cancel;
}

void BarPrivate::fillMenu(QMenu &menu, Band &band, QSet<const Band *> &entered)
{
    // The set is shared by the whole recursion, which ends cycles: if A drops down B and B drops
    // down A, the inner A is left out. A second drop-down to a band already entered is left out
    // too.
    entered.insert(&band);
    for (Tool *tool : band.tools()) {
        if (!tool->isVisible())
            continue;
        switch (tool->kind()) {
        case Tool::Kind::Separator: menu.addSeparator(); continue;
        case Tool::Kind::Menu: {
            Band *sub = findBandOrNull(tool->menuBand());
            // mayOpen() comes last so that bandOpen is not raised for a band that would be skipped
            // anyway. Submenus are asked about while the parent menu is being filled, not when the
            // user points at them.
            if (!sub || entered.contains(sub) || !mayOpen(*sub))
                continue;
            QMenu *subMenu = menu.addMenu(tool->picture(), tool->caption());
            subMenu->menuAction()->setObjectName(tool->name());
            subMenu->setEnabled(tool->isEnabled());
            fillMenu(*subMenu, *sub, entered);
            continue;
        }
        case Tool::Kind::Button:
        case Tool::Kind::Label: break;
        default: continue; // boxes and hosted widgets belong to docked and floating bands
        }
        QAction *entry = menu.addAction(tool->picture(), tool->caption());
        entry->setObjectName(tool->name());
        entry->setToolTip(tool->description());
        entry->setStatusTip(tool->description());
        // A label appears as a greyed entry that cannot be chosen.
        entry->setEnabled(tool->isEnabled() && tool->kind() == Tool::Kind::Button);
        // An entry is checkable only while its tool is checked, so unchecked tools do not look
        // like check boxes.
        entry->setCheckable(tool->isChecked());
        entry->setChecked(tool->isChecked());
        entry->setProperty(ToolProperty, QVariant::fromValue<QObject *>(tool));
    }
}

void BarPrivate::chosen(QAction *entry)
{
    if (!entry)
        return;
    QPointer<Tool> tool = qobject_cast<Tool *>(entry->property(ToolProperty).value<QObject *>());
    if (tool)
        emit q.toolClick(tool);
}

Bar::Bar(QWidget *parent) : QWidget(parent), d(std::make_unique<BarPrivate>(*this))
{
    // This band is kept out of d->bands, so findBand() and bands() do not show it and popupMenu()
    // does not accept its name; addBand() has to refuse that name by a test of its own.
    d->customize = new Band(CustomizeBand, Band::Kind::Popup, QStringLiteral("自定义"), this);
}

Bar::~Bar()
{
    // Floating windows hand their hosted widgets back before Qt deletes the children.
    qDeleteAll(d->floating);
    d->floating.clear();
}

Band &Bar::addBand(const QString &name, Band::Kind kind, const QString &caption)
{
    if (d->findBandOrNull(name) || name == CustomizeBand)
        throw BarError(QStringLiteral("band \"%1\"").arg(name), QStringLiteral("the bar has that band already"));
    auto *band = new Band(name, kind, caption, this);
    d->bands << band;
    // The band is still empty at this point, so listening for insertions reaches each tool it will
    // ever hold.
    connect(band, &Band::toolInserted, this, [this](Tool *tool) {
        connect(tool, &Tool::listIndexChanged, this, [this, tool] { emit comboChange(tool); });
    });
    if (kind == Band::Kind::Docked) {
        auto *view = new DockedBandView(*d, *band, this);
        view->setBackColor(d->backColor);
        // The view has to be in the hash before recalcLayout() below, which finds docked views
        // there.
        d->docked.insert(band, view);
        connect(band, &Band::changed, this, &Bar::recalcLayout);
    } else if (kind == Band::Kind::Floating) {
        d->floating.insert(band, new FloatingBandView(*d, *band, this));
    }
    recalcLayout();
    return *band;
}

QList<Band *> Bar::bands() const { return d->bands; }

Band *Bar::findBand(const QString &name) const { return d->findBandOrNull(name); }

Band &Bar::band(const QString &name) const
{
    if (Band *found = d->findBandOrNull(name))
        return *found;
    throw BarError(QStringLiteral("band \"%1\"").arg(name), QStringLiteral("the bar has no such band"));
}

QColor Bar::backColor() const { return d->backColor.isValid() ? d->backColor : palette().color(QPalette::Window); }

void Bar::setBackColor(const QColor &colour)
{
    // Kept besides the palette so that docked bands added later start with the same colour.
    d->backColor = colour;
    QPalette p = palette();
    p.setColor(QPalette::Window, colour);
    setPalette(p);
    setAutoFillBackground(true);
    for (DockedBandView *view : std::as_const(d->docked))
        view->setBackColor(colour);
}

void Bar::recalcLayout()
{
    // Top of the next band. With visible bands 30 and 28 pixels high the tops are 0 and 30, and y
    // ends at 58. The loop follows d->bands because the hash of views has no order of its own.
    int y = 0;
    for (Band *band : std::as_const(d->bands)) {
        DockedBandView *view = d->docked.value(band);
        if (!view)
            continue;
        view->setVisible(band->isVisible());
        if (!band->isVisible()) {
            // A hidden band reports an empty rectangle and leaves y alone, so the next band moves
            // up into its place.
            band->updateGeometry(QRect());
            continue;
        }
        const QRect rect(0, y, width(), view->sizeHint().height());
        view->setGeometry(rect);
        band->updateGeometry(rect);
        y += rect.height();
    }
    for (FloatingBandView *view : std::as_const(d->floating))
        view->sync();
    update();
}

void Bar::popupMenu(const QString &bandName, const QPoint &globalPos)
{
    // An unknown name throws here, before a handler is asked.
    Band &popup = band(bandName);
    if (!d->mayOpen(popup))
        return;
    QMenu menu(this);
    menu.setObjectName(popup.name());
    menu.setTitle(popup.caption());
    QSet<const Band *> entered;
    d->fillMenu(menu, popup, entered);
    // The entry belongs to the local menu, so its tool must be read before this function returns.
    d->chosen(ui::popupMenu(menu, globalPos));
}

void Bar::openCustomize(const QPoint &globalPos)
{
    if (!d->mayOpen(*d->customize))
        return;
    QMenu menu(this);
    menu.setObjectName(CustomizeBand);
    menu.setTitle(d->customize->caption());
    for (Band *band : std::as_const(d->bands)) {
        if (band->kind() != Band::Kind::Docked)
            continue;
        for (Tool *tool : band->tools()) {
            // The name serves as the entry's text when the caption is empty, so tools without a
            // name are not offered.
            if (tool->kind() == Tool::Kind::Separator || tool->name().isEmpty())
                continue;
            QAction *entry = menu.addAction(tool->caption().isEmpty() ? tool->name() : tool->caption());
            entry->setObjectName(tool->name());
            entry->setCheckable(true);
            entry->setChecked(tool->isVisible());
            entry->setProperty(ToolProperty, QVariant::fromValue<QObject *>(tool));
        }
    }
    if (QAction *entry = ui::popupMenu(menu, globalPos)) {
        // Flips the tool's own state rather than reading the entry's check mark, which the click
        // itself may have toggled.
        if (auto *tool = qobject_cast<Tool *>(entry->property(ToolProperty).value<QObject *>()))
            tool->setVisible(!tool->isVisible());
    }
}

QSize Bar::sizeHint() const
{
    // The widest band sets the width and the heights add up: visible bands of 200 by 30 and 320 by
    // 28 give 320 by 58.
    QSize hint(0, 0);
    for (DockedBandView *view : std::as_const(d->docked)) {
        if (!view->band().isVisible())
            continue;
        hint.setWidth(qMax(hint.width(), view->sizeHint().width()));
        hint.setHeight(hint.height() + view->sizeHint().height());
    }
    return hint;
}

void Bar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    recalcLayout();
}

} // namespace qv::bar
