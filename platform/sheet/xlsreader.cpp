// ".xls": the workbook stream of a compound document. libfreexl reads the texts and numbers of
// the cells. Before it sees the file, our own walk over the records checks what libfreexl
// takes on trust (record sizes, sheet extents, string counts; a password refuses the file) and
// gathers what it leaves out: formula results, TRUE and FALSE, error values, merged areas and
// the number format of every cell. libfreexl then reads a copy whose cell styles all show
// numbers in their general form, so it turns no number into a date of its own (which it does
// a day at a time) and dates show through the format as in an ".xlsx"; in the copy the records
// of charts embedded in a sheet are of a kind it passes over, as it cannot read past them.
#include "sheet/compound_p.h"
#include "sheet/reader_p.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QStringDecoder>
#include <QTemporaryFile>
#include <QtEndian>
#include <cstring>
#include <freexl.h>

namespace qv::sheet::detail {

namespace {

constexpr int MaxRecord = 8224; // the data of one record, BIFF8
constexpr int MaxXlsRows = 65536;
constexpr int MaxXlsColumns = 256;

QString freexlText(int code)
{
    switch (code) {
    case FREEXL_INSUFFICIENT_MEMORY: return QStringLiteral("libfreexl: out of memory");
    case FREEXL_INVALID_CFBF_HEADER:
    case FREEXL_CFBF_INVALID_SIGNATURE:
    case FREEXL_CFBF_INVALID_SECTOR_SIZE: return QStringLiteral("libfreexl: invalid compound document header");
    case FREEXL_CFBF_READ_ERROR:
    case FREEXL_CFBF_SEEK_ERROR: return QStringLiteral("libfreexl: read error");
    case FREEXL_BIFF_INVALID_BOF: return QStringLiteral("libfreexl: invalid BOF record");
    case FREEXL_BIFF_INVALID_SST:
    case FREEXL_BIFF_ILLEGAL_SST_INDEX: return QStringLiteral("libfreexl: invalid shared string table");
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND: return QStringLiteral("libfreexl: workbook stream not found");
    case FREEXL_INVALID_CHARACTER:
    case FREEXL_UNSUPPORTED_CHARSET: return QStringLiteral("libfreexl: text in an unknown character set");
    case FREEXL_CRAFTED_FILE: return QStringLiteral("libfreexl: crafted file");
    default: return QStringLiteral("libfreexl: error %1").arg(code);
    }
}

// The code page of a BIFF5 workbook's 8-bit texts.
QString decodeCodePage(QByteArrayView bytes, int codePage)
{
    QByteArray name;
    switch (codePage) {
    case 936: name = "GBK"; break;
    case 950: name = "Big5"; break;
    case 932: name = "Shift_JIS"; break;
    case 949: name = "EUC-KR"; break;
    case 874: case 1250: case 1251: case 1252: case 1253: case 1254: case 1255: case 1256: case 1257: case 1258:
        name = "windows-" + QByteArray::number(codePage);
        break;
    case 10000: case 32768: name = "macintosh"; break;
    default: break;
    }
    if (!name.isEmpty()) {
        QStringDecoder decoder(name.constData());
        if (decoder.isValid())
            return decoder(bytes);
    }
    return QString::fromLatin1(bytes);
}

// One cell that our walk reads in place of libfreexl.
struct Overlay
{
    std::int32_t row;
    std::uint16_t column;
    CellKind kind; // Number, Own (ref: index in texts), Boolean or None
    std::int32_t ref;
    double number;
};

struct SheetScan
{
    QString name;
    quint32 bofAt = 0;
    std::vector<Overlay> cells;
    Strings texts;
    std::vector<Merge> merges;
    qint64 declared = 0; // cells libfreexl allocates for its DIMENSIONS record
    int extents = 0;     // DIMENSIONS records of the sheet's own
    int rows = 0, columns = 0; // extent of the cell records
};

// The walk over the workbook stream's records.
class BiffScan
{
public:
    BiffScan(const QString &fileName, const QByteArray &stream, const Limits &limits)
        : m_fileName(fileName), m_stream(stream), m_limits(limits)
    {
        walk();
        m_stream.clear();
    }

