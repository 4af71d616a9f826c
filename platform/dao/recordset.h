#pragma once
// The rows of one query held in memory, with a current record and DAO-style editing.
// Edits are written back at once by rowid to the one table the rows come from; nothing is cached
// beyond the rows read, and a read-only recordset (a join, an expression column) refuses to edit.
#include "dao/fieldtype.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace qv::dao {

class Connection;

// Members that name no errors never fail; every error is a DaoError naming the file and the SQL.
class Recordset
{
public:
    Recordset();
    ~Recordset();
    Recordset(Recordset &&) noexcept;
    Recordset &operator=(Recordset &&) noexcept;
    Recordset(const Recordset &) = delete;
    Recordset &operator=(const Recordset &) = delete;

    // Positioned on the first record when there is one; eof and bof both hold when it is empty.
    bool eof() const;
    bool bof() const;
    void moveFirst();
    // Past the last record, eof holds; moving on from eof is an error.
    void moveNext();
    // Records not deleted, added ones included.
    int recordCount() const;

    int fieldCount() const;
    // Errors: index out of range.
    QString fieldName(int index) const;
    // -1 when no field has that name (letter case ignored).
    int fieldIndex(const QString &name) const;
    bool hasField(const QString &name) const;
    // The declared type of the field's source column (Other for an expression).
    FieldType fieldType(int index) const;
    // The source table of the field, "" for an expression.
    QString fieldTable(int index) const;

    // Value of the current record (of the new or edited one while editing); Null is an invalid
    // QVariant, distinct from "". Errors: no such field, no current record, a deleted record.
    QVariant value(const QString &field) const;
    QVariant value(int index) const;
    // Only between addNew/edit and update. Errors: no such field, not editing.
    void setValue(const QString &field, const QVariant &value);
    void setValue(int index, const QVariant &value);

    // Starts a new record. Its counter field, if the recordset has one, holds the number the
    // record will get from the moment addNew returns; numbers are not reused, and two pending new
    // records of one handle get different ones. Errors: the recordset cannot be updated.
    void addNew();
    // Starts editing the current record. Errors: no current record, cannot be updated.
    void edit();
    // Writes the new or edited record to the database and re-reads it as stored. After addNew the
    // new record is added at the end and the current record stays where it was.
    // Errors: not editing, write errors, the record was deleted by another handle, the counter
    // number was taken meanwhile by another handle.
    void update();
    // Drops the pending new or edited values. Never fails.
    void cancelUpdate() noexcept;
    // Deletes the current record from the database; it stays current but unreadable until a move.
    // Errors: no current record, cannot be updated, write errors.
    void remove();

    // Moves to the first record whose field equals value (text compared without regard to case,
    // numbers by value, Null matching nothing); noMatch tells whether none was found, and then the
    // current record is unchanged. Errors: no such field.
    void findFirst(const QString &field, const QVariant &value);
    // The same, searching after the current record.
    void findNext(const QString &field, const QVariant &value);
    bool noMatch() const;

    // A user-defined property ("Caption") of the field's source column. Errors: an expression
    // field, the property is not set (see Database::fieldProperty).
    QString fieldProperty(int index, const QString &name) const;

    bool isUpdatable() const;

private:
    friend class Database;
    struct Data;
    explicit Recordset(std::unique_ptr<Data> data);
    std::unique_ptr<Data> d;
};

} // namespace qv::dao
