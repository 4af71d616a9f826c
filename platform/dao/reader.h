#pragma once
// A forward-only read of one query: the statement is stepped as the caller moves on, and only the
// current row is at hand. For loads that read many rows once and keep what they need in their
// own structures; Recordset for everything that edits, moves back or finds.
#include "dao/database.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>

namespace qv::dao {

class Reader
{
public:
    // Prepares the query (reusing a statement the handle keeps for the same text) and binds the
    // values to its "?" parameters; no row is read yet. Errors: DaoError naming the file and the
    // statement (as Database::openRecordset).
    Reader(const Database &db, const QString &sql, const QVariantList &params = {});
    ~Reader();
    Reader(Reader &&) noexcept;
    Reader &operator=(Reader &&) noexcept;
    Reader(const Reader &) = delete;
    Reader &operator=(const Reader &) = delete;

    // Moves to the next row (the first one on the first call); false once past the last.
    // Errors: DaoError of the engine's step (a locked or damaged file).
    bool next();
    int columnCount() const;
    // The column named (letter case ignored); -1 when the query has none.
    int columnIndex(const QString &name) const;
    // Value of the current row; Null is an invalid QVariant. Only valid after next() gave true.
    QVariant value(int column) const;
    // The same value without a QVariant, for loads that read many rows. isNull: the value is Null.
    bool isNull(int column) const;
    // "" for Null, else the value as text (a number as dao::text writes it).
    QString text(int column) const;
    // Whether the column holds exactly this text (a Null holds ""), compared without a copy: a
    // load keeps repeated texts (keys, units, kinds) as one shared string.
    bool textEquals(int column, const QString &text) const;
    // A stored number as it is, Null as 0; false in *isNumber (and 0) for a text or bytes, which
    // the caller reads by its own rules.
    double number(int column, bool *isNumber) const;

private:
    struct Data;
    std::unique_ptr<Data> d;
};

} // namespace qv::dao
