// Loading a tree table: add-order indexes, images, the state filter, orphans and loops left out,
// the default selection, the node getters and the table-name check.
#include "treefixture.h"

#include "dao/daoerror.h"
#include "ui/treeerror.h"

#include <limits>

using namespace treefixture;

namespace {

class LoadTest : public TreeTest
{
protected:
    void SetUp() override
    {
        TreeTest::SetUp();
        const QStringList columns{"ID", "ParentID", "OCode", "Name", "NodeState", "State"};
        file = qv::test::createDatabase(folder.file("tree.mdb"), {"treetable"},
                                        {{"Tree",
                                          columns,
                                          {
                                              {1, 0, 1, "甲", "10", 2},
                                              {2, 1, 2, "甲一", "", 2},
                                              {3, 1, 4, "甲二", "1", 2},
                                              {4, 2, 3, "甲一一", QVariant(), 2},
                                              {5, -1, 5, "乙", QVariant(), 1},
                                              {6, 5, 6, "乙一", QVariant(), 2},
                                              {7, 99, 7, "孤", QVariant(), 2},
                                              {8, 9, 8, "环一", QVariant(), 2},
                                              {9, 8, 9, "环二", QVariant(), 2},
                                              {10, QVariant(), 0, "无父", QVariant(), 2},
                                              {40000, 6, 10, "大号", QVariant(), 2},
                                          }}});
    }

    QString images()
    {
        QStringList out;
        for (int i = 1; i <= view().count(); ++i)
            out << QString::number(view().node(i)->image());
        return out.join(',');
    }

    QString file;
};

} // namespace

TEST_F(LoadTest, shouldLoadDepthFirstWithAddOrderIndexesAndImagesLeavingOutOrphansAndLoops)
{
    // When the whole table is loaded
    load(file);

    // Then top-level records of ParentID 0 and -1 come together by OCode, each before its
    // children; nothing below a missing parent, a Null parent or a loop shows
    EXPECT_EQ(shapeOf(view()), "甲(甲一(甲一一),甲二),乙(乙一(大号))");
    EXPECT_EQ(keysOf(view()), "A1,A2,A4,A3,A5,A6,A40000");
    EXPECT_EQ(call(tree.get(), id::GetNodeCount).toInt(), 7);

    // And a parent shows the book when its NodeState begins with 1, else the folder; leaves keep
    // the image of new nodes whatever their NodeState
    EXPECT_EQ(images(), "12,1,2,2,1,1,2");
    EXPECT_EQ(view().node(1)->selectedImage(), 12);

    // And node 1 is selected, the nodes stay collapsed (CloseNode read as True)
    EXPECT_EQ(call(tree.get(), id::GetSelectedNodeIndex).toInt(), 1);
    EXPECT_EQ(call(tree.get(), id::GetSelectedNodeID).toInt(), 1);
    EXPECT_FALSE(view().expandedAt(1));
}

TEST_F(LoadTest, shouldHideOtherStatesWithTheirSubtreesWhileTheFilterIsOn)
{
    // Given the filter on state 2 and the record 甲二 moved to state 1
    execute(file, "UPDATE Tree SET State=1 WHERE ID=3; UPDATE Tree SET State=1 WHERE ID=4;");
    call(tree.get(), id::SetNodeState, {short(2)});

    load(file);

    // Then 乙 (state 1) goes with its subtree, and 甲一 counts no shown child for its image
    EXPECT_EQ(shapeOf(view()), "甲(甲一)");
    EXPECT_EQ(images(), "12,2");
    // And the table still says 甲一 has a child
    EXPECT_FALSE(call(tree.get(), id::IsEndNode, {short(2)}).toBool());

    // And with the filter off again everything shows
    call(tree.get(), id::SetNodeState, {short(0)});
    load(file);
    EXPECT_EQ(view().count(), 7);
}

TEST_F(LoadTest, shouldSelectTheDefaultNodeExpandAllWhenAskedAndLoadTwiceAlike)
{
    // Given a default deep in a collapsed branch
    put(tree.get(), id::SetDefaultNodeID, 4);
    load(file);
    EXPECT_EQ(view().selectedNode()->key(), "A4");
    EXPECT_EQ(call(tree.get(), id::GetSelectedNodeIndex).toInt(), 3);

    // Given a default that names no record, and CloseNode False
    put(tree.get(), id::SetDefaultNodeID, 77);
    put(tree.get(), id::CloseNode, false);
    load(file);
    load(file);
    EXPECT_EQ(view().count(), 7) << "the second load replaces the first";
    EXPECT_EQ(view().selectedNode()->key(), "A1");
    for (int i = 1; i <= view().count(); ++i)
        EXPECT_TRUE(view().expandedAt(i)) << i;
}

