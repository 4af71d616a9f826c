/*
 * Lists the ".KXFL" files of a folder in a two-column grid and hands back the name of the one the
 * user picks. The setters must run before the load, because formLoad fills the list from
 * m_DataPath and looks for m_ShortName in it. Column 0 shows the text and hidden column 1 marks
 * the file rows, which is how clicks and Sure tell a file from the title. Loading sets
 * m_UnloadState to 1 and only Sure on a file row sets it to 0, so a caller reads it before the
 * name.
 */
#include "frmfl_sel.h"

#include "hostedcontrols.h"

#include "file/folderpath.h"
#include "com/extender.h"
#include "com/twips.h"
#include "foundation/gridsetup.h"
#include "grid/grid.h"

#include <QDir>

#include <algorithm>

namespace qv::fee {

namespace {

const QString kTitleRow = QStringLiteral("费率库明细");
const QString kFileMark = QStringLiteral("1");
constexpr double kButtonWidth = 1100;
constexpr double kButtonHeight = 375;

} // namespace

frmFL_Sel::frmFL_Sel(QWidget *parent) : FeeDialog(parent)
{
    setWindowTitle(QStringLiteral("选择费率文件..."));
    F = new grid::Grid(this);
    F->setObjectName(QStringLiteral("F"));
    cmdSure = PlaceButton(this, QStringLiteral("cmdSure"), QStringLiteral("确定"), QStringLiteral("选择费率文件"),
                          [this] { Sure(); });
    cmdCancel = PlaceButton(this, QStringLiteral("cmdCancel"), QStringLiteral("取消"), QStringLiteral("选择费率文件"),
                            [this] { reject(); });

    // A click stores the name before any OK, so after Cancel GetShortName can return a file that
    // was merely clicked; UnloadState 1 tells the caller to ignore it.
    connect(F, &grid::Grid::click, this, [this] {
        if (isFileRow(F->row()))
            m_ShortName = F->textMatrix(F->row(), 0);
    });
    connect(F, &grid::Grid::keyDown, this, [this](int &keyCode, int) {
        if (keyCode == 13) {
            keyCode = 0;
            Sure();
        } else if (keyCode == 27) {
            keyCode = 0;
            reject();
        }
    });
    resize(com::pixelFromTwips(4800), com::pixelFromTwips(5400));
}

frmFL_Sel::~frmFL_Sel() = default;

void frmFL_Sel::DataPath(const QString &p_Path)
{
    m_DataPath = file::folderPath(p_Path);
}

void frmFL_Sel::SetFLShortName(const QString &p_Name) { m_ShortName = p_Name; }

bool frmFL_Sel::isFileRow(int row) const
{
    // The range test comes first so that textMatrix is not asked for a missing row such as -1. The
    // title row has an empty mark and fails the comparison.
    return row >= 0 && row < F->rows() && F->textMatrix(row, 1) == kFileMark;
}

void frmFL_Sel::formLoad()
{
    m_UnloadState = 1;
    InitGrid(*F, true, false);
    F->setCols(2);
    F->setFixedRows(0);
    F->setFixedCols(0);
    F->setRowHeightMin(350);
    F->setOutlineCol(0);
    // Tab leaves the list for the buttons; the arrows move between cells.
    F->setTabKeyNavigation(false);
    F->setColWidth(1, 0);
    F->setColHidden(1, true);
    fillList();
    layoutForm();
}

void frmFL_Sel::fillList()
{
    // Cutting back to the title row drops the files of an earlier load, which would otherwise be
    // listed twice.
    F->setRows(1);
    F->setTextMatrix(0, 0, kTitleRow);
    F->setTextMatrix(0, 1, QString());
    F->setIsSubtotal(0, true);
    F->setRowOutlineLevel(0, 0);
    // In the order the folder gives its names; only names ending exactly in ".KXFL" are standards.
    const QStringList names = QDir(m_DataPath + QStringLiteral("System/")).entryList(QDir::Files, QDir::Unsorted);
    for (const QString &name : names) {
        if (!name.endsWith(QLatin1String(".KXFL"), Qt::CaseSensitive))
            continue;
        // The count before growing is the index of the new row: with only the title present it is
        // 1.
        const int row = F->rows();
        F->setRows(row + 1);
        F->setTextMatrix(row, 0, name);
        F->setTextMatrix(row, 1, kFileMark);
        F->setRowOutlineLevel(row, 1);
    }
    // A name that is not listed leaves the title current, and OK then chooses nothing.
    int current = 0;
    for (int row = 0; row < F->rows(); ++row) {
        if (F->textMatrix(row, 0) == m_ShortName) {
            current = row;
            break;
        }
    }
    F->setRow(current);
    F->setCol(0);
}

void frmFL_Sel::Sure()
{
    const int row = F->row();
    if (!isFileRow(row)) {
        // Nothing is chosen: the caller keeps the fee list's rate standard.
        reject();
        return;
    }
    m_ShortName = F->textMatrix(row, 0);
    m_UnloadState = 0;
    accept();
}

void frmFL_Sel::layoutForm()
{
    const double width = com::twipsFromPixels(this->width());
    const double height = com::twipsFromPixels(this->height());
    // In twips: a height of 5400 gives the grid 5400 - 375 - 300 = 4725; the buttons start at 4825
    // and end at 5200. The lower bound of 0 covers a window too small for the buttons.
    const double gridHeight = std::max(0.0, height - kButtonHeight - 300);
    com::Extender(F).Move(0, 0, width, gridHeight);
    F->setColWidth(0, int(std::max(0.0, width - 120)));
    // Placed from the right edge: at width 4800 Cancel starts at 3600 and OK at 3600 - 50 - 1100 =
    // 2450.
    const double cancelLeft = width - kButtonWidth - 100;
    com::Extender(cmdCancel).Move(cancelLeft, gridHeight + 100, kButtonWidth, kButtonHeight);
    com::Extender(cmdSure).Move(cancelLeft - 50 - kButtonWidth, gridHeight + 100, kButtonWidth, kButtonHeight);
}

void frmFL_Sel::resizeEvent(QResizeEvent *event)
{
    FeeDialog::resizeEvent(event);
    layoutForm();
}

} // namespace qv::fee
