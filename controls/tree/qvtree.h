#pragma once
// The node tree control: a framed tree over one tree table of a database, with the node getters,
// the editing commands, the right-button edit menu and the two node dialogs. It keeps no
// database open between calls and never calls its host.
#include "com/control.h"
#include "qvtree_export.h"

#include <functional>
#include <memory>

namespace qv::ui {
class TreeNode;
class TreeView;
} // namespace qv::ui

namespace qv::bar {
class Bar;
}

namespace qv::tree {

class QvTreePrivate;

class QVTREE_EXPORT QvTree : public qv::com::Control
{
    Q_OBJECT
    Q_CLASSINFO("ClassID", "{82B5569B-187F-4B10-805A-8D0775363E90}")
    Q_CLASSINFO("InterfaceID", "{B77D53F7-172C-4051-BBC5-E571236F78A4}")
    Q_CLASSINFO("EventsID", "{F0704202-4CDB-4FB2-BAC1-80705A4191E0}")

public:
    explicit QvTree(QWidget *parent = nullptr);
    ~QvTree() override;

    // Persisted switches; each let notifies the container under the member's name.
    short NodeImgIndex() const;
    void setNodeImgIndex(short index);
    bool EditEnble() const;
    void setEditEnble(bool enabled);
    bool CloseNode() const;
    void setCloseNode(bool closed);
    bool PopupMenu() const;
    void setPopupMenu(bool shown);
    // Reads 0; a let has no effect.
    qint32 BC() const { return 0; }
    void setBC(qint32) {}

    // Stored for the next LoadTree.
    void SetDefaultNodeID(qint32 id);
    void SetShowCheckBox(bool shown);
    void SetNodeWithCode(bool withCode);
    // The thread's state filter for every later load (0 or less: off).
    void SetNodeState(short &p_State);

    // Remembers the database and table, then fills the tree (all nodes expanded unless
    // CloseNode), selects node 1 or the default node and sets the check boxes.
    // Errors: dao::DaoError (file, table, a missing column), ui::TreeError (a duplicate ID).
    void LoadTree(QString &p_DBName, QString &p_TableName);

    // Node getters. The record IDs they report are 16-bit: 0 when nothing is selected, when the
    // node is missing, or its ID lies beyond -32768 to 32767. They never fail.
    int GetNodeCount() const;
    short GetSelectedNodeID() const;
    int GetSelectedNodeIndex() const;
    short GetNodeID(QVariant &p_NodeIndex) const;
    // Errors: ui::TreeError for an index outside 1 to GetNodeCount.
    qv::ui::TreeNode *GetNode(short &p_Index) const;
    // Whether no record of the table has the node's record as parent (the filter is not applied).
    // Errors: dao::DaoError when the database or table cannot be opened.
    bool IsEndNode(short &p_Index) const;

    // Renames the selected node and its record. Errors: TreeCommandError when nothing is
    // selected; dao::DaoError.
    void SetSelectedNodeText(QString &p_Text);
    // Display only. Errors: ui::TreeError for a missing index.
    void SetNodeText(QString &p_Text, short &p_Index);
    // Selects the node of record p_ID; the selection stays when none has it.
    void SelectNode(qint32 &p_ID);
    // Errors: TreeCommandError when nothing is selected; dao::DaoError (SetNodeImage_Default).
    void SetNodeImage_Book();
    void SetNodeImage_Default();

    // Editing commands. Each add writes the record (with its OCode shift, in one transaction),
    // adds the node and selects it. Errors: TreeCommandError when there is no node (nothing
    // selected), the node's key names no record ID above 0, or its record is gone;
    // dao::DaoError (nothing is then written).
    void AddChildNode(QString &p_Text);
    void AddPreviousNode(QString &p_Text);
    void AddNextNode(QString &p_Text);
    void AddChildNode_ByNode(qv::ui::TreeNode *p_Node, QString &p_Text);
    void AddPreviousNode_ByNode(qv::ui::TreeNode *p_Node, QString &p_Text);
    void AddNextNode_ByNode(qv::ui::TreeNode *p_Node, QString &p_Text);
    // Swap the selected record's OCode with its previous (next) sibling's, reload, reselect,
    // raise MoveNode. Nothing selected or no such sibling: nothing happens.
    // Errors: TreeCommandError (an unreadable ID or a missing record), dao::DaoError; the
    // table is then unchanged.
    void MoveUp();
    void MoveDown();
    // Deletes the selected record with its subtree and removes the node.
    // Errors: TreeCommandError when nothing is selected or the key names no ID above 0 (nothing
    // is deleted); dao::DaoError (nothing is deleted).
    void DelNode();
    // Deletes record p_RID with its subtree from the table; the tree is not touched.
    // Errors: TreeCommandError for an ID of 0 or less; dao::DaoError.
    void DelRecordset(qint32 &p_RID);
    // The pick dialog over this table, or over p_TableName of p_dbFullName: ticked records are
    // copied below the selected node, all or none. Errors: dao::DaoError (file, table).
    void CallNode();
    void CallNode_FromOtherDB(QString &p_dbFullName, QString &p_TableName);
    // Copies the fields of pick-source record p_FromID onto record p_UpdateID by name, all but
    // ID, ParentID and OCode; nothing when either record is missing.
    // Errors: TreeCommandError before any pick; dao::DaoError.
    void UpdateOneRecord_FromOneRecord(qint32 &p_UpdateID, qint32 &p_FromID);
    // The record edit dialog over the selected record; the node takes the record's Name after OK.
    // Errors: dao::DaoError.
    void EditNode();

    // Runs edit with every write of the control on one handle in one transaction: all of it lands
    // or none, and on failure the nodes it added are removed again. Errors: whatever edit throws,
    // dao::DaoError (the database cannot be opened or locked, the commit fails).
    void runAsOneEdit(const std::function<void()> &edit);

    static qv::com::DispatchTable dispatchTable();

    // The tree widget, the tool bar, for tests that drive them as a user would.
    qv::ui::TreeView *treeView() const;
    qv::bar::Bar *bar() const;
    // The record ID of the selected node in full width; 0 when nothing is selected or the key
    // names none.
    qint32 selectedRecordId() const;

signals:
    void NodeClick(short &p_NodeID, QString &p_NodeText);
    void NodeDoubleClick(short &p_NodeID, QString &p_NodeText);
    // The edit menu's requests: the host decides what they do.
    void AddChildNodeRequested();
    void AddPreviousNodeRequested();
    void AddNextNodeRequested();
    void EditNodeRequested();
    void DelNodeRequested();
    void MoveNode();

protected:
    void resizeControl() override;

private:
    friend class QvTreePrivate;
    std::unique_ptr<QvTreePrivate> d;
};

} // namespace qv::tree
