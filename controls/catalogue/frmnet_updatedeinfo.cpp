/*
 * Fills and runs a modal window that sets an installed library's version against the newest one in
 * an XML list and shows that list's changes in a grid. The caller sets both file names, calls Show
 * and then reads GetUnloadState. Show reloads everything through formLoad before the dialog runs,
 * because the shared instance carries its inputs, heading, grid and state from one showing to the
 * next. The window has no title bar, so eventFilter makes the heading label its drag handle.
 */
#include "frmnet_updatedeinfo.h"

#include "updatelist.h"

#include "com/olecolor.h"
#include "foundation/keyinfo.h"
#include "foundation/numbers.h"
#include "grid/grid.h"
#include "ui/dialogservice.h"

#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QWindow>
#include <QtDebug>

namespace qv::view {

namespace {

// Twips per pixel at 96 dpi, 1440 / 96 = 15; the 6600 by 4800 twips below become 440 by 320
// pixels.
constexpr int kTwips = 15;
constexpr int kMaxChanges = 2000;

// The small change icon of a highlighted row: a dark blue disc with a white bar.
QPixmap changeIcon()
{
    QPixmap icon(12, 12);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 128));
    p.drawEllipse(0, 0, 12, 12);
    p.fillRect(3, 5, 6, 2, Qt::white);
    return icon;
}

// A library that cannot be read gives an empty version instead of an exception, so the dialog
// still opens and its heading shows empty brackets.
QString installedVersion(const QString &p_Library)
{
    try {
        return GetKeyInfo(OpenDB(p_Library), QStringLiteral("Ver"));
    } catch (const std::exception &e) {
        qWarning().noquote() << "frmNet_UpdateDEInfo:" << e.what();
        return QString();
    }
}

} // namespace

