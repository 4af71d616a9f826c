// The control around the tree: property bag, layout in twips, the edit menu and its events,
// node clicks and the in-place rename, creation by programmatic identifier.
#include "treefixture.h"

#include <QKeyEvent>

#include "bar/bar.h"
#include "com/extender.h"
#include "com/registry.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>

using namespace treefixture;
using qv::com::PropertyBag;

namespace {

class ControlTest : public TreeTest
{
protected:
    void SetUp() override
    {
        TreeTest::SetUp();
        file = makeDb({{1, 0, 1, "P"}, {2, 1, 2, "C1"}, {3, 1, 3, "C2"}, {40000, 0, 4, "大"}});
        load(file);
        tree->show();
    }

    void press(Qt::MouseButton button, const QString &key)
    {
        view().node(1)->setExpanded(true);
        const QPoint at = view().nodeRect(view().node(key)).center();
        QMouseEvent e(QEvent::MouseButtonPress, at, view().viewport()->mapToGlobal(at), button, button, Qt::NoModifier);
        QCoreApplication::sendEvent(view().viewport(), &e);
        QMouseEvent up(QEvent::MouseButtonRelease, at, view().viewport()->mapToGlobal(at), button, Qt::NoButton,
                       Qt::NoModifier);
        QCoreApplication::sendEvent(view().viewport(), &up);
    }

    QString file;
};

} // namespace

TEST(QvTreeLibrary, shouldCreateTheControlByItsProgrammaticIdentifierWithItsIdentities)
{
    std::unique_ptr<QWidget> control(qv::com::ControlRegistry::instance().create("Qv_Tree.QvTree"));
    ASSERT_NE(qobject_cast<QvTree *>(control.get()), nullptr);
    const QMetaObject *meta = control->metaObject();
    EXPECT_STREQ(meta->classInfo(meta->indexOfClassInfo("ClassID")).value(), "{82B5569B-187F-4B10-805A-8D0775363E90}");
    // A new instance without saved state keeps the values of a new instance
    EXPECT_EQ(get(control.get(), id::NodeImgIndex).toInt(), 0);
    EXPECT_FALSE(get(control.get(), id::EditEnble).toBool());
    EXPECT_FALSE(get(control.get(), id::PopupMenu).toBool());
    put(control.get(), id::BC, 255);
    EXPECT_EQ(get(control.get(), id::BC).toInt(), 0);
}

TEST(QvTreeProperties, shouldReadDefaultsForMissingKeysAndWriteOnlyWhatDiffers)
{
    QvTree tree;
    tree.readProperties(PropertyBag());
    EXPECT_EQ(tree.NodeImgIndex(), 2);
    EXPECT_TRUE(tree.EditEnble());
    EXPECT_TRUE(tree.CloseNode());
    EXPECT_TRUE(tree.PopupMenu());
    EXPECT_TRUE(tree.treeView()->labelEditAutomatic());
    EXPECT_EQ(qv::com::saveProperties(&tree).count(), 0);

    // Changed values go out under the keys as they are spelled, and come back
    QSignalSpy notices(&tree, &QvTree::propertyChanged);
    put(&tree, id::NodeImgIndex, 5);
    put(&tree, id::EditEnble, false);
    put(&tree, id::CloseNode, false);
    EXPECT_EQ(notices.at(0).at(0).toString(), "NodeImgIndex");
    EXPECT_EQ(notices.at(1).at(0).toString(), "EditEnble");
    const PropertyBag bag = qv::com::saveProperties(&tree);
    EXPECT_EQ(bag.keys(), (QStringList{"SetNodeImgIndex", "EditEnble", "CloseNode"}));

    QvTree again;
    again.readProperties(bag);
    EXPECT_EQ(again.NodeImgIndex(), 5);
    EXPECT_FALSE(again.EditEnble());
    EXPECT_FALSE(again.CloseNode());
    EXPECT_TRUE(again.PopupMenu());
    EXPECT_FALSE(again.treeView()->labelEditAutomatic());
    EXPECT_EQ(qv::com::saveProperties(&again), bag);

    // A key that cannot be read is passed over
    PropertyBag broken;
    broken.writeProperty("SetNodeImgIndex", QStringLiteral("abc"));
    broken.writeProperty("popupmenu", false);
    QvTree third;
    third.readProperties(broken);
    EXPECT_FALSE(third.PopupMenu());
}

TEST(QvTreeLayout, shouldPlaceTheTreeInsideTheOutlineAndTheCornersOnIt)
{
    QvTree tree;
    qv::com::Extender(&tree).Move(0, 0, 1500, 1500); // 100 x 100 pixels is 1500 twips
    const auto &m = tree.twipsModel();
    EXPECT_EQ(m.box("Tree"), (qv::com::TwipsRect{10, 10, 1470, 1470}));
    EXPECT_EQ(m.box("shp"), (qv::com::TwipsRect{0, 0, 1500, 1500}));
    EXPECT_EQ(m.box("Angle3"), (qv::com::TwipsRect{1480, 1480, 20, 20}));
    EXPECT_EQ(m.box("Angle2"), (qv::com::TwipsRect{1480, 0, 20, 20}));
    // Too small for the tree: it shrinks to nothing rather than failing
    qv::com::Extender(&tree).Move(0, 0, 15, 15);
    EXPECT_EQ(m.box("Tree"), (qv::com::TwipsRect{10, 10, 0, 0}));
}

