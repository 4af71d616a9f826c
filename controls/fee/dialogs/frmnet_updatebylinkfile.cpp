/*
 * Shows a downloaded link list as an outline of headings and files, and fetches and installs the
 * files the user checks. After formLoad has turned each LinkRow into a grid row, the grid itself
 * holds the state: source and target sit in zero-width columns and the choice in the tick column.
 * ToggleRow changes the tick; StartUpdate reads the rows back, resolves both paths, passes them to
 * FetchLinkedFile and gathers the failures for one closing message. An empty source marks a
 * heading, which cannot be checked. The setters must run before the load, which already uses the
 * title, the list file and both folders.
 */
#include "frmnet_updatebylinkfile.h"

#include "dialogfailure.h"
#include "feeupdate.h"
#include "linklist.h"

#include "file/folderpath.h"
#include "com/extender.h"
#include "com/twips.h"
#include "foundation/gridsetup.h"
#include "foundation/keyinfo.h"
#include "foundation/paths.h"
#include "grid/grid.h"
#include "ui/dialogservice.h"
#include "ui/imagelist.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv::fee {

namespace {

using grid::Alignment;
using grid::CellProperty;
using grid::Tick;

constexpr int kCols = 6;
constexpr int kColPicture = 1, kColTick = 2, kColName = 3, kColFrom = 4, kColTo = 5;
constexpr int kHeadingColor = 0xF0F0F0; // RGB(240, 240, 240)
constexpr int kCheckedColor = 0x0000FF; // light red
constexpr int kSpace = 32;

} // namespace