    std::vector<SheetScan> sheets;
    std::vector<qint64> formatNumberAt; // stream offsets of the cell styles' format numbers
    std::vector<qint64> hiddenRecordAt; // stream offsets of the records of embedded charts
    std::shared_ptr<DateFormats> formats = std::make_shared<DateFormats>();
    bool date1904 = false;
    bool anyFormat = false; // a cell style names a format other than the general one

private:
    [[noreturn]] void damaged(const QString &detail) const
    {
        throw SheetError(SheetError::Kind::Damaged, m_fileName, {}, detail);
    }
    [[noreturn]] void tooLarge(const QString &reason) const
    {
        throw SheetError(SheetError::Kind::TooLarge, m_fileName, reason);
    }

    quint16 u16(qint64 at) const { return qFromLittleEndian<quint16>(m_stream.constData() + at); }
    quint32 u32(qint64 at) const { return qFromLittleEndian<quint32>(m_stream.constData() + at); }
    double f64(qint64 at) const
    {
        double v;
        std::memcpy(&v, m_stream.constData() + at, 8);
        return qFromLittleEndian(v);
    }

    static double rkValue(quint32 rk)
    {
        double v;
        if (rk & 2) {
            v = double(qint32(rk) >> 2);
        } else {
            const quint64 bits = quint64(rk & 0xFFFFFFFC) << 32;
            std::memcpy(&v, &bits, 8);
        }
        return (rk & 1) ? v / 100 : v;
    }

    // A BIFF8 text of chars characters from at within [at, end), continued in the records
    // that follow (each continuation starts with its own flags byte).
    QString unicodeText(qint64 at, qint64 end, qint64 next, int chars, bool allowContinue) const
    {
        QString text;
        if (at >= end)
            return text;
        const quint8 flags = quint8(m_stream[at]);
        bool wide = flags & 1;
        ++at;
        if (flags & 0x08)
            at += 2; // rich text runs follow the characters
        if (flags & 0x04)
            at += 4; // phonetic data follows them
        while (text.size() < chars) {
            if (at >= end) {
                // The rest sits in a CONTINUE record, its first byte the new width.
                if (!allowContinue || next + 5 > m_stream.size() || u16(next) != 0x003C)
                    break;
                const qint64 length = u16(next + 2);
                at = next + 4;
                end = std::min<qint64>(at + length, m_stream.size());
                next = end;
                if (at >= end)
                    break;
                wide = quint8(m_stream[at]) & 1;
                ++at;
                continue;
            }
            if (wide) {
                if (at + 2 > end)
                    break;
                text += QChar(u16(at));
                at += 2;
            } else {
                text += QChar(quint8(m_stream[at]));
                at += 1;
            }
        }
        return text;
    }

    QString byteText(qint64 at, qint64 end, int chars) const
    {
        const qint64 n = std::max<qint64>(0, std::min<qint64>(chars, end - at));
        return decodeCodePage(QByteArrayView(m_stream.constData() + at, n), m_codePage);
    }

    std::int32_t formatOfXf(int xf) const
    {
        return xf >= 0 && size_t(xf) < m_xfFormat.size() ? m_xfFormat[size_t(xf)] : 0;
    }

    void overlay(SheetScan &sheet, int row, int column, CellKind kind, std::int32_t ref, double number)
    {
        if (qint64(sheet.cells.size()) >= m_limits.maxCells)
            tooLarge(QStringLiteral("工作表“%1”的单元格超过%2个。").arg(sheet.name).arg(m_limits.maxCells));
        sheet.cells.push_back({row + 1, std::uint16_t(column + 1), kind, ref, number});
    }

    void number(SheetScan &sheet, int row, int column, int xf, double value)
    {
        if (const std::int32_t format = formatOfXf(xf))
            overlay(sheet, row, column, CellKind::Number, format, value);
    }

    void walk();
    void checkText(qint64 at, int countBytes, qint64 end) const;
    void checkSharedStrings(qint64 at, qint64 end, quint32 count) const;
    void globalRecord(int type, qint64 body, qint64 length, qint64 next);
    void sheetRecord(SheetScan &sheet, int type, qint64 body, qint64 length, qint64 next);
    void finishStyles();

