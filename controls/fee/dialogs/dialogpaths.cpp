#include "dialogpaths.h"

namespace qv::fee {

QString Slashed(const QString &p_Path)
{
    return QString(p_Path).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

QString AsFolder(const QString &p_Path)
{
    QString folder = Slashed(p_Path);
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

} // namespace qv::fee
