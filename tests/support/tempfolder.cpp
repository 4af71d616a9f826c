/*
 * Gives a test its own folder on disk, where each name is resolved against the folder's path and
 * files are written and read back whole.
 */
#include "tempfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace qv::test {

TempFolder::TempFolder()
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary folder");
}

QString TempFolder::path() const { return m_dir.path() + QLatin1Char('/'); }

QString TempFolder::file(const QString &name) const { return path() + name; }

QString TempFolder::write(const QString &name, const QByteArray &bytes) const
{
    const QString full = file(name);
    // QFile creates no folders, so the parent must exist before open: for "a/b.txt" this makes
    // "a".
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile f(full);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + full.toStdString());
    return full;
}

QByteArray TempFolder::read(const QString &name) const
{
    QFile f(file(name));
    // A missing file reads as empty bytes, the same as an empty one.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace qv::test
