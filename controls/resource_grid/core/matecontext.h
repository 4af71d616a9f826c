#pragma once
// What a resource grid knows of its host: the folders, the work database, the work and node, the
// item-tree section and the quota library, with the two display switches the host may set.
// Plain values; nothing is checked or opened here.
#include <QString>

namespace qv::mate {

struct MateContext
{
    QString appPath;        // application folder, ends with a separator
    QString dataPath;       // data folder, ends with a separator
    QString workDBFullName; // the work database
    short workID = 0;
    qint32 nodeID = 0;      // Items.ID of the node shown; below 1 the whole work
    QString tableClass;     // section of the item tree a subtree is drawn from
    QString deKey;          // the work's quota library, whose price columns are laid out
    bool realNumColState = false; // the actual-quantity column "施工用量" is shown
    bool showHJCol = false;       // the amount columns are shown
};

} // namespace qv::mate