    QString m_fileName;
    QByteArray m_stream; // while walking
    Limits m_limits;
    bool m_biff8 = true;
    int m_codePage = 1252;
    QHash<int, QString> m_formatCodes;
    std::vector<int> m_xfIds;             // format number of each cell style
    std::vector<std::int32_t> m_xfFormat; // date format (index + 1) of each cell style, 0 if none
    int m_pendingRow = -1, m_pendingColumn = -1; // formula whose text result follows
};

void BiffScan::walk()
{
    QHash<quint32, int> sheetAt; // BOF offset of each sheet's records to its index
    int depth = 0;
    int current = -1; // the sheet whose records these are
    bool globals = true; // until the workbook's own records end
    for (qint64 at = 0; at + 4 <= m_stream.size();) {
        const int type = u16(at);
        const qint64 length = u16(at + 2);
        const qint64 body = at + 4;
        const qint64 next = body + length;
        if (type == 0 && length == 0)
            break; // zero padding after the last record
        if (length > MaxRecord || next > m_stream.size())
            damaged(QStringLiteral("BIFF record at %1 runs past its stream").arg(at));
        // libfreexl takes the end of a chart embedded in a sheet for the end of the sheet and
        // fails on what follows: it reads the chart's records as records of a kind it ignores.
        if (depth >= 2 || (depth == 1 && !globals && type == 0x0809))
            hiddenRecordAt.push_back(at);

        if (type == 0x0809) { // BOF
            if (length < 4)
                damaged(QStringLiteral("short BOF record"));
            if (at == 0) {
                const int version = u16(body);
                if (version != 0x0600 && version != 0x0500)
                    throw SheetError(SheetError::Kind::NotWorkbook, m_fileName,
                                     QStringLiteral("文件是不支持的旧版工作簿格式。"));
                m_biff8 = version == 0x0600;
            } else if (depth == 0) {
                current = sheetAt.value(quint32(at), -1);
            } else if (u16(body + 2) != 0x0020 || depth > 1) {
                damaged(QStringLiteral("substream inside a sheet that is no chart"));
            }
            ++depth;
        } else if (at == 0) {
            damaged(QStringLiteral("workbook stream does not start with BOF"));
        } else if (type == 0x000A) { // EOF
            if (depth == 1 && globals) {
                finishStyles();
                globals = false;
            }
            depth = std::max(0, depth - 1);
            if (depth == 0)
                current = -1;
        } else if (globals && depth == 1) {
            if (type == 0x0085 && length >= 8) { // BOUNDSHEET
                if (sheets.size() >= 65535)
                    damaged(QStringLiteral("too many sheets"));
                SheetScan sheet;
                sheet.bofAt = u32(body);
                const int chars = quint8(m_stream[body + 6]);
                sheet.name = m_biff8 ? unicodeText(body + 7, next, next, chars, false) : byteText(body + 7, next, chars);
                sheetAt.insert(sheet.bofAt, int(sheets.size()));
                sheets.push_back(std::move(sheet));
            } else {
                globalRecord(type, body, length, next);
            }
        } else if (current >= 0 && depth == 1) {
            sheetRecord(sheets[size_t(current)], type, body, length, next);
        }
        at = next;
    }
    if (globals || depth != 0)
        damaged(QStringLiteral("workbook stream ends inside a substream"));

    // libfreexl holds every cell of a sheet's declared extent, empty ones too.
    qint64 held = 0;
    for (const SheetScan &s : sheets) {
        held += std::max<qint64>(s.declared, qint64(s.rows) * s.columns);
        if (held > 4 * m_limits.maxCells)
            tooLarge(QStringLiteral("工作表“%1”的范围过大。").arg(s.name));
    }
}

// A text within one record, its character count countBytes wide at at: all of it before end.
void BiffScan::checkText(qint64 at, int countBytes, qint64 end) const
{
    if (at + countBytes > end)
        damaged(QStringLiteral("text record too short"));
    const qint64 chars = countBytes == 2 ? u16(at) : quint8(m_stream[at]);
    at += countBytes;
    if (!m_biff8) {
        if (at + chars > end)
            damaged(QStringLiteral("text longer than its record"));
        return;
    }
    if (at >= end)
        damaged(QStringLiteral("text record too short"));
    const quint8 flags = quint8(m_stream[at]);
    const qint64 need = 1 + ((flags & 0x08) ? 2 : 0) + ((flags & 0x04) ? 4 : 0) + chars * ((flags & 1) ? 2 : 1);
    if (at + need > end)
        damaged(QStringLiteral("text longer than its record"));
}

// The shared string table from at: count strings, in the SST record up to end and the CONTINUE
// records after it, none of them running past the last.
void BiffScan::checkSharedStrings(qint64 at, qint64 end, quint32 count) const
{
    if (!m_biff8)
        return;
    const auto nextSegment = [&](qint64 &pos, qint64 &segmentEnd) {
        if (segmentEnd + 4 > m_stream.size() || u16(segmentEnd) != 0x003C)
            damaged(QStringLiteral("shared string table shorter than announced"));
        pos = segmentEnd + 4;
        segmentEnd = pos + u16(segmentEnd + 2);
        if (segmentEnd > m_stream.size())
            damaged(QStringLiteral("shared string table shorter than announced"));
    };
    qint64 pos = at, segmentEnd = end;
    for (quint32 i = 0; i < count; ++i) {
        if (pos == segmentEnd)
            nextSegment(pos, segmentEnd);
        if (pos + 3 > segmentEnd)
            damaged(QStringLiteral("shared string split in its header"));
        qint64 chars = u16(pos);
        const quint8 flags = quint8(m_stream[pos + 2]);
        pos += 3;
        qint64 trailing = 0;
        if (flags & 0x08) {
            if (pos + 2 > segmentEnd)
                damaged(QStringLiteral("shared string split in its header"));
            trailing += 4 * qint64(u16(pos));
            pos += 2;
        }
        if (flags & 0x04) {
            if (pos + 4 > segmentEnd)
                damaged(QStringLiteral("shared string split in its header"));
            trailing += qint64(u32(pos));
            pos += 4;
        }
        bool wide = flags & 1;
        while (chars > 0) {
            if (pos == segmentEnd) {
                nextSegment(pos, segmentEnd);
                if (pos == segmentEnd)
                    damaged(QStringLiteral("empty continuation of a shared string"));
                wide = quint8(m_stream[pos]) & 1; // the characters go on with a width of their own
                ++pos;
            }
            const qint64 fit = std::min(chars, (segmentEnd - pos) / (wide ? 2 : 1));
            if (fit == 0)
                damaged(QStringLiteral("shared string split inside a character"));
            pos += fit * (wide ? 2 : 1);
            chars -= fit;
        }
        while (trailing > 0) {
            if (pos == segmentEnd)
                nextSegment(pos, segmentEnd);
            const qint64 step = std::min(trailing, segmentEnd - pos);
            pos += step;
            trailing -= step;
        }
    }
}

void BiffScan::globalRecord(int type, qint64 body, qint64 length, qint64 next)
{
    switch (type) {
    case 0x002F: // FILEPASS
        throw SheetError(SheetError::Kind::Encrypted, m_fileName);
    case 0x0022: // DATEMODE
        if (length >= 2)
            date1904 = u16(body) == 1;
        break;
    case 0x0042: // CODEPAGE
        if (length >= 2)
            m_codePage = u16(body);
        break;
    case 0x041E: // FORMAT
        if (m_biff8) {
            checkText(body + 2, 2, next);
            m_formatCodes.insert(u16(body), unicodeText(body + 4, next, next, u16(body + 2), false));
        } else if (length >= 3) {
            checkText(body + 2, 1, next);
            m_formatCodes.insert(u16(body), byteText(body + 3, next, quint8(m_stream[body + 2])));
        }
        break;
    case 0x00E0: // XF
        if (length >= 4) {
            if (m_xfIds.size() >= 65536)
                damaged(QStringLiteral("too many cell styles"));
            m_xfIds.push_back(u16(body + 2));
            formatNumberAt.push_back(body + 2);
        }
        break;
    case 0x00FC: // SST: libfreexl makes room for the announced count at once
        if (length < 8)
            damaged(QStringLiteral("short SST record"));
        if (qint64(u32(body + 4)) > m_limits.maxCells || qint64(u32(body + 4)) > m_stream.size())
            tooLarge(QStringLiteral("共享文字超过%1条。").arg(m_limits.maxCells));
        checkSharedStrings(body + 8, next, u32(body + 4));
        break;
    default:
        break;
    }
}

void BiffScan::finishStyles()
{
    QHash<QString, std::int32_t> indexOf;
    for (const int id : m_xfIds) {
        const QString code = m_formatCodes.contains(id) ? m_formatCodes.value(id) : DateFormat::builtinCode(id);
        std::int32_t format = 0;
        if (!code.isEmpty()) {
            if (const auto known = indexOf.constFind(code); known != indexOf.constEnd()) {
                format = *known;
            } else if (const std::optional<DateFormat> f = DateFormat::parse(code)) {
                formats->push_back(*f);
                format = std::int32_t(formats->size());
                indexOf.insert(code, format);
            } else {
                indexOf.insert(code, 0);
            }
        }
        m_xfFormat.push_back(format);
        if (id != 0)
            anyFormat = true;
    }
}

void BiffScan::sheetRecord(SheetScan &sheet, int type, qint64 body, qint64 length, qint64 next)
{
    const bool cell = type == 0x0203 || type == 0x027E || type == 0x00BD || type == 0x0205 || type == 0x0006
                      || type == 0x0201 || type == 0x00BE || type == 0x0204 || type == 0x00FD || type == 0x00D6;
    // A formula's text result follows it, after its shared or array formula if it has one.
    if (type != 0x0207 && type != 0x003C && type != 0x04BC && type != 0x0221 && type != 0x0236)
        m_pendingRow = -1;
    if (cell) {
        if (length < 6)
            damaged(QStringLiteral("short cell record"));
        int lastColumn = u16(body + 2);
        if ((type == 0x00BD || type == 0x00BE) && length >= 6)
            lastColumn = u16(next - 2);
        sheet.rows = std::max(sheet.rows, int(u16(body)) + 1);
        sheet.columns = std::max(sheet.columns, lastColumn + 1);
    }
    const int row = cell ? u16(body) : 0;
    const int column = cell ? u16(body + 2) : 0;
    if (type == 0x0204) // LABEL: libfreexl copies as many characters as it says
        checkText(body + 6, 2, next);
    switch (type) {
    case 0x0200: { // DIMENSIONS: a sheet has one, and libfreexl would lose the room of a second
        if (++sheet.extents > 1)
            damaged(QStringLiteral("sheet extent given twice"));
        const qint64 rows = m_biff8 ? (length >= 14 ? qint64(u32(body + 4)) : -1) : (length >= 10 ? u16(body + 2) : -1);
        const qint64 columns = m_biff8 ? (length >= 14 ? u16(body + 10) : -1) : (length >= 10 ? u16(body + 6) : -1);
        if (rows < 0 || rows > MaxXlsRows || columns < 0 || columns > MaxXlsColumns)
            damaged(QStringLiteral("sheet extent out of range"));
        sheet.declared = rows * columns;
        break;
    }
    case 0x0203: // NUMBER
        if (length >= 14)
            number(sheet, row, column, u16(body + 4), f64(body + 6));
        break;
    case 0x027E: // RK
        if (length >= 10)
            number(sheet, row, column, u16(body + 4), rkValue(u32(body + 6)));
        break;
    case 0x00BD: // MULRK
        for (qint64 i = 0; body + 4 + 6 * i + 6 <= next - 2; ++i)
            number(sheet, row, column + int(i), u16(body + 4 + 6 * i), rkValue(u32(body + 6 + 6 * i)));
        break;
    case 0x0205: // BOOLERR
        if (length >= 8) {
            if (m_stream[body + 7])
                overlay(sheet, row, column, CellKind::None, 0, 0);
            else
                overlay(sheet, row, column, CellKind::Boolean, m_stream[body + 6] ? 1 : 0, 0);
        }
        break;
    case 0x0006: // FORMULA: its last result
        if (length >= 20) {
            if (u16(body + 12) != 0xFFFF) {
                overlay(sheet, row, column, CellKind::Number, formatOfXf(u16(body + 4)), f64(body + 6));
            } else {
                switch (quint8(m_stream[body + 6])) {
                case 0: m_pendingRow = row, m_pendingColumn = column; break;
                case 1: overlay(sheet, row, column, CellKind::Boolean, m_stream[body + 8] ? 1 : 0, 0); break;
                default: overlay(sheet, row, column, CellKind::None, 0, 0); break;
                }
            }
        }
        break;
    case 0x0207: // STRING, the text result of the formula before it
        if (m_pendingRow >= 0 && length >= 2) {
            const int chars = u16(body);
            const QString text = m_biff8 ? unicodeText(body + 2, next, next, chars, true) : byteText(body + 2, next, chars);
            sheet.texts.push_back(text);
            overlay(sheet, m_pendingRow, m_pendingColumn, CellKind::Own, std::int32_t(sheet.texts.size() - 1), 0);
            m_pendingRow = -1;
        }
        break;
    case 0x00E5: // MERGEDCELLS
        if (length >= 2) {
            const qint64 count = std::min<qint64>(u16(body), (length - 2) / 8);
            for (qint64 i = 0; i < count; ++i) {
                const qint64 at = body + 2 + 8 * i;
                sheet.merges.push_back({u16(at) + 1, u16(at + 4) + 1, u16(at + 2) + 1, u16(at + 6) + 1});
            }
        }
        break;
    default:
        break;
    }
}

class XlsReader : public Reader
{
public:
    XlsReader(const QString &fileName, QByteArray file, const CompoundFile::Stream &stream, const Limits &limits)
        : m_fileName(fileName), m_limits(limits), m_scan(fileName, stream.bytes, limits)
    {
        QString readFrom = fileName;
        if (m_scan.anyFormat || !m_scan.hiddenRecordAt.empty()) {
            // libfreexl reads a copy whose cell styles all name the general format and whose
            // embedded charts are records of a kind it passes over.
            char *bytes = file.data();
            for (const qint64 at : m_scan.formatNumberAt)
                bytes[stream.fileOffset(at)] = bytes[stream.fileOffset(at + 1)] = 0;
            for (const qint64 at : m_scan.hiddenRecordAt) {
                bytes[stream.fileOffset(at)] = 0x01;
                bytes[stream.fileOffset(at + 1)] = 0;
            }
            m_copy.setFileTemplate(QDir::tempPath() + QStringLiteral("/qv_sheet_XXXXXX.xls"));
            if (!m_copy.open() || m_copy.write(file) != file.size() || !m_copy.flush())
                throw SheetError(SheetError::Kind::CannotOpen, fileName, QStringLiteral("无法写入临时文件。"),
                                 m_copy.errorString());
            m_copy.close();
            readFrom = m_copy.fileName();
        }
        const int rc = freexl_open(QFile::encodeName(readFrom).constData(), &m_handle);
        if (rc != FREEXL_OK) {
            freexl_close(m_handle);
            m_handle = nullptr;
            throw SheetError(rc == FREEXL_INSUFFICIENT_MEMORY ? SheetError::Kind::TooLarge : SheetError::Kind::Damaged,
                             fileName, {}, freexlText(rc));
        }
        unsigned int count = 0;
        freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &count);
        if (count != m_scan.sheets.size()) {
            freexl_close(m_handle);
            m_handle = nullptr;
            throw SheetError(SheetError::Kind::Damaged, fileName, {},
                             QStringLiteral("libfreexl: %1 of %2 sheets").arg(count).arg(m_scan.sheets.size()));
        }
        for (unsigned int i = 0; i < count; ++i) {
            const char *name = nullptr;
            freexl_get_worksheet_name(m_handle, (unsigned short)i, &name);
            m_names << (name ? QString::fromUtf8(name) : QString());
        }
    }

