#pragma once
// Inner state of QvMateTable: the context, the children, the loaded list, the work database held
// while the list is shown, and the handlers of the grid's and the tool bar's events.
#include "machinedb.h"
#include "matecontext.h"
#include "mategridview.h"
#include "matesheet.h"
#include "worksession.h"

#include <QSet>
#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace qv::bar {
class Bar;
class Tool;
}
namespace qv::grid {
class Grid;
}

namespace qv::mate {

class FeatureIndex;
class QvMateTable;
struct Machinery;
struct CommitOutcome;

class QvMateTablePrivate
{
public:
    explicit QvMateTablePrivate(QvMateTable *q);

    // Says once per control what a layout or load left out.
    void tell(const LoadNotes &notes);
    // Says a problem in a box, once per control for each text.
    void tellOnce(const QString &text);
    // The refresh button's load of the node with its subtree; a failure is said in a box.
    void refresh();
    // Reads the edit icon from its file when a row of the sheet (or the row given) shows it, as
    // the file may have been replaced; a file that cannot be read is noted.
    void readEditIcon(LoadNotes &notes, int onlyRow = 0);

    // The grid's handlers (qvmatetable_edit.cpp). None lets an error out: each failure is said.
    void connectHandlers();
    void afterEdit(int row, int col);
    void afterRowColChange(int oldRow, int oldCol, int newRow, int newCol);
    void rowColChange();
    void dblClick();
    void mouseDown(int button, double x, double y);
    void toolClick(bar::Tool *tool);
    // Commits the text into cell (row, col) as an edit of it, shows the row and the subtotals,
    // and raises the events the edit asks for; a refused or failed edit puts the row back and
    // says why.
    void commitEdit(int row, int col, const QString &text);
    // Shows the rows of the sheet again after an edit: the row, and the subtotal rows when they
    // were recomputed.
    void showEdited(int row, bool subtotals);
    // Says why an edit was refused or failed once the grid's editor has closed.
    void sayAfterEdit(const QString &text);
    // Raises an event to the host; a host's handler that throws is said in a box.
    void raise(const char *event, const std::function<void()> &emitEvent);
    // Sets the grid's editing switch as the current cell decides.
    void setEditable(bool editable);

    QvMateTable *q;
    MateContext ctx;
    bool canEdit = false;

    QWidget *box = nullptr;        // Qv_Head.QvHeadWithClose
    qv::grid::Grid *grid = nullptr; // F
    QWidget *refreshButton = nullptr; // Qv_Picture.QvPicture
    qv::bar::Bar *bar = nullptr;   // ab: the bands "Pop" and "FloatForm"

    MateSheet sheet;
    bool laidOut = false;
    bool loading = false;          // a layout or load is filling the grid: cell moves decide nothing
    MatePictures pictures;
    QSet<QString> told;

    WorkSession session;                   // the work database while the list is shown
    std::shared_ptr<FeatureIndex> features; // the marks' lookups of the load
    MachineDatabases machines;             // the default machine databases of the load

    // The machine-mix panel, its callbacks and the analysis's progress bar (qvmatetable_mach.cpp).
    Machinery &machinery();
    // Fills the panel for the current row.
    void loadMachMixForm();
    // Runs a machinery command of the popup menu; false for another tool.
    bool machineryTool(const QString &name);
    std::shared_ptr<Machinery> mach;
};

} // namespace qv::mate
