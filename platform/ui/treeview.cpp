/*
 * Keeps three records of the same nodes in step: Qt's item tree for display, order for look-ups by
 * index, and byKey for look-ups by key. An item's index is its place in order counted from 1, and
 * 0 marks an item about to be dropped. Handles are made on demand and cut from their items before
 * those are deleted. User input becomes signals: presses through the viewport filter and
 * itemPressed, keys and double clicks through the widget subclass, and label edits through the
 * delegate.
 */
#include "ui/treeview.h"

#include "ui/treeerror.h"
#include "ui/treenode.h"
#include "ui/treeview_p.h"

#include <QEvent>
#include <QKeyEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <functional>
#include <optional>

namespace qv::ui {
namespace {

// A tree widget with hooks that TreeView fills in. They are plain functions, tested before each
// call, so the widget also works with none set.
class NodeWidget : public QTreeWidget
{
public:
    using QTreeWidget::QTreeWidget;
    using QTreeWidget::itemFromIndex;

    // Read by the itemPressed handler, which stays quiet while this is set.
    bool inDoubleClick = false;
    std::function<void()> afterDoubleClick;
    std::function<void(QTreeWidgetItem *)> afterKeySelection;

protected:
    // Arrows, Home, End, the page keys and typing a node's first letters select as a click does,
    // and are reported as one.
    void keyPressEvent(QKeyEvent *event) override
    {
        const QList<QTreeWidgetItem *> before = selectedItems();
        QTreeWidget::keyPressEvent(event);
        const QList<QTreeWidgetItem *> after = selectedItems();
        // A key that leaves the selection as it was, such as Down on the last node, reports
        // nothing, and neither does one that empties it.
        if (after != before && !after.isEmpty() && afterKeySelection)
            afterKeySelection(after.first());
    }

    // The second press of a double click is no node click of its own; the double click is
    // reported once the tree has handled it, wherever it happened.
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        inDoubleClick = true;
        QTreeWidget::mouseDoubleClickEvent(event);
        inDoubleClick = false;
        if (afterDoubleClick)
            afterDoubleClick();
    }
};

// Hands a finished label edit to the tree's handlers before the text is applied.
class LabelDelegate : public QStyledItemDelegate
{
public:
    LabelDelegate(TreeViewPrivate *tree, QObject *parent) : QStyledItemDelegate(parent), m_tree(tree) {}

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // While the tree is being torn down an edit is dropped, since the signal would come from
        // an owner that is already being destroyed.
        if (m_tree->destroying)
            return;
        auto *line = qobject_cast<QLineEdit *>(editor);
        // Only a line edit has a text to put before the handlers; any other editor takes Qt's
        // usual way.
        if (!line) {
            QStyledItemDelegate::setModelData(editor, model, index);
            return;
        }
        QString text = line->text();
        auto *item = static_cast<TreeNodeItem *>(static_cast<NodeWidget *>(m_tree->widget)->itemFromIndex(index));
        // Both text and cancel are read again after the emit, so only a handler that runs within
        // it can influence the edit. Without an item nobody is asked and the text is applied.
        bool cancel = false;
        if (item)
            emit m_tree->q->afterLabelEdit(m_tree->handle(item), text, cancel);
        if (!cancel)
            model->setData(index, text, Qt::EditRole);
    }

private:
    TreeViewPrivate *m_tree;
};

TreeError keyMissing() { return TreeError(QStringLiteral("tree node"), QStringLiteral("a node needs a key")); }

TreeError keyUsed(const QString &key)
{
    return TreeError(QStringLiteral("tree node \"%1\"").arg(key), QStringLiteral("the key is already used"));
}

QString indexName(int index)
{
    return QStringLiteral("tree node %1").arg(index);
}

} // namespace

TreeViewPrivate::TreeViewPrivate(TreeView *owner) : q(owner), widget(new NodeWidget(owner)), images(ImageList::standard())
{
}

// The gate for calls that take an index: 1 is the first element of order, and anything outside 1
// to its size throws.
TreeNodeItem *TreeViewPrivate::itemAt(int index) const
{
    if (index < 1 || index > int(order.size()))
        throw TreeError(indexName(index), QStringLiteral("no node at this index (the tree has %1)").arg(order.size()));
    return order[size_t(index - 1)];
}

TreeNodeItem *TreeViewPrivate::itemOf(const QString &key) const
{
    // value() gives null for an unknown key and adds no entry, as operator[] would.
    TreeNodeItem *item = byKey.value(key);
    if (!item)
        throw TreeError(QStringLiteral("tree node \"%1\"").arg(key), QStringLiteral("no node has this key"));
    return item;
}

