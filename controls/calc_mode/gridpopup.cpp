/*
 * Builds a hidden bar with one popup band from a tool list and ties it to a grid: a right press
 * there opens the band, and a chosen tool's name goes to the caller's callback.
 */
#include "gridpopup.h"

#include "bar/bar.h"
#include "com/twips.h"
#include "grid/grid.h"

#include <QDebug>

namespace qv::calcmode {

qv::bar::Bar *AddGridPopup(QWidget *p_Owner, qv::grid::Grid *p_Grid, std::initializer_list<PopupTool> p_Tools,
                           std::function<void(const QString &)> p_Command)
{
    auto *bar = new qv::bar::Bar(p_Owner);
    bar->setObjectName(QStringLiteral("bar"));
    bar->hide();
    qv::bar::Band &band = bar->addBand(kPopMenu, qv::bar::Band::Kind::Popup, QStringLiteral("菜单栏"));
    for (const PopupTool &tool : p_Tools) {
        const QString caption = QString::fromUtf8(tool.second);
        // {"lie", ""} thus becomes a separator, while {"Pop_AddRow", "添加行"} becomes a button.
        band.addTool(QString::fromLatin1(tool.first),
                     caption.isEmpty() ? qv::bar::Tool::Kind::Separator : qv::bar::Tool::Kind::Button, caption);
    }
    QObject::connect(bar, &qv::bar::Bar::toolClick, p_Owner,
                     [command = std::move(p_Command)](qv::bar::Tool *tool) { command(tool->name()); });
    QObject::connect(p_Grid, &qv::grid::Grid::mouseDown, p_Owner, [bar, p_Grid](int button, int, double x, double y) {
        if (button != 2)
            return;
        // The event gives x and y in twips, but mapToGlobal works in pixels.
        const QPoint at(int(com::pixelsFromTwips(x)), int(com::pixelsFromTwips(y)));
        // An exception must not escape a slot into Qt's event loop, so it ends as a log line.
        try {
            bar->popupMenu(kPopMenu, p_Grid->mapToGlobal(at));
        } catch (const std::exception &e) {
            qWarning().noquote() << "popup menu failed:" << e.what();
        }
    });
    return bar;
}

} // namespace qv::calcmode
