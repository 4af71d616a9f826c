// Archive extraction over arbitrary entry names and contents, or arbitrary archive bytes.
// Property: whatever the archive holds, nothing is created or changed outside the target folder,
// even with a link to an outside folder already inside the target.
#include "zip/archive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <zip.h>

namespace {

// Memory-backed when the machine has it: every run creates and removes a small tree.
QString sandboxTemplate()
{
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    return shm.isDir() && shm.isWritable() ? QStringLiteral("/dev/shm/qv_unzip_fuzz-XXXXXX")
                                           : QDir::tempPath() + QStringLiteral("/qv_unzip_fuzz-XXXXXX");
}

struct Sandbox
{
    QTemporaryDir root{sandboxTemplate()};
    QString target;  // root/l1/l2/l3/target/: deep enough that ".." chains land inside root
    QString outside; // root/l1/outside/ with one file that must never change

    Sandbox()
    {
        target = root.path() + "/l1/l2/l3/target/";
        outside = root.path() + "/l1/outside/";
    }

    void reset()
    {
        QDir(root.path() + "/l1").removeRecursively();
        QDir().mkpath(target);
        QDir().mkpath(outside);
        QFile f(outside + "sentinel");
        f.open(QIODevice::WriteOnly);
        f.write("sentinel");
        f.close();
        QFile::link(outside, target + "link");
    }

    // Every path below root that is not inside the target folder.
    QStringList outsideTarget() const
    {
        QStringList found;
        QDirIterator it(root.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!(path + "/").startsWith(target))
                found << QDir(root.path()).relativeFilePath(path);
        }
        found.sort();
        return found;
    }
};

Sandbox &sandbox()
{
    static Sandbox s;
    return s;
}

// Input: a mode byte, then for each entry a flag byte, a name length byte, the name, a content
// length byte and the content. Odd modes hand the rest to the reader as archive bytes.
bool writeArchive(const QString &path, const uint8_t *data, size_t size)
{
    if (size == 0)
        return false;
    QFile out(path);
    if ((data[0] & 1) != 0) {
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        out.write(reinterpret_cast<const char *>(data + 1), qint64(size - 1));
        return true;
    }
    int code = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za)
        return false;
    size_t at = 1;
    for (int n = 0; n < 16 && at + 2 <= size; ++n) {
        const uint8_t flags = data[at++];
        const size_t nameByte = data[at++];
        const size_t nameLength = std::min(nameByte, size - at);
        const std::string name(reinterpret_cast<const char *>(data + at), nameLength);
        at += nameLength;
        size_t contentLength = 0;
        if (at < size) {
            const size_t contentByte = data[at++];
            contentLength = std::min(contentByte, size - at);
        }
        const zip_flags_t encoding = (flags & 1) ? ZIP_FL_ENC_UTF_8 : ZIP_FL_ENC_CP437;
        if (flags & 2) {
            zip_dir_add(za, name.c_str(), encoding);
        } else {
            // libzip takes ownership of a copy only when it is not empty.
            void *copy = contentLength ? malloc(contentLength) : nullptr;
            if (copy)
                memcpy(copy, data + at, contentLength);
            zip_source_t *src = zip_source_buffer(za, copy, contentLength, copy ? 1 : 0);
            if (zip_file_add(za, name.c_str(), src, encoding | ZIP_FL_OVERWRITE) < 0)
                zip_source_free(src);
        }
        at += contentLength;
    }
    if (zip_close(za) == 0)
        return true;
    zip_discard(za);
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Sandbox &box = sandbox();
    box.reset();
    const QString zipFile = box.root.path() + "/input.zip";
    if (writeArchive(zipFile, data, size)) {
        try {
            qv::zip::Archive archive(zipFile);
            int asked = 0;
            archive.extractAll(box.target, [&](const QString &) {
                static const qv::zip::Replace answers[] = {qv::zip::Replace::Yes, qv::zip::Replace::No,
                                                           qv::zip::Replace::Cancel};
                return answers[((data[0] >> 1) + asked++) % 3];
            });
        } catch (const qv::zip::ZipError &) {
        }
    }
    QFile::remove(zipFile);
    const QStringList expected{"l1", "l1/l2", "l1/l2/l3", "l1/outside", "l1/outside/sentinel"};
    QFile sentinel(box.outside + "sentinel");
    if (box.outsideTarget() != expected || !sentinel.open(QIODevice::ReadOnly)
        || sentinel.readAll() != "sentinel")
        abort();
    return 0;
}
