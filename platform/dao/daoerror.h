#pragma once
// The one error type of the database layer: names the file and the object (table, field, SQL) at
// fault, and carries the engine's reason so callers act on what happened (a file in use, a full
// disk) without reading the words of the message.
#include <QString>
#include <stdexcept>

namespace qv::dao {

class DaoError : public std::runtime_error
{
public:
    enum class Reason {
        Other,        // none of the below: a missing table or column, a syntax error, a misuse
        Missing,      // the file does not exist
        NotADatabase, // the file is no database (text, an empty file, a folder)
        Damaged,      // a database whose content is damaged
        Busy,         // another handle holds a lock the statement needed, past the busy timeout
        Locked,       // a lock this handle itself holds (a table of an unfinished statement)
        ReadOnly,     // the file or its folder may not be written
        Constraint,   // a unique key, NOT NULL or CHECK refused the row
        IO,           // the system failed a read or a write
        Full,         // the disk, a quota or the file-size limit allows no more
        TooBig,       // a value, a row or a statement beyond the limits of the handle
        CannotOpen,   // the file cannot be opened (no permission, a folder missing)
    };

    // Message reads "<file>: <object>: <detail>", parts left out when empty.
    DaoError(const QString &fileName, const QString &object, const QString &detail, Reason reason = Reason::Other);

    QString fileName() const { return m_fileName; }
    QString object() const { return m_object; }
    QString detail() const { return m_detail; }
    QString message() const { return QString::fromUtf8(what()); }
    Reason reason() const { return m_reason; }
    // Another handle holds the file (Busy), or this one does (Locked): the file is in use.
    bool inUse() const { return m_reason == Reason::Busy || m_reason == Reason::Locked; }

private:
    QString m_fileName;
    QString m_object;
    QString m_detail;
    Reason m_reason;
};

} // namespace qv::dao
