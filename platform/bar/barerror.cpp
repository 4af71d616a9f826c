/*
 * Joins both parts into one message, which what() returns as UTF-8.
 */
#include "bar/barerror.h"

namespace qv::bar {

BarError::BarError(const QString &object, const QString &detail)
    : std::runtime_error((object + QStringLiteral(": ") + detail).toStdString())
{
}

} // namespace qv::bar
