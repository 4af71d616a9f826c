/*
 * Assembles the main window from controls created by identifier and keeps them on one current
 * work. The constructor places the caption, side columns, middle panes and log, then turns the
 * works in the database into header tabs and opens the first. Controls are created through
 * place(), which logs them and remembers the first one of each identifier; control() returns that
 * one later, so the order of placing matters. A click on a header tab leads to setWork, which
 * updates the caption and the work sheet and passes the ID to the middle panes.
 */
#include "demowindow.h"

#include "calcmodepane.h"
#include "cataloguepane.h"
#include "eventlog.h"
#include "feedialogspane.h"
#include "feetablepane.h"
#include "matepane.h"
#include "pricepane.h"
#include "workinfopane.h"

#include "com/comerror.h"
#include "com/dispatch.h"
#include "com/eventrelay.h"
#include "com/registry.h"
#include "com/twips.h"
#include "dao/recordset.h"
#include "dao/text.h"
#include "foundation/failure.h"
#include "foundation/keyinfo.h"
#include "foundation/workdb.h"

#include <QDir>
#include <QLabel>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qv::demo {

namespace {

using com::InvokeKind;

const QString kHead = QStringLiteral("Qv_Head.QvHeadWithClose");
const QString kHeadTab = QStringLiteral("Qv_HeadTab.QvHeadTab");
const QString kLocatBar = QStringLiteral("Qv_LocatBar.QvLocatBar");
const QString kTab = QStringLiteral("Qv_Tab.QvTab");
const QString kTable = QStringLiteral("Qv_Table.UserTable");

// A null control is skipped, here and in call(), so the result of control() can be passed straight
// in even when nothing was placed.
void put(QWidget *control, const char *member, const QVariant &value)
{
    if (control)
        com::invoke(control, QString::fromLatin1(member), InvokeKind::PropertyPut, {value});
}

void call(QWidget *control, const char *member, QVariantList args = {})
{
    if (control)
        com::invoke(control, QString::fromLatin1(member), InvokeKind::Method, args);
}

} // namespace

