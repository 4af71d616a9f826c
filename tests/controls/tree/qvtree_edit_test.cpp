// The editing commands over a real tree table: adds with their OCode shift, moves, deletes,
// and the refusals that leave table and tree as they were.
#include "treefixture.h"

#include "dao/daoerror.h"
#include "treeerror.h"

using namespace treefixture;
using qv::tree::TreeCommandError;
using qv::ui::TreeNode;

namespace {

// P(OCode 1) with children C1 (3) and C2 (5); R elsewhere (6); Z with children at OCode 0 and -1.
class EditTest : public TreeTest
{
protected:
    void SetUp() override
    {
        TreeTest::SetUp();
        file = makeDb({{1, 0, 1, "P"}, {2, 1, 3, "C1"}, {3, 1, 5, "C2"}, {4, 0, 6, "R"}, {5, 0, 10, "Z"},
                       {6, 5, 0, "Z1"}, {7, 5, -1, "Z2"}});
        load(file);
    }

    QString file;
};

struct AddCase
{
    const char *name;
    int command;
    const char *node;
    QStringList rows; // the table afterwards
    const char *shape;
};

class AddTest : public EditTest, public ::testing::WithParamInterface<AddCase>
{
};

} // namespace

TEST_P(AddTest, shouldWriteTheRecordWithItsOCodeShiftAndSelectTheNewNode)
{
    const AddCase &c = GetParam();
    // Given the node selected
    select(c.node);

    // When the add command is called as a host calls it
    call(tree.get(), c.command, {QStringLiteral("新")});

    // Then the table holds the new record and the shifted OCodes, the tree shows the node in
    // place, and the new node is the selected one
    EXPECT_EQ(records(file), c.rows);
    EXPECT_EQ(shapeOf(view()), QString::fromUtf8(c.shape));
    EXPECT_EQ(view().selectedNode()->text(), "新");
    EXPECT_EQ(call(tree.get(), id::GetSelectedNodeID).toInt(), 8);
}

INSTANTIATE_TEST_SUITE_P(
    EachPlace, AddTest,
    ::testing::Values(
        AddCase{"ChildAfterTheLargestSiblingOCode", id::AddChildNode, "A1",
                {"1|0|1|P", "2|1|3|C1", "3|1|5|C2", "4|0|7|R", "5|0|11|Z", "6|5|0|Z1", "7|5|-1|Z2", "8|1|6|新"},
                "P(C1,C2,新),R,Z(Z2,Z1)"},
        AddCase{"FirstChildAfterTheParent", id::AddChildNode, "A2",
                {"1|0|1|P", "2|1|3|C1", "3|1|6|C2", "4|0|7|R", "5|0|11|Z", "6|5|0|Z1", "7|5|-1|Z2", "8|2|4|新"},
                "P(C1(新),C2),R,Z(Z2,Z1)"},
        AddCase{"ChildOfChildrenWithoutPositiveOCodes", id::AddChildNode, "A5",
                {"1|0|1|P", "2|1|3|C1", "3|1|5|C2", "4|0|6|R", "5|0|10|Z", "6|5|0|Z1", "7|5|-1|Z2", "8|5|11|新"},
                "P(C1,C2),R,Z(Z2,Z1,新)"},
        AddCase{"PreviousTakesTheNodesOCode", id::AddPreviousNode, "A3",
                {"1|0|1|P", "2|1|3|C1", "3|1|6|C2", "4|0|7|R", "5|0|11|Z", "6|5|0|Z1", "7|5|-1|Z2", "8|1|5|新"},
                "P(C1,新,C2),R,Z(Z2,Z1)"},
        AddCase{"NextTakesTheOneAfter", id::AddNextNode, "A2",
                {"1|0|1|P", "2|1|3|C1", "3|1|6|C2", "4|0|7|R", "5|0|11|Z", "6|5|0|Z1", "7|5|-1|Z2", "8|1|4|新"},
                "P(C1,新,C2),R,Z(Z2,Z1)"},
        AddCase{"NextOfARootIsARoot", id::AddNextNode, "A4",
                {"1|0|1|P", "2|1|3|C1", "3|1|5|C2", "4|0|6|R", "5|0|11|Z", "6|5|0|Z1", "7|5|-1|Z2", "8|0|7|新"},
                "P(C1,C2),R,新,Z(Z2,Z1)"}),
    [](const ::testing::TestParamInfo<AddCase> &info) { return std::string(info.param.name); });

