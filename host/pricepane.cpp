/*
 * Shows a price index in a tree control, with a search row and a file picker below it. The tree
 * only raises requests from its edit menu; the handlers here answer by calling back the tree
 * member that does the work on the selected node. Commands run through one wrapper that logs and
 * shows failures, so an exception from a control does not escape an event handler. After the
 * picker has been open, the tree is loaded again and the remembered file is checked before the new
 * choice is taken over.
 */
#include "pricepane.h"

#include "eventlog.h"

#include "com/dispatch.h"
#include "com/eventrelay.h"
#include "foundation/failure.h"
#include "foundation/frmselectprice.h"
#include "foundation/keyinfo.h"
#include "foundation/notice.h"
#include "foundation/pricefiles.h"
#include "ui/dialogservice.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace qv::demo {

namespace {

using com::InvokeKind;

// Programmatic identifiers handed to the placer, which may return null for any of them; each use
// below checks for that.
const QString kText = QStringLiteral("Qv_Text.QvText");
const QString kPicture = QStringLiteral("Qv_Picture.QvPicture");
const QString kButton = QStringLiteral("Qv_Button.QvButton");
const QString kTree = QStringLiteral("Qv_Tree.QvTree");

// Dispatch IDs of the tree's members and events: an edit request and the member that answers it
// share their name, so they are called by number.
constexpr int kNodeImgIndex = 0x68030002;
constexpr int kEditEnble = 0x68030001;
constexpr int kPopupMenu = 0x68030024;
constexpr int kGetNodeCount = 0x60030003;
constexpr int kGetNode = 0x60030004;
constexpr int kSetDefaultNodeID = 0x68030000;
constexpr int kLoadTree = 0x6003000F;
constexpr int kAddChildNode = 0x60030010;
constexpr int kAddPreviousNode = 0x60030011;
constexpr int kAddNextNode = 0x60030012;
constexpr int kGetSelectedNodeID = 0x60030016;
constexpr int kGetSelectedNodeIndex = 0x60030017;
constexpr int kDelNode = 0x6003001D;
constexpr int kEditNode = 0x6003003B;
// These numbers go to connectEvent and name events. They are apart from the member numbers above,
// which go to invoke.
constexpr int kAddChildNodeEvent = 3;
constexpr int kAddPreviousNodeEvent = 4;
constexpr int kAddNextNodeEvent = 5;
constexpr int kEditNodeEvent = 6;
constexpr int kDelNodeEvent = 7;

// The row widget owns the layout, and zero margins keep its controls flush with the tree above.
QHBoxLayout *rowLayout(QWidget *row)
{
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    return layout;
}

// Indexes start at 1, as the search in findNode counts them. The result is null when the returned
// variant holds no object.
QObject *nodeAt(QWidget *tree, short p_Index)
{
    return com::invoke(tree, kGetNode, InvokeKind::Method, {p_Index}).value<QObject *>();
}

} // namespace