// Makes the handle at the first request and then returns the same one, so two handles on a node
// can be compared by pointer. Its parent is the TreeView, not the item, which lets it outlive its
// node.
TreeNode *TreeViewPrivate::handle(TreeNodeItem *item)
{
    if (!item->handle)
        item->handle = new TreeNode(this, item, q);
    return item->handle;
}

TreeNode *TreeViewPrivate::handleOrNull(QTreeWidgetItem *item)
{
    return item ? handle(static_cast<TreeNodeItem *>(item)) : nullptr;
}

void TreeViewPrivate::checkNewKey(const QString &key) const
{
    if (key.isEmpty())
        throw keyMissing();
    if (byKey.contains(key))
        throw keyUsed(key);
}

// Builds an item that is in neither the view nor the tables; the caller must place it and enter it
// in order and byKey.
TreeNodeItem *TreeViewPrivate::makeItem(const QString &key, const QString &text, int image, int selectedImage)
{
    auto *item = new TreeNodeItem;
    item->key = key;
    item->image = image;
    item->selectedImage = selectedImage;
    item->setText(0, text);
    // Replaces all the flags, so applyCheck(), which adds one, has to come later.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    applyIcon(item);
    if (checkboxes)
        applyCheck(item);
    return item;
}

// The index is the size after appending, so the third node gets 3. The key must have been checked
// before, because insert() would replace an existing entry.
void TreeViewPrivate::enlist(TreeNodeItem *item)
{
    order.push_back(item);
    item->index = int(order.size());
    byKey.insert(item->key, item);
}

// Lets callers treat top-level nodes like any others, as children of the invisible root.
QTreeWidgetItem *TreeViewPrivate::container(TreeNodeItem *parent) const
{
    return parent ? static_cast<QTreeWidgetItem *>(parent) : widget->invisibleRootItem();
}

void TreeViewPrivate::applyIcon(TreeNodeItem *item)
{
    // Nodes with the same pair of pictures share one icon. The pair is packed into the cache key:
    // pictures 1 and 2 give 0x00010002.
    const quint32 code = (quint32(quint16(item->image)) << 16) | quint16(item->selectedImage);
    auto it = icons.find(code);
    if (it == icons.end()) {
        QIcon icon;
        const QPixmap normal = images.image(item->image);
        const QPixmap selected = images.image(item->selectedImage);
        if (!normal.isNull())
            icon.addPixmap(normal, QIcon::Normal);
        if (!selected.isNull())
            icon.addPixmap(selected, QIcon::Selected);
        // With neither picture the icon stays empty and is cached all the same.
        it = icons.insert(code, icon);
    }
    item->setIcon(0, *it);
}

void TreeViewPrivate::applyCheck(TreeNodeItem *item)
{
    if (checkboxes) {
        // The state goes first: every change is read back into checked, flags included.
        const bool checked = item->checked;
        item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    } else {
        // An invalid state removes the box. The itemChanged handler ignores such a state, so
        // checked keeps its value until the boxes return.
        item->setData(0, Qt::CheckStateRole, QVariant());
        item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
    }
}

// Takes a node and everything below it out of byKey, marks them with index 0 and cuts their
// handles. It deletes nothing and leaves order alone, so renumber() must follow while the items
// still exist. The explicit stack keeps deep trees from using up the call stack.
void TreeViewPrivate::forget(TreeNodeItem *root)
{
    std::vector<QTreeWidgetItem *> stack{root};
    while (!stack.empty()) {
        auto *item = static_cast<TreeNodeItem *>(stack.back());
        stack.pop_back();
        byKey.remove(item->key);
        item->index = 0;
        if (item->handle) {
            item->handle->m_item = nullptr;
            item->handle = nullptr;
        }
        for (int i = 0; i < item->childCount(); ++i)
            stack.push_back(item->child(i));
    }
}

// Closes the gaps left by forget() and keeps the order of the rest: with the second of four nodes
// dropped, 3 and 4 become 2 and 3.
void TreeViewPrivate::renumber()
{
    std::erase_if(order, [](TreeNodeItem *item) { return item->index == 0; });
    for (size_t i = 0; i < order.size(); ++i)
        order[i]->index = int(i + 1);
}