TEST_F(EditTest, shouldTurnTheParentIntoAFolderAndAddBelowAGivenNodeObject)
{
    // Given a leaf and the node object a host got from GetNode
    QVariant c1 = call(tree.get(), id::GetNode, {short(view().indexOf("A2"))});

    call(tree.get(), id::AddChildNode_ByNode, {c1, QStringLiteral("子")});

    EXPECT_EQ(view().node("A2")->image(), 1);
    EXPECT_TRUE(view().node("A2")->expanded());
    EXPECT_EQ(view().node("A8")->image(), 2) << "a new node gets NodeImgIndex";
    EXPECT_EQ(view().node("A8")->parentNode()->key(), "A2");
}

TEST_F(EditTest, shouldReportAnAddThatCannotBeDoneAndChangeNothing)
{
    const QStringList before = records(file);
    const QString shown = shapeOf(view());

    // Nothing selected
    view().node("A1")->setSelected(false);
    EXPECT_THROW(call(tree.get(), id::AddChildNode, {QStringLiteral("x")}), TreeCommandError);

    // The node's record deleted from the table in the meantime
    execute(file, "DELETE FROM Tree WHERE ID=4");
    select("A4");
    EXPECT_THROW(call(tree.get(), id::AddNextNode, {QStringLiteral("x")}), TreeCommandError);
    EXPECT_EQ(view().selectedNode()->key(), "A4") << "the old selection is not passed off as the new node";

    QStringList expected = before;
    expected.removeAt(3);
    EXPECT_EQ(records(file), expected);
    EXPECT_EQ(shapeOf(view()), shown);
}

