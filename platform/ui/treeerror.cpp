/*
 * Joins object and detail into the exception's text, stored as UTF-8.
 */
#include "ui/treeerror.h"

namespace qv::ui {

TreeError::TreeError(const QString &object, const QString &detail)
    : std::runtime_error((object + QStringLiteral(": ") + detail).toStdString())
{
}

} // namespace qv::ui
