#include "file/wholefile.h"

#include "file/temporaries.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv::file {

namespace {

using Failure = WholeFileError::Failure;

constexpr qint64 kPiece = 1 << 20;

QString slashed(const QString &path)
{
    return QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

QString describe(Failure failure, const QString &fileName, const QString &cause)
{
    switch (failure) {
    case Failure::Read:
        return QStringLiteral("%1: cannot be read: %2").arg(fileName, cause);
    case Failure::Write:
        return QStringLiteral("%1: cannot be written: %2").arg(fileName, cause);
    case Failure::Full:
        return QStringLiteral("%1: the disk is full: %2").arg(fileName, cause);
    case Failure::Refused:
    case Failure::Exists:
        break;
    }
    return QStringLiteral("%1: %2").arg(fileName, cause);
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A refused write for want of room is the full disk, a quota or the process's file-size limit.
Failure writeFailure(int error)
{
    return error == ENOSPC || error == EDQUOT || error == EFBIG ? Failure::Full : Failure::Write;
}

void syncFolder(const QByteArray &folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// rename(2) replaces the directory entry itself, so a link that appeared after the check is
// replaced, never followed. Without replacing, the kernel checks and renames in one step; a file
// system that cannot do that gets a hard link, which fails the same way on an existing name.
int renameInto(const QByteArray &from, const QByteArray &to, WholeFile::Existing existing)
{
    if (existing == WholeFile::Existing::Replace)
        return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
#endif
    if (::link(from.constData(), to.constData()) != 0)
        return errno;
    ::unlink(from.constData());
    return 0;
}

} // namespace

WholeFileError::WholeFileError(Failure failure, const QString &fileName, const QString &cause)
    : std::runtime_error(describe(failure, fileName, cause).toStdString()), m_failure(failure),
      m_fileName(fileName), m_cause(cause)
{
}

void checkTarget(const QString &target, const QString &folder)
{
    const QFileInfo info(slashed(target));
    if (info.isSymLink())
        throw WholeFileError(Failure::Refused, target,
                             QStringLiteral("a link stands in the file's place; nothing was written"));
    if (folder.isEmpty())
        return;
    // A missing folder of the target is left to fail the write; one that resolves elsewhere
    // (a linked subfolder, "..") is refused.
    const QString home = QFileInfo(slashed(folder)).canonicalFilePath();
    const QString actual = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (actual.isEmpty())
        return;
    const QString prefix = home.endsWith(QLatin1Char('/')) ? home : home + QLatin1Char('/');
    if (home.isEmpty() || (actual != home && !actual.startsWith(prefix)))
        throw WholeFileError(Failure::Refused, target,
                             QStringLiteral("the file's folder lies outside %1; nothing was written").arg(folder));
}

struct WholeFile::Impl
{
    QString target; // as the caller named it, for messages
    QString path;   // "/"-separated
    QString temporary;
    int fd = -1;
    bool committed = false;

    [[noreturn]] void fail(Failure failure, int error) const
    {
        throw WholeFileError(failure, target, systemError(error));
    }
    void discard() noexcept
    {
        if (!committed && !temporary.isEmpty())
            removeTemporary(temporary);
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
};

WholeFile::WholeFile(const QString &target, const QString &folder) : d(std::make_unique<Impl>())
{
    d->target = target;
    d->path = slashed(target);
    checkTarget(target, folder);
    const QFileInfo info(d->path);
    // The lock tells a later run that the file is still being written (removeStaleTemporaries).
    // A sweep may remove the new name between its creation and the lock, so the file locked
    // must still be the one of that name.
    for (int attempt = 0; attempt < 3 && d->fd < 0; ++attempt) {
        d->temporary = temporaryNameFor(d->path);
        const QByteArray name = QFile::encodeName(d->temporary);
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            const int error = errno;
            d->temporary.clear();
            if (error == EEXIST)
                continue;
            d->fail(writeFailure(error), error);
        }
        ::flock(fd, LOCK_EX | LOCK_NB);
        struct stat opened {}, named {};
        if (::fstat(fd, &opened) == 0 && ::stat(name.constData(), &named) == 0 && opened.st_ino == named.st_ino
            && opened.st_dev == named.st_dev) {
            d->fd = fd;
            break;
        }
        ::close(fd);
        d->temporary.clear();
    }
    if (d->fd < 0)
        d->fail(Failure::Write, EEXIST);
    struct stat old {};
    if (info.isFile() && ::stat(QFile::encodeName(d->path).constData(), &old) == 0)
        ::fchmod(d->fd, old.st_mode & 07777);
}

WholeFile::~WholeFile() { d->discard(); }

QString WholeFile::target() const { return d->target; }

QString WholeFile::temporaryPath() const { return d->temporary; }

void WholeFile::write(const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(d->fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            d->fail(writeFailure(errno), errno);
        }
        data += n;
        size -= n;
    }
}

qint64 WholeFile::size() const
{
    struct stat st {};
    return ::fstat(d->fd, &st) == 0 ? qint64(st.st_size) : 0;
}

void WholeFile::setModificationTime(const QDateTime &time)
{
    const qint64 ms = time.toMSecsSinceEpoch();
    const timespec times[2] = {{0, UTIME_OMIT}, {time_t(ms / 1000), long(ms % 1000) * 1000000}};
    ::futimens(d->fd, times);
}

void WholeFile::commit(Existing existing)
{
    try {
        // The rename must not reach the disk before the bytes it makes the file of.
        if (::fsync(d->fd) != 0)
            d->fail(writeFailure(errno), errno);
        const QByteArray to = QFile::encodeName(d->path);
        const int error = renameInto(QFile::encodeName(d->temporary), to, existing);
        if (error == EEXIST && existing == Existing::Refuse)
            throw WholeFileError(Failure::Exists, d->target, QStringLiteral("the file already exists"));
        if (error != 0)
            d->fail(writeFailure(error), error);
        d->committed = true;
        syncFolder(QFile::encodeName(QFileInfo(d->path).absolutePath()));
    } catch (...) {
        d->discard();
        throw;
    }
    d->discard();
}

void replaceFileWhole(const QString &target, const QByteArray &bytes, const QString &folder)
{
    WholeFile out(target, folder);
    out.write(bytes);
    out.commit();
}

void replaceFileWithCopy(const QString &source, const QString &target, const QString &folder)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw WholeFileError(Failure::Read, source, in.errorString());
    WholeFile out(target, folder);
    for (;;) {
        const QByteArray piece = in.read(kPiece);
        if (piece.isEmpty()) {
            if (!in.atEnd())
                throw WholeFileError(Failure::Read, source, in.errorString());
            break;
        }
        out.write(piece);
    }
    out.commit();
}

} // namespace qv::file
