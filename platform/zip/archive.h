#pragma once
// A ZIP archive opened for reading: its entries, and their extraction below a folder.
// Never writes outside that folder, never asks for a password, never creates links.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <stdexcept>

namespace qv::zip {

class ZipError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct Entry
{
    QString name;    // as stored, decoded (decodeEntryName)
    QString path;    // below the target folder (safeRelativePath); "" for the folder itself
    bool refused = false; // the name could leave the target folder, or is a file without a name
    qint64 size = 0; // unpacked bytes, as the archive declares them
    qint64 compressedSize = 0;
    bool folder = false;
    bool encrypted = false;
    bool link = false; // a symbolic link packed on a Unix system; never unpacked
};

// The answer to "replace the existing file?": Yes replaces it, No keeps it and goes on,
// Cancel keeps it and every further existing file without asking again.
enum class Replace { Yes, No, Cancel };
using ReplaceQuestion = std::function<Replace(const QString &existingFile)>;

class Archive
{
public:
    // Opens the archive whatever its file name's extension. Throws ZipError naming the file
    // when it is missing or not a readable ZIP archive.
    explicit Archive(const QString &zipFile);
    ~Archive();
    Archive(const Archive &) = delete;
    Archive &operator=(const Archive &) = delete;

    const QList<Entry> &entries() const;

    // The most bytes one extraction may write in all, whatever the free space; the free space of
    // the target folder (less a reserve of 64 MiB) bounds it too. Default 4 GiB.
    static constexpr qint64 kDefaultSizeLimit = qint64(4) << 30;
    void setSizeLimit(qint64 bytes);
    // An entry above 1 MiB that declares more than this many bytes per packed byte cannot be
    // deflated data (deflate gives at most about 1032); its archive is refused whole.
    static constexpr qint64 kMaxRatio = 1100;

    // Writes every entry below folder, which must exist, recreating stored sub-folders. An
    // existing file is replaced only when ask answers Yes; each file is written to a temporary
    // file and renamed over the old one only once it was read whole with a matching checksum and
    // exactly its declared size (reading stops there: an entry that holds more is damaged).
    // Returns false, with the reasons in problems(), when the folder is missing or an entry was
    // refused, and then nothing at all is written: an entry naming a place outside the folder,
    // declared sizes beyond the size limit or the free space, or a packing ratio no real data
    // has refuse the archive whole. Returns false too when an entry is encrypted, a link,
    // unreadable or could not be written; the other entries are still written then. Keeping a
    // file by the answer is not a failure. Exceptions thrown by ask propagate; files written
    // before stay.
    bool extractAll(const QString &folder, const ReplaceQuestion &ask);
    // The same for the one entry whose stored name is entryName (the archive is judged whole as
    // above, the sizes of that entry alone); false when there is none.
    bool extractOne(const QString &entryName, const QString &folder, const ReplaceQuestion &ask);

    // Why the last extraction returned false, one line each.
    QStringList problems() const;
    // Whether it failed for want of room: the free space was too small for what the archive
    // declares, or the disk (or the file-size limit) refused a write.
    bool outOfSpace() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace qv::zip
