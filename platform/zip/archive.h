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
    qint64 size = 0; // unpacked bytes
    bool folder = false;
    bool encrypted = false;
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

    // Writes every entry below folder, which must exist, recreating stored sub-folders. An
    // existing file is replaced only when ask answers Yes; each file is written to a temporary
    // file and renamed over the old one only once it was read whole with a matching checksum.
    // Returns false, with the reasons in problems(), when the folder is missing, an entry was
    // refused (then nothing at all is written: an archive with one entry naming a place outside
    // the folder is refused whole), encrypted, unreadable or could not be written; the other
    // entries are still written then. Keeping a file by the answer is not a failure. Exceptions
    // thrown by ask propagate; files written before stay.
    bool extractAll(const QString &folder, const ReplaceQuestion &ask);
    // The same for the one entry whose stored name is entryName; false when there is none.
    bool extractOne(const QString &entryName, const QString &folder, const ReplaceQuestion &ask);

    // Why the last extraction returned false, one line each.
    QStringList problems() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace qv::zip
