#pragma once
// A handle on one node of a TreeView: reading or setting it changes the tree at once.
// It outlives its node safely: once the node is removed every member but isValid throws TreeError.
#include <QObject>
#include <QString>
#include <QVariant>

namespace qv::ui {

class TreeView;
class TreeViewPrivate;
class TreeNodeItem;

class TreeNode : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Key READ key)
    Q_PROPERTY(QString Text READ text WRITE setText)
    Q_PROPERTY(int Index READ index)
    Q_PROPERTY(int Image READ image WRITE setImage)
    Q_PROPERTY(int SelectedImage READ selectedImage WRITE setSelectedImage)
    Q_PROPERTY(bool Expanded READ expanded WRITE setExpanded)
    Q_PROPERTY(bool Selected READ selected WRITE setSelected)
    Q_PROPERTY(bool Checked READ checked WRITE setChecked)
    Q_PROPERTY(int Children READ children)
    Q_PROPERTY(qv::ui::TreeNode *Parent READ parentNode)
    Q_PROPERTY(qv::ui::TreeNode *Child READ child)
    Q_PROPERTY(qv::ui::TreeNode *Next READ next)
    Q_PROPERTY(qv::ui::TreeNode *Previous READ previous)
    Q_PROPERTY(QString FullPath READ fullPath)
    Q_PROPERTY(QVariant Tag READ tag WRITE setTag)

public:
    ~TreeNode() override;

    // Whether the node is still in its tree. Never fails.
    bool isValid() const { return m_item != nullptr; }

    // Every member below throws TreeError when the node was removed (or its tree cleared).
    QString key() const;
    QString text() const;
    void setText(const QString &text);
    // Position from 1 in the order the nodes were added, whatever their place in the display.
    int index() const;
    // Indexes into the tree's image list; 0 or an index beyond it shows no picture.
    int image() const;
    void setImage(int image);
    int selectedImage() const;
    void setSelectedImage(int image);
    bool expanded() const;
    void setExpanded(bool expanded);
    // Setting true makes this the tree's one selected node; false leaves the tree without one.
    bool selected() const;
    void setSelected(bool selected);
    // The tick of the node's check box, kept while check boxes are hidden.
    bool checked() const;
    void setChecked(bool checked);

    // Relatives in display order; nullptr when there is none.
    TreeNode *parentNode() const;
    TreeNode *child() const;
    TreeNode *lastChild() const;
    TreeNode *next() const;
    TreeNode *previous() const;
    int children() const;
    // The texts from the top-level node down to this one, joined by "\".
    QString fullPath() const;
    // Any value a host keeps with the node; Empty until set.
    QVariant tag() const;
    void setTag(const QVariant &tag);

    TreeView *treeView() const;

private:
    friend class TreeView;
    friend class TreeViewPrivate;
    TreeNode(TreeViewPrivate *tree, TreeNodeItem *item, QObject *parent);
    TreeNodeItem &item() const;

    TreeViewPrivate *m_tree;
    TreeNodeItem *m_item;
};

} // namespace qv::ui
