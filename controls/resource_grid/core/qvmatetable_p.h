#pragma once
// Inner state of QvMateTable: the context, the children, the loaded list and the pictures.
#include "matecontext.h"
#include "mategridview.h"
#include "matesheet.h"

#include <QSet>
#include <QString>

class QvMateTable;
class QWidget;

namespace qv::bar {
class Bar;
}
namespace qv::grid {
class Grid;
}

class QvMateTablePrivate
{
public:
    explicit QvMateTablePrivate(QvMateTable *q);

    // Says once per control what a layout or load left out.
    void tell(const qv::mate::LoadNotes &notes);
    // The refresh button's load of the node with its subtree; a failure is said in a box.
    void refresh();

    QvMateTable *q;
    qv::mate::MateContext ctx;
    bool canEdit = false;

    QWidget *box = nullptr;        // Qv_Head.QvHeadWithClose
    qv::grid::Grid *grid = nullptr; // F
    QWidget *refreshButton = nullptr; // Qv_Picture.QvPicture
    qv::bar::Bar *bar = nullptr;   // ab: the bands "Pop" and "FloatForm"

    qv::mate::MateSheet sheet;
    bool laidOut = false;
    qv::mate::MatePictures pictures;
    QSet<QString> told;
};
