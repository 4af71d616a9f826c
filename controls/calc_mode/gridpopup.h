#pragma once
// The right-click menu of the library's grids: a hidden tool bar holding the popup band
// "PopMenu" (captioned "菜单栏"), opened at the pointer when the right button goes down on the
// grid. The owner decides what each tool does; the bar only reports the tool's key.
#include <QObject>
#include <QString>

#include <functional>
#include <initializer_list>
#include <utility>

namespace qv::bar {
class Bar;
}
namespace qv::grid {
class Grid;
}

namespace qv::calcmode {

inline const QString kPopMenu = QStringLiteral("PopMenu");

// One entry of the band: a command (key and caption) or, with an empty caption, a separator
// that carries no command.
using PopupTool = std::pair<const char *, const char *>;

// Makes the hidden bar of p_Owner with the band "PopMenu" holding p_Tools in order, opens it
// when the right button goes down on p_Grid and hands each chosen tool's key to p_Command.
// A failure of the menu or the command is the command's own to report.
qv::bar::Bar *AddGridPopup(QWidget *p_Owner, qv::grid::Grid *p_Grid, std::initializer_list<PopupTool> p_Tools,
                           std::function<void(const QString &)> p_Command);

} // namespace qv::calcmode