    ~XlsReader() override
    {
        if (m_handle)
            freexl_close(m_handle);
    }

    QStringList sheetNames() const override { return m_names; }

    SheetData read(int index) override
    {
        SheetBuilder builder(m_names.at(index), m_limits);
        try {
            if (freexl_select_active_worksheet(m_handle, (unsigned short)index) == FREEXL_OK) {
                unsigned int rows = 0;
                unsigned short columns = 0;
                freexl_worksheet_dimensions(m_handle, &rows, &columns);
                for (unsigned int r = 0; r < rows; ++r) {
                    for (unsigned short c = 0; c < columns; ++c) {
                        FreeXL_CellValue v;
                        if (freexl_get_cell_value(m_handle, r, c, &v) != FREEXL_OK)
                            continue;
                        const int row = int(r) + 1, column = int(c) + 1;
                        switch (v.type) {
                        case FREEXL_CELL_INT: builder.addNumber(row, column, v.value.int_value, 0); break;
                        case FREEXL_CELL_DOUBLE: builder.addNumber(row, column, v.value.double_value, 0); break;
                        case FREEXL_CELL_TEXT:
                        case FREEXL_CELL_SST_TEXT:
                        case FREEXL_CELL_DATE:
                        case FREEXL_CELL_DATETIME:
                        case FREEXL_CELL_TIME:
                            builder.addOwn(row, column, QString::fromUtf8(v.value.text_value));
                            break;
                        default:
                            break;
                        }
                    }
                }
            }
            if (size_t(index) < m_scan.sheets.size()) {
                const SheetScan &scan = m_scan.sheets[size_t(index)];
                for (const Overlay &o : scan.cells) {
                    switch (o.kind) {
                    case CellKind::Number: builder.addNumber(o.row, o.column, o.number, o.ref); break;
                    case CellKind::Own: builder.addOwn(o.row, o.column, scan.texts[size_t(o.ref)]); break;
                    case CellKind::Boolean: builder.addBoolean(o.row, o.column, o.ref != 0); break;
                    default: builder.addNothing(o.row, o.column); break;
                    }
                }
                for (const Merge &m : scan.merges)
                    builder.addMerge(m);
            }
            return builder.finish(nullptr, m_scan.formats, m_scan.date1904);
        } catch (const LimitExceeded &e) {
            throw SheetError(SheetError::Kind::TooLarge, m_fileName, e.reason());
        }
    }

private:
    QString m_fileName;
    Limits m_limits;
    BiffScan m_scan;
    QTemporaryFile m_copy;
    const void *m_handle = nullptr;
    QStringList m_names;
};

} // namespace

