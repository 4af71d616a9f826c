/*
 * Joins the non-empty parts of an error into the UTF-8 text behind what() and keeps each part for
 * its accessor.
 */
#include "dao/daoerror.h"

#include <QStringList>

namespace qv::dao {

namespace {
std::string compose(const QString &fileName, const QString &object, const QString &detail)
{
    // "a.db", "" and "disk full" give "a.db: disk full", with no stray separator.
    QStringList parts;
    for (const QString &p : {fileName, object, detail})
        if (!p.isEmpty())
            parts << p;
    return parts.join(QStringLiteral(": ")).toStdString();
}
} // namespace

DaoError::DaoError(const QString &fileName, const QString &object, const QString &detail, Reason reason)
    : std::runtime_error(compose(fileName, object, detail)), m_fileName(fileName), m_object(object),
      m_detail(detail), m_reason(reason)
{
}

} // namespace qv::dao
