/*
 * Reads and writes one node through item(), which throws once the tree has cleared the pointer, so
 * a call on a removed node does not reach its deleted item. Relatives are returned as handles that
 * the tree makes on demand, one per node. Pictures and the tick are stored in the item first and
 * then drawn by the tree's applyIcon() and applyCheck().
 */
#include "ui/treenode.h"

#include "ui/treeerror.h"
#include "ui/treeview.h"
#include "ui/treeview_p.h"

namespace qv::ui {

TreeNode::TreeNode(TreeViewPrivate *tree, TreeNodeItem *item, QObject *parent)
    : QObject(parent), m_tree(tree), m_item(item)
{
}

TreeNode::~TreeNode() = default;

TreeNodeItem &TreeNode::item() const
{
    if (!m_item)
        throw TreeError(QStringLiteral("tree node"), QStringLiteral("the node was removed from its tree"));
    return *m_item;
}

QString TreeNode::key() const { return item().key; }
QString TreeNode::text() const { return item().text(0); }
void TreeNode::setText(const QString &text) { item().setText(0, text); }
int TreeNode::index() const { return item().index; }
int TreeNode::image() const { return item().image; }
int TreeNode::selectedImage() const { return item().selectedImage; }

void TreeNode::setImage(int image)
{
    item().image = image;
    m_tree->applyIcon(m_item);
}

void TreeNode::setSelectedImage(int image)
{
    item().selectedImage = image;
    m_tree->applyIcon(m_item);
}

bool TreeNode::expanded() const { return item().isExpanded(); }
void TreeNode::setExpanded(bool expanded) { item().setExpanded(expanded); }
bool TreeNode::selected() const { return item().isSelected(); }

void TreeNode::setSelected(bool selected)
{
    TreeNodeItem &it = item();
    if (selected) {
        // Current and selected are separate states in Qt. The current item moves along so that the
        // arrow keys go on from this node; deselecting leaves it where it is.
        m_tree->widget->setCurrentItem(&it);
        it.setSelected(true);
    } else {
        it.setSelected(false);
    }
}

bool TreeNode::checked() const { return item().checked; }

void TreeNode::setChecked(bool checked)
{
    item().checked = checked;
    // Draws the tick only while check boxes are shown; otherwise the stored value waits for them.
    m_tree->applyCheck(m_item);
}

TreeNode *TreeNode::parentNode() const { return m_tree->handleOrNull(item().parent()); }

TreeNode *TreeNode::child() const
{
    TreeNodeItem &it = item();
    return it.childCount() > 0 ? m_tree->handleOrNull(it.child(0)) : nullptr;
}

TreeNode *TreeNode::lastChild() const
{
    TreeNodeItem &it = item();
    return it.childCount() > 0 ? m_tree->handleOrNull(it.child(it.childCount() - 1)) : nullptr;
}

namespace {
// Steps among the children of the item's parent. A top-level item has a null parent in Qt, which
// container() replaces with the invisible root, so both cases share one path. Of three children,
// the last has position 2, and a step of 1 gives 3, which is out of range and returns null.
QTreeWidgetItem *sibling(TreeViewPrivate *tree, QTreeWidgetItem *item, int step)
{
    QTreeWidgetItem *parent = tree->container(static_cast<TreeNodeItem *>(item->parent()));
    const int to = parent->indexOfChild(item) + step;
    return to >= 0 && to < parent->childCount() ? parent->child(to) : nullptr;
}
} // namespace

TreeNode *TreeNode::next() const { return m_tree->handleOrNull(sibling(m_tree, &item(), 1)); }
TreeNode *TreeNode::previous() const { return m_tree->handleOrNull(sibling(m_tree, &item(), -1)); }
int TreeNode::children() const { return item().childCount(); }

QString TreeNode::fullPath() const
{
    QStringList texts;
    // Walks upwards and prepends, so a node C under B under A gives A\B\C.
    for (const QTreeWidgetItem *it = &item(); it; it = it->parent())
        texts.prepend(it->text(0));
    return texts.join(QLatin1Char('\\'));
}

QVariant TreeNode::tag() const { return item().tag; }
void TreeNode::setTag(const QVariant &tag) { item().tag = tag; }

TreeView *TreeNode::treeView() const
{
    // Called only for its check, so that a removed node throws here too.
    item();
    return m_tree->q;
}

} // namespace qv::ui
