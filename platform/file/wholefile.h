#pragma once
// Replacing a file whole: a complete copy is written beside it and renamed over it only once
// complete and on disk, so a failure leaves the old file, or no file, as it was. The one way the
// system writes a file in place: downloads, unpacking, property bags, database files.
// It creates no folder and knows nothing of what the bytes mean.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <memory>
#include <stdexcept>

namespace qv::file {

// The failure of a whole-file replacement, naming the file at fault (the target, or the source
// that could not be read). Nothing of the target has changed when it is thrown.
class WholeFileError : public std::runtime_error
{
public:
    enum class Failure {
        Refused, // the target is a link or lies outside its folder; nothing was written
        Read,    // the source cannot be read
        Write,   // the copy cannot be written or put in the target's place
        Full,    // the disk, a quota or the file-size limit allows no more bytes
        Exists   // a new file was asked for and one of that name appeared
    };

    // Message reads "<file>: <cause>" when refused or existing, "<file>: cannot be read: <cause>",
    // "<file>: cannot be written: <cause>" or "<file>: the disk is full: <cause>" otherwise.
    WholeFileError(Failure failure, const QString &fileName, const QString &cause);

    Failure failure() const { return m_failure; }
    QString fileName() const { return m_fileName; }
    // Why, as the system or the refusal says it, without the file name.
    QString cause() const { return m_cause; }
    QString message() const { return QString::fromUtf8(what()); }

private:
    Failure m_failure;
    QString m_fileName;
    QString m_cause;
};

// Refuses a target that would carry the bytes elsewhere than its own place: a link standing in
// the file's place (a write would follow it), or, when folder is given, a target whose folder
// resolves outside folder. Both "\" and "/" separate folders. Lets a caller refuse before it asks
// whether to overwrite; WholeFile checks the same itself.
// Errors: WholeFileError (Refused) naming the target.
void checkTarget(const QString &target, const QString &folder = QString());

// One replacement in progress: a hidden temporary file in the target's folder (named
// ".<name>.qv-<12 hex digits>.tmp", see temporaries.h), written by write() or by another writer
// through temporaryPath(), put in the target's place by commit(). Until then the target is
// untouched, and a replacement never committed removes its temporary file. A new file gets the
// usual permissions (0666 less the umask); a replaced one keeps the old file's.
class WholeFile
{
public:
    // Checks the target (checkTarget) and creates the temporary file.
    // Errors: WholeFileError naming the target: Refused, Write (the folder is missing or not
    // writable).
    explicit WholeFile(const QString &target, const QString &folder = QString());
    // Removes the temporary file unless committed. Never throws.
    ~WholeFile();
    WholeFile(const WholeFile &) = delete;
    WholeFile &operator=(const WholeFile &) = delete;

    QString target() const;
    // Where another writer (the database engine) may build the content instead of write().
    QString temporaryPath() const;
    // Appends bytes. Errors: WholeFileError naming the target: Full, Write.
    void write(const char *data, qint64 size);
    void write(const QByteArray &bytes) { write(bytes.constData(), bytes.size()); }
    // Bytes in the temporary file now, however they were written.
    qint64 size() const;
    // The modification time the file will carry (an unpacked file keeps the archive's).
    void setModificationTime(const QDateTime &time);

    enum class Existing { Replace, Refuse };
    // Flushes the content to disk and renames it over the target (Refuse: only when no file of
    // that name exists, checked in the same step as the rename). Errors: WholeFileError naming
    // the target: Full or Write (flushing or renaming failed), Refused (a link appeared in the
    // target's folder), Exists; the temporary file is then removed and the target is as it was.
    void commit(Existing existing = Existing::Replace);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Replaces target, or creates it, with exactly bytes, as WholeFile does.
// Errors: WholeFileError naming the target: Refused, Write (the folder is missing or not
// writable, a folder stands in the target's place), Full.
void replaceFileWhole(const QString &target, const QByteArray &bytes, const QString &folder = QString());

// As replaceFileWhole with the bytes of the file source, read in pieces while they are written.
// Errors: WholeFileError: Read naming source (missing or unreadable; the target is untouched),
// otherwise as replaceFileWhole.
void replaceFileWithCopy(const QString &source, const QString &target, const QString &folder = QString());

} // namespace qv::file
