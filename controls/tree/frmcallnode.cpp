/*
 * Shows a tree with tick boxes and, on OK, copies ticked nodes below the node selected in another
 * tree control. sure() looks for the first ticked node and hands it and its ticked later siblings
 * to copyBelow(), which adds each copy through the control and then fills the new record from the
 * source record. The control has to be set and have a selected node, or OK closes the dialog
 * without copying. The copies run inside the control's runAsOneEdit(), so a failure in one of them
 * undoes the whole batch.
 */
#include "frmcallnode.h"

#include "qvtree.h"
#include "treeloader.h"

#include "com/twips.h"
#include "foundation/failure.h"
#include "ui/dialogservice.h"
#include "ui/treenode.h"
#include "ui/treeview.h"

#include <QPushButton>
#include <QResizeEvent>

#include <vector>

using qv::com::pixelsFromTwips;
using qv::ui::TreeNode;

namespace qv::tree {

namespace {
constexpr double ButtonWidth = 1335;
constexpr double ButtonHeight = 375;
} // namespace

FrmCallNode::FrmCallNode(QWidget *parent)
    : QDialog(parent), m_tree(new qv::ui::TreeView(this)), m_sure(new QPushButton(QStringLiteral("确定"), this)),
      m_cancel(new QPushButton(QStringLiteral("取消"), this))
{
    setWindowTitle(QStringLiteral("导入节点"));
    m_tree->setObjectName(QStringLiteral("Tree"));
    m_tree->setCheckboxes(true);
    m_sure->setObjectName(QStringLiteral("cmdSure"));
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton *button : {m_sure, m_cancel})
        button->resize(int(pixelsFromTwips(ButtonWidth)), int(pixelsFromTwips(ButtonHeight)));
    connect(m_sure, &QPushButton::clicked, this, &FrmCallNode::sure);
    // Only this button sets "Cancel"; closing with Esc or the title bar also rejects but leaves
    // the state empty.
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        m_state = QStringLiteral("Cancel");
        reject();
    });
    resize(int(pixelsFromTwips(9270)), int(pixelsFromTwips(6900)));
}

FrmCallNode::~FrmCallNode() = default;

void FrmCallNode::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    const int w = width();
    // The strip below the tree holds the buttons. At 15 twips to the pixel, 830 twips are 55
    // pixels: a gap of 13, a button of 25 and 17 left over. In a window too low for the strip the
    // tree keeps its last geometry.
    const int treeHeight = height() - int(pixelsFromTwips(830));
    if (treeHeight > 0)
        m_tree->setGeometry(0, 0, w, treeHeight);
    const int gap = int(pixelsFromTwips(200));
    const int top = m_tree->y() + m_tree->height() + gap;
    m_cancel->move(w - m_cancel->width() - gap, top);
    m_sure->move(m_cancel->x() - m_sure->width() - gap, top);
}

void FrmCallNode::copyBelow(TreeNode *node, TreeNode *target)
{
    struct Step
    {
        TreeNode *source;
        TreeNode *below;
    };
    std::vector<Step> todo{{node, target}};
    while (!todo.empty()) {
        const Step step = todo.back();
        todo.pop_back();
        QString text = step.source->text();
        // The add selects the node it creates, and that selection is the only way back to the
        // copy: the record ID and the node pointer are both read from it, so nothing may change
        // the selection in between.
        m_control->AddChildNode_ByNode(step.below, text); // fails rather than add nothing
        qint32 copyId = m_control->selectedRecordId();
        qint32 fromId = qv::tree::recordIdOfKey(step.source->key());
        m_control->UpdateOneRecord_FromOneRecord(copyId, fromId);
        TreeNode *copy = m_control->treeView()->selectedNode();
        std::vector<Step> ticked;
        for (TreeNode *child = step.source->child(); child; child = child->next())
            if (child->checked())
                ticked.push_back({child, copy});
        // With ticked children B and C, C is pushed before B, so B and its ticked descendants are
        // copied before C.
        todo.insert(todo.end(), ticked.rbegin(), ticked.rend()); // first child copied first
    }
}

void FrmCallNode::AddNode_Child(TreeNode *p_Node, TreeNode *p_ByAddNode)
{
    for (TreeNode *child = p_Node->child(); child; child = child->next())
        if (child->checked())
            copyBelow(child, p_ByAddNode);
}

void FrmCallNode::sure()
{
    m_state = QStringLiteral("Sure");
    const int target = m_control ? m_control->GetSelectedNodeIndex() : 0;
    if (target > 0) {
        TreeNode *first = nullptr;
        for (int i = 1; i <= m_tree->count() && !first; ++i)
            if (m_tree->node(i)->checked())
                first = m_tree->node(i);
        if (first) {
            try {
                m_control->runAsOneEdit([&] {
                    TreeNode *targetNode = m_control->treeView()->node(target);
                    for (TreeNode *node = first; node; node = node->next())
                        if (node->checked())
                            copyBelow(node, targetNode);
                });
            } catch (const std::exception &e) {
                qv::ui::warn(qv::FailureText(QStringLiteral("导入节点"), e) + QStringLiteral("\n未导入任何节点。"),
                             QStringLiteral("提示"), this);
            }
        }
        // Each add moves the selection to its copy, so the original target is selected again,
        // after a failed copy too.
        if (target <= m_control->GetNodeCount())
            m_control->treeView()->selectAt(target);
    }
    accept();
}

} // namespace qv::tree
