#include "ui/treeview.h"

#include "ui/treeerror.h"
#include "ui/treenode.h"
#include "ui/treeview_p.h"

#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <functional>

namespace qv::ui {
namespace {

class NodeWidget : public QTreeWidget
{
public:
    using QTreeWidget::QTreeWidget;
    using QTreeWidget::itemFromIndex;

    bool inDoubleClick = false;
    std::function<void()> afterDoubleClick;

protected:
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
        if (m_tree->destroying)
            return;
        auto *line = qobject_cast<QLineEdit *>(editor);
        if (!line) {
            QStyledItemDelegate::setModelData(editor, model, index);
            return;
        }
        QString text = line->text();
        auto *item = static_cast<TreeNodeItem *>(static_cast<NodeWidget *>(m_tree->widget)->itemFromIndex(index));
        bool cancel = false;
        if (item)
            emit m_tree->q->afterLabelEdit(m_tree->handle(item), text, cancel);
        if (!cancel)
            model->setData(index, text, Qt::EditRole);
    }

private:
    TreeViewPrivate *m_tree;
};

QString indexName(int index)
{
    return QStringLiteral("tree node %1").arg(index);
}

} // namespace

TreeViewPrivate::TreeViewPrivate(TreeView *owner) : q(owner), widget(new NodeWidget(owner)), images(ImageList::standard())
{
}

TreeNodeItem *TreeViewPrivate::itemAt(int index) const
{
    if (index < 1 || index > int(order.size()))
        throw TreeError(indexName(index), QStringLiteral("no node at this index (the tree has %1)").arg(order.size()));
    return order[size_t(index - 1)];
}

TreeNodeItem *TreeViewPrivate::itemOf(const QString &key) const
{
    TreeNodeItem *item = byKey.value(key);
    if (!item)
        throw TreeError(QStringLiteral("tree node \"%1\"").arg(key), QStringLiteral("no node has this key"));
    return item;
}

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

void TreeViewPrivate::applyIcon(TreeNodeItem *item)
{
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
        item->setData(0, Qt::CheckStateRole, QVariant());
        item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
    }
}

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
    d->widget->setColumnCount(1);
    d->widget->header()->hide();
    d->widget->setSelectionMode(QAbstractItemView::SingleSelection);
    d->widget->setUniformRowHeights(true);
    d->widget->setItemDelegate(new LabelDelegate(d.get(), d->widget));
    d->widget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    d->widget->viewport()->installEventFilter(this);

    auto *nodes = static_cast<NodeWidget *>(d->widget);
    nodes->afterDoubleClick = [this] { emit doubleClick(); };
    connect(d->widget, &QTreeWidget::itemPressed, this, [this, nodes](QTreeWidgetItem *item, int) {
        if (nodes->inDoubleClick)
            return;
        emit nodeClick(d->handleOrNull(item));
    });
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
    clear();
    delete d->widget; // before the private part its signals and delegate reach into
}

int TreeView::add(const QString &relativeKey, Relationship relationship, const QString &key, const QString &text,
                  int image, int selectedImage)
{
    if (key.isEmpty())
        throw TreeError(QStringLiteral("tree node"), QStringLiteral("a node needs a key"));
    if (d->byKey.contains(key))
        throw TreeError(QStringLiteral("tree node \"%1\"").arg(key), QStringLiteral("the key is already used"));
    TreeNodeItem *relative = relativeKey.isEmpty() ? nullptr : d->itemOf(relativeKey);

    auto *item = new TreeNodeItem;
    item->key = key;
    item->image = image;
    item->selectedImage = selectedImage;
    item->setText(0, text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    d->applyIcon(item);
    if (d->checkboxes)
        d->applyCheck(item);

    if (!relative) {
        d->widget->addTopLevelItem(item);
    } else if (relationship == Relationship::Child) {
        relative->addChild(item);
    } else {
        QTreeWidgetItem *parent = relative->parent();
        const int pos = parent ? parent->indexOfChild(relative) : d->widget->indexOfTopLevelItem(relative);
        const int count = parent ? parent->childCount() : d->widget->topLevelItemCount();
        int at = count;
        switch (relationship) {
        case Relationship::First: at = 0; break;
        case Relationship::Last: at = count; break;
        case Relationship::Next: at = pos + 1; break;
        case Relationship::Previous: at = pos; break;
        case Relationship::Child: break;
        }
        if (parent)
            parent->insertChild(at, item);
        else
            d->widget->insertTopLevelItem(at, item);
    }
    d->order.push_back(item);
    item->index = int(d->order.size());
    d->byKey.insert(key, item);
    return item->index;
}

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
    d->order.clear();
    d->byKey.clear();
    d->widget->clear();
}

int TreeView::count() const { return int(d->order.size()); }
TreeNode *TreeView::node(int index) const { return d->handle(d->itemAt(index)); }
TreeNode *TreeView::node(const QString &key) const { return d->handle(d->itemOf(key)); }

TreeNode *TreeView::findNode(const QString &key) const
{
    TreeNodeItem *item = d->byKey.value(key);
    return item ? d->handle(item) : nullptr;
}

int TreeView::indexOf(const QString &key) const
{
    TreeNodeItem *item = d->byKey.value(key);
    return item ? item->index : 0;
}

TreeNode *TreeView::selectedNode() const
{
    const QList<QTreeWidgetItem *> selected = d->widget->selectedItems();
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

void TreeView::selectAt(int index)
{
    TreeNodeItem *item = d->itemAt(index);
    d->widget->setCurrentItem(item);
    item->setSelected(true);
}

const ImageList &TreeView::imageList() const { return d->images; }

void TreeView::setImageList(const ImageList &images)
{
    d->images = images;
    d->icons.clear();
    for (TreeNodeItem *item : d->order)
        d->applyIcon(item);
}

bool TreeView::checkboxes() const { return d->checkboxes; }

void TreeView::setCheckboxes(bool shown)
{
    d->checkboxes = shown;
    for (TreeNodeItem *item : d->order)
        d->applyCheck(item);
}

bool TreeView::labelEditAutomatic() const { return d->automaticEdit; }

void TreeView::setLabelEditAutomatic(bool automatic)
{
    d->automaticEdit = automatic;
    d->widget->setEditTriggers(automatic ? QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed
                                         : QAbstractItemView::NoEditTriggers);
}

QTreeWidget *TreeView::widget() const { return d->widget; }
QWidget *TreeView::viewport() const { return d->widget->viewport(); }

QRect TreeView::nodeRect(TreeNode *node) const
{
    if (!node)
        return {};
    return d->widget->visualItemRect(&node->item());
}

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
