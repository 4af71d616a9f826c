#pragma once
// The records of one tree table on one open handle: reading a record's place, the OCode shift,
// adding, swapping, deleting a subtree and copying fields. It knows nothing of the displayed tree.
#include "dao/database.h"

#include <QString>
#include <optional>

namespace qv::tree {

class TreeTable
{
public:
    struct Place
    {
        qint32 parentId = 0;
        qint32 oCode = 0;
    };

    // Errors: dao::DaoError when the database has no such table (letter case ignored).
    TreeTable(dao::Database db, const QString &table);

    const dao::Database &database() const { return m_db; }
    QString table() const { return m_table; }

    // The record's ParentID and OCode (Null read as 0); nullopt when no record has that ID.
    // Errors: dao::DaoError (a missing column), TreeCommandError for a value beyond 32 bits.
    std::optional<Place> place(qint32 id) const;
    // The greatest OCode of the record's children, 0 when it has none. Errors: dao::DaoError.
    qint32 maxChildOCode(qint32 parentId) const;
    // Whether any record has this ParentID. Errors: dao::DaoError.
    bool hasChildren(qint32 parentId) const;

    // Moves up by one every OCode at or above n, over the whole table. Errors: dao::DaoError.
    void shiftOCode(qint32 n) const;
    // A new record with only these three columns set; returns its ID. Errors: dao::DaoError.
    qint32 addRecord(const QString &name, qint32 parentId, qint32 oCode) const;
    // Writes oCode into record id. Errors: dao::DaoError.
    void setOCode(qint32 id, qint32 oCode) const;
    // Sets Name; false when no record has that ID. Errors: dao::DaoError.
    bool setName(qint32 id, const QString &name) const;
    // Deletes record id and every record below it; returns how many went. Walks with a visited
    // set, so a loop of ParentIDs ends. Errors: dao::DaoError (what was deleted stays unless the
    // caller holds a transaction).
    int deleteSubtree(qint32 id) const;
    // Copies onto record targetId the fields of record sourceId of source, matched by name
    // (letter case ignored), all but ID, ParentID and OCode; fields the source lacks keep their
    // values. False, writing nothing, when either record is missing. Errors: dao::DaoError.
    bool copyFields(qint32 targetId, const TreeTable &source, qint32 sourceId) const;

private:
    dao::Database m_db;
    QString m_table;
    QString m_quoted;
};

} // namespace qv::tree
