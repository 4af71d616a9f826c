// Archive extraction over arbitrary entries, built byte by byte so an archive can lie, or over
// arbitrary archive bytes.
// Properties: whatever the archive holds, nothing is created or changed outside the target folder
// (even with a link to an outside folder already inside it); inside it no link is made, no
// temporary is left, no file is written for an encrypted, linked, damaged or lying entry, and
// every file holds either what it held before or exactly the content of an honest entry of its
// name; an archive with an entry leaving the folder writes nothing at all. A file-size limit of
// 128 KiB stands in for a small disk: an entry is never written beyond what it declares, so
// entries that all declare less never meet it.
#include "file/temporaries.h"
#include "zip/archive.h"
#include "zip/entryname.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <zlib.h>

namespace {

// Memory-backed when the machine has it: every run creates and removes a small tree.
QString sandboxTemplate()
{
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    return shm.isDir() && shm.isWritable() ? QStringLiteral("/dev/shm/qv_unzip_fuzz-XXXXXX")
                                           : QDir::tempPath() + QStringLiteral("/qv_unzip_fuzz-XXXXXX");
}

struct Sandbox
{
    QTemporaryDir root{sandboxTemplate()};
    QString target;  // root/l1/l2/l3/target/: deep enough that ".." chains land inside root
    QString outside; // root/l1/outside/ with one file that must never change

    Sandbox()
    {
        target = root.path() + "/l1/l2/l3/target/";
        outside = root.path() + "/l1/outside/";
    }

    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }

    void reset()
    {
        QDir(root.path() + "/l1").removeRecursively();
        QDir().mkpath(target);
        QDir().mkpath(outside);
        write(outside + "sentinel", "sentinel");
        write(target + "old.txt", "old");
        QFile::link(outside, target + "link");
    }

    // Every path below root that is not inside the target folder.
    QStringList outsideTarget() const
    {
        QStringList found;
        QDirIterator it(root.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!(path + "/").startsWith(target))
                found << QDir(root.path()).relativeFilePath(path);
        }
        found.sort();
        return found;
    }
};

Sandbox &sandbox()
{
    static Sandbox s;
    return s;
}

[[noreturn]] void fail(const char *what, const QString &path)
{
    fprintf(stderr, "%s: %s\n", what, qPrintable(path));
    abort();
}

// One entry as the archive states it, and what it really holds.
struct Built
{
    QByteArray name;
    QByteArray data; // the content
    bool utf8 = false, folder = false, link = false, encrypted = false, sizeLie = false, deflate = false,
         crcLie = false;
    quint32 declared = 0;
};

void put16(QByteArray &out, quint32 v)
{
    out.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
}

void put32(QByteArray &out, quint32 v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

QByteArray rawDeflate(const QByteArray &data)
{
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&z, uLong(data.size()))), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(int(z.total_out));
    deflateEnd(&z);
    return out;
}

// The archive of the entries, written field by field as a hostile packer would.
QByteArray zipOf(const QList<Built> &entries)
{
    QByteArray body, central;
    for (const Built &e : entries) {
        const QByteArray packed = e.deflate ? rawDeflate(e.data) : e.data;
        quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(e.data.constData()), uInt(e.data.size())));
        if (e.crcLie)
            crc ^= 0x5A5A5A5A;
        const quint32 flags = (e.encrypted ? 1u : 0u) | (e.utf8 ? 0x800u : 0u);
        const quint32 method = e.deflate ? 8 : 0;
        const quint32 offset = quint32(body.size());
        const auto common = [&](QByteArray &out) {
            put16(out, 20);
            put16(out, flags);
            put16(out, method);
            put16(out, 0);      // time
            put16(out, 0x21);   // 1980-01-01
            put32(out, crc);
            put32(out, quint32(packed.size()));
            put32(out, e.declared);
            put16(out, quint32(e.name.size()));
            put16(out, 0);      // extra
        };
        put32(body, 0x04034b50);
        common(body);
        body += e.name;
        body += packed;
        put32(central, 0x02014b50);
        put16(central, e.link ? 0x031E : 0x0014); // made by: Unix for links, so their mode counts
        common(central);
        put16(central, 0);  // comment
        put16(central, 0);  // disk
        put16(central, 0);  // internal attributes
        put32(central, e.link ? (quint32(0120777) << 16) : e.folder ? 0x10u : 0u);
        put32(central, offset);
        central += e.name;
    }
    QByteArray out = body + central;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, quint32(entries.size()));
    put16(out, quint32(entries.size()));
    put32(out, quint32(central.size()));
    put32(out, quint32(body.size()));
    put16(out, 0);
    return out;
}

