/*
 * Lets the user pick a quota library from a tree fed by an index database, and fetches its file on
 * request. Paths and names must be set before ShowModal, which registers the folder's files in the
 * index and loads the tree from it. A click refreshes the details; the OK button, Enter and a
 * double click on an end node lead to choose, which installs a missing file if the user agrees and
 * then records its path and state 0. Both ways to fetch a file share runUpdate, which reports
 * download and unpacking failures itself and leaves the other results to its caller.
 */
#include "frmpub_selectde.h"

#include "deupdate.h"
#include "foundation/failure.h"
#include "libraryindex.h"

#include "com/dispatch.h"
#include "com/eventrelay.h"
#include "com/propertybag.h"
#include "com/registry.h"
#include "dao/daoerror.h"
#include "dao/engine.h"
#include "file/folderpath.h"
#include "dao/recordset.h"
#include "dao/text.h"
#include "foundation/keyinfo.h"
#include "foundation/notice.h"
#include "foundation/numbers.h"
#include "foundation/paths.h"
#include "foundation/picturebutton.h"
#include "foundation/plainname.h"
#include "foundation/pricefiles.h"
#include "ui/descriptionpanel.h"
#include "ui/dialogservice.h"
#include "ui/scripteddialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QtDebug>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace qv::view {

namespace {

using com::InvokeKind;

// Dispatch IDs of the tree and the button.
constexpr int kNodeImgIndex = 0x68030002;
constexpr int kGetNodeCount = 0x60030003;
constexpr int kGetNode = 0x60030004;
constexpr int kSetDefaultNodeID = 0x68030000;
constexpr int kLoadTree = 0x6003000F;
constexpr int kGetSelectedNodeIndex = 0x60030017;
constexpr int kIsEndNode = 0x60030018;
constexpr int kNodeKey = 1;
constexpr int kNodeImage = 4;
constexpr int kNodeSelectedImage = 5;
// Event numbers, separate from the property numbers above: the 1 here is a click on the tree, the
// 1 of kNodeKey a property of a node.
constexpr int kNodeClick = 1;
constexpr int kNodeDoubleClick = 2;
constexpr int kButtonClick = 1;
constexpr int kMissingImage = 18;

const QString kInvalidChoice = QStringLiteral("选择的定额无效!请重新选择!");
const QString kLinkFailed = QStringLiteral("远程数据链接失败！");
const QString kUnzipFailed = QStringLiteral("数据解压缩失败！");

// The handler of something the user did: a failure ends it with a message. A test script's own
// failure passes on.
template <typename Command> auto userCommand(QWidget *parent, Command command)
{
    // Captured by value, because the returned handler is kept by the event connection and outlives
    // this call.
    return [parent, command](QVariantList &) {
        try {
            command();
        } catch (const ui::UnscriptedDialogError &) {
            throw;
        } catch (const std::exception &e) {
            ShowFailure(QStringLiteral("定额库操作"), e, parent);
        }
    };
}

// A node's record ID in full width, from its key ("A" and the ID).
qint32 recordIdOf(QObject *p_Node)
{
    if (!p_Node)
        return 0;
    const QString key = com::invoke(p_Node, kNodeKey, InvokeKind::PropertyGet).toString();
    // Drops the leading letter, so "A70000" gives 70000, a value a 16-bit integer could not hold.
    const double id = std::nearbyint(Val(QStringView(key).mid(1)));
    // Written as a negated range so that NaN, which fails both comparisons, is turned away too. It
    // must precede the cast, since converting a double outside the range of qint32 is undefined.
    // Callers take 0 as no record.
    if (!(id >= std::numeric_limits<qint32>::min() && id <= std::numeric_limits<qint32>::max()))
        return 0;
    return qint32(id);
}

QString withDetails(const QString &p_First, const DEUpdateReport &p_Report)
{
    const QString details = describeUpdate(p_Report);
    return details.isEmpty() ? p_First : p_First + QLatin1Char('\n') + details;
}

} // namespace

