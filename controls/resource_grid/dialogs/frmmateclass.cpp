/*
 * Shows a class tree and turns a click on a node into a late-bound filter call on the grid held in
 * m_mateTable. LoadTree fills the tree control, nodeClick passes the clicked ID on, and both
 * buttons end in close, which stores the selected node in m_nodeID for the next LoadTree to
 * preselect. The tree is driven by numeric dispatch IDs, the grid by member name.
 */
#include "foundation/failure.h"
#include "frmmateclass.h"

#include "dialogbuttons.h"

#include "com/dispatch.h"
#include "com/eventrelay.h"
#include "com/propertybag.h"
#include "com/registry.h"
#include "com/twips.h"
#include "ui/dialogservice.h"

namespace qv::mate {

namespace {

using com::InvokeKind;

constexpr int kTreeSetDefaultNodeID = 0x68030000;
constexpr int kTreeLoadTree = 0x6003000F;
constexpr int kTreeGetSelectedNodeID = 0x60030016;
constexpr int kTreeNodeClick = 1;
constexpr int kPictureClick = 1;

// The caption and border colours go in through the property bag at creation; name, size and click
// handler are set on the finished control.
QWidget *placePicture(QWidget *p_Form, const QString &p_Name, const QString &p_Caption, std::function<void()> p_Click)
{
    com::PropertyBag bag;
    bag.writeProperty(QStringLiteral("Caption"), p_Caption);
    bag.writeProperty(QStringLiteral("BorderColor1"), qint32(0x808080));
    bag.writeProperty(QStringLiteral("BorderColor2"), qint32(0x808080));
    QWidget *button = com::ControlRegistry::instance().create(QStringLiteral("Qv_Picture.QvPicture"), p_Form, &bag);
    button->setObjectName(p_Name);
    button->resize(com::pixelFromTwips(kButtonWidth), com::pixelFromTwips(kButtonHeight));
    com::connectEvent(button, kPictureClick, p_Form, [click = std::move(p_Click)](QVariantList &) { click(); });
    return button;
}

} // namespace

frmClass::frmClass(QWidget *parent) : MateForm(parent)
{
    setWindowTitle(QStringLiteral("分类"));
    com::PropertyBag bag;
    bag.writeProperty(QStringLiteral("EditEnble"), false);
    bag.writeProperty(QStringLiteral("PopupMenu"), false);
    Tree = com::ControlRegistry::instance().create(QStringLiteral("Qv_Tree.QvTree"), this, &bag);
    Tree->setObjectName(QStringLiteral("Tree"));
    com::connectEvent(Tree, kTreeNodeClick, this, [this](QVariantList &args) { nodeClick(args.value(0).toInt()); });
    cmdSure = placePicture(this, QStringLiteral("cmdSure"), QStringLiteral("确定"), [this] { close(0); });
    cmdCancel = placePicture(this, QStringLiteral("cmdCancel"), QStringLiteral("关闭"), [this] { close(1); });
    setTabOrder(Tree, cmdSure);
    setTabOrder(cmdSure, cmdCancel);
    resize(com::pixelFromTwips(4800), com::pixelFromTwips(6600));
}

frmClass::~frmClass() = default;

void frmClass::LoadTree(const QString &p_DBName, const QString &p_TableName)
{
    m_unloadState = 1;
    // The default node is put before the tree is loaded, so that the load can select it. An ID of
    // 0 means nothing was chosen yet and leaves the choice to the control.
    if (m_nodeID > 0)
        com::invoke(Tree, kTreeSetDefaultNodeID, InvokeKind::PropertyPut, {m_nodeID});
    QVariantList args{p_DBName, p_TableName};
    com::invoke(Tree, kTreeLoadTree, InvokeKind::Method, args);
}

void frmClass::nodeClick(qint32 p_NodeID)
{
    // m_mateTable is a QPointer, so it is null both before SetMateTable and after the grid has
    // been destroyed; a click then does nothing.
    if (!m_mateTable)
        return;
    try {
        QVariantList args{p_NodeID};
        com::invoke(m_mateTable, QStringLiteral("ClassMate"), InvokeKind::Method, args);
    } catch (const std::exception &e) {
        ui::warn(QStringLiteral("未能按所选分类筛选工料机。\n%1").arg(FailureCause(e)),
                 QStringLiteral("提示"), this);
    }
}

// Taking a state, this hides QWidget::close() inside the class. The selected node is read before
// the dialog ends. A closing that does not come through here leaves m_nodeID as it was and
// m_unloadState at the 1 set by LoadTree.
void frmClass::close(qint32 p_State)
{
    m_unloadState = p_State;
    m_nodeID = com::invoke(Tree, kTreeGetSelectedNodeID, InvokeKind::Method).toInt();
    if (p_State == 0)
        accept();
    else
        reject();
}

void frmClass::resizeEvent(QResizeEvent *event)
{
    MateForm::resizeEvent(event);
    // In twips: the tree 30 from the edges down to 800 above the bottom, the buttons 200 below it
    // at the right; a place too small for a box keeps the widget where it was.
    const int w = int(com::twipsFromPixels(width())), h = int(com::twipsFromPixels(height()));
    const int treeHeight = h - 800;
    if (w - 60 > 0 && treeHeight > 0)
        placeTwips(Tree, 30, 30, w - 60, treeHeight);
    // A form 600 high gives a tree height of -200; clamping it to 0 keeps the buttons at 230
    // instead of moving them up over the tree. At 6600 high the tree gets 5800 and the buttons
    // start at 6030.
    const int top = 30 + std::max(treeHeight, 0) + 200;
    const int cancelLeft = w - kButtonWidth - 500;
    if (cancelLeft >= 0)
        placeTwips(cmdCancel, cancelLeft, top, kButtonWidth, kButtonHeight);
    if (cancelLeft - kButtonWidth - 50 >= 0)
        placeTwips(cmdSure, cancelLeft - kButtonWidth - 50, top, kButtonWidth, kButtonHeight);
}

} // namespace qv::mate
