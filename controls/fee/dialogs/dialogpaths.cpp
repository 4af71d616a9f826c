/*
 * Turns backslashes into slashes on a copy of the path.
 */
#include "dialogpaths.h"

namespace qv::fee {

QString Slashed(const QString &p_Path)
{
    return QString(p_Path).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

} // namespace qv::fee