frmPub_SelectDE::frmPub_SelectDE(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("选择定额"));
    setObjectName(QStringLiteral("frmPub_SelectDE"));
    com::PropertyBag treeBag;
    treeBag.writeProperty(QStringLiteral("SetNodeImgIndex"), short(8));
    treeBag.writeProperty(QStringLiteral("EditEnble"), false);
    treeBag.writeProperty(QStringLiteral("PopupMenu"), false);
    m_tree = com::ControlRegistry::instance().create(QStringLiteral("Qv_Tree.QvTree"), this, &treeBag);
    m_tree->setObjectName(QStringLiteral("QvTree"));
    m_tree->setMinimumSize(360, 300);

    lbl1 = new QLabel(this);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    QvWebText = new ui::DescriptionPanel(this);
    QvWebText->setObjectName(QStringLiteral("QvWebText"));
    QvWebText->setMinimumHeight(90);

    cmdUpdate = PlacePictureButton(this, QStringLiteral("cmdUpdate"), QStringLiteral("  远程更新"), 88);
    cmdSure = PlacePictureButton(this, QStringLiteral("cmdSure"), QStringLiteral("确定"), 88);
    cmdCancel = PlacePictureButton(this, QStringLiteral("cmdCancel"), QStringLiteral("取消"), 88);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdUpdate);
    buttons->addStretch();
    buttons->addWidget(cmdSure);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tree, 1);
    layout->addWidget(lbl1);
    layout->addWidget(QvWebText);
    layout->addLayout(buttons);
    setTabOrder(m_tree, cmdUpdate);
    setTabOrder(cmdUpdate, cmdSure);
    setTabOrder(cmdSure, cmdCancel);

    com::connectEvent(m_tree, kNodeClick, this, userCommand(this, [this] { RefeshNodeInfo(); }));
    com::connectEvent(m_tree, kNodeDoubleClick, this, userCommand(this, [this] {
                          // Node indexes count from 1, so anything lower means no selection. A
                          // double click on a node that has children chooses nothing.
                          const short index = com::invoke(m_tree, kGetSelectedNodeIndex, InvokeKind::Method).value<short>();
                          if (index > 0 && com::invoke(m_tree, kIsEndNode, InvokeKind::Method, {index}).toBool())
                              choose();
                      }));
    com::connectEvent(cmdSure, kButtonClick, this, userCommand(this, [this] { choose(); }));
    com::connectEvent(cmdCancel, kButtonClick, this, userCommand(this, [this] { reject(); }));
    com::connectEvent(cmdUpdate, kButtonClick, this, userCommand(this, [this] { remoteUpdate(); }));
}

frmPub_SelectDE::~frmPub_SelectDE() = default;

frmPub_SelectDE &frmPub_SelectDE::shared()
{
    // Kept on the heap for the life of the process, so the window is not torn down during static
    // destruction; its settings carry over to the next showing.
    static auto *instance = new frmPub_SelectDE;
    return *instance;
}

// Both folders are normalised here because names are appended to them directly elsewhere, which
// needs an ending separator.
void frmPub_SelectDE::SetAppPath(const QString &p_Path) { m_appPath = file::folderPath(p_Path); }
void frmPub_SelectDE::SetPath(const QString &p_Path) { m_path = file::folderPath(p_Path); }
void frmPub_SelectDE::SetDBName(const QString &p_DBName) { m_dbName = p_DBName; }
void frmPub_SelectDE::SetExtension(const QString &p_Name) { m_extension = p_Name; }
void frmPub_SelectDE::SetUserName(const QString &p_Name) { m_userName = p_Name; }
void frmPub_SelectDE::SetDefaultName(const QString &p_Name) { m_defaultName = p_Name; }

// Plain joining without a check: p_FileName must have passed IsPlainName, or a stored name
// containing a path could lead out of the folder.
QString frmPub_SelectDE::libraryFile(const QString &p_FileName) const { return m_path + p_FileName; }

void frmPub_SelectDE::ShowModal()
{
    // An exception from here leaves before the dialog opens, with the state already at 1.
    formLoad();
    ui::execDialog(*this);
}

void frmPub_SelectDE::formLoad()
{
    // Set first, so an opening that fails never leaves an earlier choice reported.
    m_unloadState = 1;
    // The order matters: the index must exist before files are registered in it, and the
    // registration must be finished before the tree loads it.
    EnsureIndexDatabase(m_path, m_dbName, m_appPath);
    // Unreadable files do not stop the opening; they are gathered and named in a single warning.
    const QList<SkippedLibrary> skipped = RegisterLibraryFiles(m_dbName, m_path, m_extension);
    if (!skipped.isEmpty()) {
        QStringList lines{QStringLiteral("以下定额库文件无法读取，没有列入目录：")};
        for (const SkippedLibrary &s : skipped)
            lines << QStringLiteral("%1：%2").arg(s.fileName, s.reason);
        ui::warn(lines.join(QLatin1Char('\n')), QStringLiteral("提示"), this);
    }
    {
        // The block ends the life of this handle before the tree is given the same file to load.
        const dao::Database index = OpenDB(indexFile());
        // A default left from an earlier showing would select a node of another index.
        qint32 defaultID = 0;
        if (!m_defaultName.isEmpty()) {
            // Where several records share the name, the one with the lowest ID is taken; a name
            // not in the index leaves the default at 0.
            const dao::Recordset rs = index.openRecordset(
                QStringLiteral("SELECT ID FROM \"Index\" WHERE Name=? ORDER BY ID"), {m_defaultName});
            if (!rs.eof())
                defaultID = rs.value(0).toInt();
        }
        com::invoke(m_tree, kSetDefaultNodeID, InvokeKind::PropertyPut, {defaultID});
    }
    com::invoke(m_tree, kLoadTree, InvokeKind::Method, {indexFile(), QStringLiteral("Index")});
    // Both calls need the loaded tree: the first reads its selection, the second walks its nodes.
    RefeshNodeInfo();
    markNodes();
}

