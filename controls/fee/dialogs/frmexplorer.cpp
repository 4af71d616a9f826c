/*
 * Lets the user pick one fee file from a folder tree and keeps its path for the caller. formLoad
 * walks the data folder into tree nodes, recording file nodes by key and folder nodes by index. A
 * click resolves the node's key to a path, remembers it as the choice and shows the description
 * stored in that file. OK and a double click accept the choice with unload state 0; the other ways
 * out leave the state at 1. Both folder setters have to run before the dialog loads, because the
 * root path is built then.
 */
#include "frmexplorer.h"

#include "dialogfailure.h"
#include "dialogpaths.h"
#include "feeupdate.h"
#include "frmnet_updatebylinkfile.h"
#include "hostedcontrols.h"

#include "file/folderpath.h"
#include "com/extender.h"
#include "dbutils.h"
#include "com/twips.h"
#include "dao/recordset.h"
#include "dao/text.h"
#include "foundation/keyinfo.h"
#include "ui/descriptionpanel.h"
#include "ui/imagelist.h"
#include "ui/treenode.h"
#include "ui/treeview.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QTreeWidget>

#include <algorithm>


namespace qv::fee {

namespace {

const QString kRootKey = QStringLiteral("RootNode");
const QString kRootText = QStringLiteral("费用文件");
const QString kFeeFileExt = QStringLiteral(".KXFY");
const QString kWhat = QStringLiteral("选择费用文件");
// The image numbers count from 1 in the order of the add calls in explorerImages, so the two must
// be changed together.
constexpr int kClosedFolder = 1;
constexpr int kOpenFolder = 2;
constexpr int kFeeFile = 3;
// The starting folder has depth 0, so folders at depths 0 to 63 are read; one at depth 64 still
// gets its node but stays without children.
constexpr int kMaxDepth = 64;
constexpr double kButtonWidth = 1100;
constexpr double kButtonHeight = 375;
// The caption and borders the original form's outer height carried besides its inner height.
constexpr double kFrameTwips = 450;

// The closed folder with its front flap drawn open.
QPixmap openFolder(const QPixmap &p_Closed)
{
    // QPixmap shares its data until written to, so painting on this copy leaves the closed
    // folder's picture unchanged.
    QPixmap picture = p_Closed;
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(150, 110, 30));
    p.setBrush(QColor(252, 228, 150));
    const QPointF flap[] = {{4.5, 7.5}, {15.5, 7.5}, {12.5, 14.5}, {1.5, 14.5}};
    p.drawPolygon(flap, 4);
    return picture;
}

ui::ImageList explorerImages()
{
    const ui::ImageList standard = ui::ImageList::standard();
    ui::ImageList images;
    images.add(standard.image(1));             // closed folder
    images.add(openFolder(standard.image(1))); // opened folder
    images.add(standard.image(8));             // fee file
    return images;
}

} // namespace

frmExplorer::frmExplorer(QWidget *parent) : FeeDialog(parent)
{
    setWindowTitle(QStringLiteral("选择费用"));
    tvwExplorer = new ui::TreeView(this);
    tvwExplorer->setObjectName(QStringLiteral("tvwExplorer"));
    tvwExplorer->setImageList(explorerImages());
    QvWebText = new ui::DescriptionPanel(this);
    QvWebText->setObjectName(QStringLiteral("QvWebText"));
    cmdSure = PlaceButton(this, QStringLiteral("cmdSure"), QStringLiteral("确定"), kWhat, [this] { Sure(); });
    cmdCancel = PlaceButton(this, QStringLiteral("cmdCancel"), QStringLiteral("取消"), kWhat, [this] { reject(); });
    cmdUpdate = PlaceButton(this, QStringLiteral("cmdUpdate"), QStringLiteral("  远程更新"), QStringLiteral("远程更新"),
                            [this] { RemoteUpdate(); });

    connect(tvwExplorer, &ui::TreeView::nodeClick, this, [this](ui::TreeNode *node) {
        RunCommand(kWhat, [this, node] { nodeClicked(node); }, this);
    });
    connect(tvwExplorer, &ui::TreeView::doubleClick, this, [this] { nodeDoubleClicked(); });
    connect(tvwExplorer->widget(), &QTreeWidget::itemExpanded, this, [this] { showFolderStates(); });
    connect(tvwExplorer->widget(), &QTreeWidget::itemCollapsed, this, [this] { showFolderStates(); });
    resize(com::pixelFromTwips(5400), com::pixelFromTwips(6600));
}

frmExplorer::~frmExplorer() = default;

