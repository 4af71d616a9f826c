#pragma once
// A compound document (the container of ".xls" files, and of password-protected ".xlsx"
// packages) held in memory and checked whole: every sector chain in range and free of loops.
#include <QByteArray>
#include <QString>
#include <stdexcept>
#include <vector>

namespace qv::sheet::detail {

class CompoundError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class CompoundFile
{
public:
    struct Stream
    {
        QByteArray bytes;
        // File offset of each unit (sector, or mini sector) the stream's bytes come from.
        std::vector<qint64> unitOffsets;
        qint64 unitSize = 0;

        qint64 fileOffset(qint64 at) const { return unitOffsets[size_t(at / unitSize)] + at % unitSize; }
    };

    // Errors: CompoundError with the system's words for what is wrong.
    explicit CompoundFile(const QByteArray &file);

    bool contains(const QString &name) const;
    // Errors: CompoundError when there is no such stream or its chain is broken.
    Stream stream(const QString &name) const;

private:
    struct Entry
    {
        QString name;
        int type;
        quint32 start;
        qint64 size;
    };

    quint32 u32(qint64 at) const;
    std::vector<quint32> chain(quint32 start, const std::vector<quint32> &table, qint64 units) const;
    const Entry *find(const QString &name) const;

    QByteArray m_file;
    int m_shift = 9;
    qint64 m_sectors = 0;
    std::vector<quint32> m_fat, m_miniFat;
    std::vector<Entry> m_entries;
    std::vector<qint64> m_miniStreamOffsets; // of the root entry's sectors
    qint64 m_miniStreamSize = 0;
};

} // namespace qv::sheet::detail
