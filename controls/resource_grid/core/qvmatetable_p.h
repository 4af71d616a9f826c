#pragma once
// Inner state of QvMateTable: the context, the children, the loaded list and the pictures.
#include "matecontext.h"
#include "mategridview.h"
#include "matesheet.h"

#include <QSet>
#include <QString>

class QWidget;

namespace qv::bar {
class Bar;
}
namespace qv::grid {
class Grid;
}

namespace qv::mate {

class QvMateTable;

class QvMateTablePrivate
{
public:
    explicit QvMateTablePrivate(QvMateTable *q);

    // Says once per control what a layout or load left out.
    void tell(const LoadNotes &notes);
    // The refresh button's load of the node with its subtree; a failure is said in a box.
    void refresh();
    // Reads the edit icon from its file when a row of the sheet (or the row given) shows it, as
    // the file may have been replaced; a file that cannot be read is noted.
    void readEditIcon(LoadNotes &notes, int onlyRow = 0);

    QvMateTable *q;
    MateContext ctx;
    bool canEdit = false;

    QWidget *box = nullptr;        // Qv_Head.QvHeadWithClose
    qv::grid::Grid *grid = nullptr; // F
    QWidget *refreshButton = nullptr; // Qv_Picture.QvPicture
    qv::bar::Bar *bar = nullptr;   // ab: the bands "Pop" and "FloatForm"

    MateSheet sheet;
    bool laidOut = false;
    MatePictures pictures;
    QSet<QString> told;
};

} // namespace qv::mate
