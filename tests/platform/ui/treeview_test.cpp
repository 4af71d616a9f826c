// The tree widget layer: add order apart from display order, live and stale node handles,
// images, check boxes and the mouse signals.
#include "ui/treeerror.h"
#include "ui/treenode.h"
#include "ui/treeview.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTreeWidget>

using qv::ui::ImageList;
using qv::ui::TreeError;
using qv::ui::TreeNode;
using qv::ui::TreeView;
using Rel = qv::ui::TreeView::Relationship;

namespace {

// Keys in display order, depth first, children in brackets: "A(A1,A2),B".
QString shape(QTreeWidgetItem *item);
QString shapeOf(const TreeView &tree)
{
    QStringList parts;
    for (int i = 0; i < tree.widget()->topLevelItemCount(); ++i)
        parts << shape(tree.widget()->topLevelItem(i));
    return parts.join(QLatin1Char(','));
}
QString shape(QTreeWidgetItem *item)
{
    QString text = item->text(0);
    if (item->childCount() == 0)
        return text;
    QStringList kids;
    for (int i = 0; i < item->childCount(); ++i)
        kids << shape(item->child(i));
    return text + QLatin1Char('(') + kids.join(QLatin1Char(',')) + QLatin1Char(')');
}

class TreeViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tree.add({}, Rel::Last, "A", "A");
        tree.add({}, Rel::Last, "B", "B");
        tree.add("A", Rel::Child, "A1", "A1", 2, 3);
        tree.add("A1", Rel::Previous, "A0", "A0");
        tree.add("A", Rel::Next, "AB", "AB");
    }

    TreeView tree;
};

} // namespace

TEST_F(TreeViewTest, shouldNumberNodesInTheOrderTheyWereAddedWhateverTheirPlace)
{
    EXPECT_EQ(shapeOf(tree), "A(A0,A1),AB,B");
    QStringList byIndex;
    for (int i = 1; i <= tree.count(); ++i)
        byIndex << tree.keyAt(i);
    EXPECT_EQ(byIndex.join(','), "A,B,A1,A0,AB");
    EXPECT_EQ(tree.node("A0")->next()->key(), "A1");
    EXPECT_EQ(tree.node("A1")->previous()->key(), "A0");
    EXPECT_EQ(tree.node("A1")->parentNode()->key(), "A");
    EXPECT_EQ(tree.node("A")->child()->key(), "A0");
    EXPECT_EQ(tree.node("A")->children(), 2);
    EXPECT_EQ(tree.node("B")->next(), nullptr);
    EXPECT_EQ(tree.node("A")->parentNode(), nullptr);
}

TEST_F(TreeViewTest, shouldRefuseADuplicateKeyAnEmptyKeyAndAMissingRelative)
{
    EXPECT_THROW(tree.add({}, Rel::Last, "A1", "again"), TreeError);
    EXPECT_THROW(tree.add({}, Rel::Last, "", "no key"), TreeError);
    EXPECT_THROW(tree.add("Z", Rel::Child, "Z1", "orphan"), TreeError);
    EXPECT_THROW(tree.node(0), TreeError);
    EXPECT_THROW(tree.node(6), TreeError);
    EXPECT_THROW(tree.node("Z"), TreeError);
    EXPECT_EQ(tree.count(), 5) << "a refused add leaves no node behind";
    EXPECT_EQ(tree.findNode("Z"), nullptr);
}