void frmExplorer::SetAppPath(const QString &p_Path) { m_appPath = file::folderPath(p_Path); }
void frmExplorer::SetDataPath(const QString &p_Path) { m_dataPath = file::folderPath(p_Path); }

void frmExplorer::formLoad()
{
    // The join relies on the separator that ends m_dataPath: "D:/data/" gives "D:/data/费用文件/".
    m_rootFolder = m_dataPath + kRootText + QLatin1Char('/');
    m_unloadState = 1;
    // A choice of an earlier showing is never returned for this one.
    m_chosenFile.clear();
    QvWebText->setAppPath(m_appPath);
    QvWebText->setText(QString());
    InitExplorer();
    // LoadExplorer takes its arguments by non-const reference and may append a separator, so it
    // gets local copies.
    QString folder = m_rootFolder;
    QString root = kRootKey;
    LoadExplorer(folder, root);
    // Index 1 is the root, the first node InitExplorer adds.
    if (tvwExplorer->count() > 0)
        tvwExplorer->setExpandedAt(1, true);
    showFolderStates();
    layoutForm();
}

void frmExplorer::InitExplorer()
{
    // The map and the set describe nodes of the tree being cleared, so they are emptied with it;
    // leftover indexes would make showFolderStates change the pictures of unrelated nodes.
    tvwExplorer->clear();
    m_fileOfNode.clear();
    m_folderNodes.clear();
    m_folderNodes.insert(tvwExplorer->add(QString(), ui::TreeView::Relationship::Last, kRootKey, kRootText, kClosedFolder));
}

void frmExplorer::LoadExplorer(QString &p_Path, QString &p_ParentKey)
{
    if (!p_Path.endsWith(QLatin1Char('/')) && !p_Path.endsWith(QLatin1Char('\\')))
        p_Path += QLatin1Char('/');
    tvwExplorer->node(p_ParentKey); // a missing parent fails before anything is added
    // The set lasts for one call: it ends cycles within a walk, yet a later call can add the same
    // folder again.
    QSet<QString> walked;
    loadFolder(Slashed(p_Path), p_ParentKey, 0, walked);
}

void frmExplorer::loadFolder(const QString &p_Folder, const QString &p_ParentKey, int p_Depth, QSet<QString> &p_Walked)
{
    const QFileInfo here(p_Folder);
    // The canonical path resolves links, so two routes to one folder compare equal, and it is
    // empty for a folder that does not exist. It is recorded before the recursion, so that a link
    // back to a parent folder is recognised.
    const QString canonical = here.canonicalFilePath();
    if (canonical.isEmpty() || p_Walked.contains(canonical) || p_Depth >= kMaxDepth)
        return;
    p_Walked.insert(canonical);

    const QFileInfoList entries = QDir(p_Folder).entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
    QStringList names;
    QSet<QString> folders;
    for (const QFileInfo &entry : entries) {
        // This test comes first, so a folder named "x.KXFY" is still a folder. For files the case
        // of the extension counts: "a.kxfy" is left out.
        if (entry.isDir()) {
            names << entry.fileName();
            folders.insert(entry.fileName());
        } else if (entry.fileName().endsWith(kFeeFileExt, Qt::CaseSensitive)) {
            names << entry.fileName();
        }
    }
    // Plain code-unit order, folders and files together.
    SortStrings(names, int(names.size()));
    for (const QString &name : names) {
        // The counter is not reset between loads: if one load ends with key A12, the next starts
        // at A13.
        ++m_nodeCounter;
        const QString key = QStringLiteral("A%1").arg(m_nodeCounter);
        if (folders.contains(name)) {
            // The folder's node has to exist before the recursion, which uses its key as the
            // parent of everything below.
            m_folderNodes.insert(tvwExplorer->add(p_ParentKey, ui::TreeView::Relationship::Child, key, name, kClosedFolder));
            loadFolder(p_Folder + name + QLatin1Char('/'), key, p_Depth + 1, p_Walked);
        } else {
            // The tree shows "a.KXFY" as "a"; the full path is kept in m_fileOfNode under the same
            // key.
            tvwExplorer->add(p_ParentKey, ui::TreeView::Relationship::Child, key, name.chopped(kFeeFileExt.size()), kFeeFile,
                             kFeeFile);
            m_fileOfNode.insert(key, p_Folder + name);
        }
    }
}

