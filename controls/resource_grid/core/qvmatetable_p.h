#pragma once
// Inner state of QvMateTable: the context, the children, the loaded list, the work database held
// while the list is shown, and the handlers of the grid's and the tool bar's events.
#include "machinedb.h"
#include "matecommit.h"
#include "matecontext.h"
#include "mategridview.h"
#include "matesheet.h"
#include "worksession.h"

#include "ui/waitcursor.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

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
    // Rows of the sheet shown anew after an edit or an operation: each of rows, then the subtotal
    // rows when they were recomputed.
    void showRows(const std::vector<int> &rows, bool subtotals);
    // Says why an edit was refused or failed once the grid's editor has closed.
    void sayAfterEdit(const QString &text);
    // Raises an event to the host; a host's handler that throws is said in a box.
    void raise(const char *event, const std::function<void()> &emitEvent);
    // Sets the grid's editing switch as the current cell decides.
    void setEditable(bool editable);

    // For the operations on many rows (qvmatetable_ops.cpp).
    // The grid's current row; 0 when it has no data row.
    int currentRow() const;
    // Hides every row whose element of shown (from 1) is false and shows the others.
    void showOnly(const std::vector<bool> &shown);
    // A column of the layout hidden or shown, in the layout and on the grid; 0 does nothing.
    void setColumnHidden(int col, bool hidden);
    // The MateKey of the grid's resources: the current row's, else the first one from row 1.
    QString gridMateKey() const;
    // The material library of a MateKey in the data folder's "材料库/".
    // Errors: MateTableError naming the folder and the key when none carries it.
    QString materialLibrary(const QString &mateKey) const;
    // The first column from `from` on whose key is `key`; 0 when none.
    int keyedColumn(const QString &key, int from) const;
    // Runs a command of the popup; a failure is said in a box.
    void runCommand(const QString &caption, const std::function<void()> &command);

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

// One operation of the control on many cells: every write goes through one batch of the edit
// path (one transaction, made at the first write), the rows it touched and the subtotals are
// shown once when it finishes, and the events its cells ask for follow: ChangeNotT once, the
// AferEditPrice of each aggregate row. A cell the path refuses keeps its stored value and is said
// with the others in one box at the end; any other failure is thrown from the write, and an
// operation not finished leaves every row as it was.
class MateOperation
{
public:
    explicit MateOperation(QvMateTablePrivate &d);
    ~MateOperation();
    MateOperation(const MateOperation &) = delete;
    MateOperation &operator=(const MateOperation &) = delete;

    // Writes text into the cell and commits it as an edit of it.
    void cell(int row, int col, const QString &text);
    // One of the edit path's other writes for the row.
    void write(int row, const std::function<CommitOutcome(MateCommit &)> &write);
    // Commits, shows and raises. Errors: dao::DaoError of the commit (every row put back).
    void finish();

private:
    void begin();
    void keep(const CommitOutcome &outcome);

    QvMateTablePrivate &d;
    std::optional<ui::WaitCursor> m_hourglass; // from the first row written until the rows are shown
    std::optional<MateCommit> m_commit;
    std::optional<CommitBatch> m_batch;
    QStringList m_refused;
    bool m_subtotals = false;
    bool m_changeNotT = false;
    std::vector<CommitOutcome::AggregatePrice> m_prices;
};

} // namespace qv::mate
