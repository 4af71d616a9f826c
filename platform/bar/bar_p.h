#pragma once
// State of a Bar behind its public face: the bands, their views and the customisation band.
// Used only by the bar's own sources.
#include "bar/bar.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QSet>

class QKeyEvent;
class QMenu;

namespace qv::bar {

class DockedBandView;
class FloatingBandView;

class BarPrivate
{
public:
    explicit BarPrivate(Bar &bar);

    // What the views report of the user.
    void toolClicked(Tool *tool);
    void menuToolClicked(Tool *tool, QWidget *button);
    void comboChosen(Tool *tool, int index);
    void keyDown(Tool *tool, const QKeyEvent &event);
    void customizeRequested(const QPoint &globalPos);
    void floatingClosed(Band *band);

    Band *findBandOrNull(const QString &name) const;
    // Raises bandOpen; true when no handler cancelled.
    bool mayOpen(Band &band);
    // Adds the entries of band to menu; drop-downs become submenus, each band entered once.
    void fillMenu(QMenu &menu, Band &band, QSet<const Band *> &entered);
    // Emits toolClick for the tool behind a chosen popup entry, if it still exists.
    void chosen(QAction *entry);

    Bar &q;
    QList<Band *> bands;
    QHash<Band *, DockedBandView *> docked;
    QHash<Band *, FloatingBandView *> floating;
    Band *customize = nullptr;
    QColor backColor;
};

} // namespace qv::bar
