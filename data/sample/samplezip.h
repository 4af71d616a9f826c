#pragma once
// Writing ZIP archives like the update server's: the sample's update archives, and the archives
// tests build (hostile ones included: entry names are stored exactly as given).
#include <QByteArray>
#include <QList>
#include <QString>

namespace qv::sample {

struct ZipEntry
{
    QString name; // stored as given, flagged UTF-8
    QByteArray bytes;
};

// Writes the archive, replacing a file of that name; every entry carries one fixed file time, so
// the same entries give the same bytes. Errors: std::runtime_error naming the file.
void WriteZipArchive(const QString &p_File, const QList<ZipEntry> &p_Entries);

} // namespace qv::sample
