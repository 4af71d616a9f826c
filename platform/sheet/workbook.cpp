/*
 * Opens a workbook by picking a reader from the file's first bytes, then hands out sheets as
 * shared, read-only data. Workbook counts sheets from 1 and passes index - 1 to the reader. A
 * Sheet keeps its own reference to the data, so it stays usable after the Workbook is gone. Cell
 * lookups by address or letters all end in cell(row, column), which redirects merged areas to
 * their top-left cell.
 */
#include "sheet/workbook.h"

#include "sheet/reader_p.h"

#include <QFile>
#include <QFileInfo>

namespace qv::sheet {

using detail::SheetData;

// Reads the letters as base 26 with digits 1 to 26: "AA" is 1 * 26 + 1 = 27, "XFD" is 16384. Three
// letters reach at most 18278, so the sum cannot overflow.
int columnNumber(QStringView letters)
{
    if (letters.isEmpty() || letters.size() > 3)
        return 0;
    int n = 0;
    for (const QChar c : letters) {
        const char16_t u = c.unicode();
        if (u >= u'a' && u <= u'z')
            n = n * 26 + (u - u'a' + 1);
        else if (u >= u'A' && u <= u'Z')
            n = n * 26 + (u - u'A' + 1);
        else
            return 0;
    }
    return n <= 16384 ? n : 0;
}

QString columnLetters(int column)
{
    if (column < 1 || column > 16384)
        return {};
    QString letters;
    // There is no zero digit, hence the column - 1: 26 gives "Z" and stops at 25 / 26 = 0, while
    // 27 gives "A" and goes on with 1, making "AA".
    for (; column > 0; column = (column - 1) / 26)
        letters.prepend(QChar(u'A' + (column - 1) % 26));
    return letters;
}

// An empty SheetData instead of a null pointer lets the accessors skip a null check; its last row
// of 0 turns every address away.
Sheet::Sheet() : d(std::make_shared<SheetData>()) {}

Sheet::Sheet(std::shared_ptr<const SheetData> data) : d(std::move(data)) {}

QString Sheet::name() const { return d->name; }
int Sheet::firstRow() const { return d->firstRow; }
int Sheet::lastRow() const { return d->lastRow; }
int Sheet::firstColumn() const { return d->firstColumn; }
int Sheet::lastColumn() const { return d->lastColumn; }

QString Sheet::cell(int row, int column) const
{
    // This test also keeps the row within mergeRowAt, which has lastRow + 1 entries when it is not
    // empty.
    if (row < 1 || row > d->lastRow || column < 1 || column > d->lastColumn)
        return {};
    if (!d->mergeRowAt.empty()) {
        const auto from = d->mergeRowAt[size_t(row - 1)];
        const auto to = d->mergeRowAt[size_t(row)];
        for (auto i = from; i < to; ++i) {
            const detail::Merge &m = d->merges[size_t(d->mergeOfRow[size_t(i)])];
            // Where areas overlap, the one added first wins, as mergeOfRow lists them in that
            // order.
            if (column >= m.firstColumn && column <= m.lastColumn) {
                row = m.firstRow;
                column = m.firstColumn;
                break;
            }
        }
    }
    const detail::Cell *c = d->find(row, column);
    return c ? d->text(*c) : QString();
}

QString Sheet::cell(QStringView letters, int row) const
{
    const int column = columnNumber(letters);
    return column ? cell(row, column) : QString();
}

// Splits "$B$12" into "B" and "12", each "$" being optional. Missing letters pass through here and
// fail in columnNumber().
QString Sheet::cell(QStringView address) const
{
    qsizetype i = 0;
    if (i < address.size() && address[i] == QLatin1Char('$'))
        ++i;
    const qsizetype lettersAt = i;
    while (i < address.size() && address[i].isLetter() && address[i].unicode() < 128)
        ++i;
    const QStringView letters = address.mid(lettersAt, i - lettersAt);
    if (i < address.size() && address[i] == QLatin1Char('$'))
        ++i;
    const QStringView digits = address.mid(i);
    // Nine digits at most keep the row within an int; a leading zero, as in "B012", makes the text
    // no address.
    if (digits.isEmpty() || digits.size() > 9 || digits[0] == QLatin1Char('0'))
        return {};
    int row = 0;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return {};
        row = row * 10 + (c.unicode() - u'0');
    }
    return cell(letters, row);
}

Workbook::Workbook(const QString &fileName, const Limits &limits) : m_fileName(fileName)
{
    using Kind = SheetError::Kind;
    const QFileInfo info(fileName);
    if (!info.exists() || !info.isFile())
        throw SheetError(Kind::CannotOpen, fileName);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw SheetError(Kind::CannotOpen, fileName, {}, file.errorString());
    const QByteArray head = file.read(8);
    file.close();
    if (head.isEmpty())
        throw SheetError(Kind::Empty, fileName);

    static const char compoundMagic[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    const QString suffix = info.suffix().toLower();
    // Content is tested before the extension, so a package named ".csv" still opens as a package.
    // Only files matching neither signature are judged by their suffix.
    if (head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06"))
        m_reader = detail::openXlsx(fileName, limits);
    else if (head == QByteArray(compoundMagic, 8))
        m_reader = detail::openCompound(fileName, limits);
    else if (suffix == QLatin1String("csv"))
        m_reader = detail::openCsv(fileName, limits);
    else if (suffix == QLatin1String("xlsx") || suffix == QLatin1String("xls"))
        throw SheetError(Kind::Damaged, fileName, QStringLiteral("文件已损坏，或不是它的扩展名所说的工作簿。"));
    else
        throw SheetError(Kind::NotWorkbook, fileName);
    // From here on the reader exists and has at least one sheet.
    if (m_reader->sheetNames().isEmpty())
        throw SheetError(Kind::Empty, fileName, QStringLiteral("工作簿中没有工作表。"));
}

// Defined here because the header only declares Reader, and unique_ptr needs the complete type to
// delete it.
Workbook::~Workbook() = default;

QString Workbook::fileName() const { return m_fileName; }

int Workbook::sheetCount() const { return int(m_reader->sheetNames().size()); }

QStringList Workbook::sheetNames() const { return m_reader->sheetNames(); }

QString Workbook::sheetName(int index) const
{
    const QStringList names = m_reader->sheetNames();
    if (index < 1 || index > names.size())
        throw std::out_of_range("sheet index out of range");
    return names.at(index - 1);
}

// Nothing is cached: each call has the reader read the sheet again and returns independent data.
Sheet Workbook::readSheet(int index)
{
    if (index < 1 || index > sheetCount())
        throw std::out_of_range("sheet index out of range");
    return Sheet(std::make_shared<const SheetData>(m_reader->read(index - 1)));
}

} // namespace qv::sheet