PricePane::PricePane(const sample::SampleFolders &p_Sample, EventLog *p_Log, const Placer &p_Place, QWidget *parent)
    : QWidget(parent), m_sample(p_Sample), m_log(p_Log)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    m_tree = p_Place(kTree, QStringLiteral("treePrice"), this);
    if (m_tree) {
        // The pictures of the picker, the edit menu on the right button and renaming in place.
        com::invoke(m_tree, kNodeImgIndex, InvokeKind::PropertyPut, {short(8)});
        com::invoke(m_tree, kPopupMenu, InvokeKind::PropertyPut, {true});
        com::invoke(m_tree, kEditEnble, InvokeKind::PropertyPut, {true});
        // The three add requests differ only in the member that answers them, so its number is
        // passed on to addNode.
        com::connectEvent(m_tree, kAddChildNodeEvent, this, [this](QVariantList &) { addNode(kAddChildNode); });
        com::connectEvent(m_tree, kAddPreviousNodeEvent, this, [this](QVariantList &) { addNode(kAddPreviousNode); });
        com::connectEvent(m_tree, kAddNextNodeEvent, this, [this](QVariantList &) { addNode(kAddNextNode); });
        com::connectEvent(m_tree, kEditNodeEvent, this, [this](QVariantList &) { editNode(); });
        com::connectEvent(m_tree, kDelNodeEvent, this, [this](QVariantList &) { deleteNode(); });
        layout->addWidget(m_tree, 1);
        // The first load goes through the same path as later ones, so a failure here is logged and
        // shown as well.
        reloadTree();
    } else {
        auto *absent = new QLabel(QStringLiteral("节点树控件 Qv_Tree.QvTree 尚不可用"), this);
        absent->setAlignment(Qt::AlignCenter);
        absent->setEnabled(false);
        layout->addWidget(absent, 1);
    }

    // A search over the tree's nodes: the text, the search and emptying the text.
    auto *findRow = new QWidget(this);
    QHBoxLayout *find = rowLayout(findRow);
    m_findText = p_Place(kText, QStringLiteral("txtFindName"), findRow);
    if (m_findText) {
        m_findText->setFixedHeight(24);
        com::invoke(m_findText, QStringLiteral("Text"), InvokeKind::PropertyPut, {QStringLiteral("信息价")});
        // Enter in the text searches as the button does.
        com::connectEvent(m_findText, QStringLiteral("KeyDown"), this, [this](QVariantList &args) {
            if (args.value(0).toInt() == 13)
                findNode();
        });
        find->addWidget(m_findText, 1);
    }
    if (QWidget *button = p_Place(kPicture, QStringLiteral("cmdFind"), findRow)) {
        button->setFixedSize(64, 26);
        com::invoke(button, QStringLiteral("Caption"), InvokeKind::PropertyPut, {QStringLiteral("查找")});
        com::connectEvent(button, QStringLiteral("Click"), this, [this](QVariantList &) { findNode(); });
        find->addWidget(button);
    }
    if (QWidget *clear = p_Place(kButton, QStringLiteral("cmdClear"), findRow)) {
        clear->setFixedSize(64, 26);
        com::invoke(clear, QStringLiteral("Caption"), InvokeKind::PropertyPut, {QStringLiteral("清除")});
        com::connectEvent(clear, QStringLiteral("Click"), this, [this](QVariantList &) {
            // The text control may be absent while this button exists, so it is checked at each
            // click.
            if (m_findText)
                com::invoke(m_findText, QStringLiteral("Text"), InvokeKind::PropertyPut, {QString()});
        });
        find->addWidget(clear);
    }
    layout->addWidget(findRow);

    auto *pickRow = new QWidget(this);
    QHBoxLayout *pick = rowLayout(pickRow);
    if (QWidget *button = p_Place(kPicture, QStringLiteral("cmdPickPrice"), pickRow)) {
        button->setFixedSize(120, 26);
        com::invoke(button, QStringLiteral("Caption"), InvokeKind::PropertyPut, {QStringLiteral("选择价格文件…")});
        com::connectEvent(button, QStringLiteral("Click"), this, [this](QVariantList &) { pickPriceFile(); });
        pick->addWidget(button);
    }
    m_pickedFile = new QLabel(QStringLiteral("未选择"), pickRow);
    m_pickedFile->setObjectName(QStringLiteral("lblPickedFile"));
    m_pickedFile->setMinimumWidth(60);
    pick->addWidget(m_pickedFile, 1);
    layout->addWidget(pickRow);
}

// Runs the command before returning, which lets callers capture their locals by reference. A
// failure is logged and shown but not passed on: the caller sees a normal return and needs a flag
// of its own, as pickPriceFile has, to tell the difference.
void PricePane::userCommand(const QString &p_What, const std::function<void()> &p_Command)
{
    try {
        p_Command();
    } catch (const std::exception &e) {
        m_log->note(QStringLiteral("%1失败: %2").arg(p_What, QString::fromUtf8(e.what())));
        ShowFailure(p_What, e, window());
    }
}

void PricePane::reloadTree()
{
    if (!m_tree)
        return;
    userCommand(QStringLiteral("装载价格文件目录"), [this] {
        // The selected ID is read before the load replaces the nodes, and set as the default for
        // LoadTree to pick up. Moving either line below the load would lose the user's place.
        const qint32 selected = com::invoke(m_tree, kGetSelectedNodeID, InvokeKind::Method).toInt();
        com::invoke(m_tree, kSetDefaultNodeID, InvokeKind::PropertyPut, {selected});
        // Folder and index name are joined as they are, so the separator has to be part of one of
        // them.
        com::invoke(m_tree, kLoadTree, InvokeKind::Method, {m_sample.priceFolder + kPriceIndexName, QStringLiteral("Index")});
    });
}

