#pragma once
// The node pick dialog "导入节点": a tick-box tree of a tree table, whose ticked nodes OK copies
// below the calling tree's selected node, all in one edit. It opens no database itself.
#include <QDialog>
#include <QString>

#include "qvtree_export.h"

class QPushButton;

namespace qv::ui {
class TreeNode;
class TreeView;
} // namespace qv::ui

namespace qv::tree {

class QvTree;

class QVTREE_EXPORT FrmCallNode : public QDialog
{
    Q_OBJECT

public:
    explicit FrmCallNode(QWidget *parent = nullptr);
    ~FrmCallNode() override;

    // The tree the caller fills (check boxes shown) before the dialog is shown.
    qv::ui::TreeView *tree() const { return m_tree; }
    // The control the copies go to.
    void SetTree(QvTree *tree) { m_control = tree; }
    // "Sure" after OK, "Cancel" after Cancel, "" before either.
    QString GetUnloadFormState() const { return m_state; }
    // Copies the ticked children of p_Node (a node of this dialog's tree), each with its ticked
    // descendants, below p_ByAddNode (a node of the control's tree); an unticked node is skipped
    // with everything below it. Errors: whatever the control's add and copy members throw.
    void AddNode_Child(qv::ui::TreeNode *p_Node, qv::ui::TreeNode *p_ByAddNode);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void sure();
    // Copies node below target, then its ticked descendants. Iterative: no recursion on depth.
    void copyBelow(qv::ui::TreeNode *node, qv::ui::TreeNode *target);

    qv::ui::TreeView *m_tree;
    QPushButton *m_sure;
    QPushButton *m_cancel;
    QvTree *m_control = nullptr;
    QString m_state;
};

} // namespace qv::tree
