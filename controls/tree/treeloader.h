#pragma once
// Fills a tree view from a tree table: top-level records (ParentID 0 or less) and below each its
// whole subtree, siblings by OCode, with the folder and book pictures. It opens no database.
#include "dao/database.h"

#include <QString>

namespace qv::ui {
class TreeView;
}

namespace qv::tree {

// Picture indexes of the standard image list with a role in the tree.
enum NodeImage : short { FolderImage = 1, PageImage = 2, BookImage = 12, MissingFileImage = 18 };

// The state filter shared by every tree of the thread: records of another State are left out with
// their subtrees. 0 or less switches it off.
short nodeStateFilter();
void setNodeStateFilter(short state);

// The node key of a record, "A" followed by its ID.
QString nodeKey(qint64 id);
// The record ID a node key names: the leading number after the first character, rounded; 0 when
// there is none or it lies outside 32 bits. Never fails.
qint32 recordIdOfKey(const QString &key);

// Adds the records of table (checked against the database's tables) to view, which the caller
// has cleared, each with key nodeKey(ID), text Name and image (a parent gets FolderImage, or
// BookImage when the table has a NodeState column, case counting, whose value begins with "1").
// Records that no top-level record leads to (a missing parent, a Null ParentID, a loop of
// ParentIDs) are not shown. One query reads the whole table.
// Errors: dao::DaoError for a table that does not exist, a missing ID, ParentID, OCode or Name
// column, or State while the filter is on; qv::ui::TreeError for a second record with an ID
// already shown (the nodes added before it stay).
void LoadTreeNodes(const dao::Database &db, const QString &table, ui::TreeView &view, short image);

// Puts the shown children of node parentKey ("" for the top level) into the order the table now
// gives their records (OCode, then ID, under the state filter), in place: every node keeps its
// subtree, expansion and selection, and the indexes follow the display as after a load. False,
// changing nothing, when the shown children are not exactly those records (the table changed
// behind the tree's back): the caller loads the tree again. Errors: dao::DaoError.
bool ReorderChildNodes(const dao::Database &db, const QString &table, ui::TreeView &view, const QString &parentKey);

} // namespace qv::tree