TEST(TreeViewBatch, shouldAddABatchAsAddingOneByOneWouldAndStopAtTheFirstRefusedNode)
{
    // Given a tree with one node and check boxes on, and a batch below and beside it
    TreeView tree;
    tree.setCheckboxes(true);
    tree.add({}, Rel::Last, "Z", "Z");
    const std::vector<TreeView::NewNode> batch{
        {-1, "A", "A", 1, 1}, {0, "A1", "A1", 2, 3}, {1, "A11", "A11"}, {0, "A2", "A2"}, {-1, "B", "B"}};

    // When it is added at once
    tree.addNodes(batch);

    // Then the nodes stand where one add after another puts them, numbered in batch order, with
    // their pictures and check boxes
    EXPECT_EQ(shapeOf(tree), "Z,A(A1(A11),A2),B");
    QStringList byIndex;
    for (int i = 1; i <= tree.count(); ++i)
        byIndex << tree.keyAt(i);
    EXPECT_EQ(byIndex.join(','), "Z,A,A1,A11,A2,B");
    EXPECT_EQ(tree.node("A1")->selectedImage(), 3);
    EXPECT_FALSE(tree.widget()->topLevelItem(1)->icon(0).isNull());
    EXPECT_TRUE(tree.widget()->topLevelItem(1)->data(0, Qt::CheckStateRole).isValid());

    // And a batch with a used key, an empty key or a parent not given before stops there,
    // keeping the nodes before it
    struct Refused
    {
        std::vector<TreeView::NewNode> nodes;
        const char *shape;
    };
    const Refused refused[] = {
        {{{-1, "C", "C"}, {0, "A1", "again"}, {-1, "D", "D"}}, "C"},
        {{{-1, "C", "C"}, {0, "", "no key"}}, "C"},
        {{{-1, "C", "C"}, {2, "C1", "later parent"}}, "C"},
        {{{-1, "C", "C"}, {0, "C", "itself"}}, "C"},
    };
    for (const Refused &r : refused) {
        TreeView other;
        other.add({}, Rel::Last, "A1", "A1");
        EXPECT_THROW(other.addNodes(r.nodes), TreeError) << r.shape;
        EXPECT_EQ(shapeOf(other), QStringLiteral("A1,") + QString::fromLatin1(r.shape));
        EXPECT_EQ(other.count(), 2);
    }
}

TEST_F(TreeViewTest, shouldArrangeChildrenInPlaceKeepingExpansionSelectionAndHandles)
{
    // Given A(A0,A1),AB,B with A and A1's own child open, A1 selected, and a handle on A
    tree.add("A1", Rel::Child, "A11", "A11");
    tree.node("A")->setExpanded(true);
    tree.node("A1")->setExpanded(true);
    tree.node("A1")->setSelected(true);
    TreeNode *a = tree.node("A");

    // When the top level is put into another order, and A's children too
    tree.arrangeChildren({}, {"B", "A", "AB"});
    tree.arrangeChildren("A", {"A1", "A0"});

    // Then the nodes stand in that order with their subtrees, expansion and selection, the
    // handle still names A, and the add order is untouched until renumbered
    EXPECT_EQ(shapeOf(tree), "B,A(A1(A11),A0),AB");
    EXPECT_TRUE(tree.node("A")->expanded());
    EXPECT_TRUE(tree.node("A1")->expanded());
    EXPECT_EQ(tree.selectedNode()->key(), "A1");
    EXPECT_TRUE(a->isValid());
    EXPECT_EQ(a->index(), 1);
    tree.renumberInDisplayOrder();
    QStringList byIndex;
    for (int i = 1; i <= tree.count(); ++i)
        byIndex << tree.keyAt(i);
    EXPECT_EQ(byIndex.join(','), "B,A,A1,A11,A0,AB");
    EXPECT_EQ(tree.childKeys({}), (QStringList{"B", "A", "AB"}));

    // And an order that does not name each child once changes nothing
    EXPECT_THROW(tree.arrangeChildren({}, {"B", "A"}), TreeError);
    EXPECT_THROW(tree.arrangeChildren({}, {"B", "A", "A"}), TreeError);
    EXPECT_THROW(tree.arrangeChildren("Z", {}), TreeError);
    EXPECT_EQ(shapeOf(tree), "B,A(A1(A11),A0),AB");
}

