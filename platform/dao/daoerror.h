#pragma once
// The one error type of the database layer: names the file and the object (table, field, SQL) at fault.
// It carries no engine codes; callers only report it or let it reach the host.
#include <QString>
#include <stdexcept>

namespace qv::dao {

class DaoError : public std::runtime_error
{
public:
    // Message reads "<file>: <object>: <detail>", parts left out when empty.
    DaoError(const QString &fileName, const QString &object, const QString &detail);

    QString fileName() const { return m_fileName; }
    QString object() const { return m_object; }
    QString detail() const { return m_detail; }
    QString message() const { return QString::fromUtf8(what()); }

private:
    QString m_fileName;
    QString m_object;
    QString m_detail;
};

} // namespace qv::dao