TEST_F(EditTest, shouldLeaveNoOCodeShiftBehindWhenTheAddFails)
{
    // Given a table that refuses a record of that name after the shift has run
    execute(file, "CREATE TRIGGER refuse BEFORE INSERT ON Tree WHEN NEW.Name='坏' "
                  "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    const QStringList before = records(file);
    select("A2");

    EXPECT_THROW(call(tree.get(), id::AddPreviousNode, {QStringLiteral("坏")}), qv::dao::DaoError);

    EXPECT_EQ(records(file), before) << "the shift and the add land together or not at all";
    EXPECT_EQ(view().count(), 7);
}

TEST_F(EditTest, shouldSwapWithTheNeighbourInPlaceAndRaiseMoveNode)
{
    // Given P expanded and C2 selected, and a host holding C2's node object
    view().node("A1")->setExpanded(true);
    select("A3");
    TreeNode *held = view().node("A3");
    auto moves = std::make_shared<int>(0);
    qv::com::connectEvent(tree.get(), 8, tree.get(), [moves](QVariantList &) { ++*moves; });

    // When C2 moves up
    call(tree.get(), id::MoveUp);

    // Then the two OCodes are swapped, the tree reloaded in the new order, C2 selected
    EXPECT_EQ(records(file).mid(1, 2), (QStringList{"2|1|5|C1", "3|1|3|C2"}));
    EXPECT_EQ(shapeOf(view()), "P(C2,C1),R,Z(Z2,Z1)");
    EXPECT_EQ(view().selectedNode()->key(), "A3");
    EXPECT_TRUE(view().node("A1")->expanded());
    EXPECT_EQ(*moves, 1);
    // The nodes were moved, not made again: the host's object still is C2
    ASSERT_TRUE(held->isValid());
    EXPECT_EQ(held->text(), "C2");

    // When it moves up again, being first: nothing changes and no event is raised
    call(tree.get(), id::MoveUp);
    EXPECT_EQ(*moves, 1);

    // When it moves down: back where it was
    call(tree.get(), id::MoveDown);
    EXPECT_EQ(shapeOf(view()), "P(C1,C2),R,Z(Z2,Z1)");
    EXPECT_EQ(*moves, 2);

    // Roots move among roots
    select("A5");
    call(tree.get(), id::MoveUp);
    EXPECT_EQ(shapeOf(view()), "P(C1,C2),Z(Z2,Z1),R");

    // Nothing selected: nothing happens
    view().selectedNode()->setSelected(false);
    call(tree.get(), id::MoveDown);
    EXPECT_EQ(*moves, 3);
}

namespace {

// The tree a fresh load of the same table shows: shape and node keys in index order.
QString freshLoad(const QString &file)
{
    QvTree fresh;
    fresh.readProperties(qv::com::PropertyBag());
    call(&fresh, id::LoadTree, {file, QStringLiteral("Tree")});
    return shapeOf(*fresh.treeView()) + QLatin1Char('|') + keysOf(*fresh.treeView());
}

QString expandedKeys(const qv::ui::TreeView &view)
{
    QStringList keys;
    for (int i = 1; i <= view.count(); ++i)
        if (view.expandedAt(i))
            keys << view.keyAt(i);
    return keys.join(QLatin1Char(','));
}

} // namespace

TEST_F(TreeTest, shouldLeaveAMovedTreeAsALoadOrdersAndNumbersItWithEachNodesOwnExpansion)
{
    // Given two roots with subtrees of different sizes, the first expanded and its grandchild
    // open, the second collapsed, and a node added after the load (numbered last)
    const QString file = makeDb({{1, 0, 1, "甲"}, {2, 1, 2, "甲一"}, {3, 2, 3, "甲一一"}, {4, 1, 4, "甲二"},
                                 {5, 0, 5, "乙"}, {6, 5, 6, "乙一"}, {7, 0, 7, "丙"}});
    load(file);
    select("A6");
    call(tree.get(), id::AddNextNode, {QStringLiteral("乙二")});
    view().node("A1")->setExpanded(true);
    view().node("A2")->setExpanded(true);
    view().node("A5")->setExpanded(false);

    // When the first root moves down past the second
    select("A1");
    call(tree.get(), id::MoveDown);

    // Then order and indexes are those of a fresh load of the table, the moved node is selected,
    // and every node kept its own expansion
    EXPECT_EQ(shapeOf(view()) + '|' + keysOf(view()), freshLoad(file));
    EXPECT_EQ(shapeOf(view()), "乙(乙一,乙二),甲(甲一(甲一一),甲二),丙");
    EXPECT_EQ(view().selectedNode()->key(), "A1");
    EXPECT_EQ(call(tree.get(), id::GetSelectedNodeIndex).toInt(), 4);
    EXPECT_EQ(expandedKeys(view()), "A1,A2");

    // When it moves back up among children, too
    select("A8");
    call(tree.get(), id::MoveUp);
    EXPECT_EQ(shapeOf(view()) + '|' + keysOf(view()), freshLoad(file));
    EXPECT_EQ(view().selectedNode()->key(), "A8");
}

TEST_F(TreeTest, shouldShowWhatTheTableHoldsAfterAMoveWhenTheTableOrSettingsChangedSinceTheLoad)
{
    struct Case
    {
        const char *name;
        QList<QVariantList> rows;
        const char *change; // SQL run after the load, "" for none
        const char *shape;  // after C2 moves up
    };
    const Case cases[] = {
        // Equal OCodes: the swap changes nothing in the table, so nothing moves
        {"TiedOCodes", {{1, 0, 1, "P"}, {2, 1, 3, "C1"}, {3, 1, 3, "C2"}}, "", "P(C1,C2)"},
        // A tie with a third sibling: the table orders the moved record by its ID
        {"TieWithAnother", {{1, 0, 1, "P"}, {5, 1, 3, "X"}, {6, 1, 3, "Y"}, {3, 1, 7, "C2"}}, "", "P(C2,X,Y)"},
        // A sibling added by another program: the tree is loaded again and shows it
        {"SiblingAddedElsewhere", {{1, 0, 1, "P"}, {2, 1, 3, "C1"}, {3, 1, 5, "C2"}},
         "INSERT INTO Tree (ID, ParentID, OCode, Name) VALUES (9, 1, 9, 'C9')", "P(C2,C1,C9)"},
    };
    for (const Case &c : cases) {
        const QString file = makeDb(c.rows, QString::fromLatin1(c.name) + ".mdb");
        load(file);
        view().node("A1")->setExpanded(true);
        if (*c.change)
            execute(file, QString::fromLatin1(c.change));
        select("A3");
        call(tree.get(), id::MoveUp);
        EXPECT_EQ(shapeOf(view()), c.shape) << c.name;
        EXPECT_EQ(shapeOf(view()) + '|' + keysOf(view()), freshLoad(file)) << c.name;
        EXPECT_TRUE(view().node("A1")->expanded()) << c.name;
    }

    // A state filter given after the load takes effect at the move's load, as at any load
    const QString file = makeDb({{1, 0, 1, "P"}, {2, 1, 3, "C1"}, {3, 1, 5, "C2"}}, "filter.mdb");
    load(file);
    execute(file, "UPDATE Tree SET State=2 WHERE ID<>2");
    short state = 2;
    tree->SetNodeState(state);
    select("A3");
    call(tree.get(), id::MoveUp);
    EXPECT_EQ(shapeOf(view()), "P(C2)");
    EXPECT_EQ(view().selectedNode()->key(), "A3");
}

TEST_F(EditTest, shouldDeleteTheSelectedSubtreeFromTableAndTree)
{
    select("A1");
    call(tree.get(), id::DelNode);
    EXPECT_EQ(records(file), (QStringList{"4|0|6|R", "5|0|10|Z", "6|5|0|Z1", "7|5|-1|Z2"}));
    EXPECT_EQ(shapeOf(view()), "R,Z(Z2,Z1)");
}

TEST_F(EditTest, shouldRefuseADeleteWithoutSelectionOrWithoutARecordId)
{
    const QStringList before = records(file);

    // Nothing selected: nothing is deleted, and the caller hears of it
    view().node("A1")->setSelected(false);
    EXPECT_THROW(call(tree.get(), id::DelNode), TreeCommandError);

    // An ID of 0 or below would name every top-level record as a parent
    for (int rid : {0, -1})
        EXPECT_THROW(call(tree.get(), id::DelRecordset, {rid}), TreeCommandError) << rid;
    EXPECT_EQ(records(file), before);
    EXPECT_EQ(view().count(), 7);
}

TEST_F(EditTest, shouldDeleteASubtreeWhoseParentLinksLoopAndLeaveTheTreeShownAlone)
{
    execute(file, "INSERT INTO Tree VALUES (20, 21, 1, 'L1', NULL, 0, NULL, NULL, NULL);"
                  "INSERT INTO Tree VALUES (21, 20, 2, 'L2', NULL, 0, NULL, NULL, NULL);"
                  "INSERT INTO Tree VALUES (22, 21, 3, 'L3', NULL, 0, NULL, NULL, NULL);");
    call(tree.get(), id::DelRecordset, {20});
    EXPECT_EQ(records(file).size(), 7) << "the loop and what hangs below it went, nothing else";

    call(tree.get(), id::DelRecordset, {5});
    EXPECT_EQ(records(file), (QStringList{"1|0|1|P", "2|1|3|C1", "3|1|5|C2", "4|0|6|R"}));
    EXPECT_EQ(view().count(), 7) << "DelRecordset leaves the shown tree alone";
}

TEST_F(EditTest, shouldRenameTheSelectedNodeAndItsRecordOrOnlyTheShownText)
{
    select("A2");
    call(tree.get(), id::SetSelectedNodeText, {QStringLiteral("改名")});
    EXPECT_EQ(records(file).at(1), "2|1|3|改名");
    EXPECT_EQ(view().node("A2")->text(), "改名");

    call(tree.get(), 0x60030053, {QStringLiteral("只显示"), short(1)});
    EXPECT_EQ(view().node(1)->text(), "只显示");
    EXPECT_EQ(records(file).at(0), "1|0|1|P");
    load(file);
    EXPECT_EQ(view().node(1)->text(), "P");
}

TEST_F(EditTest, shouldCopyFieldsByNameFromThePickSource)
{
    // Given a source table of another database with its columns in another order
    const QString other = qv::test::createDatabase(folder.file("other.mdb"), {});
    execute(other, "CREATE TABLE Src (SM LONGTEXT, Name TEXT(50), Price DOUBLE, OCode LONG, ParentID LONG, "
                   "ID INTEGER PRIMARY KEY, Extra TEXT(10));"
                   "INSERT INTO Src VALUES ('说明', '源', 12.5, 99, 98, 1, 'x');");
    // Before any pick there is no source
    EXPECT_THROW(call(tree.get(), id::UpdateOneRecord_FromOneRecord, {2, 1}), TreeCommandError);

    // The pick dialog sets the source; a script cancels it
    {
        qv::ui::ScriptedDialogs script;
        script.answerForm([](QDialog &form) { form.reject(); });
        call(tree.get(), id::CallNode_FromOtherDB, {other, QStringLiteral("Src")});
    }

    call(tree.get(), id::UpdateOneRecord_FromOneRecord, {2, 1});
    const qv::dao::Database db = qv::dao::Engine().openDatabase(file);
    qv::dao::Recordset rs = db.openRecordset("SELECT * FROM Tree WHERE ID=2");
    EXPECT_EQ(rs.value("Name").toString(), "源");
    EXPECT_EQ(rs.value("SM").toString(), "说明");
    EXPECT_DOUBLE_EQ(rs.value("Price").toDouble(), 12.5);
    EXPECT_EQ(rs.value("ParentID").toInt(), 1) << "place fields are never copied";
    EXPECT_EQ(rs.value("OCode").toInt(), 3);

    // A missing record on either side writes nothing
    call(tree.get(), id::UpdateOneRecord_FromOneRecord, {3, 77});
    EXPECT_EQ(records(file).at(2), "3|1|5|C2");
}

TEST_F(EditTest, shouldAddMoveAndDeleteAroundRecordsBeyondSixteenBits)
{
    // Given records whose IDs a 16-bit path would read as 0
    execute(file, "INSERT INTO Tree (ID, ParentID, OCode, Name) VALUES (40000, 0, 20, 'Big');"
                  "INSERT INTO Tree (ID, ParentID, OCode, Name) VALUES (40001, 40000, 21, 'Big1');");
    load(file);
    select("A40000");

    // When a child is added below one and the other moved and deleted
    call(tree.get(), id::AddChildNode, {QStringLiteral("新")});
    EXPECT_EQ(records(file).last(), "40002|40000|22|新");
    select("A40002");
    call(tree.get(), id::MoveUp);
    EXPECT_EQ(shapeOf(view()).section(',', -2), "Big(新,Big1)");
    select("A40000");
    call(tree.get(), id::DelNode);

    // Then each acted on its own record only
    EXPECT_EQ(records(file).size(), 7);
    EXPECT_EQ(shapeOf(view()), "P(C1,C2),R,Z(Z2,Z1)");
}
