/*
 * Opens a ZIP archive through libzip and hands out its parts as streams, one at a time. The
 * constructor refuses an archive that announces too many entries before libzip loads it; open()
 * finds a part, checks its recorded encryption and size, and wraps it in a PartDevice. The
 * device's worker thread inflates chunks into a bounded queue that readData() empties, both sides
 * sharing one mutex and one condition variable. While a device lives, the busy flag bars
 * contains() and open(), since the worker is using the same archive handle. After reading,
 * throwIfFailed() turns a failure the worker recorded into a SheetError.
 */
#include "sheet/zippackage_p.h"

#include "sheet/reader_p.h"

#include <QFile>
#include <QtEndian>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <zip.h>

namespace qv::sheet::detail {

namespace {

constexpr qint64 MaxEntries = 10000; // a workbook has tens of parts, a large one hundreds

// The number of entries the archive's end record announces (its ZIP64 form too), read before
// libzip sets aside room for each; -1 when there is no end record to be found.
qint64 announcedEntries(QFile &file)
{
    // The end record is 22 bytes plus a comment of at most 0xFFFF, so it must start within the
    // last 65557 bytes; a smaller file is read whole.
    const qint64 tail = std::min<qint64>(file.size(), 0xFFFF + 22);
    if (!file.seek(file.size() - tail))
        return -1;
    const QByteArray end = file.read(tail);
    const qsizetype at = end.lastIndexOf("PK\x05\x06");
    if (at < 0 || at + 22 > end.size())
        return -1;
    const quint16 entries = qFromLittleEndian<quint16>(end.constData() + at + 10);
    // 0xFFFF in the 16-bit count means the real one is in the ZIP64 record, whose 20-byte locator
    // stands directly before this record. Without a locator the 65535 is returned as it is.
    if (entries != 0xFFFF || at < 20 || !end.mid(at - 20).startsWith("PK\x06\x07"))
        return entries;
    // ZIP64: the locator before the end record points at the larger end record.
    const qint64 record = qint64(qFromLittleEndian<quint64>(end.constData() + at - 20 + 8));
    // An offset of 2^63 or more has turned negative in the cast.
    if (record < 0 || !file.seek(record))
        return -1;
    const QByteArray zip64 = file.read(40);
    if (zip64.size() < 40 || !zip64.startsWith("PK\x06\x06"))
        return -1;
    // Capped at 2^62 so that a huge count stays positive as qint64; a negative one would pass the
    // caller's comparison with MaxEntries.
    return qint64(std::min<quint64>(qFromLittleEndian<quint64>(zip64.constData() + 32), quint64(1) << 62));
}

QString errorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromLocal8Bit(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

// A part unpacked on a thread of its own while the reader parses what came before, so that
// inflating and parsing overlap. At most a few chunks wait between the two.
class PartDevice : public QIODevice
{
public:
    enum class Failure { None, TooLarge, Damaged };

    PartDevice(zip_file_t *file, qint64 limit, bool &busy) : m_file(file), m_limit(limit), m_busy(busy)
    {
        // Unbuffered keeps QIODevice from reading ahead into a buffer of its own, which atEnd()
        // does not look at.
        QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        // Started in the body, not the initialiser list: the mutex, queue and flags are declared
        // after m_worker and must exist before unpack() uses them.
        m_worker = std::thread([this] { unpack(); }); // std::system_error when there is none to have
        // Set only once the thread runs. If starting it throws, the destructor never runs to clear
        // the flag, and open() closes the file instead.
        m_busy = true;
    }
    // The order matters: m_stop wakes a worker waiting on a full queue, the join waits out a
    // zip_fread still running, and only then may the file be closed and the package be used again.
    ~PartDevice() override
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        m_worker.join();
        zip_fclose(m_file);
        m_busy = false;
    }

    bool isSequential() const override { return true; }
    // False does not promise more data: after the last chunk the worker may not have met the end
    // yet, and the next read then returns 0. True also follows a failure.
    bool atEnd() const override
    {
        const std::lock_guard lock(m_mutex);
        return m_done && m_ready.empty() && m_at == m_current.size();
    }

    qint64 limit() const { return m_limit; }

    Failure failure() const
    {
        const std::lock_guard lock(m_mutex);
        return m_failure;
    }
    QString detail() const
    {
        const std::lock_guard lock(m_mutex);
        return m_detail;
    }

protected:
    // Serves at most the rest of one chunk per call, so a request for 100000 bytes gets 65536 or
    // fewer. The lock is needed only to fetch the next chunk.
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (m_at == m_current.size()) {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return !m_ready.empty() || m_done; });
            // Chunks queued before a failure are still delivered; the error shows only when the
            // queue is empty.
            if (m_ready.empty())
                return m_failure == Failure::None ? 0 : -1;
            m_current = std::move(m_ready.front());
            m_ready.pop_front();
            m_at = 0;
            lock.unlock();
            // Taking a chunk made room, which the worker may be waiting for.
            m_changed.notify_all();
        }
        const qint64 n = std::min<qint64>(maxSize, m_current.size() - m_at);
        std::memcpy(data, m_current.constData() + m_at, size_t(n));
        m_at += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    static constexpr qsizetype Chunk = 64 * 1024;
    // Bounds the memory: 8 chunks of 64 KiB wait, with one more in the reader's hands and one in
    // the worker's, 640 KiB in all.
    static constexpr size_t Waiting = 8;