void PricePane::findNode()
{
    if (!m_tree || !m_findText)
        return;
    userCommand(QStringLiteral("查找价格文件"), [this] {
        const QString wanted = com::invoke(m_findText, QStringLiteral("Text"), InvokeKind::PropertyGet).toString().trimmed();
        // Every text contains the empty string, so a blank search would otherwise just move the
        // selection on by one node.
        if (wanted.isEmpty())
            return;
        // With an empty tree the count is 0: the loop is skipped, no remainder by zero is taken,
        // and the notice below appears.
        const int count = com::invoke(m_tree, kGetNodeCount, InvokeKind::Method).toInt();
        const int from = com::invoke(m_tree, kGetSelectedNodeIndex, InvokeKind::Method).toInt();
        for (int step = 1; step <= count; ++step) {
            // Indexes run from 1 to count and wrap round. With 5 nodes and node 3 selected, the
            // steps visit 4, 5, 1, 2 and at last 3 itself; with nothing selected (0) they start at
            // 1. If only the selected node matches, it is selected again and no notice appears.
            const short index = short((from + step - 1) % count + 1);
            QObject *node = nodeAt(m_tree, index);
            if (node && node->property("Text").toString().contains(wanted, Qt::CaseInsensitive)) {
                node->setProperty("Selected", true);
                return;
            }
        }
        ShowNotice(QStringLiteral("没有名称含“%1”的价格文件。").arg(wanted), window());
    });
}

// p_Command is the number of the tree member that inserts a child, or a sibling before or after
// the selected node.
void PricePane::addNode(int p_Command)
{
    // A new node gets a name to rename in place.
    userCommand(QStringLiteral("添加节点"),
                [&] { com::invoke(m_tree, p_Command, InvokeKind::Method, {QStringLiteral("新节点")}); });
}

void PricePane::editNode()
{
    userCommand(QStringLiteral("修改节点"), [this] { com::invoke(m_tree, kEditNode, InvokeKind::Method); });
}

void PricePane::deleteNode()
{
    userCommand(QStringLiteral("删除节点"), [this] {
        // An index of 0 or less means that no node is selected. The returns in this lambda leave
        // only the command, which userCommand then treats as done.
        const short index = com::invoke(m_tree, kGetSelectedNodeIndex, InvokeKind::Method).value<short>();
        if (index <= 0) {
            ShowNotice(QStringLiteral("请先选择要删除的节点。"), window());
            return;
        }
        const QString text = nodeAt(m_tree, index)->property("Text").toString();
        // The index rows go, with the rows under them; the files they list stay in the folder.
        if (!ui::confirm(QStringLiteral("确信要从目录中删除节点[%1]及其下级节点吗？\n价格文件本身不会删除。").arg(text),
                         QStringLiteral("提示"), window()))
            return;
        // Takes no index, so it works on the tree's own selection, the same node whose text the
        // question named.
        com::invoke(m_tree, kDelNode, InvokeKind::Method);
    });
}

void PricePane::pickPriceFile()
{
    // The picker over the price folder of the sample's material library, as a control opens it
    // for a price column; the update command needs a server address, which the demo has none of.
    frmSelectPrice picker(window());
    picker.SetAppPath(m_sample.appPath);
    picker.SetPriceDir(m_sample.priceFolder);
    picker.SetDBName(kPriceIndexName);
    picker.SetExtension(QStringLiteral(".KXJG"));
    picker.SetUserName(QString());
    picker.SetHideCmd_Update(1);
    picker.SetDefaultName(m_pickedName);
    // Set only once ShowModal has returned, because userCommand swallows the exception. Without
    // it, a picker that failed to open would have its state read below as if the user had
    // answered.
    bool opened = false;
    userCommand(QStringLiteral("打开价格文件目录"), [&] {
        picker.ShowModal();
        opened = true;
    });
    if (!opened)
        return;
    // An import or a delete in the picker changed the folder: the views follow it.
    reloadTree();
    // Checked before the cancel test, since the user can delete the remembered file in the picker
    // and then cancel. Path, name, label and tip are cleared together so that none of them still
    // points to it.
    if (!m_pickedPath.isEmpty() && !QFileInfo::exists(m_pickedPath)) {
        m_log->note(QStringLiteral("所选价格文件已不在: %1").arg(m_pickedPath));
        m_pickedPath.clear();
        m_pickedName.clear();
        m_pickedFile->setText(QStringLiteral("未选择"));
        m_pickedFile->setToolTip(QString());
    }
    // Any state but 0 counts as cancelled. The earlier choice then stays, unless its file was
    // found gone just above.
    if (picker.GetUnloadState() != 0) {
        m_log->note(QStringLiteral("价格文件选择已取消"));
        return;
    }
    const QString file = picker.GetOpenFileFullName();
    userCommand(QStringLiteral("读取所选价格文件"), [&] { m_pickedName = GetKeyInfo(OpenDB(file), QStringLiteral("Name")); });
    m_pickedPath = file;
    // The file's name as the index lists it is shorter than the file name; the path is the tip.
    m_pickedFile->setText(m_pickedName.isEmpty() ? QFileInfo(file).fileName() : m_pickedName);
    m_pickedFile->setToolTip(QDir::toNativeSeparators(file));
    m_log->note(QStringLiteral("选择了价格文件 %1").arg(file));
}

} // namespace qv::demo