DemoWindow::DemoWindow(const sample::SampleFolders &p_Sample, QWidget *parent)
    : QMainWindow(parent)
    , m_sample(p_Sample)
{
    setWindowTitle(QStringLiteral("QvControls 演示 — %1").arg(QDir::toNativeSeparators(m_sample.root)));
    // Created before anything is placed, because place() writes to it and attaches controls to it.
    // It has no parent until the log pane's layout takes it in near the end.
    m_log = new EventLog;
    m_log->note(QStringLiteral("示例文件夹 %1").arg(m_sample.root));
    // The panes create their controls through this function, so those are logged and remembered in
    // the same way as the window's own.
    const auto placer = [this](const QString &id, const QString &name, QWidget *parent) { return place(id, name, parent); };

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(6, 6, 6, 0);
    layout->setSpacing(4);

    // The work caption, whose close button closes the window, and the works as header tabs.
    if (QWidget *head = place(kHead, QStringLiteral("hedWork"), central)) {
        head->setFixedHeight(28);
        put(head, "ShowCloseBotton", true);
        com::connectEvent(head, QStringLiteral("CloseHead"), this, [this](QVariantList &) { close(); });
        layout->addWidget(head);
    }
    if (QWidget *tabs = place(kHeadTab, QStringLiteral("tabWork"), central)) {
        tabs->setFixedHeight(30);
        layout->addWidget(tabs);
    }

    // Left: the work's context and the price files.
    auto *left = new QWidget;
    QVBoxLayout *leftLayout = paneLayout(left, QStringLiteral("当前工作（只读）"), QStringLiteral("hedWorkInfo"));
    leftLayout->addWidget(buildWorkSheet(left));
    leftLayout->addWidget(paneHeader(QStringLiteral("材料价格文件"), QStringLiteral("hedPriceFiles"), left));
    m_prices = new PricePane(m_sample, m_log, placer, left);
    leftLayout->addWidget(m_prices, 1);
    left->setMinimumWidth(280);

    // Middle: the panes of the controls that show a work, one at a time under their tabs.
    auto *middle = new QWidget;
    auto *middleLayout = new QVBoxLayout(middle);
    middleLayout->setContentsMargins(0, 0, 0, 0);
    middleLayout->setSpacing(2);
    // Placed before the panes are added, since addPane looks this control up to give it each new
    // caption.
    if (QWidget *tabs = place(kTab, QStringLiteral("tabPane"), middle)) {
        tabs->setFixedHeight(28);
        put(tabs, "AutoWidth", true);
        // The event counts tabs from 1 and the stack counts from 0, so tab 1 shows page 0. A
        // missing argument gives -1, which matches no page.
        com::connectEvent(tabs, QStringLiteral("Click"), this,
                          [this](QVariantList &args) { m_panes->setCurrentIndex(args.value(0).toInt() - 1); });
        middleLayout->addWidget(tabs);
    }
    m_panes = new QStackedWidget(middle);
    m_panes->setObjectName(QStringLiteral("panes"));
    middleLayout->addWidget(m_panes, 1);
    m_matePane = new MatePane(m_sample, placer, [this](const QString &text) { m_log->note(text); });
    // Named before addPane, which derives the scroll area's name from it: "matePane" gives
    // "matePaneScroll".
    m_matePane->setObjectName(QStringLiteral("matePane"));
    addPane(QStringLiteral("工料机价格"), m_matePane);
    m_calcMode = new CalcModePane(m_sample, m_log, placer);
    m_calcMode->setObjectName(QStringLiteral("calcModePane"));
    // The panel's options and formula boxes are laid out at their design width.
    if (QWidget *panel = m_calcMode->panel())
        panel->setMinimumWidth(com::pixelFromTwips(10300));
    addPane(QStringLiteral("费用计算方式"), m_calcMode);
    m_feeTable = new FeeTablePane(m_sample, m_log, placer);
    m_feeTable->setObjectName(QStringLiteral("feeTablePane"));
    addPane(QStringLiteral("费用表"), m_feeTable);
    m_workInfo = new WorkInfoPane(m_sample, m_log, placer);
    m_workInfo->setObjectName(QStringLiteral("workInfoPane"));
    addPane(QStringLiteral("项目信息"), m_workInfo);
    m_feeDialogs = new FeeDialogsPane(m_sample, m_log, placer);
    m_feeDialogs->setObjectName(QStringLiteral("feeDialogsPane"));
    addPane(QStringLiteral("费用对话框"), m_feeDialogs);
    middle->setMinimumWidth(640);

    auto *columns = new QSplitter(Qt::Horizontal);
    columns->setObjectName(QStringLiteral("columns"));
    columns->setChildrenCollapsible(false);
    columns->addWidget(left);
    columns->addWidget(middle);
    columns->addWidget(buildCatalogueColumn());
    // Extra width goes to the middle column, as the other two keep a stretch factor of 0.
    columns->setStretchFactor(1, 1);
    columns->setSizes({280, 840, 420});

    // The log under the columns; a taller window gives its height to the columns.
    auto *logPane = new QWidget;
    paneLayout(logPane, QStringLiteral("事件日志"), QStringLiteral("hedLog"))->addWidget(m_log, 1);
    logPane->setMinimumHeight(90);
    auto *split = new QSplitter(Qt::Vertical);
    split->setObjectName(QStringLiteral("rows"));
    split->setChildrenCollapsible(false);
    split->addWidget(columns);
    split->addWidget(logPane);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 0);
    split->setSizes({700, 140});
    layout->addWidget(split, 1);
    setCentralWidget(central);
    setMinimumSize(1240, 720);

    statusBar()->addWidget(new QLabel(QStringLiteral("程序文件夹 %1").arg(QDir::toNativeSeparators(m_sample.appPath))));
    statusBar()->addWidget(new QLabel(QStringLiteral("资料文件夹 %1").arg(QDir::toNativeSeparators(m_sample.dataPath))));
    statusBar()->addPermanentWidget(
        new QLabel(QStringLiteral("工程 %1").arg(QDir::toNativeSeparators(m_sample.workDBFullName))));

    // The works of the database become the header tabs, keyed by their WorkID.
    QStringList captions, keys;
    {
        // The enclosing block closes this database before setWork opens it again for the first
        // work.
        const dao::Database work = OpenDB(m_sample.workDBFullName);
        for (dao::Recordset rs = work.openRecordset(QStringLiteral("SELECT ID, Name FROM WorkStruct ORDER BY OCode"));
             !rs.eof(); rs.moveNext()) {
            // Keys and captions are filled in step, so the same position in both lists means the
            // same work. ID 3 becomes the key "W3".
            keys << QStringLiteral("W") + dao::text(rs.value(0));
            captions << dao::text(rs.value(1));
        }
    }
    if (QWidget *tabs = control(kHeadTab)) {
        put(tabs, "TabCount", short(captions.size()));
        put(tabs, "Caption", captions.join(QLatin1Char(';')));
        put(tabs, "TabKey", keys.join(QLatin1Char(';')));
        put(tabs, "AutoColSize", true);
        call(tabs, "Refresh");
        // Connected after the tabs are filled, so a click event raised by the filling would not
        // switch the work. The handler drops the first letter of the key: "W3" gives 3.
        com::connectEvent(tabs, QStringLiteral("Click"), this, [this](QVariantList &args) {
            setWork(short(args.value(1).toString().mid(1).toInt()));
        });
    }
    // The first work is opened explicitly. With no works in the database the panes stay as they
    // were built.
    if (!keys.isEmpty())
        setWork(short(keys.first().mid(1).toInt()));
}

