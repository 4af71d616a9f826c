/*
 * Reads a zip archive through libzip and unpacks all of it or a single entry below a target
 * folder. The constructor lists the entries once, with decoded names, relative paths and flags;
 * extraction works from that list and returns to libzip for the bytes, the checksum and the time.
 * Both ways of extracting first reset the state of the run, then turn the archive down if an entry
 * is marked refused, then judge the declared sizes, and only then write. Extraction failures are
 * gathered as texts that the next run clears, while a failure to open or list the archive throws.
 */
#include "zip/archive.h"

#include "zip/entryname.h"

#include "file/folderpath.h"
#include "file/wholefile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <algorithm>
#include <zip.h>
#include <zlib.h>

namespace qv::zip {

namespace {

// Only names that are not plain ASCII tell whether the UTF-8 flag is set: for those, libzip's
// strict reading differs from the raw bytes exactly when the flag is missing.
bool hasUtf8Flag(zip_t *za, zip_uint64_t index, const char *raw)
{
    // Without the flag the strict reading converts from code page 437, so a stored byte 0x82 comes
    // back as the two UTF-8 bytes of é and no longer equals the raw name.
    const char *strict = zip_get_name(za, index, ZIP_FL_ENC_STRICT);
    return strict && qstrcmp(strict, raw) == 0;
}

QString zipErrorText(zip_t *za)
{
    return QString::fromLocal8Bit(zip_strerror(za));
}

} // namespace

struct Archive::Impl
{
    QString file;
    zip_t *za = nullptr;
    QList<Entry> entries;
    // Runs parallel to entries: the same position in both lists means the same entry, so they must
    // grow together.
    QList<zip_uint64_t> indexes; // libzip index of each entry
    QStringList problems;

    // Bounds the sum of the declared unpacked sizes in one run; prepare() leaves it as it is.
    qint64 sizeLimit = Archive::kDefaultSizeLimit;

    // State of one extraction.
    QString root; // target folder with trailing "/"
    // Set by the answer Cancel: files already there are kept without asking again, while missing
    // ones are still written.
    bool keepAllExisting = false;
    // True when free space, not the size limit, stopped the run, or when a write failed because
    // the disk was full.
    bool outOfSpace = false;

