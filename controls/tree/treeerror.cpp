/*
 * Joins object and detail into the one message that what() returns, in UTF-8.
 */
#include "treeerror.h"

namespace qv::tree {

TreeCommandError::TreeCommandError(const QString &object, const QString &detail)
    : std::runtime_error((object + QStringLiteral(": ") + detail).toStdString())
{
}

} // namespace qv::tree
