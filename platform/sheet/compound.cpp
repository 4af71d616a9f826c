/*
 * Opens a compound document held in memory and hands out its streams by name. The constructor
 * reads the header, then the allocation table, the directory and the tables for small streams, in
 * that order, since each step follows chains through what was loaded before. After that the object
 * is only read: stream() finds the entry, follows its chain and copies the bytes, noting where in
 * the file each piece came from. Anything inconsistent ends in a CompoundError, so a file that
 * fails in the constructor leaves no object behind.
 */
#include "sheet/compound_p.h"

#include <QtEndian>

namespace qv::sheet::detail {

namespace {

// Also what u32() returns for a read beyond the file, so table entries lost to a short last sector
// count as free.
constexpr quint32 FreeSector = 0xFFFFFFFF;
constexpr quint32 EndOfChain = 0xFFFFFFFE;
// Streams below this size are kept in 64-byte units inside the mini stream instead of in sectors
// of their own.
constexpr qint64 MiniCutoff = 4096;
constexpr qint64 MiniSector = 64;

[[noreturn]] void fail(const char *what)
{
    throw CompoundError(what);
}

} // namespace

quint32 CompoundFile::u32(qint64 at) const
{
    if (at < 0 || at + 4 > m_file.size())
        return FreeSector;
    return qFromLittleEndian<quint32>(m_file.constData() + at);
}

// The units of the chain from start, each at most once; table maps a unit to the next.
std::vector<quint32> CompoundFile::chain(quint32 start, const std::vector<quint32> &table, qint64 units) const
{
    // With a table of 1, 2, EndOfChain, a start of 0 gives 0, 1, 2; a start of EndOfChain gives an
    // empty chain. The range test must come before seen and table are indexed, and seen limits the
    // walk to units steps.
    std::vector<quint32> out;
    std::vector<bool> seen(size_t(std::max<qint64>(units, 0)), false);
    for (quint32 s = start; s != EndOfChain;) {
        if (qint64(s) >= units || size_t(s) >= table.size())
            fail("sector chain leaves the file");
        if (seen[s])
            fail("sector chain loops");
        seen[s] = true;
        out.push_back(s);
        s = table[s];
    }
    return out;
}

CompoundFile::CompoundFile(const QByteArray &file) : m_file(file)
{
    static const char magic[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    if (m_file.size() < 512 || !m_file.startsWith(QByteArray(magic, 8)))
        fail("not a compound document");
    // Unlike u32(), this has no range check. Header offsets are covered by the 512-byte test
    // above, directory offsets by the test in the entry loop.
    const auto u16 = [this](qint64 at) { return qFromLittleEndian<quint16>(m_file.constData() + at); };
    if (u16(28) != 0xFFFE)
        fail("unknown byte order");
    m_shift = u16(30);
    // Shifts of 9 and 12 mean sectors of 512 and 4096 bytes. The shift of 6 and the cutoff must
    // agree with MiniSector and MiniCutoff, which the rest of the code uses as constants.
    if ((m_shift != 9 && m_shift != 12) || u16(32) != 6 || u32(56) != MiniCutoff)
        fail("unknown sector sizes");
    const qint64 sectorSize = qint64(1) << m_shift;
    if (m_file.size() <= sectorSize)
        fail("file too short");
    // The header takes up one sector, and a partial sector at the end counts as a whole one: 1300
    // bytes with 512-byte sectors give 2.
    m_sectors = (m_file.size() - sectorSize + sectorSize - 1) >> m_shift;
    const auto offset = [this](quint32 s) { return (qint64(s) + 1) << m_shift; };

    // The sectors of the allocation table: 109 in the header, the rest in the DIFAT chain.
    const qint64 fatCount = u32(44);
    // This also keeps the reserve for m_fat below in proportion to the file's size.
    if (fatCount > m_sectors)
        fail("allocation table larger than the file");
    std::vector<quint32> fatSectors;
    for (int i = 0; i < 109 && qint64(fatSectors.size()) < fatCount; ++i)
        if (const quint32 id = u32(76 + 4 * i); id != FreeSector)
            fatSectors.push_back(id);
    // The last number in each DIFAT sector is the link to the next, which leaves 127 ids in a
    // 512-byte sector.
    const qint64 perDifat = sectorSize / 4 - 1;
    qint64 visited = 0;
    for (quint32 s = u32(68); qint64(fatSectors.size()) < fatCount && s != EndOfChain && s != FreeSector;) {
        // Counting the visited sectors ends a DIFAT chain that loops.
        if (qint64(s) >= m_sectors || ++visited > m_sectors)
            fail("broken DIFAT chain");
        for (qint64 k = 0; k < perDifat && qint64(fatSectors.size()) < fatCount; ++k)
            if (const quint32 id = u32(offset(s) + 4 * k); id != FreeSector)
                fatSectors.push_back(id);
        s = u32(offset(s) + 4 * perDifat);
    }
    if (qint64(fatSectors.size()) < fatCount)
        fail("allocation table incomplete");
    m_fat.reserve(size_t(fatCount * sectorSize / 4));
    // Order matters: entry n of m_fat describes sector n. With 512-byte sectors, 128 entries each,
    // sector 300 is entry 44 of the third table sector.
    for (const quint32 id : fatSectors) {
        if (qint64(id) >= m_sectors)
            fail("allocation table sector outside the file");
        for (qint64 k = 0; k < sectorSize / 4; ++k)
            m_fat.push_back(u32(offset(id) + 4 * k));
    }

    // The directory: every entry in use.
    const bool version4 = m_shift == 12;
    for (const quint32 s : chain(u32(48), m_fat, m_sectors)) {
        for (qint64 e = 0; e < sectorSize / 128; ++e) {
            const qint64 at = offset(s) + 128 * e;
            // The last sector may be cut short, and the reads below need all 128 bytes of the
            // entry.
            if (at + 128 > m_file.size())
                break;
            const int type = quint8(m_file.at(at + 66));
            if (type == 0)
                continue;
            // The stored length is in bytes and includes the closing null: 10 bytes are 4
            // characters. The cap keeps the reads within the 64-byte name field.
            const int nameBytes = std::min<int>(u16(at + 64), 64);
            const int chars = std::max(0, nameBytes / 2 - 1);
            QString name(chars, Qt::Uninitialized);
            for (int i = 0; i < chars; ++i)
                name[i] = QChar(u16(at + 2 * i));
            // Clearing the top bit keeps the size from turning negative. With 512-byte sectors
            // only the low 32 bits are read.
            const qint64 size = version4 ? qint64(qFromLittleEndian<quint64>(m_file.constData() + at + 120) & 0x7FFFFFFFFFFFFFFF)
                                         : qint64(u32(at + 120));
            m_entries.push_back({name, type, u32(at + 116), size});
        }
    }
    if (m_entries.empty() || m_entries.front().type != 5)
        fail("no root entry");

    // The mini stream lives in the root entry's sectors; its table in a chain of its own.
    const Entry &root = m_entries.front();
    if (root.size > 0) {
        const std::vector<quint32> sectors = chain(root.start, m_fat, m_sectors);
        // stream() relies on this check: each mini sector within m_miniStreamSize has an offset in
        // m_miniStreamOffsets.
        if (qint64(sectors.size()) * sectorSize < root.size)
            fail("mini stream shorter than declared");
        for (const quint32 s : sectors)
            m_miniStreamOffsets.push_back(offset(s));
        m_miniStreamSize = root.size;
    }
    if (const quint32 first = u32(60); first != EndOfChain && first != FreeSector)
        for (const quint32 s : chain(first, m_fat, m_sectors))
            for (qint64 k = 0; k < sectorSize / 4; ++k)
                m_miniFat.push_back(u32(offset(s) + 4 * k));
}

// Looks at streams only (type 2), whichever storage they belong to; the first match wins. The
// pointer refers into m_entries.
const CompoundFile::Entry *CompoundFile::find(const QString &name) const
{
    for (const Entry &e : m_entries)
        if (e.type == 2 && e.name.compare(name, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

bool CompoundFile::contains(const QString &name) const
{
    return find(name) != nullptr;
}

CompoundFile::Stream CompoundFile::stream(const QString &name) const
{
    const Entry *e = find(name);
    if (!e)
        fail("stream missing");
    Stream out;
    const qint64 sectorSize = qint64(1) << m_shift;
    if (e->size < MiniCutoff) {
        out.unitSize = MiniSector;
        for (const quint32 m : chain(e->start, m_miniFat, m_miniStreamSize / MiniSector)) {
            const qint64 at = qint64(m) * MiniSector;
            // With 512-byte sectors, mini sector 10 starts at 640 in the mini stream, which is
            // byte 128 of the root entry's second sector.
            out.unitOffsets.push_back(m_miniStreamOffsets[size_t(at >> m_shift)] + (at & (sectorSize - 1)));
        }
    } else {
        out.unitSize = sectorSize;
        for (const quint32 s : chain(e->start, m_fat, m_sectors))
            out.unitOffsets.push_back((qint64(s) + 1) << m_shift);
    }
    // Checked before the buffer is sized and filled, so the declared size is backed by units and
    // the index k below stays in range.
    if (qint64(out.unitOffsets.size()) * out.unitSize < e->size)
        fail("stream shorter than declared");
    out.bytes.resize(e->size, '\0');
    for (qint64 done = 0, k = 0; done < e->size; done += out.unitSize, ++k) {
        const qint64 from = out.unitOffsets[size_t(k)];
        // The last unit is usually partial: 5000 bytes in 512-byte sectors end with 392. Bytes the
        // file no longer holds stay zero.
        const qint64 n = std::min({out.unitSize, e->size - done, std::max<qint64>(0, m_file.size() - from)});
        if (n > 0)
            memcpy(out.bytes.data() + done, m_file.constData() + from, size_t(n));
    }
    return out;
}

} // namespace qv::sheet::detail