TEST_F(TreeViewTest, shouldChangeTheTreeAtOnceThroughANodeHandle)
{
    // Given the handle of a node
    TreeNode *a = tree.node(1);

    // When its members are set
    a->setExpanded(true);
    a->setImage(12);
    a->setSelectedImage(1);
    a->setText("甲");
    tree.node("A1")->setSelected(true);

    // Then the tree shows it at once and the same handle comes back
    EXPECT_TRUE(tree.widget()->topLevelItem(0)->isExpanded());
    EXPECT_TRUE(tree.expandedAt(1));
    EXPECT_EQ(tree.widget()->topLevelItem(0)->text(0), "甲");
    EXPECT_EQ(a->image(), 12);
    EXPECT_EQ(a->selectedImage(), 1);
    EXPECT_FALSE(tree.widget()->topLevelItem(0)->icon(0).isNull());
    EXPECT_EQ(tree.node("A"), a);
    EXPECT_EQ(tree.selectedNode()->key(), "A1");
    EXPECT_EQ(tree.selectedIndex(), 3);

    // And deselecting leaves no selected node
    tree.node("A1")->setSelected(false);
    EXPECT_EQ(tree.selectedNode(), nullptr);
    EXPECT_EQ(tree.selectedIndex(), 0);
}

TEST_F(TreeViewTest, shouldRemoveASubtreeRenumberAndLeaveItsHandlesStaleButSafe)
{
    // Given handles on a parent and its child
    TreeNode *a = tree.node("A");
    TreeNode *a1 = tree.node("A1");
    TreeNode *b = tree.node("B");

    // When the parent is removed
    tree.remove(a->index());

    // Then its subtree is gone, later nodes move down, and the old handles refuse every use
    EXPECT_EQ(shapeOf(tree), "AB,B");
    EXPECT_EQ(tree.count(), 2);
    EXPECT_EQ(b->index(), 1);
    EXPECT_EQ(tree.node(2)->key(), "AB");
    EXPECT_FALSE(a->isValid());
    EXPECT_FALSE(a1->isValid());
    EXPECT_THROW(a1->key(), TreeError);
    EXPECT_THROW(a->setExpanded(true), TreeError);
    EXPECT_THROW(tree.nodeRect(a1), TreeError);
    EXPECT_EQ(tree.findNode("A1"), nullptr);

    // And the keys can be used again
    EXPECT_NO_THROW(tree.add({}, Rel::Last, "A1", "new"));

    // And clearing leaves every handle stale
    tree.clear();
    EXPECT_EQ(tree.count(), 0);
    EXPECT_FALSE(b->isValid());
    EXPECT_THROW(b->text(), TreeError);
}

TEST_F(TreeViewTest, shouldShowAndKeepTicksWhileCheckBoxesComeAndGo)
{
    tree.setCheckboxes(true);
    tree.node("A1")->setChecked(true);
    EXPECT_EQ(tree.widget()->topLevelItem(0)->child(1)->checkState(0), Qt::Checked);

    // A user's tick is read back
    tree.widget()->topLevelItem(1)->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(tree.node("AB")->checked());

    tree.setCheckboxes(false);
    EXPECT_FALSE(tree.widget()->topLevelItem(0)->child(1)->data(0, Qt::CheckStateRole).isValid());
    EXPECT_TRUE(tree.node("A1")->checked());
    tree.add({}, Rel::Last, "C", "C");
    EXPECT_FALSE(tree.node("C")->checked());
}