TreeView::TreeView(QWidget *parent) : QWidget(parent), d(std::make_unique<TreeViewPrivate>(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(d->widget);
    d->widget->setObjectName(QStringLiteral("nodes"));
    setFocusProxy(d->widget);
    d->widget->setColumnCount(1);
    d->widget->header()->hide();
    d->widget->setSelectionMode(QAbstractItemView::SingleSelection);
    d->widget->setUniformRowHeights(true);
    // The delegate uses the private part but belongs to the widget, so it goes when the destructor
    // deletes the widget, before the private part does.
    d->widget->setItemDelegate(new LabelDelegate(d.get(), d->widget));
    d->widget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Mouse events of an item view arrive at its viewport, so the filter has to sit there and not
    // on the tree widget.
    d->widget->viewport()->installEventFilter(this);

    auto *nodes = static_cast<NodeWidget *>(d->widget);
    nodes->afterDoubleClick = [this] { emit doubleClick(); };
    nodes->afterKeySelection = [this](QTreeWidgetItem *item) { emit nodeClick(d->handleOrNull(item)); };
    connect(d->widget, &QTreeWidget::itemPressed, this, [this, nodes](QTreeWidgetItem *item, int) {
        if (nodes->inDoubleClick)
            return;
        emit nodeClick(d->handleOrNull(item));
    });
    // This is how a tick made by the user reaches checked. The signal also comes for changes of
    // text, icon or flags, which just read the same state again.
    connect(d->widget, &QTreeWidget::itemChanged, this, [](QTreeWidgetItem *item, int) {
        auto *node = static_cast<TreeNodeItem *>(item);
        const QVariant state = node->data(0, Qt::CheckStateRole);
        if (state.isValid())
            node->checked = state.toInt() == Qt::Checked;
    });
}

TreeView::~TreeView()
{
    d->destroying = true;
    // The handles are children of this widget and last until its base class is destroyed, after
    // the private part has gone, so they are cut off now.
    clear();
    delete d->widget; // before the private part its signals and delegate reach into
}

int TreeView::add(const QString &relativeKey, Relationship relationship, const QString &key, const QString &text,
                  int image, int selectedImage)
{
    // Both the new key and the relative are checked before an item is made, so a call that throws
    // leaves the tree as it was.
    d->checkNewKey(key);
    TreeNodeItem *relative = relativeKey.isEmpty() ? nullptr : d->itemOf(relativeKey);

    TreeNodeItem *item = d->makeItem(key, text, image, selectedImage);
    // Without a relative the node goes to the end of the top level, whatever the relationship
    // says.
    if (!relative) {
        d->widget->addTopLevelItem(item);
    } else if (relationship == Relationship::Child) {
        relative->addChild(item);
    } else {
        QTreeWidgetItem *parent = d->container(static_cast<TreeNodeItem *>(relative->parent()));
        const int pos = parent->indexOfChild(relative);
        // With the relative at position 2 of 5 siblings, First inserts at 0, Previous at 2, Next
        // at 3 and Last at 5.
        int at = parent->childCount();
        switch (relationship) {
        case Relationship::First: at = 0; break;
        case Relationship::Last: break;
        case Relationship::Next: at = pos + 1; break;
        case Relationship::Previous: at = pos; break;
        case Relationship::Child: break;
        }
        parent->insertChild(at, item);
    }
    // The index follows the order of adding: a node placed first on display still gets the highest
    // number.
    d->enlist(item);
    return item->index;
}

// Adds many nodes in one go. Each names its parent by position in the list, from 0, or -1 for the
// top level, so a parent must come before its children. The subtrees are built outside the view
// and put in together at the end. On a bad entry the nodes before it stay in the tree, and the
// error is thrown after they have been shown.
void TreeView::addNodes(const std::vector<NewNode> &nodes)
{
    std::vector<TreeNodeItem *> built;
    built.reserve(nodes.size());
    d->order.reserve(d->order.size() + nodes.size());
    d->byKey.reserve(d->byKey.size() + qsizetype(nodes.size()));
    QList<QTreeWidgetItem *> tops;
    std::optional<TreeError> failure;
    for (const NewNode &node : nodes) {
        // The size of built is the position of the current node: the one at position 4 may name 0
        // to 3, or -1. The empty key is caught here, before the look-up below could make an entry
        // for it.
        if (node.key.isEmpty() || node.parent < -1 || node.parent >= int(built.size())) {
            failure = node.key.isEmpty() ? keyMissing()
                                         : TreeError(QStringLiteral("tree node \"%1\"").arg(node.key),
                                                     QStringLiteral("its parent is not among the nodes before it"));
            break;
        }
        // One look-up of the key both checks it and takes its place in the key table.
        TreeNodeItem *&slot = d->byKey[node.key];
        if (slot) {
            failure = keyUsed(node.key);
            break;
        }
        TreeNodeItem *item = d->makeItem(node.key, node.text, node.image, node.selectedImage);
        // The reference into byKey is still valid, because makeItem() adds no keys.
        slot = item;
        d->order.push_back(item);
        item->index = int(d->order.size());
        if (node.parent < 0)
            tops.append(item);
        else
            built[size_t(node.parent)]->addChild(item); // not in the view yet: no model signal
        built.push_back(item);
    }
    // Runs after a failure too: the items built so far are already in order and byKey and need
    // their place in the view.
    d->widget->addTopLevelItems(tops);
    if (failure)
        throw *failure;
}

// Removes the node with its whole subtree, and the nodes after them move down, so an index held by
// a caller may then name another node. The order of steps matters: forget() walks the children and
// renumber() reads each item's index, so the delete comes last.
void TreeView::remove(int index)
{
    TreeNodeItem *item = d->itemAt(index);
    d->forget(item);
    d->renumber();
    delete item; // detaches itself from its parent or the widget, taking its children
}

void TreeView::clear()
{
    for (TreeNodeItem *item : d->order) {
        if (item->handle)
            item->handle->m_item = nullptr;
        item->handle = nullptr;
    }
    // The tables are emptied before the widget deletes the items, so they do not hold dangling
    // pointers while it does so.
    d->order.clear();
    d->byKey.clear();
    d->widget->clear();
}

int TreeView::count() const { return int(d->order.size()); }
TreeNode *TreeView::node(int index) const { return d->handle(d->itemAt(index)); }
TreeNode *TreeView::node(const QString &key) const { return d->handle(d->itemOf(key)); }

// Returns null for an unknown key, where node() throws.
TreeNode *TreeView::findNode(const QString &key) const
{
    TreeNodeItem *item = d->byKey.value(key);
    return item ? d->handle(item) : nullptr;
}

int TreeView::indexOf(const QString &key) const
{
    TreeNodeItem *item = d->byKey.value(key);
    // 0 is free to mean "not found" because indexes start at 1.
    return item ? item->index : 0;
}

TreeNode *TreeView::selectedNode() const
{
    const QList<QTreeWidgetItem *> selected = d->widget->selectedItems();
    // Single selection allows at most one entry, so the first is the selected node.
    return selected.isEmpty() ? nullptr : d->handleOrNull(selected.first());
}

int TreeView::selectedIndex() const
{
    const QList<QTreeWidgetItem *> selected = d->widget->selectedItems();
    return selected.isEmpty() ? 0 : static_cast<TreeNodeItem *>(selected.first())->index;
}

QString TreeView::keyAt(int index) const { return d->itemAt(index)->key; }
bool TreeView::expandedAt(int index) const { return d->itemAt(index)->isExpanded(); }
void TreeView::setExpandedAt(int index, bool expanded) { d->itemAt(index)->setExpanded(expanded); }

// Emits no nodeClick(), which comes only from presses and keys.
void TreeView::selectAt(int index)
{
    TreeNodeItem *item = d->itemAt(index);
    d->widget->setCurrentItem(item);
    item->setSelected(true);
}

QStringList TreeView::childKeys(const QString &parentKey) const
{
    // An empty key means the top level. The keys come in display order, which can differ from
    // index order.
    const QTreeWidgetItem *parent = d->container(parentKey.isEmpty() ? nullptr : d->itemOf(parentKey));
    QStringList keys;
    keys.reserve(parent->childCount());
    for (int i = 0; i < parent->childCount(); ++i)
        keys << static_cast<const TreeNodeItem *>(parent->child(i))->key;
    return keys;
}

// Reorders the children on display only; their indexes stay as they were until
// renumberInDisplayOrder() is called.
void TreeView::arrangeChildren(const QString &parentKey, const QStringList &keys)
{
    QTreeWidgetItem *parent = d->container(parentKey.isEmpty() ? nullptr : d->itemOf(parentKey));
    QStringList sorted = keys;
    QStringList present = childKeys(parentKey);
    sorted.sort();
    present.sort();
    // Comparing sorted copies catches missing, foreign and repeated keys at once: a, a against a,
    // b differs. Nothing has been moved yet when this throws.
    if (sorted != present)
        throw TreeError(QStringLiteral("children of tree node \"%1\"").arg(parentKey),
                        QStringLiteral("the new order does not name each of them once"));

    // Taking an item out of the view forgets the expansion below it and may move the selection.
    QTreeWidgetItem *current = d->widget->currentItem();
    const QList<QTreeWidgetItem *> selected = d->widget->selectedItems();
    // After round i, positions 0 to i are final, so the next item is found at its place or further
    // back. To turn a, b, c into c, a, b, only c is moved, from 2 to 0; a and b are then in place.
    for (int i = 0; i < keys.size(); ++i) {
        TreeNodeItem *item = d->byKey.value(keys.at(i));
        const int from = parent->indexOfChild(item);
        if (from == i)
            continue;
        // Notes the expanded nodes of the whole subtree, the moved item included, to open them
        // again once it is back.
        std::vector<QTreeWidgetItem *> expanded;
        std::vector<QTreeWidgetItem *> stack{item};
        while (!stack.empty()) {
            QTreeWidgetItem *it = stack.back();
            stack.pop_back();
            if (it->isExpanded())
                expanded.push_back(it);
            for (int c = 0; c < it->childCount(); ++c)
                stack.push_back(it->child(c));
        }
        // The item comes from behind position i, so taking it out does not shift the place it goes
        // to.
        parent->insertChild(i, parent->takeChild(from));
        for (QTreeWidgetItem *it : expanded)
            it->setExpanded(true);
    }
    // NoUpdate moves the current item without touching the selection, which is restored separately
    // below.
    if (d->widget->currentItem() != current)
        d->widget->setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
    if (d->widget->selectedItems() != selected) {
        d->widget->clearSelection();
        for (QTreeWidgetItem *it : selected)
            it->setSelected(true);
    }
}

// Rebuilds order by walking the tree from top to bottom, each node before its children, collapsed
// ones included. Node A with children A1 and A2, followed by B, gives 1, 2, 3, 4. Children are
// pushed last to first so that the first is popped first. byKey needs no change, as it points to
// items and not to indexes.
void TreeView::renumberInDisplayOrder()
{
    d->order.clear();
    std::vector<QTreeWidgetItem *> stack;
    QTreeWidgetItem *root = d->widget->invisibleRootItem();
    for (int i = root->childCount() - 1; i >= 0; --i)
        stack.push_back(root->child(i));
    while (!stack.empty()) {
        auto *item = static_cast<TreeNodeItem *>(stack.back());
        stack.pop_back();
        d->order.push_back(item);
        item->index = int(d->order.size());
        for (int i = item->childCount() - 1; i >= 0; --i)
            stack.push_back(item->child(i));
    }
}

const ImageList &TreeView::imageList() const { return d->images; }

void TreeView::setImageList(const ImageList &images)
{
    d->images = images;
    // The cached icons hold pictures of the old list under the same numbers, so they must go
    // before the nodes are drawn again.
    d->icons.clear();
    for (TreeNodeItem *item : d->order)
        d->applyIcon(item);
}

bool TreeView::checkboxes() const { return d->checkboxes; }

void TreeView::setCheckboxes(bool shown)
{
    // Every node already shows the setting it was added under, or was given since.
    if (shown == d->checkboxes)
        return;
    d->checkboxes = shown;
    for (TreeNodeItem *item : d->order)
        d->applyCheck(item);
}

bool TreeView::labelEditAutomatic() const { return d->automaticEdit; }

void TreeView::setLabelEditAutomatic(bool automatic)
{
    d->automaticEdit = automatic;
    // Automatic editing starts with a click on the node already selected or with the platform's
    // edit key.
    d->widget->setEditTriggers(automatic ? QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed
                                         : QAbstractItemView::NoEditTriggers);
}

QTreeWidget *TreeView::widget() const { return d->widget; }
QWidget *TreeView::viewport() const { return d->widget->viewport(); }

// Relative to the viewport. A null node gives an empty rectangle, while a handle whose node was
// removed throws through item().
QRect TreeView::nodeRect(TreeNode *node) const
{
    if (!node)
        return {};
    return d->widget->visualItemRect(&node->item());
}

// Sees a press before the tree does, so mouseDown() comes ahead of nodeClick(). The second press
// of a double click has an event type of its own and is not reported here.
bool TreeView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == d->widget->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            emit mouseDown(mouse->button(), mouse->globalPosition().toPoint());
            if (mouse->button() == Qt::RightButton)
                return true; // a right press leaves the selection alone
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace qv::ui
