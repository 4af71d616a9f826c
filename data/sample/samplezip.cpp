/*
 * Writes a list of named byte buffers to a ZIP file through libzip. Entries are only registered at
 * first; their data is read when the archive is closed, so the buffers must live until then.
 */
#include "samplezip.h"

#include <QFile>

#include <list>
#include <stdexcept>
#include <zip.h>

namespace qv::sample {

namespace {
// 2024-06-01 00:00 UTC.
constexpr time_t kEntryTime = 1717200000;
} // namespace

void WriteZipArchive(const QString &p_File, const QList<ZipEntry> &p_Entries)
{
    // Removing the old file first means no earlier entry can survive.
    QFile::remove(p_File);
    int code = 0;
    zip_t *za = zip_open(QFile::encodeName(p_File).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za)
        throw std::runtime_error("cannot create " + p_File.toStdString());
    std::list<QByteArray> kept; // libzip reads the buffers when the archive is closed
    for (const ZipEntry &e : p_Entries) {
        // A list never moves its elements, so the pointers handed to libzip stay valid as it
        // grows.
        const QByteArray &bytes = kept.emplace_back(e.bytes);
        zip_source_t *source = zip_source_buffer(za, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        const zip_int64_t index = source ? zip_file_add(za, e.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            // The archive owns a source only once adding it has succeeded.
            zip_source_free(source);
            zip_discard(za);
            throw std::runtime_error("cannot add " + e.name.toStdString() + " to " + p_File.toStdString());
        }
        zip_file_set_mtime(za, zip_uint64_t(index), kEntryTime, 0);
    }
    if (zip_close(za) != 0) {
        // A failed close leaves the archive open, so it must still be discarded.
        zip_discard(za);
        throw std::runtime_error("cannot write " + p_File.toStdString());
    }
}

} // namespace qv::sample
