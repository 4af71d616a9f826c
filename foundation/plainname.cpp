/*
 * Judges a name by its characters alone, as written: nothing is decoded and the disk is not
 * consulted.
 */
#include "foundation/plainname.h"

namespace qv {

bool IsPlainName(const QString &p_Name)
{
    if (p_Name.isEmpty() || p_Name == QLatin1String(".") || p_Name == QLatin1String(".."))
        return false;
    for (const QChar c : p_Name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.isNull())
            return false;
    }
    return true;
}

} // namespace qv
