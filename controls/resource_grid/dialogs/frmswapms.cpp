/*
 * Fills a grid with the replacement methods of one material library and, on OK, rewrites one or
 * several mixes by the selected row through SwapOne. The grid is the working store between the two
 * steps: load() puts the coefficients and the TID into cells and each coefficient's member into
 * its column data, and sure() builds the SwapMethod from them again. The library path must be set
 * before ShowModal(), which reads it at once; the work path, work ID and mix IDs are read at OK.
 * Callers learn the outcome from GetUnloadState().
 */
#include "frmswapms.h"

#include "dialogbuttons.h"
#include "mixswap.h"

#include "com/twips.h"
#include "dao/rowreader.h"
#include "foundation/failure.h"
#include "foundation/gridsetup.h"
#include "foundation/keyinfo.h"
#include "foundation/numbers.h"
#include "foundation/wholenumber.h"
#include "grid/grid.h"
#include "ui/dialogservice.h"
#include "ui/waitcursor.h"

#include <QRadioButton>

namespace qv::mate {

namespace {
// The coefficients take columns 2 to 5, so field c of the TMS query lands in column ColName + c:
// Name in 1, Coe1 in 2, TID in 6. Changing the SELECT list or these numbers means changing both.
constexpr int ColName = 1, ColCoe1 = 2, ColTID = 6, ColCount = 7;
}

frmSwapMS::frmSwapMS(QWidget *parent)
    : QDialog(parent), F(new grid::Grid(this)), optOne(new QRadioButton(QStringLiteral("替换当前"), this)),
      optAll(new QRadioButton(QStringLiteral("替换全部"), this))
{
    setWindowTitle(QStringLiteral("替换组成"));
    F->setObjectName(QStringLiteral("F"));
    optOne->setObjectName(QStringLiteral("optOne"));
    optAll->setObjectName(QStringLiteral("optAll"));
    cmdSure = placeDialogButton(this, QStringLiteral("cmdSure"), QStringLiteral("确定"), false, [this] { sure(); });
    cmdCancel = placeDialogButton(this, QStringLiteral("cmdCancel"), QStringLiteral("取消"), true, [this] { reject(); });
    resize(760, 360);
}

frmSwapMS::~frmSwapMS() = default;

frmSwapMS &frmSwapMS::shared()
{
    static auto *instance = new frmSwapMS;
    return *instance;
}

void frmSwapMS::load()
{
    // Set before anything can throw, so a library that cannot be read also leaves "Cancel".
    m_unloadState = QStringLiteral("Cancel");
    InitGrid(*F, true, false);
    F->setCols(ColCount);
    F->setRows(1);
    F->setFixedRows(1);
    F->setFixedCols(1);
    F->setRowHeightMin(350);
    // The TID column has width 0: sure() needs its text, the user does not see it.
    const int widths[ColCount] = {300, 3000, 1100, 1100, 1100, 1100, 0};
    for (int c = 0; c < ColCount; ++c) {
        F->setColWidth(c, widths[c]);
        F->setColAlignment(c, c == ColName ? grid::LeftCenter : grid::CenterCenter);
        // The instance is reused, so members and titles of the library shown before must go; a
        // coefficient without a TMS_Items row would otherwise keep the old ones.
        F->setColData(c, QVariant());
        F->setTextMatrix(0, c, QString());
    }
    // Neither option is chosen when the form opens.
    optOne->setAutoExclusive(false);
    optAll->setAutoExclusive(false);
    // Qt does not let the checked button of an exclusive group be unchecked, hence the switch off
    // and on around these calls.
    optOne->setChecked(false);
    optAll->setChecked(false);
    optOne->setAutoExclusive(true);
    optAll->setAutoExclusive(true);

    const dao::Database library = OpenDB(m_mateFullName);
    std::vector<QStringList> methods;
    {
        dao::RowReader reader(library, QStringLiteral("SELECT Name, Coe1, Coe2, Coe3, Coe4, TID FROM TMS ORDER BY rowid"));
        while (reader.next()) {
            QStringList row;
            for (int c = 0; c < 6; ++c)
                row << (reader.isNull(c) ? QString() : reader.text(c));
            methods.push_back(row);
        }
    }
    // Without methods the grid keeps its heading row alone, with blank titles, and the form still
    // opens.
    if (methods.empty())
        return;
    F->setTextMatrix(0, ColName, QStringLiteral("替换方式"));
    for (int j = 0; j < 4; ++j) {
        dao::RowReader reader(library, QStringLiteral("SELECT Name, WithID FROM TMS_Items WHERE \"Key\"=? ORDER BY rowid LIMIT 1"),
                              {QStringLiteral("Coe%1").arg(j + 1)});
        if (reader.next()) {
            F->setTextMatrix(0, ColCoe1 + j, reader.text(0));
            // The member is kept as column data because it belongs to the coefficient, not to a
            // single method; a missing row leaves it empty.
            F->setColData(ColCoe1 + j, reader.text(1));
        }
    }
    F->setRows(1 + int(methods.size()));
    for (int r = 0; r < int(methods.size()); ++r)
        for (int c = 0; c < 6; ++c)
            F->setTextMatrix(r + 1, ColName + c, methods[size_t(r)][c]);
}

void frmSwapMS::ShowModal()
{
    try {
        load();
    } catch (const std::exception &e) {
        ShowFailure(QStringLiteral("读取材料库的替换方式"), e, this);
        return;
    }
    ui::execDialog(*this);
}

void frmSwapMS::sure()
{
    // Row 0 holds the titles, so a valid choice starts at 1.
    const int r = F->row();
    if (r < 1 || r >= F->rows()) {
        ui::warn(QStringLiteral("没有选择材料替换行！"), QStringLiteral("提示"), this);
        return;
    }
    SwapMethod method;
    for (int j = 0; j < 4; ++j) {
        method.coefficients[size_t(j)] = F->textMatrix(r, ColCoe1 + j);
        method.members[size_t(j)] = F->colData(ColCoe1 + j).toString();
    }
    method.replacements = F->textMatrix(r, ColTID);
    std::vector<qint32> mixes;
    if (optOne->isChecked()) {
        mixes.push_back(m_curMateID);
    } else {
        // The list is comma separated; empty parts and IDs not above 0 are dropped, so "12,,0,7"
        // gives 12 and 7.
        for (const QString &field : m_allMateID.split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (const qint32 id = WholeNumber<qint32>(Val(field)); id > 0)
                mixes.push_back(id);
    }
    // Counts the mixes already rewritten, which a later failure does not undo. If the third of
    // five throws, done is 2: the failure is shown, and the form still closes with "Cur" or "All".
    int done = 0;
    try {
        const ui::WaitCursor hourglass;
        // Both databases are opened before the first swap, so a failed opening leaves done at 0
        // and the form open for another try.
        const dao::Database work = OpenDB(m_workDBFullName);
        const dao::Database library = OpenDB(m_mateFullName);
        for (const qint32 mix : mixes) {
            SwapOne(work, library, m_workID, m_mateKey, mix, method);
            ++done;
        }
    } catch (const std::exception &e) {
        ShowFailure(QStringLiteral("替换组成"), e, this);
        if (done == 0)
            return; // nothing rewritten: the form stays open
    }
    m_unloadState = optOne->isChecked() ? QStringLiteral("Cur") : QStringLiteral("All");
    accept();
}

void frmSwapMS::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    const int w = int(com::twipsFromPixels(width())), h = int(com::twipsFromPixels(height()));
    // Measures are in twips. The grid ends 100 above the button row, and its height is held at 0
    // or more for a very low window. OK ends 50 to the left of Cancel.
    const int bottom = h - kButtonHeight - 150;
    placeTwips(F, 0, 0, w, std::max(0, bottom - 100));
    placeTwips(optOne, 200, bottom, 1400, kButtonHeight);
    placeTwips(optAll, 1700, bottom, 1400, kButtonHeight);
    placeTwips(cmdCancel, w - kButtonWidth - 100, bottom, kButtonWidth, kButtonHeight);
    placeTwips(cmdSure, w - 2 * kButtonWidth - 150, bottom, kButtonWidth, kButtonHeight);
}

} // namespace qv::mate