frmNet_UpdateByLinkFile::frmNet_UpdateByLinkFile(QWidget *parent)
    : FeeDialog(parent), img1(ui::ImageList::standard().image(18))
{
    // Without a frame there is no title bar, so the label, the "×" button and paintEvent stand in
    // for the caption, the close box and the border. The existing flags are kept by the OR.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("更新费用文件"));
    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    // Lets eventFilter see the label's mouse events, on which dragging the window depends.
    lblTitle->installEventFilter(this);
    QFont bold = lblTitle->font();
    bold.setBold(true);
    lblTitle->setFont(bold);
    cmdClose = new QPushButton(QStringLiteral("×"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setFlat(true);
    cmdClose->setFixedWidth(28);
    F = new grid::Grid(this);
    F->setObjectName(QStringLiteral("F"));
    cmdSure = new QPushButton(QStringLiteral("开始更新"), this);
    cmdSure->setObjectName(QStringLiteral("cmdSure"));
    cmdCancel = new QPushButton(QStringLiteral("取消"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton *button : {cmdSure, cmdCancel, cmdClose})
        button->setAutoDefault(false);

    auto *top = new QHBoxLayout;
    top->addWidget(lblTitle, 1);
    top->addWidget(cmdClose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(com::pixelFromTwips(10), 4, com::pixelFromTwips(40), 8);
    layout->addLayout(top);
    layout->addWidget(F, 1);
    layout->addLayout(buttonRow({}, {cmdSure, cmdCancel}));
    setTabOrder(F, cmdSure);
    setTabOrder(cmdSure, cmdCancel);
    setTabOrder(cmdCancel, cmdClose);
    resize(com::pixelFromTwips(7200), com::pixelFromTwips(6000));

    // StartUpdate can throw dao::DaoError, so the button and enterPressed both start it through
    // RunCommand and not directly.
    connect(cmdSure, &QPushButton::clicked, this, [this] { RunCommand(QStringLiteral("更新费用文件"), [this] { StartUpdate(); }, this); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(F, &grid::Grid::dblClick, this, [this] { ToggleRow(F->row()); });
    connect(F, &grid::Grid::keyDown, this, [this](int &keyCode, int) {
        if (keyCode == kSpace) {
            keyCode = 0;
            ToggleRow(F->row());
        }
    });
}

frmNet_UpdateByLinkFile::~frmNet_UpdateByLinkFile() = default;

void frmNet_UpdateByLinkFile::formLoad()
{
    lblTitle->setText(m_title);
    InitGrid(*F, true, false);
    F->setRows(1);
    F->setCols(kCols);
    F->setFixedRows(1);
    F->setFixedCols(0);
    // The zero widths hide column 0 and the source and target columns; the last two are still read
    // by ToggleRow and StartUpdate.
    const int widths[kCols] = {0, 600, 400, 4800, 0, 0};
    for (int c = 0; c < kCols; ++c)
        F->setColWidth(c, widths[c]);
    // The header row is invisible but still there, so list rows start at 1.
    F->setRowHeight(0, 0);
    F->setOutlineCol(kColName);
    // Tab leaves the list for the buttons; the arrows move between cells.
    F->setTabKeyNavigation(false);
    F->setExtendLastCol(false);
    // Without a list file the dialog opens with no rows, and an update then reports 0 files.
    if (m_linkFile.isEmpty() || !QFileInfo::exists(m_linkFile))
        return;
    for (const LinkRow &row : ReadLinkList(m_linkFile))
        addRow(row);
    if (F->rows() > 1)
        F->select(1, kColName);
}

void frmNet_UpdateByLinkFile::addRow(const LinkRow &p_Row)
{
    const int r = F->rows();
    F->setRows(r + 1);
    F->setRowHeight(r, 300);
    F->setTextMatrix(r, kColName, GetFileNameNoExt(p_Row.name));
    F->setTextMatrix(r, kColFrom, p_Row.from);
    F->setTextMatrix(r, kColTo, p_Row.to);
    F->setIsSubtotal(r, true);
    F->setRowOutlineLevel(r, p_Row.level);
    // A source makes this a file row with a check box; without one it is a heading, drawn grey and
    // bold.
    if (!p_Row.from.isEmpty()) {
        F->setCell(CellProperty::Checked, r, kColTick, int(Tick::Unchecked));
        // Resolved with the same call as in StartUpdate, so the picture marks rows whose target
        // cannot be resolved or is not on disk yet. It shows the state at load time.
        const FeeTarget target = LinkTarget(m_appPath, m_dataPath, p_Row.to);
        if (target.isEmpty() || !QFileInfo::exists(target.file))
            F->setCell(CellProperty::Picture, r, kColPicture, img1);
        F->setCell(CellProperty::PictureAlignment, r, kColPicture, r, kCols - 1, int(Alignment::CenterCenter));
    } else {
        F->setCell(CellProperty::BackColor, r, kColPicture, r, kCols - 1, kHeadingColor);
        F->setCell(CellProperty::FontBold, r, kColPicture, r, kCols - 1, true);
    }
}

void frmNet_UpdateByLinkFile::ToggleRow(int p_Row)
{
    // Turns away the header, a row outside the grid such as -1, and headings, so that StartUpdate
    // meets ticks on file rows only.
    if (p_Row < 1 || p_Row >= F->rows() || F->textMatrix(p_Row, kColFrom).isEmpty())
        return;
    const bool checked = F->cell(CellProperty::Checked, p_Row, kColTick).toInt() == int(Tick::Checked);
    F->setCell(CellProperty::Checked, p_Row, kColTick, int(checked ? Tick::Unchecked : Tick::Checked));
    // The colour only shows the state; StartUpdate goes by the tick.
    F->setCell(CellProperty::ForeColor, p_Row, kColName, checked ? 0 : kCheckedColor);
}

void frmNet_UpdateByLinkFile::StartUpdate()
{
    // The inner block ends the life of the configuration database before the first download; only
    // the base address is carried out of it. A read error leaves here before any file is touched.
    QString base;
    {
        const dao::Database config = OpenDB(file::folderPath(m_appPath) + QStringLiteral("System/Config.mdb"));
        base = GetKeyInfo(config, QStringLiteral("URL"));
    }
    const QString staging = GetFilePath(m_linkFile);
    int count = 0;
    QStringList problems;
    for (int r = 1; r < F->rows(); ++r) {
        if (F->cell(CellProperty::Checked, r, kColTick).toInt() != int(Tick::Checked))
            continue;
        const QString from = LinkSource(base, F->textMatrix(r, kColFrom));
        const FeeTarget target = LinkTarget(m_appPath, m_dataPath, F->textMatrix(r, kColTo));
        // An empty target counts as Refused and does not reach FetchLinkedFile. A failed file does
        // not stop the loop: three checked rows with one refused give a count of 2 and one line in
        // problems.
        const LinkedFileResult result =
            target.isEmpty() ? LinkedFileResult::Refused : FetchLinkedFile(from, target.file, staging, FeeDataFolder(m_appPath, m_dataPath));
        if (result == LinkedFileResult::Updated)
            ++count;
        else
            problems << QStringLiteral("%1：%2").arg(F->textMatrix(r, kColName), LinkedFileProblem(result));
    }
    // The count is shown even when it is 0, and the dialog closes as accepted whether or not files
    // failed, so this message is where the user learns of the failures.
    QString message = QStringLiteral("更新了[ %1 ]个文件!").arg(count);
    if (!problems.isEmpty())
        message += QStringLiteral("\n\n以下文件未更新：\n") + problems.join(QLatin1Char('\n'));
    ui::warn(message, kDialogTitle, this);
    accept();
}

void frmNet_UpdateByLinkFile::enterPressed()
{
    RunCommand(QStringLiteral("更新费用文件"), [this] { StartUpdate(); }, this);
}

bool frmNet_UpdateByLinkFile::eventFilter(QObject *watched, QEvent *event)
{
    // The window is dragged by its title.
    if (watched == lblTitle) {
        // The press stores where in the window the cursor is, and each move keeps that distance.
        // With the window at (500, 300) and a press at (520, 310) the offset is (20, 10); a cursor
        // at (620, 360) then puts the window at (600, 350).
        if (event->type() == QEvent::MouseButtonPress) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton)
                m_dragOffset = mouse->globalPosition().toPoint() - frameGeometry().topLeft();
        } else if (event->type() == QEvent::MouseMove) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->buttons() & Qt::LeftButton)
                move(mouse->globalPosition().toPoint() - m_dragOffset);
        }
    }
    return FeeDialog::eventFilter(watched, event);
}

void frmNet_UpdateByLinkFile::paintEvent(QPaintEvent *event)
{
    // The base class paints first, so that the edge lies on top.
    FeeDialog::paintEvent(event);
    // A borderless window draws its own edge.
    QPainter p(this);
    p.setPen(palette().color(QPalette::Mid));
    // drawRect with a one-pixel pen reaches one pixel past the width and height. In a 200 x 100
    // window the full rectangle would put its right and bottom lines at 200 and 100, outside the
    // widget; reduced by 1 they fall on 199 and 99.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace qv::fee