std::unique_ptr<Reader> openCompound(const QString &fileName, const Limits &limits)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw SheetError(SheetError::Kind::CannotOpen, fileName, {}, file.errorString());
    if (file.size() > limits.maxPartBytes)
        throw SheetError(SheetError::Kind::TooLarge, fileName, QStringLiteral("文件超过%1。").arg(megabytes(limits.maxPartBytes)));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw SheetError(SheetError::Kind::CannotOpen, fileName, {}, file.errorString());
    try {
        const CompoundFile compound(bytes);
        if (compound.contains(QStringLiteral("EncryptedPackage")) || compound.contains(QStringLiteral("EncryptionInfo")))
            throw SheetError(SheetError::Kind::Encrypted, fileName);
        const QString name = compound.contains(QStringLiteral("Workbook")) ? QStringLiteral("Workbook")
                             : compound.contains(QStringLiteral("Book"))   ? QStringLiteral("Book")
                                                                           : QString();
        if (name.isEmpty())
            throw SheetError(SheetError::Kind::NotWorkbook, fileName);
        return std::make_unique<XlsReader>(fileName, bytes, compound.stream(name), limits);
    } catch (const CompoundError &e) {
        throw SheetError(SheetError::Kind::Damaged, fileName, {}, QString::fromUtf8(e.what()));
    }
}

} // namespace qv::sheet::detail
