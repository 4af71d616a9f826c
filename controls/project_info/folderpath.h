#pragma once
// A folder as the sheet keeps it: "/"-separated and ending in "/" (an empty one stays empty).
#include <QString>

namespace qv::workinfo {

inline QString FolderPath(const QString &p_Path)
{
    QString folder = QString(p_Path).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

} // namespace qv::workinfo
