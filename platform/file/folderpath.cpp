/*
 * Spells a folder as a prefix for file names: "a\b" and "a/b/" both give "a/b/".
 */
#include "file/folderpath.h"

namespace qv::file {

QString folderPath(const QString &folder)
{
    QString path = folder;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

} // namespace qv::file
