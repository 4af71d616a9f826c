/*
 * Takes path text apart, creates folders and lists files by extension. The splitting functions
 * look at the string alone and never at the disk; all but GetFileExt rest on one backward scan,
 * whose -1 for "no separator" each caller turns into its own fallback. CreatePath and listFiles do
 * reach the file system: the first throws on failure, the second gives an empty list.
 */
#include "foundation/paths.h"

#include "file/folderpath.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <stdexcept>

namespace qv {

namespace {

bool isSeparator(QChar c) { return c == QLatin1Char('\\') || c == QLatin1Char('/'); }

// Looks only at positions below before: the size covers the whole text, and a separator's own
// index skips that separator.
qsizetype lastSeparator(const QString &s, qsizetype before)
{
    for (qsizetype i = before - 1; i >= 0; --i)
        if (isSeparator(s.at(i)))
            return i;
    return -1;
}

} // namespace

QString GetFileName(const QString &p_FullName)
{
    const qsizetype at = lastSeparator(p_FullName, p_FullName.size());
    return at < 0 ? QString() : p_FullName.mid(at + 1);
}

QString GetFilePath(const QString &p_FullName)
{
    const qsizetype at = lastSeparator(p_FullName, p_FullName.size());
    return at < 0 ? QString() : p_FullName.left(at + 1);
}

QString GetFileNameNoExt(const QString &p_FullName)
{
    // Without a separator the -1 becomes 0 and the whole text is kept, so "C:\a.b.txt" and "a"
    // both give "a".
    const QString name = p_FullName.mid(lastSeparator(p_FullName, p_FullName.size()) + 1);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

QString GetFileExt(const QString &p_FullName)
{
    const qsizetype dot = p_FullName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : p_FullName.mid(dot);
}

QString GetParentPath(const QString &p_Path)
{
    qsizetype end = p_Path.size();
    if (end > 0 && isSeparator(p_Path.at(end - 1)))
        --end;
    // For "C:\a\b\" end is 6, the scan finds the separator at 4 and the result is "C:\a\".
    const qsizetype at = lastSeparator(p_Path, end);
    return p_Path.left(at < 0 ? end : at + 1);
}

void CreatePath(const QString &p_Path)
{
    // mkpath walks the ancestors itself and accepts an existing folder, so neither a path
    // without a separator nor an existing one can loop or fail.
    const QString path = QString(p_Path).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.isEmpty())
        throw std::runtime_error("cannot create a folder with an empty name");
    // The folder itself is checked as well, so a normal return means that one stands there.
    if (!QDir().mkpath(path) || !QFileInfo(path).isDir())
        throw std::runtime_error("cannot create folder " + path.toStdString());
}

QString GetFileFilter(const QString &p_Ext)
{
    QString description;
    if (p_Ext == QLatin1String(".KXJG") || p_Ext == QLatin1String(".JG"))
        description = QStringLiteral("价格文件");
    else if (p_Ext == QLatin1String(".KXCJ"))
        description = QStringLiteral("材料库文件");
    else if (p_Ext == QLatin1String(".KXDE"))
        description = QStringLiteral("定额库文件");
    else
        return QString();
    return description + QStringLiteral("(*") + p_Ext + QStringLiteral(")|*") + p_Ext;
}

QStringList listFiles(const QString &folder, const QString &ext)
{
    const QString base = file::folderPath(folder);
    // An empty base reads the current folder, and the names then get an empty prefix and stay
    // relative.
    const QDir dir(base.isEmpty() ? QStringLiteral(".") : base);
    QStringList names;
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort))
        if (name.endsWith(ext, Qt::CaseInsensitive))
            names << name;
    // By name without regard to case, then exactly, so the order never depends on the file system.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    for (QString &name : names)
        name.prepend(base);
    return names;
}

} // namespace qv