frmNet_UpdateDEInfo::frmNet_UpdateDEInfo(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), lblTitle(new QLabel(this)), F(new grid::Grid(this)),
      cmdSure(new QPushButton(QStringLiteral("开始更新"), this)), cmdCancel(new QPushButton(QStringLiteral("取消"), this)),
      cmdClose(new QPushButton(QStringLiteral("×"), this))
{
    setWindowTitle(QStringLiteral("定额更新"));
    setObjectName(QStringLiteral("frmNet_UpdateDEInfo"));
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    F->setObjectName(QStringLiteral("F"));
    cmdSure->setObjectName(QStringLiteral("cmdSure"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setFlat(true);
    cmdSure->setDefault(true);
    lblTitle->setWordWrap(true);
    lblTitle->setCursor(Qt::SizeAllCursor);
    // The label has no drag handling of its own; the filter sees its mouse events before it does.
    lblTitle->installEventFilter(this);
    // A frame of its own, since the window has none.
    setStyleSheet(QStringLiteral("#frmNet_UpdateDEInfo { border: 1px solid #808080; }"));
    resize(6600 / kTwips, 4800 / kTwips);
    setMinimumSize(360, 240);

    connect(cmdSure, &QPushButton::clicked, this, [this] {
        m_UnloadState = 0;
        accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        m_UnloadState = 1;
        reject();
    });
    // Writes no state: formLoad has already set 1, so leaving this way counts as declined.
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    setTabOrder(F, cmdSure);
    setTabOrder(cmdSure, cmdCancel);
    setTabOrder(cmdCancel, cmdClose);
}

frmNet_UpdateDEInfo::~frmNet_UpdateDEInfo() = default;

frmNet_UpdateDEInfo &frmNet_UpdateDEInfo::shared()
{
    // On the heap and not deleted, so no widget is destroyed during static destruction, when the
    // QApplication may be gone.
    static auto *instance = new frmNet_UpdateDEInfo;
    return *instance;
}

QString frmNet_UpdateDEInfo::heading() const { return lblTitle->text(); }

void frmNet_UpdateDEInfo::Show()
{
    formLoad();
    ui::execDialog(*this);
}

void frmNet_UpdateDEInfo::formLoad()
{
    // Set first: however the reading ends, closing the window declines.
    m_UnloadState = 1;
    lblTitle->clear();
    // Going down to the one header row drops the changes of the previous showing.
    F->setRows(1);
    F->setCols(2);
    F->setFixedRows(1);
    F->setFixedCols(1);
    // Column 0 and the header row are given no size, which leaves only the text column to be seen.
    F->setColWidth(0, 0);
    F->setRowHeight(0, 0);
    F->setExtendLastCol(true);
    F->setGridLines(0);
    F->setAllowSelection(0);
    F->setTabKeyNavigation(false);
    F->setEditable(grid::EditMode::None);

    const QString unreadable = QStringLiteral("无法读取定额库的版本信息。");
    if (m_DBFullName.isEmpty() || m_UpdateFile.isEmpty()) {
        lblTitle->setText(unreadable);
        return;
    }
    const QString installed = installedVersion(m_DBFullName);
    const std::optional<XmlElement> root = ReadXmlList(m_UpdateFile, 1 << 20, kMaxChanges + 2);
    // Stays null when the list cannot be read, has another document element or lacks an Info
    // child; all three end in the same heading. It points into root, which must therefore outlive
    // the loop below.
    const XmlElement *info = root && root->name == QLatin1String("Update") ? childNamed(*root, QStringLiteral("Info")) : nullptr;
    if (!info) {
        lblTitle->setText(unreadable);
        return;
    }
    const QString latest = info->attributes.value(0);
    // Compared as numbers, so a difference in spelling alone does not count as a new version. The
    // result changes only the heading: cmdSure stays enabled either way.
    if (Val(installed) == Val(latest))
        lblTitle->setText(QStringLiteral("定额库数据为最新[") + installed + QStringLiteral("]版") + QStringLiteral("，不需要更新！"));
    else
        lblTitle->setText(QStringLiteral("当前定额库版本 [") + installed + QStringLiteral("] 最新版本 [") + latest
                          + QStringLiteral("],更新内容如下："));

    // A QPixmap needs a running application object, so the icon is drawn on first use and not at
    // static initialization.
    static const QPixmap img2 = changeIcon();
    for (const XmlElement &change : info->children) {
        // The row count taken before the append is the new row's index: with only the header
        // present, r is 1.
        const int r = F->rows();
        F->addItem(QString());
        F->setTextMatrix(r, 1, change.attributes.value(0));
        const double kind = Val(change.attributes.value(1));
        F->setRowData(r, kind);
        if (kind == 0) {
            F->setCell(grid::CellProperty::FontUnderline, r, 1, true);
        } else {
            F->setCell(grid::CellProperty::BackColor, r, 1, int(com::rgb(245, 245, 245)));
            F->setCell(grid::CellProperty::ForeColor, r, 1, int(com::rgb(0, 0, 128)));
            F->setCell(grid::CellProperty::Picture, r, 1, img2);
        }
        F->setRowHeight(r, 300);
    }
}

void frmNet_UpdateDEInfo::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    const int w = width();
    const int h = height();
    const int button = 26;
    cmdClose->setGeometry(w - 28, 2, 26, 22);
    lblTitle->setGeometry(8, 4, w - 44, 40);
    // Integer division makes 10 / kTwips 0 and 20 / kTwips 1. At 440 by 320 the grid is 437 wide
    // and 230 high and ends at 278, 8 pixels above the buttons at 286.
    F->setGeometry(10 / kTwips + 1, 48, w - 20 / kTwips - 2, h - 48 - button - 16);
    cmdCancel->setGeometry(w - 8 - 80, h - 8 - button, 80, button);
    cmdSure->setGeometry(w - 16 - 160, h - 8 - button, 80, button);
}

bool frmNet_UpdateDEInfo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lblTitle) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() != Qt::LeftButton)
                break;
            // The window manager moves the window where it can; else it follows the mouse here.
            if (windowHandle() && windowHandle()->startSystemMove())
                return true;
            m_dragging = true;
            // Keeps the grip point: a press at (150, 110) on a window at (100, 100) stores (50,
            // 10), and a move to (170, 110) then puts the window at (120, 100).
            m_dragOffset = mouse->globalPosition().toPoint() - frameGeometry().topLeft();
            return true;
        }
        case QEvent::MouseMove:
            if (m_dragging) {
                move(static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - m_dragOffset);
                return true;
            }
            break;
        // Ends the drag but is passed on, so the label still receives its release.
        case QEvent::MouseButtonRelease:
            m_dragging = false;
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace qv::view