void DemoWindow::addPane(const QString &p_Caption, QWidget *p_Pane)
{
    // A pane wider or taller than the column at the window's smallest scrolls instead of clipping.
    auto *scroll = new QScrollArea(m_panes);
    // The count is taken before the page is added, so an unnamed first pane would be called
    // "pane0".
    scroll->setObjectName(p_Pane->objectName().isEmpty() ? QStringLiteral("pane%1").arg(m_panes->count())
                                                         : p_Pane->objectName() + QStringLiteral("Scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus); // Tab goes to the pane's own controls
    scroll->setWidgetResizable(true);
    // The scroll area takes ownership here, which is why the panes can be created without a
    // parent.
    scroll->setWidget(p_Pane);
    m_panes->addWidget(scroll);
    m_paneCaptions << p_Caption;
    // The whole caption list is sent again for each added pane, so the tabs match the stack after
    // every call.
    if (QWidget *tabs = control(kTab)) {
        put(tabs, "TabCount", short(m_paneCaptions.size()));
        put(tabs, "TabCaption", m_paneCaptions.join(QLatin1Char(';')));
        call(tabs, "RefreshTab");
        short shown = short(m_panes->currentIndex());
        call(tabs, "SelectTab", {shown});
    }
}

QWidget *DemoWindow::currentPane() const
{
    // The cast holds because addPane wraps each page it adds in a scroll area. An empty stack
    // gives null.
    const auto *scroll = static_cast<QScrollArea *>(m_panes->currentWidget());
    return scroll ? scroll->widget() : nullptr;
}

QWidget *DemoWindow::buildWorkSheet(QWidget *parent)
{
    QWidget *sheet = place(kTable, QStringLiteral("tblWork"), parent);
    // An empty widget stands in for the sheet, so the caller can add the result to its layout
    // without a test.
    if (!sheet)
        return new QWidget(parent);
    // These seven titles must keep the number and order of the values that setWork joins for the
    // sheet.
    put(sheet, "Title", QStringLiteral("工程名称|计税方式|税率标准|定额库|材料库|市场价文件|定额价文件"));
    put(sheet, "RowCount", short(7));
    put(sheet, "RowHeight", short(330));
    put(sheet, "ColWidth1", short(1250));
    put(sheet, "ColWidth2", short(2900));
    // Seven rows of 23 pixels and 8 more make 169, so the factor 7 has to follow the row count
    // above.
    sheet->setFixedHeight(7 * 23 + 8);
    // The values are read from the work and its bindings; nothing here would store an edit, so
    // the sheet takes none, and reads as clearly as an editable one.
    sheet->setEnabled(false);
    QPalette look = sheet->palette();
    // Copies the active colours into the disabled group. The palette is a copy, so it takes effect
    // only when it is set back on the sheet.
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::Base, QPalette::Window})
        look.setColor(QPalette::Disabled, role, look.color(QPalette::Active, role));
    sheet->setPalette(look);
    return sheet;
}

QWidget *DemoWindow::buildCatalogueColumn()
{
    auto *column = new QWidget;
    QVBoxLayout *layout = paneLayout(column, QStringLiteral("材料与定额目录"), QStringLiteral("hedCatalogue"));
    // The bar is optional: without it the column holds just its header and the catalogue.
    if (QWidget *bar = place(kLocatBar, QStringLiteral("barLocate"), column)) {
        bar->setFixedHeight(30);
        com::connectEvent(bar, QStringLiteral("ToolClick"), this,
                          [this](QVariantList &args) { locatorTool(args.value(0).toString()); });
        layout->addWidget(bar);
    }
    m_catalogue = new CataloguePane(m_sample, m_log, [this](const QString &id, const QString &name, QWidget *parent) {
        return place(id, name, parent);
    });
    layout->addWidget(m_catalogue, 1);
    column->setMinimumWidth(290);
    return column;
}

void DemoWindow::locatorTool(const QString &p_Tool)
{
    QTabWidget *tabs = m_catalogue->tabs();
    // Turns the tab index into a style, in the order in which CataloguePane adds its pages: index
    // 1 is "DE". The view is null when that control was not placed, and the commands that need it
    // are then skipped.
    QWidget *view = m_catalogue->view(QStringList{QStringLiteral("Mate"), QStringLiteral("DE"),
                                                  QStringLiteral("DataBook")}
                                          .value(tabs->currentIndex()));
    // Tool names not listed here do nothing. Failures are shown at this point, so they do not
    // travel back through the control's event.
    try {
        if (p_Tool == QStringLiteral("tMateIndex")) {
            tabs->setCurrentIndex(0); // every material of the library
        } else if (p_Tool == QStringLiteral("tWithPrice")) {
            pickPriceFile();
        } else if (p_Tool == QStringLiteral("tFind") && view) {
            call(view, "FindOne");
        } else if (p_Tool == QStringLiteral("tCall") && view) {
            // What a host takes from the catalogue: the item of the current row.
            const QVariant id = com::invoke(view, QStringLiteral("GetSelectMateID"), InvokeKind::Method);
            m_log->note(QStringLiteral("调用%1第 %2 项").arg(tabs->tabText(tabs->currentIndex())).arg(id.toInt()));
        } else if (p_Tool == QStringLiteral("tClose")) {
            close();
        }
    } catch (const std::exception &e) {
        ShowFailure(QStringLiteral("目录命令"), e, this);
    }
}

