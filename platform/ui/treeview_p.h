#pragma once
// Inner state of TreeView: the items by key and in the order they were added, and the icons.
#include "ui/imagelist.h"

#include <QHash>
#include <QIcon>
#include <QPointer>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <vector>

namespace qv::ui {

class TreeNode;
class TreeView;

class TreeNodeItem : public QTreeWidgetItem
{
public:
    QString key;
    int image = 0;
    int selectedImage = 0;
    int index = 0;           // position from 1 in the order of adding
    TreeNode *handle = nullptr;
    bool checked = false;
    QVariant tag;
};

class TreeViewPrivate
{
public:
    explicit TreeViewPrivate(TreeView *q);

    TreeNodeItem *itemAt(int index) const;   // throws
    TreeNodeItem *itemOf(const QString &key) const; // throws
    TreeNode *handle(TreeNodeItem *item);
    TreeNode *handleOrNull(QTreeWidgetItem *item);
    // Errors (TreeError): an empty key or one already used.
    void checkNewKey(const QString &key) const;
    // A node item not yet in the view, with its picture and check box.
    TreeNodeItem *makeItem(const QString &key, const QString &text, int image, int selectedImage);
    // Enters an item in the add order and the key table.
    void enlist(TreeNodeItem *item);
    // The children of a node item, or of the widget's root for nullptr.
    QTreeWidgetItem *container(TreeNodeItem *parent) const;
    void applyIcon(TreeNodeItem *item);
    void applyCheck(TreeNodeItem *item);
    // Drops the item and its descendants from the key table and detaches their handles.
    void forget(TreeNodeItem *item);
    void renumber();

    TreeView *q;
    QTreeWidget *widget;
    ImageList images;
    QHash<QString, TreeNodeItem *> byKey;
    std::vector<TreeNodeItem *> order;
    QHash<quint32, QIcon> icons;
    bool checkboxes = false;
    bool automaticEdit = false;
    bool destroying = false; // an editor closed by the teardown commits nothing
};

} // namespace qv::ui
