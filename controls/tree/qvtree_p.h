#pragma once
// Inner state of QvTree: the kept names and switches, and the one-edit session of a pick copy.
#include "dao/database.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QFrame;
class QWidget;

namespace qv::bar {
class Bar;
}
namespace qv::ui {
class TreeNode;
class TreeView;
} // namespace qv::ui

namespace qv::tree {

class QvTree;
class TreeTable;

class QvTreePrivate
{
public:
    enum class Place { Child, Previous, Next };

    explicit QvTreePrivate(QvTree *q);

    // The tree's database: the open session's handle during a pick copy, else a new handle.
    qv::dao::Database treeDatabase() const;
    qv::tree::TreeTable treeTable() const;
    // The node's record ID. Errors: TreeCommandError for no node or an ID of 0 or less.
    qint32 recordIdOf(qv::ui::TreeNode *node, const char *command) const;
    void addNode(qv::ui::TreeNode *node, const QString &text, Place place);
    void move(int step);
    void raiseClick(bool doubleClick);
    void toolClicked(const QString &name);

    QvTree *q;
    qv::ui::TreeView *tree;
    QFrame *shp;
    qv::bar::Bar *bar;

    QString dbName;
    QString tableName;
    qint32 defaultNodeId = 0;
    QString pickDbName;
    QString pickTableName;

    short nodeImgIndex = 0;
    bool editEnble = false;
    bool closeNode = false;
    bool popupMenu = false;
    bool showCheckBox = false;
    bool nodeWithCode = false;
    short loadedNodeState = 0; // the state filter of the last load

    // Set while a pick copy runs: every write goes through this handle, inside its transaction,
    // and the display changes are undone when the copy fails.
    std::optional<qv::dao::Database> session;
    std::vector<std::function<void()>> sessionUndo;
};

} // namespace qv::tree