QWidget *DemoWindow::control(const QString &progId) const
{
    // Keys are stored in lower case, so the lookup ignores case. An identifier that was never
    // placed gives null.
    return m_controls.value(progId.toLower());
}

QWidget *DemoWindow::place(const QString &progId, const QString &name, QWidget *parent)
{
    QWidget *w = nullptr;
    try {
        // Only a ComError turns into a null result; another kind of exception passes on to the
        // caller.
        w = com::ControlRegistry::instance().create(progId, parent);
    } catch (const com::ComError &e) {
        m_log->note(QStringLiteral("%1 未放置: %2").arg(progId, QString::fromUtf8(e.what())));
        return nullptr;
    }
    w->setObjectName(name);
    // Only the first control of an identifier is recorded. Later ones, such as the pane headers,
    // are reachable through their parent or object name but not through control().
    if (!m_controls.contains(progId.toLower()))
        m_controls.insert(progId.toLower(), w);
    const int events = m_log->attach(w, name);
    m_log->note(QStringLiteral("已放置 %1 (%2), %3 个事件").arg(progId, name).arg(events));
    return w;
}

QWidget *DemoWindow::paneHeader(const QString &caption, const QString &name, QWidget *parent)
{
    // The result is never null: when the header control cannot be created, a plain label carries
    // the caption instead.
    QWidget *head = place(kHead, name, parent);
    if (!head) {
        auto *label = new QLabel(caption, parent);
        label->setContentsMargins(6, 4, 6, 4);
        return label;
    }
    head->setFixedHeight(24);
    put(head, "Caption", caption);
    put(head, "ShowCloseBotton", false);
    return head;
}

QVBoxLayout *DemoWindow::paneLayout(QWidget *pane, const QString &caption, const QString &name)
{
    // The layout is installed on the pane with the header already in it, and callers add their
    // content below.
    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(paneHeader(caption, name, pane));
    return layout;
}

void DemoWindow::pickPriceFile()
{
    m_prices->pickPriceFile();
}

void DemoWindow::setWork(short p_WorkID)
{
    const dao::Database work = OpenDB(m_sample.workDBFullName);
    const dao::Recordset rs = work.openRecordset(QStringLiteral("SELECT Name FROM WorkStruct WHERE ID=?"), {p_WorkID});
    // An ID without a row returns before anything is changed, so the previous work stays on
    // display.
    if (rs.eof())
        return;
    m_work = p_WorkID;
    const QString name = dao::text(rs.value(0));
    // Read once, because both price file lookups and the closing log entry use it.
    const QString deKey = GetWithDEKey(work, p_WorkID);
    put(control(kHead), "Caption", QStringLiteral("%1 — 工作 %2").arg(name).arg(p_WorkID));

    if (QWidget *sheet = control(kTable)) {
        const QStringList values{name,
                                 GetTaxMethod(work, p_WorkID),
                                 GetRateStandard(work, p_WorkID),
                                 deKey,
                                 GetWorkMateKey(work, p_WorkID, m_sample.dataPath + QStringLiteral("定额库/")),
                                 GetPriceFileName_SC(work, p_WorkID, deKey),
                                 GetPriceFileName_DE(work, p_WorkID, deKey)};
        // One field for each title, joined with the same separator as the title string. The sheet
        // is told to reload after it has the new text.
        put(sheet, "ResultString", values.join(QLatin1Char('|')));
        call(sheet, "ReLoad");
    }
    // The panes get only the ID and load their own data for it. They come after the caption and
    // sheet, so those already name the new work if a pane reports a failure.
    m_matePane->setWork(p_WorkID);
    m_calcMode->setWork(p_WorkID);
    m_workInfo->setWork(p_WorkID);
    m_feeTable->setWork(p_WorkID);
    m_feeDialogs->setWork(p_WorkID);
    // Written last, so the entry follows whatever the panes logged while loading.
    m_log->note(QStringLiteral("当前工作 %1 (WorkID=%2, DEKey=%3)").arg(name).arg(p_WorkID).arg(deKey));
}

} // namespace qv::demo