qint32 frmPub_SelectDE::selectedID() const
{
    const short index = com::invoke(m_tree, kGetSelectedNodeIndex, InvokeKind::Method).value<short>();
    if (index < 1)
        return 0;
    // The index only finds the node; the record ID comes from its key, since tree positions and
    // IDs of the Index table are separate numberings.
    return recordIdOf(com::invoke(m_tree, kGetNode, InvokeKind::Method, {index}).value<QObject *>());
}

frmPub_SelectDE::Row frmPub_SelectDE::selectedRow() const
{
    // Read afresh from the index on each call. No selection and a record no longer there both give
    // an empty row, which callers recognise by its empty fileName.
    const qint32 id = selectedID();
    if (id == 0)
        return {};
    const dao::Database index = OpenDB(indexFile());
    const dao::Recordset rs =
        index.openRecordset(QStringLiteral("SELECT ID, WithFileName FROM \"Index\" WHERE ID=?"), {id});
    if (rs.eof())
        return {};
    return {id, dao::text(rs.value(1))};
}

void frmPub_SelectDE::markNodes()
{
    // One query collects the file names by record ID, which spares a query for each node in the
    // loop below.
    QHash<qint32, QString> files;
    {
        const dao::Database index = OpenDB(indexFile());
        for (dao::Recordset rs = index.openRecordset(QStringLiteral("SELECT ID, WithFileName FROM \"Index\""));
             !rs.eof(); rs.moveNext())
            files.insert(rs.value(0).toInt(), dao::text(rs.value(1)));
    }
    // The tree's own picture for nodes, put back on a node once its library has been installed.
    const QVariant present = com::invoke(m_tree, kNodeImgIndex, InvokeKind::PropertyGet);
    const int count = com::invoke(m_tree, kGetNodeCount, InvokeKind::Method).toInt();
    // Nodes are addressed by a short counted from 1, so the walk ends at 32767. The counter is an
    // int because a short could not step past that bound.
    for (int i = 1; i <= count && i <= std::numeric_limits<short>::max(); ++i) {
        QObject *node = com::invoke(m_tree, kGetNode, InvokeKind::Method, {short(i)}).value<QObject *>();
        const QString file = files.value(recordIdOf(node));
        // Nodes whose record names no file, such as groups, keep the picture they have.
        if (file.isEmpty())
            continue;
        // The name is checked first, so one that is no plain name counts as not installed without
        // the disk being asked.
        const bool installed = IsPlainName(file) && QFileInfo(libraryFile(file)).isFile();
        const QVariant image = installed ? present : QVariant(kMissingImage);
        com::invoke(node, kNodeImage, InvokeKind::PropertyPut, {image});
        com::invoke(node, kNodeSelectedImage, InvokeKind::PropertyPut, {image});
    }
}

void frmPub_SelectDE::RefeshNodeInfo()
{
    // Cleared before anything can return or throw, so that the details of the previous node do not
    // stay under a new selection.
    lbl1->clear();
    QvWebText->setAppPath(m_appPath);
    QvWebText->setText(QString());
    const Row row = selectedRow();
    // A stored name that is no plain name names no file of the folder.
    if (row.fileName.isEmpty() || !IsPlainName(row.fileName))
        return;
    const QString file = libraryFile(row.fileName);
    if (!QFileInfo(file).isFile()) {
        QvWebText->setText(QStringLiteral("敬告:对应定额库尚未安装!"));
        return;
    }
    // A damaged library becomes a text in the panel, and the user can go on to another node. Only
    // database errors end here; others go to userCommand, or to the caller of ShowModal while the
    // dialog is loading.
    try {
        const dao::Database library = OpenDB(file);
        lbl1->setText(QStringLiteral("制作人：") + GetKeyInfo(library, QStringLiteral("Man")) + QStringLiteral("  创建日期：")
                      + GetKeyInfo(library, QStringLiteral("Date")));
        QvWebText->setText(GetKeyInfo(library, QStringLiteral("Direction")));
    } catch (const dao::DaoError &e) {
        qWarning().noquote() << "frmPub_SelectDE:" << e.what();
        QvWebText->setText(QStringLiteral("定额库文件已损坏，无法读取。"));
    }
}