    void unpack()
    {
        qint64 total = 0;
        for (;;) {
            QByteArray chunk(Chunk, Qt::Uninitialized);
            // Inflated outside the lock, so the reader can take waiting chunks meanwhile.
            const zip_int64_t n = zip_fread(m_file, chunk.data(), zip_uint64_t(Chunk));
            std::unique_lock lock(m_mutex);
            if (n < 0) {
                m_failure = Failure::Damaged;
                m_detail = QString::fromLocal8Bit(zip_file_strerror(m_file));
            } else if ((total += n) > m_limit) {
                // The chunk that crosses the limit is dropped. With a limit of 100000 and full
                // chunks, the first 65536 bytes are delivered and the second chunk brings the
                // total to 131072, so reading fails there.
                m_failure = Failure::TooLarge;
            } else if (n > 0) {
                chunk.resize(n);
                m_changed.wait(lock, [this] { return m_ready.size() < Waiting || m_stop; });
                if (!m_stop) {
                    m_ready.push_back(std::move(chunk));
                    lock.unlock();
                    m_changed.notify_all();
                    continue;
                }
            }
            // Reached at the end of the data, on failure and on stop. It is set under the same
            // lock as m_failure, so a reader that sees m_done sees the reason too.
            m_done = true;
            lock.unlock();
            m_changed.notify_all();
            return;
        }
    }

    zip_file_t *m_file;
    qint64 m_limit;
    // Refers to the flag in the package's Impl, so the device must be destroyed before the
    // package.
    bool &m_busy;
    std::thread m_worker;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<QByteArray> m_ready;
    bool m_done = false; // no more chunks will come
    bool m_stop = false; // the reader wants none
    Failure m_failure = Failure::None;
    QString m_detail;
    QByteArray m_current; // the chunk being read, by the reader's thread only
    qsizetype m_at = 0;
};

} // namespace

struct ZipPackage::Impl
{
    QString fileName;
    qint64 limit = 0;
    zip_t *za = nullptr;
    bool busy = false; // a part is open: libzip must not be called from here meanwhile

    zip_int64_t locate(const QString &part) const
    {
        return zip_name_locate(za, part.toUtf8().constData(), ZIP_FL_NOCASE | ZIP_FL_ENC_RAW);
    }
};

ZipPackage::ZipPackage(const QString &fileName, qint64 partLimit) : d(std::make_unique<Impl>())
{
    d->fileName = fileName;
    d->limit = partLimit;
    {
        QFile file(fileName);
        // A file that cannot be opened or has no end record goes on to zip_open, which reports the
        // error. The block closes the file first.
        if (file.open(QIODevice::ReadOnly) && announcedEntries(file) > MaxEntries)
            throw SheetError(SheetError::Kind::TooLarge, fileName,
                             QStringLiteral("其中的条目超过%1个，可能是恶意构造的文件。").arg(MaxEntries));
    }
    int code = 0;
    d->za = zip_open(QFile::encodeName(fileName).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!d->za)
        throw SheetError(SheetError::Kind::Damaged, fileName, {}, errorText(code));
}

ZipPackage::~ZipPackage()
{
    if (d->za)
        zip_discard(d->za);
}

bool ZipPackage::contains(const QString &part) const
{
    if (d->busy)
        throw std::logic_error("a part of the package is open already");
    return d->locate(part) >= 0;
}

std::unique_ptr<QIODevice> ZipPackage::open(const QString &part, qint64 limit)
{
    // A caller can only tighten the limit: with 100 for the package, -1 gives 100, 50 gives 50 and
    // 200 gives 100.
    limit = limit < 0 ? d->limit : std::min(limit, d->limit);
    if (d->busy)
        throw std::logic_error("a part of the package is open already");
    const zip_int64_t index = d->locate(part);
    if (index < 0)
        return nullptr;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(d->za, zip_uint64_t(index), 0, &st) != 0)
        throw SheetError(SheetError::Kind::Damaged, d->fileName, {}, QString::fromLocal8Bit(zip_strerror(d->za)));
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
        throw SheetError(SheetError::Kind::Encrypted, d->fileName);
    // An early refusal by the recorded size; PartDevice still counts the bytes that really come
    // out.
    if ((st.valid & ZIP_STAT_SIZE) && st.size > zip_uint64_t(limit))
        throw SheetError(SheetError::Kind::TooLarge, d->fileName,
                         QStringLiteral("其中“%1”展开后超过%2，可能是恶意构造的文件。").arg(part, megabytes(limit)));
    zip_file_t *file = zip_fopen_index(d->za, zip_uint64_t(index), 0);
    if (!file)
        throw SheetError(SheetError::Kind::Damaged, d->fileName, {}, QString::fromLocal8Bit(zip_strerror(d->za)));
    try {
        return std::make_unique<PartDevice>(file, limit, d->busy);
    } catch (const std::system_error &e) {
        // The device was never completed, so it does not own the file yet.
        zip_fclose(file);
        throw SheetError(SheetError::Kind::CannotOpen, d->fileName, QStringLiteral("系统资源不足。"),
                         QString::fromLocal8Bit(e.what()));
    }
}

// The device must come from open(), as the cast is unchecked. Ask after reading has ended; before
// that, None only means no failure so far.
void ZipPackage::throwIfFailed(const QIODevice &device, const QString &part) const
{
    const auto &partDevice = static_cast<const PartDevice &>(device);
    switch (partDevice.failure()) {
    case PartDevice::Failure::None:
        return;
    case PartDevice::Failure::TooLarge:
        throw SheetError(SheetError::Kind::TooLarge, d->fileName,
                         QStringLiteral("其中“%1”展开后超过%2，可能是恶意构造的文件。").arg(part, megabytes(partDevice.limit())));
    case PartDevice::Failure::Damaged:
        throw SheetError(SheetError::Kind::Damaged, d->fileName, {}, part + QStringLiteral(": ") + partDevice.detail());
    }
}

} // namespace qv::sheet::detail
