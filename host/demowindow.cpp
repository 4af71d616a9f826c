#include "demowindow.h"

#include "calcmodepane.h"
#include "cataloguepane.h"
#include "eventlog.h"
#include "feedialogspane.h"
#include "feetablepane.h"
#include "matepane.h"
#include "workinfopane.h"

#include "com/comerror.h"
#include "com/dispatch.h"
#include "com/eventrelay.h"
#include "com/registry.h"
#include "dao/recordset.h"
#include "dao/text.h"
#include "foundation/frmselectprice.h"
#include "foundation/keyinfo.h"
#include "foundation/pricefiles.h"
#include "foundation/workdb.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>

namespace qv::demo {

namespace {

using com::InvokeKind;

const QString kHead = QStringLiteral("Qv_Head.QvHeadWithClose");
const QString kHeadTab = QStringLiteral("Qv_HeadTab.QvHeadTab");
const QString kLocatBar = QStringLiteral("Qv_LocatBar.QvLocatBar");
const QString kTab = QStringLiteral("Qv_Tab.QvTab");
const QString kTable = QStringLiteral("Qv_Table.UserTable");
const QString kText = QStringLiteral("Qv_Text.QvText");
const QString kPicture = QStringLiteral("Qv_Picture.QvPicture");
const QString kButton = QStringLiteral("Qv_Button.QvButton");
const QString kTree = QStringLiteral("Qv_Tree.QvTree");

// Resource kinds in the order of the kind tabs; "" is every kind.
const QStringList kKinds{QString(), QStringLiteral("R"), QStringLiteral("C"), QStringLiteral("J"),
                         QStringLiteral("ZC"), QStringLiteral("SB")};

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

// A row of buttons side by side.
QHBoxLayout *rowLayout(QWidget *row)
{
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    return layout;
}

} // namespace

DemoWindow::DemoWindow(const sample::SampleFolders &p_Sample, QWidget *parent)
    : QMainWindow(parent)
    , m_sample(p_Sample)
{
    setWindowTitle(QStringLiteral("QvControls 演示 — %1").arg(QDir::toNativeSeparators(m_sample.root)));
    m_log = new EventLog;
    m_log->note(QStringLiteral("示例文件夹 %1").arg(m_sample.root));

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(6, 6, 6, 0);
    layout->setSpacing(4);

    // The work caption, the works as header tabs and the locator tools, full width.
    if (QWidget *head = place(kHead, QStringLiteral("hedWork"), central)) {
        head->setFixedHeight(28);
        put(head, "ShowCloseBotton", true);
        layout->addWidget(head);
    }
    if (QWidget *tabs = place(kHeadTab, QStringLiteral("tabWork"), central)) {
        tabs->setFixedHeight(30);
        layout->addWidget(tabs);
    }
    if (QWidget *bar = place(kLocatBar, QStringLiteral("barLocate"), central)) {
        bar->setFixedHeight(30);
        layout->addWidget(bar);
    }

    auto *body = new QSplitter(Qt::Horizontal);
    body->setChildrenCollapsible(false);
    body->addWidget(buildTreePane());
    body->addWidget(buildWorkPane());
    body->addWidget(buildFindPane());
    body->setStretchFactor(1, 1);
    body->setSizes({280, 560, 420});

    auto *logPane = new QWidget;
    QVBoxLayout *logLayout = paneLayout(logPane, QStringLiteral("事件日志"), QStringLiteral("hedLog"));
    logLayout->addWidget(m_log);

    m_matePane = new MatePane(
        m_sample, [this](const QString &id, const QString &name, QWidget *parent) { return place(id, name, parent); },
        [this](const QString &text) { m_log->note(text); });
    auto *calcPane = new QWidget;
    m_calcMode = new CalcModePane(
        m_sample, m_log, [this](const QString &id, const QString &name, QWidget *parent) { return place(id, name, parent); });
    paneLayout(calcPane, QStringLiteral("费用计算方式"), QStringLiteral("hedCalcMode"))->addWidget(m_calcMode, 1);
    auto *work = new QSplitter(Qt::Horizontal);
    work->setChildrenCollapsible(false);
    work->addWidget(m_matePane);
    work->addWidget(calcPane);
    work->setStretchFactor(0, 1);
    work->setSizes({1000, 280});

    auto *feePane = new QWidget;
    m_feeTable = new FeeTablePane(
        m_sample, m_log, [this](const QString &id, const QString &name, QWidget *parent) { return place(id, name, parent); });
    paneLayout(feePane, QStringLiteral("费用表"), QStringLiteral("hedFeeTable"))->addWidget(m_feeTable, 1);

    auto *split = new QSplitter(Qt::Vertical);
    split->setChildrenCollapsible(false);
    split->addWidget(body);
    split->addWidget(work);
    split->addWidget(feePane);
    split->addWidget(logPane);
    split->setStretchFactor(1, 1);
    split->setSizes({240, 300, 200, 110});
    // The project information of the current work, a column of the top row.
    auto *infoPane = new QWidget;
    m_workInfo = new WorkInfoPane(
        m_sample, m_log, [this](const QString &id, const QString &name, QWidget *parent) { return place(id, name, parent); });
    paneLayout(infoPane, QStringLiteral("项目信息"), QStringLiteral("hedProjectInfo"))->addWidget(m_workInfo, 1);
    body->addWidget(infoPane);
    body->setSizes({240, 430, 290, 320});
    auto *cataloguePane = new QWidget;
    m_catalogue = new CataloguePane(
        m_sample, m_log, [this](const QString &id, const QString &name, QWidget *parent) { return place(id, name, parent); });
    paneLayout(cataloguePane, QStringLiteral("材料与定额目录"), QStringLiteral("hedCatalogue"))->addWidget(m_catalogue, 1);
    auto *columns = new QSplitter(Qt::Horizontal);
    columns->setChildrenCollapsible(false);
    columns->addWidget(split);
    columns->addWidget(cataloguePane);
    columns->setStretchFactor(0, 1);
    columns->setSizes({1100, 440});
    layout->addWidget(columns, 1);
    setCentralWidget(central);

    statusBar()->addWidget(new QLabel(QStringLiteral("程序文件夹 %1").arg(QDir::toNativeSeparators(m_sample.appPath))));
    statusBar()->addWidget(new QLabel(QStringLiteral("资料文件夹 %1").arg(QDir::toNativeSeparators(m_sample.dataPath))));
    statusBar()->addPermanentWidget(
        new QLabel(QStringLiteral("工程 %1").arg(QDir::toNativeSeparators(m_sample.workDBFullName))));

    // The works of the database become the header tabs, keyed by their WorkID.
    QStringList captions, keys;
    {
        const dao::Database work = OpenDB(m_sample.workDBFullName);
        for (dao::Recordset rs = work.openRecordset(QStringLiteral("SELECT ID, Name FROM WorkStruct ORDER BY OCode"));
             !rs.eof(); rs.moveNext()) {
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
        com::connectEvent(tabs, QStringLiteral("Click"), this, [this](QVariantList &args) {
            setWork(short(args.value(1).toString().mid(1).toInt()));
        });
    }
    if (!keys.isEmpty())
        setWork(short(keys.first().mid(1).toInt()));
}

QWidget *DemoWindow::control(const QString &progId) const
{
    return m_controls.value(progId.toLower());
}

QWidget *DemoWindow::place(const QString &progId, const QString &name, QWidget *parent)
{
    QWidget *w = nullptr;
    try {
        w = com::ControlRegistry::instance().create(progId, parent);
    } catch (const com::ComError &e) {
        m_log->note(QStringLiteral("%1 未放置: %2").arg(progId, QString::fromUtf8(e.what())));
        return nullptr;
    }
    w->setObjectName(name);
    if (!m_controls.contains(progId.toLower()))
        m_controls.insert(progId.toLower(), w);
    const int events = m_log->attach(w, name);
    m_log->note(QStringLiteral("已放置 %1 (%2), %3 个事件").arg(progId, name).arg(events));
    return w;
}

QWidget *DemoWindow::paneHeader(const QString &caption, const QString &name, QWidget *parent)
{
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
    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(paneHeader(caption, name, pane));
    return layout;
}

QWidget *DemoWindow::buildTreePane()
{
    auto *pane = new QWidget;
    QVBoxLayout *layout = paneLayout(pane, QStringLiteral("材料价格文件"), QStringLiteral("hedPriceFiles"));
    if (QWidget *tree = place(kTree, QStringLiteral("treePrice"), pane)) {
        // The price index of the work's material library, as the price-file picker shows it.
        QString index = m_sample.priceFolder + kPriceIndexName;
        QString table = QStringLiteral("Index");
        try {
            call(tree, "LoadTree", {index, table});
        } catch (const std::exception &e) {
            m_log->note(QStringLiteral("LoadTree 失败: %1").arg(QString::fromUtf8(e.what())));
        }
        layout->addWidget(tree, 1);
    } else {
        auto *absent = new QLabel(QStringLiteral("节点树控件 Qv_Tree.QvTree 尚不可用"), pane);
        absent->setAlignment(Qt::AlignCenter);
        absent->setEnabled(false);
        layout->addWidget(absent, 1);
    }
    pane->setMinimumWidth(220);
    return pane;
}

QWidget *DemoWindow::buildWorkPane()
{
    auto *pane = new QWidget;
    QVBoxLayout *layout = paneLayout(pane, QStringLiteral("工程信息"), QStringLiteral("hedWorkInfo"));
    if (QWidget *sheet = place(kTable, QStringLiteral("tblWork"), pane)) {
        put(sheet, "Title", QStringLiteral("工程名称|计税方式|税率标准|定额库|材料库|市场价文件|定额价文件"));
        put(sheet, "RowCount", short(7));
        put(sheet, "RowHeight", short(330));
        put(sheet, "ColWidth1", short(1300));
        put(sheet, "ColWidth2", short(6600));
        sheet->setFixedHeight(7 * 23 + 8);
        layout->addWidget(sheet);
    }
    layout->addWidget(paneHeader(QStringLiteral("资源类别"), QStringLiteral("hedKinds"), pane));
    if (QWidget *kinds = place(kTab, QStringLiteral("tabKind"), pane)) {
        kinds->setFixedHeight(28);
        put(kinds, "TabCount", short(kKinds.size()));
        put(kinds, "TabCaption", QStringLiteral("全部;人工;材料;机械;主材;设备"));
        put(kinds, "AutoWidth", true);
        call(kinds, "RefreshTab");
        layout->addWidget(kinds);
    }
    layout->addStretch(1);
    pane->setMinimumWidth(320);
    return pane;
}

QWidget *DemoWindow::buildFindPane()
{
    auto *pane = new QWidget;
    QVBoxLayout *layout = paneLayout(pane, QStringLiteral("材料查找"), QStringLiteral("hedFind"));
    if (QWidget *text = place(kText, QStringLiteral("txtFindName"), pane)) {
        text->setFixedHeight(24);
        put(text, "Text", QStringLiteral("商品混凝土"));
        layout->addWidget(text);
    }
    auto *buttons = new QWidget(pane);
    QHBoxLayout *row = rowLayout(buttons);
    if (QWidget *find = place(kPicture, QStringLiteral("cmdFind"), buttons)) {
        find->setFixedSize(84, 26);
        put(find, "Caption", QStringLiteral("查找"));
        row->addWidget(find);
    }
    if (QWidget *clear = place(kButton, QStringLiteral("cmdClear"), buttons)) {
        clear->setFixedSize(84, 26);
        put(clear, "Caption", QStringLiteral("清除"));
        // The host's answer to the button: empty the search text.
        com::connectEvent(clear, QStringLiteral("Click"), this,
                          [this](QVariantList &) { put(control(kText), "Text", QString()); });
        row->addWidget(clear);
    }
    row->addStretch(1);
    layout->addWidget(buttons);

    layout->addWidget(paneHeader(QStringLiteral("价格文件"), QStringLiteral("hedPick"), pane));
    auto *pickRow = new QWidget(pane);
    QHBoxLayout *pickLayout = rowLayout(pickRow);
    if (QWidget *pick = place(kPicture, QStringLiteral("cmdPickPrice"), pickRow)) {
        pick->setFixedSize(120, 26);
        put(pick, "Caption", QStringLiteral("选择价格文件…"));
        com::connectEvent(pick, QStringLiteral("Click"), this, [this](QVariantList &) { pickPriceFile(); });
        pickLayout->addWidget(pick);
    }
    m_pickedFile = new QLabel(QStringLiteral("未选择"), pickRow);
    m_pickedFile->setObjectName(QStringLiteral("lblPickedFile"));
    pickLayout->addWidget(m_pickedFile, 1);
    layout->addWidget(pickRow);
    layout->addWidget(paneHeader(QStringLiteral("费用对话框"), QStringLiteral("hedFeeDialogs"), pane));
    m_feeDialogs = new FeeDialogsPane(
        m_sample, m_log, [this](const QString &id, const QString &name, QWidget *parent) { return place(id, name, parent); }, pane);
    layout->addWidget(m_feeDialogs);
    layout->addStretch(1);
    pane->setMinimumWidth(240);
    return pane;
}

void DemoWindow::pickPriceFile()
{
    // The picker over the price folder of the sample's material library, as a control opens it
    // for a price column; the update command needs a server address, which the demo has none of.
    frmSelectPrice picker(this);
    picker.SetAppPath(m_sample.appPath);
    picker.SetPriceDir(m_sample.priceFolder);
    picker.SetDBName(kPriceIndexName);
    picker.SetExtension(QStringLiteral(".KXJG"));
    picker.SetUserName(QString());
    picker.SetHideCmd_Update(1);
    picker.SetDefaultName(m_pickedName);
    try {
        picker.ShowModal();
    } catch (const std::exception &e) {
        m_log->note(QStringLiteral("价格文件选择失败: %1").arg(QString::fromUtf8(e.what())));
        return;
    }
    if (picker.GetUnloadState() != 0) {
        m_log->note(QStringLiteral("价格文件选择已取消"));
        return;
    }
    const QString file = picker.GetOpenFileFullName();
    m_pickedName = GetKeyInfo(OpenDB(file), QStringLiteral("Name"));
    m_pickedFile->setText(QFileInfo(file).fileName());
    m_log->note(QStringLiteral("选择了价格文件 %1").arg(file));
}

void DemoWindow::setWork(short p_WorkID)
{
    const dao::Database work = OpenDB(m_sample.workDBFullName);
    const dao::Recordset rs = work.openRecordset(QStringLiteral("SELECT Name FROM WorkStruct WHERE ID=?"), {p_WorkID});
    if (rs.eof())
        return;
    m_work = p_WorkID;
    const QString name = dao::text(rs.value(0));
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
        put(sheet, "ResultString", values.join(QLatin1Char('|')));
        call(sheet, "ReLoad");
    }
    if (QWidget *kinds = control(kTab)) {
        // The number of resources of each kind in the work's analysis, as the tabs' tips.
        QHash<QString, int> count;
        int all = 0;
        for (dao::Recordset r = work.openRecordset(
                 QStringLiteral("SELECT MateKind, count(*) FROM Mate_Analyz WHERE WorkID=? AND NodeID=0 GROUP BY MateKind"),
                 {p_WorkID});
             !r.eof(); r.moveNext()) {
            count[dao::text(r.value(0))] = r.value(1).toInt();
            all += r.value(1).toInt();
        }
        for (short i = 0; i < kKinds.size(); ++i) {
            const int n = kKinds[i].isEmpty() ? all : count.value(kKinds[i]);
            call(kinds, "SetToolTipText", {short(i + 1), QStringLiteral("%1 项").arg(n)});
        }
    }
    m_matePane->setWork(p_WorkID);
    m_calcMode->setWork(p_WorkID);
    m_workInfo->setWork(p_WorkID);
    m_feeTable->setWork(p_WorkID);
    m_feeDialogs->setWork(p_WorkID);
    m_log->note(QStringLiteral("当前工作 %1 (WorkID=%2, DEKey=%3)").arg(name).arg(p_WorkID).arg(deKey));
}

} // namespace qv::demo