TEST_F(LoadTest, shouldReadIdsAsSixteenBitNumbersAndZeroForWhatIsNotThere)
{
    load(file);
    EXPECT_EQ(call(tree.get(), id::GetNodeID, {1}).toInt(), 1);
    EXPECT_EQ(call(tree.get(), id::GetNodeID, {QStringLiteral("A3")}).toInt(), 3);
    EXPECT_EQ(call(tree.get(), id::GetNodeID, {QStringLiteral("A1")}).toInt(), call(tree.get(), id::GetNodeID, {1}).toInt());
    EXPECT_EQ(call(tree.get(), id::GetNodeID, {8}).toInt(), 0);
    EXPECT_EQ(call(tree.get(), id::GetNodeID, {QStringLiteral("A99")}).toInt(), 0);

    // A record beyond 16 bits shows but reads as 0 outside, and in full inside
    select("A40000");
    EXPECT_EQ(call(tree.get(), id::GetSelectedNodeID).toInt(), 0);
    EXPECT_EQ(tree->selectedRecordId(), 40000);

    // IsEndNode asks the table
    EXPECT_TRUE(call(tree.get(), id::IsEndNode, {short(3)}).toBool());
    EXPECT_FALSE(call(tree.get(), id::IsEndNode, {short(1)}).toBool());

    // SelectNode leaves the selection when no node has the ID
    call(tree.get(), id::SelectNode, {6});
    EXPECT_EQ(view().selectedNode()->key(), "A6");
    call(tree.get(), id::SelectNode, {1234});
    EXPECT_EQ(view().selectedNode()->key(), "A6");
}

TEST_F(LoadTest, shouldGiveNothingSelectedForAnEmptyTable)
{
    const QString empty = makeDb({}, "empty.mdb");
    load(empty);
    EXPECT_EQ(call(tree.get(), id::GetNodeCount).toInt(), 0);
    EXPECT_EQ(call(tree.get(), id::GetSelectedNodeID).toInt(), 0);
    EXPECT_EQ(call(tree.get(), id::GetSelectedNodeIndex).toInt(), 0);
    EXPECT_TRUE(call(tree.get(), id::IsEndNode, {short(1)}).toBool());
    EXPECT_THROW(call(tree.get(), id::GetNode, {short(1)}), qv::ui::TreeError);
}

TEST_F(LoadTest, shouldCheckTheTableNameBeforeItReachesSqlAndClearTheTreeOfTheOldTable)
{
    for (const char *name : {"Tree; DROP TABLE Tree", "Tree WHERE 1=1 --", "Nope"}) {
        load(file);
        EXPECT_THROW(load(file, QString::fromUtf8(name)), qv::dao::DaoError) << name;
        // The control already names the new table: no node of the old one is left to act on
        EXPECT_EQ(call(tree.get(), id::GetNodeCount).toInt(), 0) << name;
        EXPECT_EQ(call(tree.get(), id::GetSelectedNodeID).toInt(), 0) << name;
    }
    EXPECT_EQ(records(file).size(), 11);
    // Letter case of a real table does not matter
    EXPECT_NO_THROW(load(file, "tree"));
    EXPECT_EQ(view().count(), 7);
}

TEST_F(LoadTest, shouldFailOnADuplicateIdAndOnAMissingColumn)
{
    const QString bad = qv::test::createDatabase(folder.file("bad.mdb"), {});
    execute(bad, "CREATE TABLE T (ID LONG, ParentID LONG, OCode LONG, Name TEXT(50));"
                 "INSERT INTO T VALUES (1, 0, 1, 'a'); INSERT INTO T VALUES (1, 0, 2, 'b');"
                 "CREATE TABLE U (ID LONG, ParentID LONG, OCode LONG);");
    EXPECT_THROW(load(bad, "T"), qv::ui::TreeError);
    // The nodes before the duplicate stay
    EXPECT_EQ(keysOf(view()), "A1");
    EXPECT_THROW(load(bad, "U"), qv::dao::DaoError);

    // A duplicate ID that leads back into its own subtree ends the load too, at the duplicate
    execute(bad, "CREATE TABLE L (ID LONG, ParentID LONG, OCode LONG, Name TEXT(50));"
                 "INSERT INTO L VALUES (5, 0, 1, 'a'); INSERT INTO L VALUES (6, 5, 2, 'b');"
                 "INSERT INTO L VALUES (5, 6, 3, 'c'); INSERT INTO L VALUES (7, 0, 4, 'd');");
    EXPECT_THROW(load(bad, "L"), qv::ui::TreeError);
    EXPECT_EQ(shapeOf(view()), "a(b)");
}