TEST(TreeViewMouse, shouldReportPressesAndLeaveTheSelectionOnARightPress)
{
    // Given a shown tree with its second node selected
    TreeView tree;
    tree.resize(200, 200);
    tree.add({}, Rel::Last, "A", "A");
    tree.add({}, Rel::Last, "B", "B");
    tree.show();
    tree.node("B")->setSelected(true);
    QSignalSpy downs(&tree, &TreeView::mouseDown);
    QSignalSpy clicks(&tree, &TreeView::nodeClick);
    QSignalSpy doubles(&tree, &TreeView::doubleClick);
    const QPoint onA = tree.nodeRect(tree.node("A")).center();

    // When the right button goes down over the first node
    QMouseEvent right(QEvent::MouseButtonPress, onA, tree.viewport()->mapToGlobal(onA), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tree.viewport(), &right);

    // Then it is reported and the selection stays
    ASSERT_EQ(downs.count(), 1);
    EXPECT_EQ(downs.at(0).at(0).value<Qt::MouseButton>(), Qt::RightButton);
    EXPECT_EQ(tree.selectedNode()->key(), "B");
    EXPECT_EQ(clicks.count(), 0);

    // When the left button goes down there and then double-clicks
    QMouseEvent left(QEvent::MouseButtonPress, onA, tree.viewport()->mapToGlobal(onA), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(tree.viewport(), &left);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, onA, tree.viewport()->mapToGlobal(onA), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tree.viewport(), &dbl);

    // Then the node is selected and clicked, and the double click reported
    EXPECT_EQ(tree.selectedNode()->key(), "A");
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.at(0).at(0).value<TreeNode *>()->key(), "A");
    EXPECT_EQ(doubles.count(), 1);
}

TEST(TreeViewKeyboard, shouldReportAKeyThatMovesTheSelectionAsAClick)
{
    // Given a shown tree of an expanded parent with two children and a second root
    TreeView tree;
    tree.resize(200, 200);
    tree.add({}, Rel::Last, "A", "甲");
    tree.add("A", Rel::Child, "A1", "甲一");
    tree.add("A", Rel::Child, "A2", "甲二");
    tree.add({}, Rel::Last, "B", "乙");
    tree.node("A")->setExpanded(true);
    tree.show();
    tree.node("A")->setSelected(true);
    QSignalSpy clicks(&tree, &TreeView::nodeClick);

    struct Step
    {
        int key;
        QString text;
        const char *selected; // afterwards; "" when the key reports nothing
    };
    const Step steps[] = {
        {Qt::Key_Down, {}, "A1"}, {Qt::Key_Down, {}, "A2"}, {Qt::Key_End, {}, "B"},
        {Qt::Key_Down, {}, ""}, // already the last node: nothing moves, nothing is reported
        {Qt::Key_Home, {}, "A"},  {Qt::Key_Right, {}, "A1"}, {Qt::Key_Left, {}, "A"},
        {0, QStringLiteral("乙"), "B"}, // typing a node's first letter
    };
    for (const Step &step : steps) {
        const int before = int(clicks.count());
        QKeyEvent press(QEvent::KeyPress, step.key, Qt::NoModifier, step.text);
        QCoreApplication::sendEvent(tree.widget(), &press);
        if (!*step.selected) {
            EXPECT_EQ(clicks.count(), before) << step.key;
            continue;
        }
        // Then each key that selected a node reports it once, as a click on it would
        ASSERT_EQ(clicks.count(), before + 1) << step.selected;
        EXPECT_EQ(clicks.last().at(0).value<TreeNode *>()->key(), step.selected);
        EXPECT_EQ(tree.selectedNode()->key(), step.selected);
    }

    // A selection made by a call is no click
    const int before = int(clicks.count());
    tree.node("A2")->setSelected(true);
    tree.selectAt(1);
    EXPECT_EQ(clicks.count(), before);
}

TEST(ImageListStandard, shouldHoldTwentyPicturesOfSixteenPixelsNumberedFromOne)
{
    const ImageList list = ImageList::standard();
    ASSERT_EQ(list.count(), 20);
    for (int i = 1; i <= 20; ++i)
        EXPECT_EQ(list.image(i).size(), QSize(16, 16)) << i;
    EXPECT_TRUE(list.image(0).isNull());
    EXPECT_TRUE(list.image(21).isNull());
    EXPECT_NE(list.image(1).toImage(), list.image(2).toImage());
}
