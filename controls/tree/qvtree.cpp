/*
 * Shows the records of one database table as a tree and carries edits of the tree back to the
 * table. LoadTree() comes first: it stores the database and table names the later commands use. A
 * command takes the record ID from the node's key, changes the table through a TreeTable and
 * brings the view into line. Menu clicks either move a node directly or are raised as requests for
 * the host to answer. runAsOneEdit() lends several commands one database handle and collects the
 * steps that take added nodes out of the view again if the edit fails.
 */
#include "qvtree.h"

#include "frmcallnode.h"
#include "frmeditnode.h"
#include "qvtree_p.h"
#include "treeerror.h"
#include "treeloader.h"
#include "treetable.h"

#include "bar/bar.h"
#include "com/dispatch.h"
#include "com/olecolor.h"
#include "com/registry.h"
#include "dao/recordset.h"
#include "dao/text.h"
#include "dao/transaction.h"
#include "foundation/keyinfo.h"
#include "ui/dialogservice.h"
#include "ui/treenode.h"
#include "ui/treeview.h"

#include <QFileInfo>
#include <QFrame>
#include <QPalette>

#include <limits>

using namespace qv::com;
using qv::ui::TreeNode;
using qv::ui::TreeView;

namespace qv::tree {

namespace {

const QString MenuBand = QStringLiteral("mnuEdit");

// An ID that does not fit becomes 0, the same answer as for no node, instead of wrapping to
// another number: 32767 stays as it is, 32768 gives 0 and not -32768.
short sixteenBit(qint32 id)
{
    return id < std::numeric_limits<short>::min() || id > std::numeric_limits<short>::max() ? 0 : short(id);
}

// Compares canonical paths, so a relative path or a symbolic link still matches its file. A
// missing file has an empty canonical path; the empty check keeps two missing files from counting
// as the same.
bool sameFile(const QString &a, const QString &b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

} // namespace

QvTreePrivate::QvTreePrivate(QvTree *owner)
    : q(owner), tree(new TreeView(owner)), shp(new QFrame(owner)), bar(new qv::bar::Bar(owner))
{
}

// During runAsOneEdit() this returns the shared handle, so the commands work on the connection
// that carries the outer transaction. Outside it, the database is opened for the call.
qv::dao::Database QvTreePrivate::treeDatabase() const
{
    return session ? *session : qv::OpenDB(dbName);
}

TreeTable QvTreePrivate::treeTable() const
{
    return TreeTable(treeDatabase(), tableName);
}

// Turns a node into a usable record ID or throws, so callers can rely on a result above 0. It
// covers a null node, one no longer valid and one whose key gives no such ID; the command name
// only goes into the message.
qint32 QvTreePrivate::recordIdOf(TreeNode *node, const char *command) const
{
    const QString object = QStringLiteral("QvTree %1").arg(QLatin1String(command));
    if (!node || !node->isValid())
        throw TreeCommandError(object, QStringLiteral("no node is selected"));
    const qint32 id = qv::tree::recordIdOfKey(node->key());
    if (id <= 0)
        throw TreeCommandError(object, QStringLiteral("node \"%1\" names no record ID above 0").arg(node->key()));
    return id;
}

// Adds a record and its node next to or below the given node. The place is read, the codes shifted
// and the record inserted inside one transaction, and the node joins the view before the commit,
// so a failure while adding it keeps the commit from running. Nothing is returned: the new node
// ends up selected, and callers find it there.
void QvTreePrivate::addNode(TreeNode *node, const QString &text, Place place)
{
    const qint32 id = recordIdOf(node, "add");
    const TreeTable table = treeTable();
    qv::dao::Transaction transaction(table.database());
    const auto where = table.place(id);
    if (!where)
        throw TreeCommandError(QStringLiteral("%1 record %2").arg(tableName).arg(id),
                               QStringLiteral("the record is no longer in the table; nothing was added"));
    qint32 parentId = where->parentId;
    qint64 oCode = where->oCode;
    TreeView::Relationship relationship = TreeView::Relationship::Child;
    // For a node with parent 2 and OCode 5, Previous gives the new record parent 2 and code 5, and
    // Next gives parent 2 and code 6. Child makes the node itself the parent and uses its highest
    // child code plus one, so 9 leads to 10; without children it falls back to 5 + 1 = 6.
    switch (place) {
    case Place::Child: {
        parentId = id;
        const qint32 max = table.maxChildOCode(id);
        oCode = max > 0 ? qint64(max) + 1 : qint64(where->oCode) + 1;
        break;
    }
    case Place::Previous: relationship = TreeView::Relationship::Previous; break;
    case Place::Next:
        relationship = TreeView::Relationship::Next;
        oCode = qint64(where->oCode) + 1;
        break;
    }
    // The sums are made in 64 bits so that 2147483647 + 1 arrives here as 2147483648 and is
    // refused, not overflowed.
    if (oCode > std::numeric_limits<qint32>::max())
        throw TreeCommandError(QStringLiteral("%1 record %2").arg(tableName).arg(id), QStringLiteral("OCode out of range"));
    // The shift runs before the insert, so the new record is not among the rows it touches.
    table.shiftOCode(qint32(oCode));
    const qint32 newId = table.addRecord(text, parentId, qint32(oCode));

    // For Previous and Next this is the key of the neighbouring node, not of a parent. The images
    // are saved now because a child add replaces them below.
    const QString parentKey = node->key();
    const int oldImage = node->image();
    const int oldSelectedImage = node->selectedImage();
    const QString key = qv::tree::nodeKey(newId);
    tree->add(parentKey, relationship, key, text, nodeImgIndex, nodeImgIndex);
    // The undo looks nodes up by key and captures no node pointer, because it may run much later,
    // when other undo steps have already removed nodes.
    auto undo = [this, key, parentKey, oldImage, oldSelectedImage, place] {
        if (const int index = tree->indexOf(key))
            tree->remove(index);
        if (TreeNode *parent = tree->findNode(parentKey); parent && place == Place::Child) {
            parent->setImage(oldImage);
            parent->setSelectedImage(oldSelectedImage);
        }
    };
    try {
        transaction.commit();
    } catch (...) {
        undo();
        throw;
    }
    // Inside runAsOneEdit() this commit is not final: a later step can still fail, so the undo is
    // kept until the outer edit ends.
    if (session)
        sessionUndo.push_back(undo);
    if (place == Place::Child) {
        node->setExpanded(true);
        node->setImage(qv::tree::FolderImage);
        node->setSelectedImage(qv::tree::FolderImage);
    }
    // FrmCallNode::copyBelow() reads the new record's ID and node from the selection, so an add
    // has to end with its own node selected.
    tree->node(key)->setSelected(true);
}

// Moves the selected node one place up (negative step) or down by swapping OCode with the sibling
// there: codes 3 and 7 become 7 and 3, and no other record is written. Without a selection or a
// sibling on that side it returns silently and raises no event.
void QvTreePrivate::move(int step)
{
    TreeNode *selected = tree->selectedNode();
    if (!selected)
        return;
    TreeNode *neighbour = step < 0 ? selected->previous() : selected->next();
    if (!neighbour)
        return;
    const qint32 selectedId = recordIdOf(selected, "move");
    const qint32 neighbourId = recordIdOf(neighbour, "move");
    const TreeNode *parent = selected->parentNode();
    const QString parentKey = parent ? parent->key() : QString();

    const TreeTable table = treeTable();
    {
        // The block ends the transaction before the view is rebuilt, since LoadTree() opens the
        // database anew and must find the swap committed.
        qv::dao::Transaction transaction(table.database());
        const auto a = table.place(selectedId);
        const auto b = table.place(neighbourId);
        if (!a || !b)
            throw TreeCommandError(QStringLiteral("%1 record %2").arg(tableName).arg(a ? neighbourId : selectedId),
                                   QStringLiteral("the record is no longer in the table; nothing was moved"));
        table.setOCode(neighbourId, a->oCode);
        table.setOCode(selectedId, b->oCode);
        transaction.commit();
    }
    // The two nodes change places in the tree as shown. A load follows only when the shown tree
    // can no longer be the table's: settings for the next load were given since the last one, or
    // the siblings differ from the records.
    const bool inPlace = loadedNodeState == qv::tree::nodeStateFilter() && showCheckBox == tree->checkboxes()
                         && qv::tree::ReorderChildNodes(table.database(), tableName, *tree, parentKey);
    // ReorderChildNodes() stands last in the condition because it works on the shown tree: it is
    // not run when a changed setting calls for a load anyway.
    if (!inPlace) {
        std::vector<bool> expanded;
        expanded.reserve(size_t(tree->count()));
        for (int i = 1; i <= tree->count(); ++i)
            expanded.push_back(tree->expandedAt(i));
        QString db = dbName;
        QString name = tableName;
        q->LoadTree(db, name);
        // Positions, not keys: the load keeps the shape of the tree, so each place keeps its state.
        const int count = std::min(tree->count(), int(expanded.size()));
        for (int i = 1; i <= count; ++i)
            tree->setExpandedAt(i, expanded[size_t(i - 1)]);
    }
    // A reload selects the default node, so the moved node is selected again by its key. It can be
    // absent if the load no longer shows it.
    if (TreeNode *moved = tree->findNode(qv::tree::nodeKey(selectedId)))
        moved->setSelected(true);
    emit q->MoveNode();
}

// Without a selection the host gets ID 0 and an empty text. A record ID beyond 16 bits is reported
// as 0 as well, but with its text.
void QvTreePrivate::raiseClick(bool doubleClick)
{
    short id = q->GetSelectedNodeID();
    TreeNode *selected = tree->selectedNode();
    QString text = selected ? selected->text() : QString();
    if (doubleClick)
        emit q->NodeDoubleClick(id, text);
    else
        emit q->NodeClick(id, text);
}

// Adding, editing and deleting are only announced, and the table stays untouched until the host
// calls the matching member. The two moves need no further input and are carried out here. The
// names have to match those given to addTool() in the constructor; others are ignored.
void QvTreePrivate::toolClicked(const QString &name)
{
    if (name == QLatin1String("mnuEdit_AddChildNode"))
        emit q->AddChildNodeRequested();
    else if (name == QLatin1String("mnuEdit_AddPreviousNode"))
        emit q->AddPreviousNodeRequested();
    else if (name == QLatin1String("mnuEdit_AddNextNode"))
        emit q->AddNextNodeRequested();
    else if (name == QLatin1String("mnuEdit_EditNode"))
        emit q->EditNodeRequested();
    else if (name == QLatin1String("mnuEdit_DelNode"))
        emit q->DelNodeRequested();
    else if (name == QLatin1String("mnuEdit_MoveUp"))
        q->MoveUp();
    else if (name == QLatin1String("mnuEdit_MoveDown"))
        q->MoveDown();
}

QvTree::QvTree(QWidget *parent) : Control(parent), d(std::make_unique<QvTreePrivate>(this))
{
    d->tree->setObjectName(QStringLiteral("Tree"));
    setFocusProxy(d->tree); // the container's SetFocus and Tab give the keys to the tree
    d->shp->setObjectName(QStringLiteral("shp"));
    d->shp->setFrameShape(QFrame::Box);
    // The frame is as large as the whole control, so it lets mouse events through and sits at the
    // bottom of the stack.
    d->shp->setAttribute(Qt::WA_TransparentForMouseEvents);
    d->shp->lower();
    declareCorners();

    d->bar->setObjectName(QStringLiteral("bar"));
    d->bar->hide();
    qv::bar::Band &menu = d->bar->addBand(MenuBand, qv::bar::Band::Kind::Popup, QStringLiteral("编辑"));
    const char *const tools[][2] = {
        {"mnuEdit_AddChildNode", "添加子节点"}, {"mnuEdit_AddPreviousNode", "向上添加平行节点"},
        {"mnuEdit_AddNextNode", "向下添加平行节点"}, {"mnuEdit_EditNode", "修改节点"},
        {"mnuEdit_DelNode", "删除节点"},         {"mnuEdit_MoveUp", "节点上移"},
        {"mnuEdit_MoveDown", "节点下移"},
    };
    // The names are plain ASCII and serve as identifiers in toolClicked(); the captions are
    // Chinese and need the UTF-8 conversion.
    for (const auto &tool : tools)
        menu.addTool(QString::fromLatin1(tool[0]), qv::bar::Tool::Kind::Button, QString::fromUtf8(tool[1]));
    connect(d->bar, &qv::bar::Bar::toolClick, this, [this](qv::bar::Tool *tool) {
        const QString name = tool->name();
        step("tool click", [&] { d->toolClicked(name); });
    });
    connect(d->bar, &qv::bar::Bar::bandOpen, this, [](qv::bar::Band *band, bool &cancel) {
        if (band->name() == qv::bar::Bar::CustomizeBand)
            cancel = true;
    });

    connect(d->tree, &TreeView::mouseDown, this, [this](Qt::MouseButton button, const QPoint &globalPos) {
        if (button == Qt::RightButton && d->popupMenu)
            step("edit menu", [&] { d->bar->popupMenu(MenuBand, globalPos); });
    });
    connect(d->tree, &TreeView::nodeClick, this, [this](TreeNode *) { step("node click", [&] { d->raiseClick(false); }); });
    connect(d->tree, &TreeView::doubleClick, this, [this] { step("double click", [&] { d->raiseClick(true); }); });
    // A rename the table refuses is not shown either: the node keeps the record's name.
    connect(d->tree, &TreeView::afterLabelEdit, this, [this](TreeNode *, QString &text, bool &cancel) {
        QString name = text;
        cancel = !step("rename", [&] { SetSelectedNodeText(name); });
    });
}

// Left to the QWidget base, the tree would be deleted only after d is gone, and a signal raised
// during its destruction would reach handlers that read d.
QvTree::~QvTree()
{
    // The tree goes while the state its handlers use is still here.
    delete d->tree;
}

// Positions are in twips. At a width of 3000 the tree runs from 10 to 2980, leaving a margin of 20
// on the right; below 30 the size stops at 0 instead of going negative. Each part is placed in a
// step of its own.
void QvTree::resizeControl()
{
    const double w = scaleWidth();
    const double h = scaleHeight();
    step("Tree", [&] { model().place(d->tree, TwipsRect{10, 10, std::max(0.0, w - 30), std::max(0.0, h - 30)}); });
    step("shp", [&] { model().place(d->shp, TwipsRect{0, 0, w, h}); });
    step("Angle", [&] { layoutCorners(); });
}

short QvTree::NodeImgIndex() const { return d->nodeImgIndex; }

// Nodes already shown keep their image. The index is used by the next load, by added nodes and by
// SetNodeImage_Default().
void QvTree::setNodeImgIndex(short index)
{
    d->nodeImgIndex = index;
}

bool QvTree::EditEnble() const { return d->editEnble; }

void QvTree::setEditEnble(bool enabled)
{
    d->editEnble = enabled;
    d->tree->setLabelEditAutomatic(enabled);
}

bool QvTree::CloseNode() const { return d->closeNode; }

// Read only by LoadTree(), so nodes already on show do not open or close.
void QvTree::setCloseNode(bool closed)
{
    d->closeNode = closed;
}

bool QvTree::PopupMenu() const { return d->popupMenu; }

void QvTree::setPopupMenu(bool shown)
{
    d->popupMenu = shown;
}

// This ID and the check box setting below take effect with the next LoadTree(). Until then a
// changed check box setting makes move() reload the tree.
void QvTree::SetDefaultNodeID(qint32 id) { d->defaultNodeId = id; }
void QvTree::SetShowCheckBox(bool shown) { d->showCheckBox = shown; }
void QvTree::SetNodeWithCode(bool withCode) { d->nodeWithCode = withCode; }
// The filter is not stored in this control. LoadTree() notes the value it loaded with, and move()
// compares the two to notice a change.
void QvTree::SetNodeState(short &p_State) { qv::tree::setNodeStateFilter(p_State); }

// Replaces the shown tree by the records of the given table. The check boxes and the filter note
// are set before the nodes arrive, and the nodes are opened before one is selected. An empty table
// leaves nothing selected.
void QvTree::LoadTree(QString &p_DBName, QString &p_TableName)
{
    d->dbName = p_DBName;
    d->tableName = p_TableName;
    const qv::dao::Database db = qv::OpenDB(p_DBName);
    // From here on the tree shows nothing of the old table, even when the new one is missing.
    d->tree->clear();
    d->tree->setCheckboxes(d->showCheckBox);
    d->loadedNodeState = qv::tree::nodeStateFilter();
    qv::tree::LoadTreeNodes(db, p_TableName, *d->tree, d->nodeImgIndex);
    const int count = d->tree->count();
    if (!d->closeNode)
        for (int i = 1; i <= count; ++i)
            d->tree->setExpandedAt(i, true);
    if (count > 0) {
        // indexOf() gives 0 when no node has the default ID, for instance because none was set or
        // the filter hides it; the first node is selected then.
        const int preset = d->tree->indexOf(qv::tree::nodeKey(d->defaultNodeId));
        d->tree->selectAt(preset > 0 ? preset : 1);
    }
}

int QvTree::GetNodeCount() const { return d->tree->count(); }

// Gives the full 32-bit ID, or 0 without a selection. Code inside the library uses this one,
// because GetSelectedNodeID() loses IDs above 32767.
qint32 QvTree::selectedRecordId() const
{
    TreeNode *selected = d->tree->selectedNode();
    return selected ? qv::tree::recordIdOfKey(selected->key()) : 0;
}

short QvTree::GetSelectedNodeID() const { return sixteenBit(selectedRecordId()); }

int QvTree::GetSelectedNodeIndex() const { return d->tree->selectedIndex(); }

// A string is taken as a node key and anything else as a position from 1, so the number 3 means
// the third node while the string "3" is looked up as a key. An unknown key, a value that is no
// number and a position outside the tree all give 0.
short QvTree::GetNodeID(QVariant &p_NodeIndex) const
{
    int index = 0;
    if (p_NodeIndex.typeId() == QMetaType::QString) {
        index = d->tree->indexOf(p_NodeIndex.toString());
    } else {
        bool ok = false;
        index = p_NodeIndex.toInt(&ok);
        if (!ok)
            return 0;
    }
    if (index < 1 || index > d->tree->count())
        return 0;
    return sixteenBit(qv::tree::recordIdOfKey(d->tree->keyAt(index)));
}

TreeNode *QvTree::GetNode(short &p_Index) const { return d->tree->node(p_Index); }

// Asks the table and not the shown nodes. A position outside the tree is passed on as record ID 0.
bool QvTree::IsEndNode(short &p_Index) const
{
    const qint32 id = p_Index >= 1 && p_Index <= d->tree->count() ? qv::tree::recordIdOfKey(d->tree->keyAt(p_Index)) : 0;
    return !d->treeTable().hasChildren(id);
}

// The record is written first, so when the table refuses the name the node keeps its old text. A
// node whose key gives no ID above 0 has no record to write and only changes on screen.
void QvTree::SetSelectedNodeText(QString &p_Text)
{
    TreeNode *selected = d->tree->selectedNode();
    if (!selected)
        throw TreeCommandError(QStringLiteral("QvTree SetSelectedNodeText"), QStringLiteral("no node is selected"));
    const qint32 id = qv::tree::recordIdOfKey(selected->key());
    if (id > 0)
        d->treeTable().setName(id, p_Text);
    selected->setText(p_Text);
}

// Changes the shown text only; unlike SetSelectedNodeText() it does not write the record.
void QvTree::SetNodeText(QString &p_Text, short &p_Index) { d->tree->node(p_Index)->setText(p_Text); }

// Selects the first node with this record ID; without a match the selection stays where it was.
void QvTree::SelectNode(qint32 &p_ID)
{
    for (int i = 1; i <= d->tree->count(); ++i) {
        if (qv::tree::recordIdOfKey(d->tree->keyAt(i)) == p_ID) {
            d->tree->selectAt(i);
            return;
        }
    }
}

namespace {
TreeNode *requireSelected(TreeView *tree, const char *member)
{
    TreeNode *selected = tree->selectedNode();
    if (!selected)
        throw TreeCommandError(QStringLiteral("QvTree %1").arg(QLatin1String(member)), QStringLiteral("no node is selected"));
    return selected;
}
} // namespace

void QvTree::SetNodeImage_Book()
{
    TreeNode *selected = requireSelected(d->tree, "SetNodeImage_Book");
    selected->setImage(qv::tree::BookImage);
    selected->setSelectedImage(qv::tree::BookImage);
}

// Gives a node without child records the ordinary node image and one with children the folder
// image. The table decides which it is, through IsEndNode().
void QvTree::SetNodeImage_Default()
{
    TreeNode *selected = requireSelected(d->tree, "SetNodeImage_Default");
    short index = short(selected->index());
    const int image = IsEndNode(index) ? int(d->nodeImgIndex) : int(qv::tree::FolderImage);
    selected->setImage(image);
    selected->setSelectedImage(image);
}

// Without a selection these three pass a null node on, and recordIdOf() turns it into an error
// before the table is opened.
void QvTree::AddChildNode(QString &p_Text) { AddChildNode_ByNode(d->tree->selectedNode(), p_Text); }
void QvTree::AddPreviousNode(QString &p_Text) { AddPreviousNode_ByNode(d->tree->selectedNode(), p_Text); }
void QvTree::AddNextNode(QString &p_Text) { AddNextNode_ByNode(d->tree->selectedNode(), p_Text); }

void QvTree::AddChildNode_ByNode(TreeNode *p_Node, QString &p_Text) { d->addNode(p_Node, p_Text, QvTreePrivate::Place::Child); }
void QvTree::AddPreviousNode_ByNode(TreeNode *p_Node, QString &p_Text) { d->addNode(p_Node, p_Text, QvTreePrivate::Place::Previous); }
void QvTree::AddNextNode_ByNode(TreeNode *p_Node, QString &p_Text) { d->addNode(p_Node, p_Text, QvTreePrivate::Place::Next); }

void QvTree::MoveUp() { d->move(-1); }
void QvTree::MoveDown() { d->move(1); }

// The records go first: if that fails, the exception leaves the node in the view.
void QvTree::DelNode()
{
    TreeNode *selected = d->tree->selectedNode();
    qint32 id = d->recordIdOf(selected, "DelNode");
    const int index = selected->index();
    DelRecordset(id);
    d->tree->remove(index);
}

// Deletes the record and those below it from the table but leaves the view alone; DelNode() takes
// the node out itself.
void QvTree::DelRecordset(qint32 &p_RID)
{
    // ParentID 0 and below marks the top level: deleting "record 0" would take every root.
    if (p_RID <= 0)
        throw TreeCommandError(QStringLiteral("QvTree DelRecordset"), QStringLiteral("record ID %1 is refused").arg(p_RID));
    const TreeTable table = d->treeTable();
    qv::dao::Transaction transaction(table.database());
    table.deleteSubtree(p_RID);
    transaction.commit();
}

void QvTree::CallNode()
{
    QString db = d->dbName;
    QString table = d->tableName;
    CallNode_FromOtherDB(db, table);
}

// The source names are stored only once its nodes have loaded, and before the dialog runs, because
// OK leads to UpdateOneRecord_FromOneRecord(), which reads them. They stay set afterwards, so a
// host can call that member later. Without SetTree() the dialog's OK would copy nothing.
void QvTree::CallNode_FromOtherDB(QString &p_dbFullName, QString &p_TableName)
{
    FrmCallNode dialog(this);
    const qv::dao::Database source = qv::OpenDB(p_dbFullName);
    qv::tree::LoadTreeNodes(source, p_TableName, *dialog.tree(), d->nodeImgIndex);
    d->pickDbName = p_dbFullName;
    d->pickTableName = p_TableName;
    dialog.SetTree(this);
    qv::ui::execDialog(dialog);
}

// Copies fields from a record of the table last offered for picking to a record of this tree's
// table; the target ID comes first. It throws until a pick dialog has been loaded once.
void QvTree::UpdateOneRecord_FromOneRecord(qint32 &p_UpdateID, qint32 &p_FromID)
{
    if (d->pickDbName.isEmpty() || d->pickTableName.isEmpty())
        throw TreeCommandError(QStringLiteral("QvTree UpdateOneRecord_FromOneRecord"),
                               QStringLiteral("no records were offered for picking yet"));
    const TreeTable target = d->treeTable();
    // Inside a pick copy the tree's handle holds the write lock; reading the same file through a
    // second handle could meet that lock, so the same file is read through the same handle.
    const qv::dao::Database sourceDb =
        d->session && sameFile(d->pickDbName, d->dbName) ? *d->session : qv::OpenDB(d->pickDbName);
    const TreeTable source(sourceDb, d->pickTableName);
    target.copyFields(p_UpdateID, source, p_FromID);
}

// The dialog also opens without a selection, with only its header row, and nothing is read back
// then. After OK the name is read from the table again, so the node shows what was stored and not
// what was typed.
void QvTree::EditNode()
{
    const qv::dao::Database db = qv::OpenDB(d->dbName);
    const qint32 id = selectedRecordId();
    FrmEditNode dialog(this);
    dialog.SetDB(db);
    dialog.SetTableName(d->tableName);
    dialog.SetSelectID(id);
    dialog.load();
    if (qv::ui::execDialog(dialog) != QDialog::Accepted || id <= 0)
        return;
    const qv::dao::Recordset rs =
        db.openRecordset(QStringLiteral("SELECT Name FROM %1 WHERE ID=?").arg(db.quoteTable(d->tableName)), {id});
    if (TreeNode *selected = d->tree->selectedNode(); selected && !rs.eof())
        selected->setText(qv::dao::text(rs.value(0)));
}

// Runs several commands so that they all hold or none does. While it runs, treeDatabase() hands
// out the session handle and addNode() records its undo steps. The callback reports failure by
// throwing; the exception is passed on once the view is restored.
void QvTree::runAsOneEdit(const std::function<void()> &edit)
{
    if (d->session) { // already inside one: the outer edit decides
        edit();
        return;
    }
    d->session = qv::OpenDB(d->dbName);
    d->sessionUndo.clear();
    try {
        qv::dao::Transaction transaction(*d->session);
        edit();
        transaction.commit();
    } catch (...) {
        // Newest first, because later steps build on earlier ones. If a target with image 3
        // receives two children, the first undo step has saved 3 and the second the folder image;
        // run backwards, they end at 3. The transaction object is already destroyed here, being
        // local to the try block, so the handle can be released.
        for (auto it = d->sessionUndo.rbegin(); it != d->sessionUndo.rend(); ++it)
            (*it)();
        d->session.reset();
        d->sessionUndo.clear();
        throw;
    }
    d->session.reset();
    d->sessionUndo.clear();
}

TreeView *QvTree::treeView() const { return d->tree; }
qv::bar::Bar *QvTree::bar() const { return d->bar; }

// Hosts bind to these numbers and names, so an existing entry has to keep both. Some names appear
// twice, as a method and as an event: AddChildNode the method adds a node, while AddChildNode the
// event is the signal AddChildNodeRequested, named differently because the class already has that
// method.
DispatchTable QvTree::dispatchTable()
{
    return DispatchBuilder<QvTree>()
        .property(0x68030002, QStringLiteral("NodeImgIndex"), &QvTree::NodeImgIndex, &QvTree::setNodeImgIndex)
        .persist(2)
        .key(QStringLiteral("SetNodeImgIndex"))
        .property(0x68030001, QStringLiteral("EditEnble"), &QvTree::EditEnble, &QvTree::setEditEnble)
        .persist(true)
        .property(0x68030025, QStringLiteral("CloseNode"), &QvTree::CloseNode, &QvTree::setCloseNode)
        .persist(true)
        .property(0x68030024, QStringLiteral("PopupMenu"), &QvTree::PopupMenu, &QvTree::setPopupMenu)
        .persist(true)
        .method(0x60030003, QStringLiteral("GetNodeCount"), &QvTree::GetNodeCount)
        .method(0x60030004, QStringLiteral("GetNode"), &QvTree::GetNode)
        .put(0x68030000, QStringLiteral("SetDefaultNodeID"), &QvTree::SetDefaultNodeID)
        .method(0x6003000E, QStringLiteral("SetSelectedNodeText"), &QvTree::SetSelectedNodeText)
        .method(0x6003000F, QStringLiteral("LoadTree"), &QvTree::LoadTree)
        .method(0x60030010, QStringLiteral("AddChildNode"), &QvTree::AddChildNode)
        .method(0x60030011, QStringLiteral("AddPreviousNode"), &QvTree::AddPreviousNode)
        .method(0x60030012, QStringLiteral("AddNextNode"), &QvTree::AddNextNode)
        .method(0x60030013, QStringLiteral("AddChildNode_ByNode"), &QvTree::AddChildNode_ByNode)
        .method(0x60030014, QStringLiteral("AddPreviousNode_ByNode"), &QvTree::AddPreviousNode_ByNode)
        .method(0x60030015, QStringLiteral("AddNextNode_ByNode"), &QvTree::AddNextNode_ByNode)
        .method(0x60030016, QStringLiteral("GetSelectedNodeID"), &QvTree::GetSelectedNodeID)
        .method(0x60030017, QStringLiteral("GetSelectedNodeIndex"), &QvTree::GetSelectedNodeIndex)
        .method(0x60030018, QStringLiteral("IsEndNode"), &QvTree::IsEndNode)
        .method(0x60030019, QStringLiteral("GetNodeID"), &QvTree::GetNodeID)
        .method(0x6003001B, QStringLiteral("MoveUp"), &QvTree::MoveUp)
        .method(0x6003001C, QStringLiteral("MoveDown"), &QvTree::MoveDown)
        .method(0x6003001D, QStringLiteral("DelNode"), &QvTree::DelNode)
        .method(0x6003001E, QStringLiteral("DelRecordset"), &QvTree::DelRecordset)
        .method(0x6003001F, QStringLiteral("CallNode"), &QvTree::CallNode)
        .method(0x60030020, QStringLiteral("CallNode_FromOtherDB"), &QvTree::CallNode_FromOtherDB)
        .method(0x60030021, QStringLiteral("UpdateOneRecord_FromOneRecord"), &QvTree::UpdateOneRecord_FromOneRecord)
        .method(0x60030022, QStringLiteral("SetNodeState"), &QvTree::SetNodeState)
        .property(0x68030023, QStringLiteral("BC"), &QvTree::BC, &QvTree::setBC)
        .method(0x60030030, QStringLiteral("SelectNode"), &QvTree::SelectNode)
        .method(0x6003003B, QStringLiteral("EditNode"), &QvTree::EditNode)
        .method(0x60030046, QStringLiteral("SetNodeImage_Book"), &QvTree::SetNodeImage_Book)
        .method(0x60030047, QStringLiteral("SetNodeImage_Default"), &QvTree::SetNodeImage_Default)
        .put(0x68030048, QStringLiteral("SetNodeWithCode"), &QvTree::SetNodeWithCode)
        .method(0x60030053, QStringLiteral("SetNodeText"), &QvTree::SetNodeText)
        .put(0x68030054, QStringLiteral("SetShowCheckBox"), &QvTree::SetShowCheckBox)
        .event(1, QStringLiteral("NodeClick"), &QvTree::NodeClick)
        .event(2, QStringLiteral("NodeDoubleClick"), &QvTree::NodeDoubleClick)
        .event(3, QStringLiteral("AddChildNode"), &QvTree::AddChildNodeRequested)
        .event(4, QStringLiteral("AddPreviousNode"), &QvTree::AddPreviousNodeRequested)
        .event(5, QStringLiteral("AddNextNode"), &QvTree::AddNextNodeRequested)
        .event(6, QStringLiteral("EditNode"), &QvTree::EditNodeRequested)
        .event(7, QStringLiteral("DelNode"), &QvTree::DelNodeRequested)
        .event(8, QStringLiteral("MoveNode"), &QvTree::MoveNode)
        .table();
}

namespace {

// These objects sit at namespace scope, so both tables are registered while the library loads,
// before a control exists.
const DispatchRegistration treeDispatch(&QvTree::staticMetaObject, &QvTree::dispatchTable);

// The node objects GetNode hands out, as hosts set them late-bound.
const DispatchRegistration nodeDispatch(&TreeNode::staticMetaObject, [] {
    // The key is read-only because the record ID is derived from it; changing it would cut the
    // node off from its record. The node-valued entries let a host walk the tree from one node to
    // the next.
    return DispatchBuilder<TreeNode>()
        .get(1, QStringLiteral("Key"), &TreeNode::key)
        .property(2, QStringLiteral("Text"), &TreeNode::text, &TreeNode::setText)
        .get(3, QStringLiteral("Index"), &TreeNode::index)
        .property(4, QStringLiteral("Image"), &TreeNode::image, &TreeNode::setImage)
        .property(5, QStringLiteral("SelectedImage"), &TreeNode::selectedImage, &TreeNode::setSelectedImage)
        .property(6, QStringLiteral("Expanded"), &TreeNode::expanded, &TreeNode::setExpanded)
        .property(7, QStringLiteral("Selected"), &TreeNode::selected, &TreeNode::setSelected)
        .property(8, QStringLiteral("Checked"), &TreeNode::checked, &TreeNode::setChecked)
        .get(9, QStringLiteral("Children"), &TreeNode::children)
        .get(10, QStringLiteral("Parent"), &TreeNode::parentNode)
        .get(11, QStringLiteral("Child"), &TreeNode::child)
        .get(12, QStringLiteral("Next"), &TreeNode::next)
        .get(13, QStringLiteral("Previous"), &TreeNode::previous)
        .get(14, QStringLiteral("FullPath"), &TreeNode::fullPath)
        .property(15, QStringLiteral("Tag"), &TreeNode::tag, &TreeNode::setTag)
        .table();
});

} // namespace

} // namespace qv::tree

// Hosts create the control under this program ID, so the string has to stay as it is.
QV_COM_CONTROL_LIBRARY(registry)
{
    registry.registerClass<qv::tree::QvTree>(QStringLiteral("Qv_Tree.QvTree"));
}