void frmPub_SelectDE::ensureLinkedQuotaFile(const QString &p_FileName)
{
    const QString folder = m_path + QStringLiteral("换算库/");
    const QString target = folder + GetFileNameNoExt(p_FileName) + QStringLiteral("_关联定额.KXWD");
    // An existing file is left as it is; the template is copied only for a library that has none
    // yet.
    if (QFileInfo::exists(target))
        return;
    const QString linkTemplate = m_appPath + QStringLiteral("System/WithDE.mdb");
    try {
        if (!QFileInfo(folder).isDir())
            CreatePath(folder);
        m_DBEngine().copyDatabase(linkTemplate, target, {folder, {}, false});
    } catch (const std::exception &e) {
        qWarning().noquote() << "frmPub_SelectDE:" << e.what();
        ui::warn(QStringLiteral("无法建立定额库的关联定额文件：\n%1\n（模板：%2）")
                     .arg(QDir::toNativeSeparators(target), QDir::toNativeSeparators(linkTemplate)),
                 QStringLiteral("提示"), this);
    }
}

int frmPub_SelectDE::runUpdate(const QString &p_FileName, DEUpdateReport &p_Report)
{
    // UpdateDELibrary looks for "定额库/" below the data folder, so it is given the parent of the
    // library folder and not m_path itself.
    const int result = UpdateDELibrary(GetFileNameNoExt(p_FileName), m_appPath, GetParentPath(m_path), &p_Report);
    // Only these two failures are told here. Declining was the user's own decision and gets no
    // message; the remaining results are worded differently by choose and remoteUpdate.
    if (result == DEUpdateNotDownloaded)
        ui::warn(withDetails(kLinkFailed, p_Report), QStringLiteral("提示"), this);
    else if (result == DEUpdateNotUnpacked)
        ui::warn(withDetails(kUnzipFailed, p_Report), QStringLiteral("提示"), this);
    // What was installed shows at once: the node's picture and the panel follow the folder.
    if (result == DEUpdateDone || result == DEUpdateNotApplied) {
        markNodes();
        RefeshNodeInfo();
    }
    return result;
}

void frmPub_SelectDE::choose()
{
    const Row row = selectedRow();
    if (row.fileName.isEmpty() || !IsPlainName(row.fileName)) {
        ShowNotice(kInvalidChoice, this);
        return;
    }
    const QString file = libraryFile(row.fileName);
    if (!QFileInfo(file).isFile()) {
        if (!ui::confirm(QStringLiteral("选择的定额尚未安装，是否远程下载！"), QStringLiteral("提示"), this))
            return;
        DEUpdateReport report;
        const int result = runUpdate(row.fileName, report);
        if (result == DEUpdateNotApplied) {
            ShowNotice(withDetails(kInvalidChoice, report), this);
            return;
        }
        // The failures left at this point were told by runUpdate, or the user declined; the dialog
        // stays open for another choice.
        if (result != DEUpdateDone)
            return;
        // A completed update says that the entries of its list were copied, not that this library
        // was among them, so the file is looked for again.
        if (!QFileInfo(file).isFile()) {
            ShowNotice(kInvalidChoice + QStringLiteral("\n更新数据中没有这个定额库文件。"), this);
            return;
        }
        // Entries left out do not make the result a failure, so without this the user would not
        // hear of them.
        if (!report.skipped.isEmpty())
            ui::warn(withDetails(QStringLiteral("定额库已安装。"), report), QStringLiteral("提示"), this);
    }
    // The choice is recorded before the linked file is made, so trouble with that file does not
    // undo it.
    m_fileName = file;
    m_unloadState = 0;
    ensureLinkedQuotaFile(row.fileName);
    accept();
}

void frmPub_SelectDE::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        QVariantList none;
        // Runs through the same wrapper as a click, so a failure ends in the same message. The
        // wrapper does not read its argument list, and an empty one is enough.
        userCommand(this, [this] { choose(); })(none);
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmPub_SelectDE::remoteUpdate()
{
    const Row row = selectedRow();
    // Nothing selected, or a group without a file, ends without a message.
    if (row.fileName.isEmpty())
        return;
    DEUpdateReport report;
    // Serves installed libraries too, for which UpdateDELibrary shows the version dialog first.
    // Unlike choose, this neither records a choice nor closes the window.
    const int result = runUpdate(row.fileName, report);
    if (result == DEUpdateDone)
        ui::warn(withDetails(QStringLiteral("更新完成！"), report), QStringLiteral("提示"), this);
    else if (result == DEUpdateNotApplied)
        ui::warn(withDetails(QStringLiteral("定额库更新未全部完成！"), report), QStringLiteral("提示"), this);
}

} // namespace qv::view
