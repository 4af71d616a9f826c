/*
 * Builds a tree table on disk, loads it into a control and turns both sides into short strings
 * that a test can compare. The fixture creates the database in its temporary folder and sends it
 * to the control through the same dispatch helpers the tests use. Afterwards the displayed tree is
 * read from the view's widget and nodes, while the stored rows are read from the file itself, so a
 * test can check display and table separately.
 */
#pragma once
// A QvTree over a real SQLite tree table, driven as hosts drive it: late-bound by dispatch ID.
#include "qvtree.h"

#include "com/dispatch.h"
#include "com/eventrelay.h"
#include "dao/database.h"
#include "dao/engine.h"
#include "dao/recordset.h"
#include "dao/text.h"
#include "tempfolder.h"
#include "testdb.h"
#include "ui/scripteddialogs.h"
#include "ui/treenode.h"
#include "ui/treeview.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QTreeWidget>

#include <memory>

namespace treefixture {

using qv::com::InvokeKind;
using qv::tree::QvTree;

namespace id {
constexpr int NodeImgIndex = 0x68030002;
constexpr int EditEnble = 0x68030001;
constexpr int CloseNode = 0x68030025;
constexpr int PopupMenu = 0x68030024;
constexpr int GetNodeCount = 0x60030003;
constexpr int GetNode = 0x60030004;
// Assigned with put, as a property, despite its name; SetNodeState below goes through call as a
// method.
constexpr int SetDefaultNodeID = 0x68030000;
constexpr int SetSelectedNodeText = 0x6003000E;
constexpr int LoadTree = 0x6003000F;
constexpr int AddChildNode = 0x60030010;
constexpr int AddPreviousNode = 0x60030011;
constexpr int AddNextNode = 0x60030012;
constexpr int AddChildNode_ByNode = 0x60030013;
constexpr int GetSelectedNodeID = 0x60030016;
constexpr int GetSelectedNodeIndex = 0x60030017;
constexpr int IsEndNode = 0x60030018;
constexpr int GetNodeID = 0x60030019;
constexpr int MoveUp = 0x6003001B;
constexpr int MoveDown = 0x6003001C;
constexpr int DelNode = 0x6003001D;
constexpr int DelRecordset = 0x6003001E;
constexpr int CallNode = 0x6003001F;
constexpr int CallNode_FromOtherDB = 0x60030020;
constexpr int UpdateOneRecord_FromOneRecord = 0x60030021;
constexpr int SetNodeState = 0x60030022;
constexpr int BC = 0x68030023;
constexpr int SelectNode = 0x60030030;
constexpr int EditNode = 0x6003003B;
constexpr int SetShowCheckBox = 0x68030054;
} // namespace id

inline QVariant call(QWidget *w, int dispid, QVariantList args = {})
{
    return qv::com::invoke(w, dispid, InvokeKind::Method, args);
}

// The new value travels as the single element of the argument list.
inline void put(QWidget *w, int dispid, const QVariant &value)
{
    qv::com::invoke(w, dispid, InvokeKind::PropertyPut, {value});
}

inline QVariant get(QWidget *w, int dispid)
{
    return qv::com::invoke(w, dispid, InvokeKind::PropertyGet);
}

// Rows of a table as "ID|ParentID|OCode|Name", by ID.
inline QStringList records(const QString &file, const QString &table = QStringLiteral("Tree"))
{
    const qv::dao::Database db = qv::dao::Engine().openDatabase(file);
    // The table name is pasted into the SQL text, since a bound parameter cannot stand for an
    // identifier, so pass only plain table names.
    qv::dao::Recordset rs =
        db.openRecordset(QStringLiteral("SELECT ID, ParentID, OCode, Name FROM %1 ORDER BY ID").arg(table));
    QStringList out;
    for (; !rs.eof(); rs.moveNext())
        out << QStringList{qv::dao::text(rs.value(0)), qv::dao::text(rs.value(1)), qv::dao::text(rs.value(2)),
                           qv::dao::text(rs.value(3))}
                   .join(QLatin1Char('|'));
    return out;
}

// Takes several statements in one string, separated by semicolons.
inline void execute(const QString &file, const QString &sql)
{
    qv::dao::Engine().openDatabase(file).executeScript(sql);
}

// Recurses over the items themselves, so children of collapsed nodes are included; a leaf gives
// its bare text without brackets.
inline QString shape(QTreeWidgetItem *item)
{
    QString text = item->text(0);
    if (item->childCount() == 0)
        return text;
    QStringList kids;
    for (int i = 0; i < item->childCount(); ++i)
        kids << shape(item->child(i));
    return text + QLatin1Char('(') + kids.join(QLatin1Char(',')) + QLatin1Char(')');
}

// The displayed tree by node texts, children in brackets: "甲(甲一(甲一一),甲二),乙".
inline QString shapeOf(const qv::ui::TreeView &tree)
{
    QStringList parts;
    for (int i = 0; i < tree.widget()->topLevelItemCount(); ++i)
        parts << shape(tree.widget()->topLevelItem(i));
    return parts.join(QLatin1Char(','));
}

// Node keys in index order.
inline QString keysOf(const qv::ui::TreeView &tree)
{
    QStringList keys;
    // Node indexes start at 1, so the loop includes count() itself; an empty tree gives an empty
    // string.
    for (int i = 1; i <= tree.count(); ++i)
        keys << tree.keyAt(i);
    return keys.join(QLatin1Char(','));
}

class TreeTest : public ::testing::Test
{
protected:
    // Builds Tree from rows of ID, ParentID, OCode, Name.
    QString makeDb(const QList<QVariantList> &rows, const QString &name = QStringLiteral("tree.mdb"))
    {
        // An empty row list still creates the table, which is how a load without records is
        // tested.
        return qv::test::createDatabase(folder.file(name), {QStringLiteral("treetable")},
                                        {{QStringLiteral("Tree"),
                                          {QStringLiteral("ID"), QStringLiteral("ParentID"), QStringLiteral("OCode"),
                                           QStringLiteral("Name")},
                                          rows}});
    }

    // A derived fixture that overrides this must call it first, as the tree does not exist before.
    void SetUp() override
    {
        tree = std::make_unique<QvTree>();
        tree->readProperties(qv::com::PropertyBag()); // as a form with saved state loads it
        tree->resize(300, 400);
    }

    void TearDown() override
    {
        // 0 turns the filter off; a state left set here would hide records from later tests on the
        // same thread.
        short off = 0;
        tree->SetNodeState(off); // the filter is the thread's, not the instance's
    }

    // Exceptions from the load reach the caller, so tests can expect them here.
    void load(const QString &file, const QString &table = QStringLiteral("Tree"))
    {
        call(tree.get(), id::LoadTree, {file, table});
    }

    qv::ui::TreeView &view() { return *tree->treeView(); }
    // The key must belong to a loaded node, because the result is dereferenced unchecked.
    void select(const QString &key) { view().node(key)->setSelected(true); }

    // Declared before the tree because members are destroyed in reverse order: the control goes
    // first, then the folder holding its database.
    qv::test::TempFolder folder;
    std::unique_ptr<QvTree> tree;
};

} // namespace treefixture
