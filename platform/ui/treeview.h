#pragma once
// The tree widget of the controls: nodes by key and by index (the order they were added), with
// pictures from an image list, check boxes and in-place label editing. It reads no data itself.
#include "ui/imagelist.h"

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <vector>

class QTreeWidget;

namespace qv::ui {

class TreeNode;
class TreeViewPrivate;

class TreeView : public QWidget
{
    Q_OBJECT

public:
    // Where a node goes relative to another (the numbering of the original tree's constants).
    enum class Relationship { First = 0, Last = 1, Next = 2, Previous = 3, Child = 4 };

    explicit TreeView(QWidget *parent = nullptr);
    // Node handles given out stay alive (and invalid) until the tree is destroyed.
    ~TreeView() override;

    // Adds a node and returns its index (the node count). With an empty relativeKey the node
    // becomes the last top-level node; else it goes First, Last, Next to, Previous to, or as the
    // last Child of the node relativeKey.
    // Errors (TreeError): key already used, empty key, no node relativeKey.
    int add(const QString &relativeKey, Relationship relationship, const QString &key, const QString &text,
            int image = 0, int selectedImage = 0);

    // One node of a batch for addNodes.
    struct NewNode
    {
        int parent = -1; // position in the batch of the node's parent, given before it; -1: top level
        QString key;
        QString text;
        int image = 0;
        int selectedImage = 0;
    };
    // Adds the nodes in batch order, as add() one by one would (a top-level node last among the
    // top-level nodes, any other as the last child of its parent), but builds them apart from the
    // view and puts them in at once, which is much faster for many nodes.
    // Errors (TreeError): an empty key, a key already used, a parent not given before the node;
    // the nodes before it are added.
    void addNodes(const std::vector<NewNode> &nodes);
    // Removes the node at index with its subtree; later indexes move down. Errors: index outside 1 to count.
    void remove(int index);
    // Removes every node. Never fails.
    void clear();

    int count() const;
    // Errors (TreeError): index outside 1 to count, no node of that key.
    TreeNode *node(int index) const;
    TreeNode *node(const QString &key) const;
    // nullptr when there is no such node. Never fails.
    TreeNode *findNode(const QString &key) const;
    int indexOf(const QString &key) const; // 0 when there is none
    // nullptr when nothing is selected.
    TreeNode *selectedNode() const;
    // Index of the selected node, 0 when nothing is selected.
    int selectedIndex() const;

    // Members by index that give out no handle, for walks over every node.
    // Errors (TreeError): index outside 1 to count.
    QString keyAt(int index) const;
    bool expandedAt(int index) const;
    void setExpandedAt(int index, bool expanded);
    void selectAt(int index);

    // Keys of the children of node parentKey in display order; of the top-level nodes for "".
    // Errors (TreeError): no node parentKey.
    QStringList childKeys(const QString &parentKey) const;
    // Puts the children of parentKey ("" for the top level) into the order of keys, which names
    // each of them once. Every node keeps its subtree, its expansion and its selection.
    // Errors (TreeError): no node parentKey, keys that are not exactly its children.
    void arrangeChildren(const QString &parentKey, const QStringList &keys);
    // Numbers the nodes in display order, depth first, each node before its children: the
    // indexes a fresh load of the tree as shown would give them. Never fails.
    void renumberInDisplayOrder();

    const ImageList &imageList() const;
    // Replaces the pictures; the nodes keep their indexes.
    void setImageList(const ImageList &images);

    bool checkboxes() const;
    void setCheckboxes(bool shown);
    // Automatic: a click on the selected node or F2 opens its label for editing; manual: never.
    bool labelEditAutomatic() const;
    void setLabelEditAutomatic(bool automatic);

    // The widget that draws the nodes and its viewport, for the mouse and for geometry.
    QTreeWidget *widget() const;
    QWidget *viewport() const;
    // The node's rectangle in the viewport, empty when the node is not shown. Errors: a removed node.
    QRect nodeRect(TreeNode *node) const;

signals:
    // A press or a click on a node, or a key that selected it (an arrow, Home, End, a page key,
    // its first letters); the node is already selected.
    void nodeClick(qv::ui::TreeNode *node);
    // A double click anywhere in the tree.
    void doubleClick();
    // A mouse button went down over the tree; the selection is unchanged by a right press.
    void mouseDown(Qt::MouseButton button, const QPoint &globalPos);
    // The user finished editing a label; text holds the new text, applied after the handlers ran
    // unless one set cancel.
    void afterLabelEdit(qv::ui::TreeNode *node, QString &text, bool &cancel);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class TreeViewPrivate;
    friend class TreeNode;
    std::unique_ptr<TreeViewPrivate> d;
};

} // namespace qv::ui