void frmExplorer::showFolderStates()
{
    // The saved indexes hold because this class only appends nodes between two InitExplorer calls.
    // Without as_const the loop could detach and copy the shared set.
    for (int index : std::as_const(m_folderNodes)) {
        const int image = tvwExplorer->expandedAt(index) ? kOpenFolder : kClosedFolder;
        ui::TreeNode *node = tvwExplorer->node(index);
        if (node->image() != image) {
            node->setImage(image);
            node->setSelectedImage(image);
        }
    }
}

void frmExplorer::nodeClicked(ui::TreeNode *p_Node)
{
    // The map yields an empty string for a folder's key. Such a click returns early and keeps an
    // earlier choice and its description.
    const QString file = m_fileOfNode.value(p_Node->key());
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return; // a folder, or a file gone meanwhile
    // The choice is set before the description is read, so a file whose description cannot be read
    // stays chosen.
    m_chosenFile = file;
    showDescription();
}

void frmExplorer::showDescription()
{
    QvWebText->setAppPath(m_appPath);
    QString text;
    // The table and its field are both optional, and the panel is blank when either is missing or
    // there is no row. A failed read puts its message in the panel instead of ending the click.
    try {
        const dao::Database fee = OpenDB(m_chosenFile);
        if (fee.hasTable(QStringLiteral("SM"))) {
            const dao::Recordset rs = fee.openRecordset(QStringLiteral("SELECT * FROM SM"));
            if (!rs.eof() && rs.hasField(QStringLiteral("SM")))
                text = dao::text(rs.value(QStringLiteral("SM")));
        }
    } catch (const std::exception &e) {
        text = FailureText(QStringLiteral("读取费用文件说明"), e);
    }
    // Shown as plain text: a description is never read as markup.
    QvWebText->setText(text);
}

void frmExplorer::nodeDoubleClicked()
{
    ui::TreeNode *node = tvwExplorer->selectedNode();
    // An empty folder passes this test, having no children, and is stopped by the map lookup
    // below.
    if (!node || node->children() > 0)
        return;
    const QString file = m_fileOfNode.value(node->key());
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return;
    m_chosenFile = file;
    m_unloadState = 0;
    accept();
}

void frmExplorer::Sure()
{
    // Without a choice OK acts like Cancel, and the unload state stays 1.
    if (m_chosenFile.isEmpty()) {
        reject();
        return;
    }
    m_unloadState = 0;
    accept();
}

void frmExplorer::RemoteUpdate()
{
    const QString linkFile = FetchLinkList(m_appPath);
    if (linkFile.isEmpty())
        return;
    // The caller imports nothing after an update: this dialog closes as cancelled first.
    reject();
    // The members are still read after reject, so this object has to outlive its own closing.
    frmNet_UpdateByLinkFile update;
    update.SetAppPath(m_appPath);
    update.SetDataPath(m_dataPath);
    update.SetLinkFile(linkFile);
    update.SetTitle(QStringLiteral("更新费用文件"));
    update.ShowModal();
}

void frmExplorer::layoutForm()
{
    const double width = com::twipsFromPixels(this->width());
    const double height = com::twipsFromPixels(this->height());
    // At a height of 6600 the tree gets 4800, the panel starts at 4850 and is 6600 + 450 - 4800 -
    // 375 - 800 = 1075 high, and the buttons start at 6075. From a height of 1800 up the panel
    // stays at 1075 and the tree takes all the growth; below that the tree is 0 high and the panel
    // shrinks.
    const double treeHeight = std::max(0.0, height - 1800);
    com::Extender(tvwExplorer).Move(0, 0, width, treeHeight);
    const double panelTop = treeHeight + 50;
    const double panelHeight = std::max(0.0, height + kFrameTwips - treeHeight - kButtonHeight - 800);
    com::Extender(QvWebText).Move(20, panelTop, std::max(0.0, width - 40), panelHeight);
    const double buttonTop = panelTop + panelHeight + 150;
    com::Extender(cmdUpdate).Move(120, buttonTop, kButtonWidth, kButtonHeight);
    // The right-hand buttons are placed from the right edge: at a width of 5400 Cancel starts at
    // 4020 and OK at 2820.
    const double cancelLeft = width - kButtonWidth - 280;
    com::Extender(cmdCancel).Move(cancelLeft, buttonTop, kButtonWidth, kButtonHeight);
    com::Extender(cmdSure).Move(cancelLeft - kButtonWidth - 100, buttonTop, kButtonWidth, kButtonHeight);
}

void frmExplorer::resizeEvent(QResizeEvent *event)
{
    FeeDialog::resizeEvent(event);
    layoutForm();
}

} // namespace qv::fee