TEST_F(TreeTest, shouldKeyEveryNodeByItsRecordIdOfAnySignAndReadTheIdBack)
{
    const qint64 lowest = std::numeric_limits<qint64>::min();
    load(makeDb({{12, 0, 4, "十二"}, {-5, 0, 2, "负五"}, {0, -1, 3, "零"}, {lowest, 0, 1, "最小"}}));
    EXPECT_EQ(keysOf(view()), "A-9223372036854775808,A-5,A0,A12");
    const struct
    {
        QVariant node;
        int id;
    } cases[] = {{2, -5}, {3, 0}, {4, 12}, {QStringLiteral("A-5"), -5}, {1, 0} /* beyond 16 bits */};
    for (const auto &c : cases)
        EXPECT_EQ(call(tree.get(), id::GetNodeID, {c.node}).toInt(), c.id) << c.node.toString().toStdString();
}

TEST_F(LoadTest, shouldHandTheHostTheLiveNodeObject)
{
    load(file);
    QVariant node = call(tree.get(), id::GetNode, {short(1)});
    auto *object = node.value<QObject *>();
    ASSERT_NE(object, nullptr);
    // A host sets its members late-bound and the tree changes at once
    qv::com::invoke(object, QStringLiteral("Expanded"), InvokeKind::PropertyPut, {true});
    qv::com::invoke(object, QStringLiteral("Image"), InvokeKind::PropertyPut, {18});
    EXPECT_TRUE(view().expandedAt(1));
    EXPECT_EQ(view().node(1)->image(), 18);
    EXPECT_EQ(qv::com::invoke(object, QStringLiteral("Key"), InvokeKind::PropertyGet).toString(), "A1");
}

TEST_F(LoadTest, shouldAnswerANodesRelativesPathAndTagLateBoundWithNothingForAMissingRelative)
{
    // Given the shown tree 甲(甲一(甲一一),甲二),乙(乙一(大号)) and the node objects of 甲 and 甲一
    load(file);
    auto nodeOf = [&](const char *key) {
        return call(tree.get(), id::GetNode, {short(view().indexOf(QString::fromLatin1(key)))}).value<QObject *>();
    };
    auto get = [](QObject *node, const char *member) {
        return qv::com::invoke(node, QString::fromLatin1(member), InvokeKind::PropertyGet);
    };
    auto keyOf = [&](QObject *node, const char *member) {
        QObject *relative = get(node, member).value<QObject *>();
        return relative ? get(relative, "Key").toString() : QStringLiteral("Nothing");
    };
    QObject *first = nodeOf("A1");
    QObject *child = nodeOf("A2");

    // Then the relatives are the tree's nodes, Nothing where there is none
    struct Case
    {
        QObject *node;
        const char *member;
        const char *key;
    };
    for (const Case &c : {Case{first, "Parent", "Nothing"}, Case{first, "Child", "A2"}, Case{first, "Next", "A5"},
                          Case{first, "Previous", "Nothing"}, Case{child, "Parent", "A1"}, Case{child, "Child", "A4"},
                          Case{child, "Next", "A3"}, Case{child, "Previous", "Nothing"},
                          Case{nodeOf("A3"), "Previous", "A2"}, Case{nodeOf("A3"), "Next", "Nothing"},
                          Case{nodeOf("A4"), "Child", "Nothing"}})
        EXPECT_EQ(keyOf(c.node, c.member), QString::fromLatin1(c.key)) << c.member;
    // A relative is the same live object GetNode gives
    EXPECT_EQ(get(child, "Parent").value<QObject *>(), first);

    // And the path runs from the top-level node's text down, joined by "\"
    EXPECT_EQ(get(nodeOf("A4"), "FullPath").toString(), QStringLiteral("甲\\甲一\\甲一一"));
    EXPECT_EQ(get(first, "FullPath").toString(), QStringLiteral("甲"));

    // And a tag keeps what the host put there, Empty before
    EXPECT_FALSE(get(child, "Tag").isValid());
    qv::com::invoke(child, QStringLiteral("Tag"), InvokeKind::PropertyPut, {QStringLiteral("a.KXJG")});
    EXPECT_EQ(get(nodeOf("A2"), "Tag").toString(), "a.KXJG");
    EXPECT_EQ(view().node("A2")->property("Tag").toString(), "a.KXJG");
}
