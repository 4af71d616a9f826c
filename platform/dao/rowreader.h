#pragma once
// A forward-only read of one SELECT, a row at a time straight from the engine: no row is kept and
// no value is boxed, for callers that read a large result once and keep only what they need.
// Unlike a Recordset it cannot edit, and the database stays busy reading until it is destroyed.
#include "dao/database.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>

namespace qv::dao {

class Statement;

// Members that name no errors never fail; a column number out of range reads as Null.
class RowReader
{
public:
    // Prepares sql with the values bound to its "?" parameters; no row is read yet.
    // Errors: as Database::openRecordset.
    RowReader(const Database &db, const QString &sql, const QVariantList &params = {});
    ~RowReader();
    RowReader(RowReader &&) noexcept;
    RowReader &operator=(RowReader &&) noexcept;
    RowReader(const RowReader &) = delete;
    RowReader &operator=(const RowReader &) = delete;

    // Moves to the next row (the first on the first call); false once past the last.
    // Errors: the engine's read error (DaoError naming the file and the statement).
    bool next();

    int fieldCount() const;
    QString fieldName(int index) const;
    // -1 when no field has that name (letter case ignored).
    int fieldIndex(const QString &name) const;

    // Values of the current row.
    bool isNull(int index) const;
    // A whole number as the engine converts the stored value (Null and text that is no number: 0).
    qint64 integer(int index) const;
    // The value as dao::text gives it: "" for Null, numbers as their text.
    QString text(int index) const;
    // Whether the value is exactly this text (a Null is ""), compared without a copy, so a load can
    // keep repeated texts (keys, units, kinds) as one shared string.
    bool textEquals(int index, const QString &text) const;
    // A stored number as it is, Null as 0; false in *isNumber (and 0) for a text or bytes, which
    // the caller reads by its own rules.
    double number(int index, bool *isNumber) const;
    // The value as a Recordset holds it: Null is an invalid QVariant.
    QVariant value(int index) const;

private:
    std::shared_ptr<Connection> m_connection;
    std::unique_ptr<Statement> m_statement;
};

} // namespace qv::dao
