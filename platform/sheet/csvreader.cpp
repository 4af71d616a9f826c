// ".csv": one sheet named after the file; fields separated by commas, quoted with '"' (a doubled
// quote inside), lines ended by CR LF, LF or CR, quoted fields spanning lines. Texts stay as
// written: a code "007" reads "007".
#include "sheet/reader_p.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace qv::sheet::detail {

namespace {

// A byte order mark settles UTF-8 at once, even if later bytes are malformed. Without one, strict
// UTF-8 is tried before GB18030, because GB18030 text is seldom valid UTF-8 by chance.
QString decode(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    // Stateless makes a multi-byte sequence cut off at the end of the file count as an error;
    // otherwise it would be held back for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    // Meaningful only now: the conversion runs when the decoder's result is turned into the
    // QString above.
    if (!utf8.hasError())
        return text;
    QStringDecoder gb18030("GB18030");
    return gb18030(bytes);
}

// Construction only derives the sheet name; each read() opens, reads and parses the file anew, so
// a missing or oversized file is reported there.
class CsvReader : public Reader
{
public:
    CsvReader(const QString &fileName, const Limits &limits) : m_fileName(fileName), m_limits(limits)
    {
        m_name = QFileInfo(fileName).completeBaseName();
    }

    QStringList sheetNames() const override { return {m_name}; }

    SheetData read(int) override
    {
        QFile file(m_fileName);
        if (!file.open(QIODevice::ReadOnly))
            throw SheetError(SheetError::Kind::CannotOpen, m_fileName, {}, file.errorString());
        if (file.size() > m_limits.maxPartBytes)
            throw SheetError(SheetError::Kind::TooLarge, m_fileName,
                             QStringLiteral("文件超过%1。").arg(megabytes(m_limits.maxPartBytes)));
        // The read has its own bound, so memory stays near the limit even if size() reported less
        // than the file yields.
        const QByteArray bytes = file.read(m_limits.maxPartBytes + 1);
        if (file.error() != QFileDevice::NoError)
            throw SheetError(SheetError::Kind::CannotOpen, m_fileName, {}, file.errorString());
        SheetBuilder builder(m_name, m_limits);
        try {
            parse(decode(bytes), builder);
            // Only own texts were added, so no cell refers to a shared string or a date format.
            return builder.finish(nullptr, nullptr, false);
        } catch (const LimitExceeded &e) {
            throw SheetError(SheetError::Kind::TooLarge, m_fileName, e.reason());
        }
    }

private:
    // Empty fields and blank lines still advance column and row, though addOwn() keeps nothing for
    // them: "a,,b" puts "b" in column 3. An unclosed quote takes the rest of the text into its
    // field.
    static void parse(const QString &text, SheetBuilder &builder)
    {
        int row = 1, column = 1;
        QString field;
        const QChar *p = text.constData();
        const QChar *const end = p + text.size();
        while (p < end) {
            field.clear();
            if (*p == QLatin1Char('"')) {
                for (++p; p < end; ++p) {
                    if (*p == QLatin1Char('"')) {
                        // Two quotes stand for one, so "a ""b""" in quotes reads a "b"; a single
                        // one closes the field.
                        if (p + 1 < end && p[1] == QLatin1Char('"')) {
                            field += QLatin1Char('"');
                            ++p;
                        } else {
                            ++p;
                            break;
                        }
                    } else {
                        field += *p;
                    }
                }
            }
            // Unquoted text, or whatever follows a closing quote up to the separator.
            const QChar *start = p;
            while (p < end && *p != QLatin1Char(',') && *p != QLatin1Char('\n') && *p != QLatin1Char('\r'))
                ++p;
            field.append(start, p - start);
            builder.addOwn(row, column, field);
            if (p == end)
                break;
            if (*p == QLatin1Char(',')) {
                ++column;
                ++p;
                if (p == end)
                    break;
                continue;
            }
            // CR LF is one line end; counting both would put an empty row after every line.
            if (*p == QLatin1Char('\r') && p + 1 < end && p[1] == QLatin1Char('\n'))
                ++p;
            ++p;
            ++row;
            column = 1;
        }
    }

    QString m_fileName;
    Limits m_limits;
    QString m_name;
};

} // namespace

std::unique_ptr<Reader> openCsv(const QString &fileName, const Limits &limits)
{
    return std::make_unique<CsvReader>(fileName, limits);
}

} // namespace qv::sheet::detail
