#pragma once
// The parts of a ZIP package read one at a time as a stream, each within a size limit that is
// enforced on the bytes actually unpacked, not on what the archive claims.
#include <QIODevice>
#include <QString>
#include <memory>

namespace qv::sheet::detail {

class ZipPackage
{
public:
    // Errors: SheetError (Damaged) naming fileName.
    ZipPackage(const QString &fileName, qint64 partLimit);
    ~ZipPackage();
    ZipPackage(const ZipPackage &) = delete;
    ZipPackage &operator=(const ZipPackage &) = delete;

    // Part names compare without regard to case, as in a package.
    bool contains(const QString &part) const;
    // The part as a sequential device that fails once more than the limit has come out of it;
    // throwIfFailed() tells why afterwards. nullptr when there is no such part. The part is
    // unpacked on a thread of its own; until the device is gone the package takes no other
    // call (std::logic_error).
    // Errors: SheetError for an encrypted part, one announced beyond the limit, or one that
    // cannot be opened.
    // limit, when given, bounds this part more tightly than the package's limit.
    std::unique_ptr<QIODevice> open(const QString &part, qint64 limit = -1);

    // Why the device returned by the last open() stopped early: throws the matching SheetError
    // (TooLarge or Damaged), or returns when it ran to its end.
    void throwIfFailed(const QIODevice &device, const QString &part) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace qv::sheet::detail