TEST_F(ControlTest, shouldRaiseEachMenuToolsEventAndMoveByItself)
{
    struct Case
    {
        const char *tool;
        const char *event;
    };
    const Case cases[] = {{"mnuEdit_AddChildNode", "AddChildNode"},   {"mnuEdit_AddPreviousNode", "AddPreviousNode"},
                          {"mnuEdit_AddNextNode", "AddNextNode"},     {"mnuEdit_EditNode", "EditNode"},
                          {"mnuEdit_DelNode", "DelNode"},             {"mnuEdit_MoveDown", "MoveNode"}};
    select("A2");
    for (const Case &c : cases) {
        auto raised = std::make_shared<int>(0);
        auto connection = qv::com::connectEvent(tree.get(), QString::fromLatin1(c.event), tree.get(),
                                                [raised](QVariantList &) { ++*raised; });
        qv::ui::ScriptedDialogs script;
        script.answerPopup(QString::fromLatin1(c.tool));
        press(Qt::RightButton, "A2");
        EXPECT_EQ(*raised, 1) << c.tool;
        ASSERT_EQ(script.shown().size(), 1);
        EXPECT_EQ(script.shown().at(0).text,
                  "mnuEdit_AddChildNode|mnuEdit_AddPreviousNode|mnuEdit_AddNextNode|mnuEdit_EditNode|mnuEdit_DelNode|"
                  "mnuEdit_MoveUp|mnuEdit_MoveDown");
        QObject::disconnect(connection);
    }
    // The events changed nothing; only the move did
    EXPECT_EQ(records(file), (QStringList{"1|0|1|P", "2|1|3|C1", "3|1|2|C2", "40000|0|4|大"}));
    EXPECT_EQ(view().selectedNode()->key(), "A2");
}

TEST_F(ControlTest, shouldShowNoMenuWhilePopupMenuIsOff)
{
    put(tree.get(), id::PopupMenu, false);
    qv::ui::ScriptedDialogs script;
    press(Qt::RightButton, "A2");
    EXPECT_TRUE(script.shown().isEmpty());
}

TEST_F(ControlTest, shouldRaiseNodeClickAndDoubleClickWithTheSelectedIdAndText)
{
    QList<QVariantList> clicks;
    qv::com::connectEvent(tree.get(), 1, tree.get(), [&](QVariantList &a) { clicks << a; });
    qv::com::connectEvent(tree.get(), 2, tree.get(), [&](QVariantList &a) { clicks << a; });

    press(Qt::LeftButton, "A40000");
    // A double click as the platform delivers it: press, release, double click, release
    press(Qt::LeftButton, "A3");
    const QPoint at = view().nodeRect(view().node("A3")).center();
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, view().viewport()->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view().viewport(), &dbl);

    ASSERT_EQ(clicks.size(), 3);
    EXPECT_EQ(clicks[0], (QVariantList{short(0), QStringLiteral("大")})) << "beyond 16 bits the ID reads 0";
    EXPECT_EQ(clicks[1], (QVariantList{short(3), QStringLiteral("C2")}));
    EXPECT_EQ(clicks[2], (QVariantList{short(3), QStringLiteral("C2")}));
}

TEST_F(ControlTest, shouldRaiseNodeClickWhenAKeyMovesTheSelection)
{
    // Given the tree shown with a node selected, and a host listening to NodeClick
    QList<QVariantList> clicks;
    qv::com::connectEvent(tree.get(), 1, tree.get(), [&](QVariantList &a) { clicks << a; });
    tree->show();
    select("A2");
    const QString before = view().selectedNode()->key();

    // When the user presses the down arrow
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(view().widget(), &down);

    // Then the host hears of the node now selected, as after a click on it
    const QString after = view().selectedNode()->key();
    ASSERT_NE(after, before);
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks[0], (QVariantList{call(tree.get(), id::GetSelectedNodeID), view().selectedNode()->text()}));
}

namespace {
// Edits the label of item as a user does: open the editor, type, press Enter.
void editLabel(QTreeWidget *widget, QTreeWidgetItem *item, const QString &text)
{
    widget->editItem(item);
    QLineEdit *editor = nullptr;
    for (QLineEdit *open : widget->viewport()->findChildren<QLineEdit *>())
        if (open->isVisible())
            editor = open; // a closed editor lingers until the event loop deletes it
    ASSERT_NE(editor, nullptr);
    editor->setText(text);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(editor, &enter);
    QCoreApplication::processEvents(); // the view commits a finished edit from its queue
}
} // namespace

TEST_F(ControlTest, shouldRenameTheRecordAfterAnInPlaceEditAndKeepTheNameWhenTheTableRefuses)
{
    select("A2");
    QTreeWidget *widget = view().widget();
    QTreeWidgetItem *item = widget->topLevelItem(0)->child(0);
    editLabel(widget, item, "新名");
    EXPECT_EQ(item->text(0), "新名");
    EXPECT_EQ(records(file).at(1), "2|1|2|新名");

    // Given a table that refuses the next name
    execute(file, "CREATE TRIGGER refuse BEFORE UPDATE ON Tree WHEN NEW.Name='坏' "
                  "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    editLabel(widget, item, "坏");
    EXPECT_EQ(item->text(0), "新名") << "the tree does not show a name the table does not hold";
    EXPECT_EQ(records(file).at(1), "2|1|2|新名");
}
