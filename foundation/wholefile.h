#pragma once
// Replacing a file whole: a complete copy is written beside it and renamed over it only once
// complete, so a failure leaves the old file, or no file, as it was. It creates no folder.
#include <QByteArray>
#include <QString>
#include <stdexcept>

namespace qv {

// The failure of a whole-file replacement, naming the file at fault (the target, or the source
// that could not be read). Nothing of the target has changed when it is thrown.
class WholeFileError : public std::runtime_error
{
public:
    enum class Failure {
        Refused, // the target is a link or lies outside its folder; nothing was written
        Read,    // the source cannot be read
        Write    // the copy cannot be written or put in the target's place
    };

    // Message reads "<file>: <cause>" when refused, "<file>: cannot be read: <cause>" or
    // "<file>: cannot be written: <cause>" otherwise.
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
// the file's place (a write would follow it), or, when p_Folder is given, a target whose folder
// resolves outside p_Folder. Both "\" and "/" separate folders. Lets a caller refuse before it
// asks whether to overwrite; the replacements below check the same themselves.
// Errors: WholeFileError (Refused) naming the target.
void CheckWholeFileTarget(const QString &p_Target, const QString &p_Folder = QString());

// Replaces p_Target, or creates it, with exactly p_Bytes: a hidden temporary file in the target's
// folder is written and flushed to disk, then renamed over the target; an existing file's
// permissions are kept. On any failure the temporary file is removed and the target is as it was.
// Errors: WholeFileError naming the target: Refused (as CheckWholeFileTarget), Write (the folder
// is missing or not writable, the disk or a file-size limit is reached, a folder stands in the
// target's place).
void ReplaceFileWhole(const QString &p_Target, const QByteArray &p_Bytes, const QString &p_Folder = QString());

// As ReplaceFileWhole with the bytes of the file p_Source, read in pieces while they are written.
// Errors: WholeFileError: Read naming p_Source (missing or unreadable; the target is untouched),
// otherwise as ReplaceFileWhole.
void ReplaceFileWithCopy(const QString &p_Source, const QString &p_Target, const QString &p_Folder = QString());

} // namespace qv