    bool prepare(const QString &folder);
    bool fits(const QList<qsizetype> &chosen);
    bool makeFolders(const QStringList &parts);
    bool extract(qsizetype at, const ReplaceQuestion &ask);
    bool writeFile(qsizetype at, const QString &dest);
    void problem(const QString &what) { problems << what; }
    void refuse(const Entry &e)
    {
        problem(QStringLiteral("entry refused, its name leaves the target folder: %1").arg(e.name));
    }
};

// Starts a run by clearing what the last one left. The target folder must already exist, since
// only folders below it are created.
bool Archive::Impl::prepare(const QString &folder)
{
    problems.clear();
    keepAllExisting = false;
    outOfSpace = false;
    root = file::folderPath(folder);
    if (!QFileInfo(root).isDir()) {
        problem(QStringLiteral("target folder does not exist: %1").arg(folder));
        return false;
    }
    return true;
}

// Whether the entries chosen may be written at all, judged on what the archive declares before
// anything is written: each entry's packing ratio, and their total against the limit and the
// free space of the target folder.
bool Archive::Impl::fits(const QList<qsizetype> &chosen)
{
    // Entries up to 1 MiB skip the ratio test. 64 MiB of the free space is held back from the room
    // for unpacking.
    constexpr qint64 kRatioFloor = qint64(1) << 20;
    constexpr qint64 kReserve = qint64(64) << 20;
    qint64 total = 0;
    for (const qsizetype at : chosen) {
        const Entry &e = entries.at(at);
        // extract() writes no file data for these, so their sizes don't count.
        if (e.folder || e.encrypted || e.link)
            continue;
        // A packed size of 0, also used when none is stated, counts as 1 to avoid dividing by
        // zero. An entry of 3,000,000 bytes packed in 1,000 has the ratio 3000.
        if (e.size > kRatioFloor && e.size / std::max<qint64>(e.compressedSize, 1) > kMaxRatio) {
            problem(QStringLiteral("archive refused, entry %1 declares %2 bytes packed in %3")
                        .arg(e.name)
                        .arg(e.size)
                        .arg(e.compressedSize));
            return false;
        }
        total += e.size;
    }
    const qint64 available = QStorageInfo(root).bytesAvailable();
    // A negative figure means the free space is unknown, and the limit alone decides. With 100 MiB
    // free and a larger limit the room is 36 MiB; with 50 MiB free it is negative, so even a total
    // of 0 is turned down.
    const qint64 room = available < 0 ? sizeLimit : std::min(sizeLimit, available - kReserve);
    if (total > room) {
        // A total within the limit can only have failed on the free space.
        outOfSpace = total <= sizeLimit;
        problem(QStringLiteral("archive refused, its entries declare %1 bytes and %2 has room for %3")
                    .arg(total)
                    .arg(root)
                    .arg(std::max<qint64>(room, 0)));
        return false;
    }
    return true;
}

// Creates the folders of parts below root one level at a time, so that no existing link can
// carry a folder, or later a file, outside the root.
bool Archive::Impl::makeFolders(const QStringList &parts)
{
    QString at = root;
    for (const QString &part : parts) {
        at += part;
        const QFileInfo info(at);
        // The link test is needed besides the others because exists() and isDir() follow links: a
        // link to a folder would pass as a folder, and a dangling one as missing.
        if (info.isSymLink() || (info.exists() && !info.isDir())) {
            problem(QStringLiteral("not a folder of its own: %1").arg(at));
            return false;
        }
        if (!info.exists() && !QDir().mkdir(at)) {
            problem(QStringLiteral("cannot create folder %1").arg(at));
            return false;
        }
        at += QLatin1Char('/');
    }
    return true;
}

// Returns true also when nothing had to be written, as for an existing file that is kept; each
// false comes with a text in problems.
bool Archive::Impl::extract(qsizetype at, const ReplaceQuestion &ask)
{
    const Entry &entry = entries.at(at);
    if (entry.path.isEmpty())
        return true; // the folder itself
    QStringList parts = entry.path.split(QLatin1Char('/'));
    if (entry.folder)
        return makeFolders(parts);
    if (entry.encrypted) {
        problem(QStringLiteral("encrypted entry not unpacked: %1").arg(entry.name));
        return false;
    }
    if (entry.link) {
        problem(QStringLiteral("link entry not unpacked: %1").arg(entry.name));
        return false;
    }
    // The last part is the file's own name: for a/b/c.txt the folders a and a/b are made. A file
    // at the top level leaves an empty list, which makeFolders() accepts.
    parts.removeLast();
    if (!makeFolders(parts))
        return false;

    const QString dest = root + entry.path;
    const QFileInfo existing(dest);
    if (existing.isSymLink() || existing.isDir()) {
        problem(QStringLiteral("not a file of its own: %1").arg(dest));
        return false;
    }
    if (existing.exists()) {
        if (keepAllExisting)
            return true;
        switch (ask(dest)) {
        case Replace::Yes:
            break;
        case Replace::No:
            return true;
        case Replace::Cancel:
            // Cancel doesn't end the run or count as a failure; it only answers the question for
            // the remaining files.
            keepAllExisting = true;
            return true;
        }
    }
    return writeFile(at, dest);
}

// Copies the entry in chunks and commits only once its length and checksum have been checked;
// every failure returns before commit().
bool Archive::Impl::writeFile(qsizetype at, const QString &dest)
{
    const Entry &entry = entries.at(at);
    zip_file_t *in = zip_fopen_index(za, indexes.at(at), 0);
    if (!in) {
        problem(QStringLiteral("cannot read entry %1: %2").arg(entry.name, zipErrorText(za)));
        return false;
    }
    try {
        file::WholeFile out(dest, root);
        char buffer[64 * 1024];
        qint64 total = 0;
        uLong crc = crc32(0, nullptr, 0);
        for (;;) {
            const zip_int64_t n = zip_fread(in, buffer, sizeof buffer);
            if (n < 0) {
                problem(QStringLiteral("entry %1 is damaged: %2")
                            .arg(entry.name, QString::fromLocal8Bit(zip_file_strerror(in))));
                zip_fclose(in);
                return false;
            }
            if (n == 0)
                break;
            // Never more than declared: the sizes were judged on the declaration.
            if (n > entry.size - total) {
                // With 100 bytes declared and 60 written, a chunk of 50 is turned down before it
                // is written, as only 40 remain. So total never exceeds entry.size and the
                // difference can't go negative.
                problem(QStringLiteral("entry %1 is damaged: it holds more than the %2 bytes it declares")
                            .arg(entry.name)
                            .arg(entry.size));
                zip_fclose(in);
                return false;
            }
            out.write(buffer, n);
            crc = crc32(crc, reinterpret_cast<const Bytef *>(buffer), uInt(n));
            total += n;
        }
        // Cleared after closing, so that the handler below doesn't close it a second time if a
        // later call such as commit() throws.
        zip_fclose(in);
        in = nullptr;
        // An excess was caught in the loop, so a difference here means the data ended early.
        if (total != entry.size) {
            problem(QStringLiteral("entry %1 is damaged: %2 bytes instead of %3")
                        .arg(entry.name)
                        .arg(total)
                        .arg(entry.size));
            return false;
        }
        zip_stat_t st;
        zip_stat_init(&st);
        const bool stated = zip_stat_index(za, indexes.at(at), 0, &st) == 0;
        // Checked here as well: the library leaves the checksum of an entry it reads nothing of.
        if (stated && (st.valid & ZIP_STAT_CRC) && st.crc != crc) {
            problem(QStringLiteral("entry %1 is damaged: its checksum does not match").arg(entry.name));
            return false;
        }
        if (stated && (st.valid & ZIP_STAT_MTIME))
            out.setModificationTime(QDateTime::fromSecsSinceEpoch(st.mtime));
        out.commit();
        return true;
    } catch (const file::WholeFileError &e) {
        if (in)
            zip_fclose(in);
        // Keeps an earlier true, because extractAll() goes on after a failed entry and a later
        // failure of another kind must not hide the full disk.
        outOfSpace = outOfSpace || e.failure() == file::WholeFileError::Failure::Full;
        problem(QStringLiteral("cannot write %1").arg(e.message()));
        return false;
    }
}

Archive::Archive(const QString &zipFile) : d(std::make_unique<Impl>())
{
    d->file = zipFile;
    int code = 0;
    d->za = zip_open(QFile::encodeName(zipFile).constData(), ZIP_RDONLY, &code);
    if (!d->za) {
        // There is no archive handle to ask after a failed open, so the text is made from the
        // code. It is copied before zip_error_fini() frees it.
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const std::string why = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw ZipError("cannot open archive " + zipFile.toStdString() + ": " + why);
    }
    const zip_int64_t count = zip_get_num_entries(d->za, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        const char *raw = zip_get_name(d->za, zip_uint64_t(i), ZIP_FL_ENC_RAW);
        if (!raw || zip_stat_index(d->za, zip_uint64_t(i), ZIP_FL_ENC_RAW, &st) != 0) {
            const std::string why = zip_strerror(d->za);
            // The destructor doesn't run when the constructor throws, so the handle is released
            // here, after the error text it owns was copied.
            zip_discard(d->za);
            throw ZipError("cannot read the entries of archive " + zipFile.toStdString() + ": "
                           + why);
        }
        Entry e;
        const QByteArray stored(raw);
        e.name = decodeEntryName(stored, hasUtf8Flag(d->za, zip_uint64_t(i), raw));
        e.folder = e.name.endsWith(QLatin1Char('/')) || e.name.endsWith(QLatin1Char('\\'));
        const std::optional<QString> path = safeRelativePath(e.name);
        e.path = path.value_or(QString());
        // An empty path is accepted only for a folder, where it stands for the target itself. One
        // refused entry blocks both kinds of extraction.
        e.refused = !path || (e.path.isEmpty() && !e.folder);
        // A size not stated becomes 0, and writeFile() then rejects the entry as soon as it yields
        // a byte.
        e.size = (st.valid & ZIP_STAT_SIZE) ? qint64(st.size) : 0;
        e.compressedSize = (st.valid & ZIP_STAT_COMP_SIZE) ? qint64(st.comp_size) : 0;
        e.encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        // For entries made on Unix the upper 16 bits hold the file mode, whose type bits mark a
        // symbolic link: 0120777 masks to 0120000, a regular 0100644 to 0100000.
        if (zip_file_get_external_attributes(d->za, zip_uint64_t(i), 0, &system, &attributes) == 0
            && system == ZIP_OPSYS_UNIX)
            e.link = ((attributes >> 16) & 0170000) == 0120000;
        d->entries << e;
        d->indexes << zip_uint64_t(i);
    }
}

Archive::~Archive()
{
    if (d->za)
        zip_discard(d->za);
}

const QList<Entry> &Archive::entries() const { return d->entries; }

void Archive::setSizeLimit(qint64 bytes) { d->sizeLimit = bytes; }

QStringList Archive::problems() const { return d->problems; }

bool Archive::outOfSpace() const { return d->outOfSpace; }

bool Archive::extractAll(const QString &folder, const ReplaceQuestion &ask)
{
    if (!d->prepare(folder))
        return false;
    // Goes through the whole list before stopping, so that problems names every refused entry
    // while nothing has been written yet.
    for (const Entry &e : d->entries) {
        if (e.refused)
            d->refuse(e);
    }
    if (!d->problems.isEmpty())
        return false;
    QList<qsizetype> all;
    for (qsizetype i = 0; i < d->entries.size(); ++i)
        all << i;
    if (!d->fits(all))
        return false;
    bool ok = true;
    // extract() stands before ok so that one failure doesn't short-circuit the entries after it;
    // they are still unpacked, and the result stays false.
    for (qsizetype i = 0; i < d->entries.size(); ++i)
        ok = d->extract(i, ask) && ok;
    return ok;
}

bool Archive::extractOne(const QString &entryName, const QString &folder, const ReplaceQuestion &ask)
{
    if (!d->prepare(folder))
        return false;
    // An archive with an entry that would leave the folder is refused whole here too.
    for (const Entry &e : d->entries) {
        if (e.refused)
            d->refuse(e);
    }
    if (!d->problems.isEmpty())
        return false;
    // The name must match exactly as decoded, and the first of several equal names is taken. The
    // entry keeps its relative path below the folder, and a folder entry creates just the folder,
    // not its contents.
    for (qsizetype i = 0; i < d->entries.size(); ++i) {
        const Entry &e = d->entries.at(i);
        if (e.name != entryName)
            continue;
        // Only this entry's size is judged, so it may be unpacked from an archive that is too
        // large as a whole.
        if (!d->fits({i}))
            return false;
        return d->extract(i, ask);
    }
    d->problem(QStringLiteral("no entry %1 in %2").arg(entryName, d->file));
    return false;
}

} // namespace qv::zip
