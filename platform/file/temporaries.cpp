/*
 * Names the temporaries of file replacements and sweeps leftover ones out of a folder.
 * temporaryNameFor() and the pattern in ownName() must agree, since the sweep touches only names
 * that match. A lock that can be taken marks a temporary as abandoned.
 */
#include "file/temporaries.h"

#include "file/folderpath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace qv::file {

namespace {

// ownName() spells the same three endings, so a change here needs one there too.
const QStringList kSideFiles = {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")};

const QRegularExpression &ownName()
{
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.qv-[0-9a-f]{12}\\.tmp(-journal|-wal|-shm)?$"));
    return pattern;
}

// True when nobody holds the temporary's lock; the lock is then ours until the file is closed.
bool abandoned(const QString &temporary)
{
    const int fd = ::open(QFile::encodeName(temporary).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    // LOCK_NB makes a file still being written fail at once instead of waiting. The removal
    // happens before the close, while the lock is still held.
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (free)
        removeTemporary(temporary);
    ::close(fd);
    return free;
}

} // namespace

QString temporaryNameFor(const QString &path)
{
    const QFileInfo info(path);
    // The mask keeps 48 bits, at most 12 hex digits; zero padding turns 0x1f into "00000000001f",
    // so the pattern matches.
    const quint64 random = QRandomGenerator::system()->generate64() & 0xFFFFFFFFFFFFull;
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".qv-")
           + QStringLiteral("%1").arg(random, 12, 16, QLatin1Char('0')) + QStringLiteral(".tmp");
}

bool isOwnTemporary(const QString &fileName)
{
    return ownName().match(fileName).hasMatch();
}

void removeTemporary(const QString &temporary) noexcept
{
    QFile::remove(temporary);
    for (const QString &side : kSideFiles)
        QFile::remove(temporary + side);
}

QStringList removeStaleTemporaries(const QString &folder)
{
    const QString dir = folderPath(folder);
    // An empty path would make QDir list the current directory.
    if (dir.isEmpty())
        return {};
    QStringList removed;
    const QStringList names = QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &name : names) {
        if (!isOwnTemporary(name) || !name.endsWith(QLatin1String(".tmp")))
            continue;
        if (abandoned(dir + name))
            removed << name;
    }
    // Side files whose temporary is gone belong to nobody.
    for (const QString &name : names) {
        if (!isOwnTemporary(name) || name.endsWith(QLatin1String(".tmp")))
            continue;
        // Cuts just behind the last ".tmp", so ".a.qv-0123456789ab.tmp-wal" gives its temporary's
        // name. Side files already deleted in the first pass are still in names, but their removal
        // fails and they are not reported.
        const QString base = name.left(name.lastIndexOf(QLatin1String(".tmp")) + 4);
        if (!QFileInfo::exists(dir + base) && QFile::remove(dir + name))
            removed << name;
    }
    return removed;
}

} // namespace qv::file