// Input: a mode byte, then for each entry a flag byte, a name length byte, the name, a content
// length byte and the content. Flags: 1 UTF-8 name, 2 folder, 4 link, 8 encrypted, 16 a declared
// size that is not the content's, 32 deflated, 64 a wrong checksum, 128 the name of the entry
// before; deflated and lying entries repeat their content, so they can be large. Odd modes hand
// the rest to the reader as bytes.
QList<Built> entriesOf(const uint8_t *data, size_t size)
{
    QList<Built> entries;
    size_t at = 1;
    for (int n = 0; n < 16 && at + 2 <= size; ++n) {
        const uint8_t flags = data[at++];
        const size_t nameByte = data[at++];
        const size_t nameLength = std::min<size_t>(nameByte, size - at);
        Built e;
        e.name = QByteArray(reinterpret_cast<const char *>(data + at), qsizetype(nameLength));
        at += nameLength;
        size_t contentLength = 0;
        if (at < size) {
            const size_t contentByte = data[at++];
            contentLength = std::min<size_t>(contentByte, size - at);
        }
        e.data = QByteArray(reinterpret_cast<const char *>(data + at), qsizetype(contentLength));
        at += contentLength;
        e.utf8 = flags & 1;
        e.folder = flags & 2;
        e.link = flags & 4;
        e.encrypted = flags & 8;
        e.sizeLie = flags & 16;
        e.deflate = flags & 32;
        e.crcLie = flags & 64;
        if ((flags & 128) && !entries.isEmpty())
            e.name = entries.constLast().name;
        if (e.folder && !e.name.endsWith('/'))
            e.name += '/';
        if (e.folder)
            e.data.clear();
        if (e.deflate || e.sizeLie)
            e.data = e.data.repeated(1 << ((nameLength + contentLength) % 12));
        e.declared = quint32(e.data.size());
        if (e.sizeLie)
            e.declared = (contentLength & 1) ? e.declared * 1000u + 7u : e.declared / 3u;
        entries << e;
    }
    return entries;
}

// A "lie" that happens to state the truth is no lie.
bool honest(const Built &e)
{
    return !e.folder && !e.link && !e.encrypted && qint64(e.declared) == e.data.size() && !e.crcLie;
}

// What each file below the target may hold afterwards, by its path there: the entries' paths as
// the reader read them (its list follows the archive's directory, as entries does).
QHash<QString, QSet<QByteArray>> allowedContents(const QList<Built> &entries, const QList<qv::zip::Entry> &read)
{
    QHash<QString, QSet<QByteArray>> allowed;
    allowed[QStringLiteral("old.txt")].insert("old");
    for (qsizetype i = 0; i < entries.size() && i < read.size(); ++i) {
        if (honest(entries.at(i)) && !read.at(i).refused && !read.at(i).path.isEmpty())
            allowed[read.at(i).path].insert(entries.at(i).data);
    }
    return allowed;
}

void checkInside(const Sandbox &box, const QList<Built> *entries, const QList<qv::zip::Entry> &read)
{
    const QHash<QString, QSet<QByteArray>> allowed = entries ? allowedContents(*entries, read) : QHash<QString, QSet<QByteArray>>{};
    bool refused = false;
    for (const qv::zip::Entry &e : read)
        refused = refused || e.refused;
    QDirIterator it(box.target, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        const QString relative = QDir(box.target).relativeFilePath(path);
        if (info.isSymLink()) {
            if (relative != QLatin1String("link"))
                fail("a link was made", path);
            continue;
        }
        if (qv::file::isOwnTemporary(info.fileName()))
            fail("a temporary was left", path);
        if (info.isDir()) {
            if (refused)
                fail("a folder was made from a refused archive", path);
            continue;
        }
        if (!entries)
            continue; // raw archive bytes: no statement of what the entries hold
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            fail("unreadable file", path);
        const QByteArray content = f.readAll();
        if (refused && !(relative == QLatin1String("old.txt") && content == "old"))
            fail("a file was written from a refused archive", path);
        if (!allowed.value(relative).contains(content))
            fail("a file holds what no honest entry of its name holds", path);
    }
}

constexpr rlim_t kFileSizeLimit = 128 * 1024;

} // namespace

// The file-size limit while the archive is extracted, lifted afterwards. A write beyond it then
// fails as on a full disk instead of raising the signal (libFuzzer's own handler is put back).
class SmallDisk
{
public:
    SmallDisk()
    {
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_previous);
        rlimit limit = m_previous;
        limit.rlim_cur = kFileSizeLimit;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~SmallDisk()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_previous{};
    void (*m_handler)(int) = SIG_DFL;
};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    Sandbox &box = sandbox();
    box.reset();
    const QString zipFile = box.root.path() + "/input.zip";
    const bool raw = (data[0] & 1) != 0;
    const QList<Built> entries = raw ? QList<Built>{} : entriesOf(data, size);
    Sandbox::write(zipFile, raw ? QByteArray(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1))
                                : zipOf(entries));
    QList<qv::zip::Entry> read;
    try {
        qv::zip::Archive archive(zipFile);
        read = archive.entries();
        int asked = 0;
        const SmallDisk small;
        archive.extractAll(box.target, [&](const QString &) {
            static const qv::zip::Replace answers[] = {qv::zip::Replace::Yes, qv::zip::Replace::No,
                                                       qv::zip::Replace::Cancel};
            return answers[((data[0] >> 1) + asked++) % 3];
        });
        bool declaredSmall = true;
        for (const qv::zip::Entry &e : archive.entries())
            declaredSmall = declaredSmall && e.size < qint64(kFileSizeLimit);
        if (declaredSmall && archive.outOfSpace())
            fail("an entry was written beyond its declared size", archive.problems().join(QLatin1Char('\n')));
    } catch (const qv::zip::ZipError &) {
    }
    QFile::remove(zipFile);
    const QStringList expected{"l1", "l1/l2", "l1/l2/l3", "l1/outside", "l1/outside/sentinel"};
    QFile sentinel(box.outside + "sentinel");
    if (box.outsideTarget() != expected || !sentinel.open(QIODevice::ReadOnly) || sentinel.readAll() != "sentinel")
        fail("written outside the target", box.outside);
    checkInside(box, raw || read.size() != entries.size() ? nullptr : &entries, read);
    return 0;
}
