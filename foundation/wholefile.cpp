/*
 * Puts new contents in a file's place in one step. Both public replacements wrap their input as a
 * QIODevice and pass it to replaceWhole, which checks the target, streams the bytes into a
 * temporary beside it, flushes and closes that, and renames it over the target. The order matters:
 * until the rename the old file is untouched, and TemporaryCopy cleans up on an earlier exit. No
 * state is kept between calls.
 */
#include "foundation/wholefile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <cerrno>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace qv {

namespace {

using Failure = WholeFileError::Failure;

constexpr qint64 kPiece = 1 << 20;

// Off Windows a backslash is an ordinary name character, so without this "d\a.mdb" would be one
// name in the current folder and the folder check would look in the wrong place.
QString slashed(const QString &p_Path)
{
    return QString(p_Path).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

// The two-argument arg() fills both markers in one pass, so a "%2" inside a file name stays as it
// is.
QString describe(Failure p_Failure, const QString &p_FileName, const QString &p_Cause)
{
    switch (p_Failure) {
    case Failure::Read:
        return QStringLiteral("%1: cannot be read: %2").arg(p_FileName, p_Cause);
    case Failure::Write:
        return QStringLiteral("%1: cannot be written: %2").arg(p_FileName, p_Cause);
    case Failure::Refused:
        break;
    }
    return QStringLiteral("%1: %2").arg(p_FileName, p_Cause);
}

// The temporary copy is removed however the replacement fails; once renamed it is the target.
class TemporaryCopy
{
public:
    explicit TemporaryCopy(QString p_Name) : m_name(std::move(p_Name)) {}
    ~TemporaryCopy()
    {
        if (!m_placed)
            QFile::remove(m_name);
    }
    TemporaryCopy(const TemporaryCopy &) = delete;
    TemporaryCopy &operator=(const TemporaryCopy &) = delete;

    void placed() { m_placed = true; }

private:
    QString m_name;
    bool m_placed = false;
};

// rename(2) replaces the directory entry itself, so a link that appeared after the check is
// replaced, never followed; QFile::rename would refuse an existing target instead.
void renameOver(const QString &p_From, const QString &p_To, const QString &p_Target)
{
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(p_From.toStdU16String()),
                            std::filesystem::path(p_To.toStdU16String()), error);
    if (error)
        throw WholeFileError(Failure::Write, p_Target, QString::fromStdString(error.message()));
}

void replaceWhole(const QString &p_Target, const QString &p_Folder, QIODevice &p_Source, const QString &p_SourceName)
{
    const QString target = slashed(p_Target);
    CheckWholeFileTarget(p_Target, p_Folder);
    const QFileInfo info(target);
    // "/d/a.mdb" gives "/d/.a.mdb.<12 hex digits>.tmp". Staying in the target's folder keeps the
    // rename within one file system.
    const QString temporary = info.absolutePath() + QStringLiteral("/.") + info.fileName() + QLatin1Char('.')
                              + QUuid::createUuid().toString(QUuid::Id128).left(12) + QStringLiteral(".tmp");
    // Unbuffered, so a refused write (a full disk, a size limit) fails the write that made it.
    QFile out(temporary);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        throw WholeFileError(Failure::Write, p_Target, out.errorString());
    // Created only after the open succeeded: when NewOnly fails because the name exists, that
    // other file must not be deleted.
    TemporaryCopy copy(temporary);
    if (info.isFile())
        out.setPermissions(info.permissions());
    for (;;) {
        const QByteArray piece = p_Source.read(kPiece);
        // An empty piece means either the end or a read error, and atEnd() tells them apart. A
        // source of 2.5 MiB yields pieces of 1, 1 and 0.5 MiB, then an empty one; an empty source
        // yields an empty target.
        if (piece.isEmpty()) {
            if (!p_Source.atEnd())
                throw WholeFileError(Failure::Read, p_SourceName, p_Source.errorString());
            break;
        }
        if (out.write(piece) != piece.size())
            throw WholeFileError(Failure::Write, p_Target, out.errorString());
    }
#ifdef Q_OS_UNIX
    // The rename must not reach the disk before the bytes it makes the file of.
    if (::fsync(out.handle()) != 0)
        throw WholeFileError(Failure::Write, p_Target, qt_error_string(errno));
#endif
    // close() returns nothing, so its failure shows only in error(), which must be tested before
    // the rename.
    out.close();
    if (out.error() != QFileDevice::NoError)
        throw WholeFileError(Failure::Write, p_Target, out.errorString());
    renameOver(temporary, target, p_Target);
    copy.placed();
}

} // namespace

WholeFileError::WholeFileError(Failure failure, const QString &fileName, const QString &cause)
    : std::runtime_error(describe(failure, fileName, cause).toStdString()), m_failure(failure),
      m_fileName(fileName), m_cause(cause)
{
}

void CheckWholeFileTarget(const QString &p_Target, const QString &p_Folder)
{
    const QString target = slashed(p_Target);
    const QFileInfo info(target);
    // Tests the link itself, so a link whose destination is missing is refused too.
    if (info.isSymLink())
        throw WholeFileError(Failure::Refused, p_Target,
                             QStringLiteral("a link stands in the file's place; nothing was written"));
    if (p_Folder.isEmpty())
        return;
    // A missing folder of the target is left to fail the write; one that resolves elsewhere
    // (a linked subfolder, "..") is refused.
    const QString folder = slashed(p_Folder);
    const QString home = QFileInfo(folder).canonicalFilePath();
    const QString actual = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (actual.isEmpty())
        return;
    // The slash keeps siblings out: with home "/d/price", "/d/price2" would pass a bare prefix
    // test. A root such as "/" already ends in one. A missing p_Folder leaves home empty and is
    // refused.
    const bool inside = !home.isEmpty()
                        && (actual == home || actual.startsWith(home.endsWith(QLatin1Char('/')) ? home : home + QLatin1Char('/')));
    if (!inside)
        throw WholeFileError(Failure::Refused, p_Target,
                             QStringLiteral("the file's folder lies outside %1; nothing was written").arg(p_Folder));
}

void ReplaceFileWhole(const QString &p_Target, const QByteArray &p_Bytes, const QString &p_Folder)
{
    QBuffer bytes;
    bytes.setData(p_Bytes);
    bytes.open(QIODevice::ReadOnly);
    replaceWhole(p_Target, p_Folder, bytes, QString());
}

// The source is opened first, so an unreadable one is reported before the target is checked or a
// temporary created.
void ReplaceFileWithCopy(const QString &p_Source, const QString &p_Target, const QString &p_Folder)
{
    QFile source(p_Source);
    if (!source.open(QIODevice::ReadOnly))
        throw WholeFileError(Failure::Read, p_Source, source.errorString());
    replaceWhole(p_Target, p_Folder, source, p_Source);
}

} // namespace qv
