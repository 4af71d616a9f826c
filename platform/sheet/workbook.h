#pragma once
// A workbook read from a file: ".xlsx" (read as a stream, never unpacked to disk), ".xls" and
// ".csv". Sheets are counted and named from 1; a cell is addressed by its column letters and row
// number ("B12") or by row and column numbers from 1, and reads as the text it shows. A missing
// cell, an error value and any address outside the sheet read "".
//
// Files are hostile until read whole: every failure is a SheetError naming the file, and what a
// file may hold is bounded by Limits, so a zip bomb or a sheet of a million rows fails early
// with memory to match.
#include "sheet/sheeterror.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <memory>

namespace qv::sheet {

namespace detail {
struct SheetData;
class Reader;
} // namespace detail

struct Limits
{
    int maxRows = 100000;             // the last row holding a value
    int maxColumns = 16384;           // column XFD
    qint64 maxCells = 2000000;        // cells holding a value, merged areas counted by their rows
    qint64 maxTextCharacters = 32 << 20; // texts kept for one sheet, shared strings included
    qint64 maxPartBytes = 256 << 20;  // unpacked bytes of one part of an ".xlsx"; size of a
                                      // ".csv" or ".xls" file
};

// Column letters to the column number: "A" 1, "Z" 26, "AA" 27, lower case too; 0 when the text
// is not letters or lies beyond the last column.
int columnNumber(QStringView letters);
// The column letters of column (1 "A"); "" outside 1 to 16384.
QString columnLetters(int column);

// One sheet's cells, read whole. Cheap to copy; needs no open file.
class Sheet
{
public:
    Sheet();

    QString name() const;

    // The used range: the rows and columns of the cells that show something, merged areas of
    // such cells included; all 0 for a sheet that shows nothing.
    int firstRow() const;
    int lastRow() const;
    int firstColumn() const;
    int lastColumn() const;

    // The text a cell shows: texts as written, numbers in their general form (15 significant
    // digits, "12.5", "1234567890123"), dates and times as their number format shows them
    // ("2024/3/15", "2024年3月15日"), TRUE or FALSE. Every cell of a merged area reads as its
    // top-left cell. "" for an empty, missing or error cell and outside the sheet.
    QString cell(int row, int column) const;
    // By column letters and row number: cell(u"B", 12).
    QString cell(QStringView columnLetters, int row) const;
    // By address: "B12", "$B$12", "b12"; "" for text that is not an address.
    QString cell(QStringView address) const;

private:
    friend class Workbook;
    explicit Sheet(std::shared_ptr<const detail::SheetData> data);
    std::shared_ptr<const detail::SheetData> d;
};

// Used from one thread at a time; it starts and ends threads of its own while it reads.
class Workbook
{
public:
    // Opens fileName and reads its list of sheets. The kind is told by the content (a ZIP
    // package, a compound document) and, for text, by the ".csv" extension. A ".csv" file is
    // UTF-8 when it starts with a byte order mark or is valid UTF-8, else GB18030; its one sheet
    // is named after the file.
    // Errors: SheetError naming the file (missing, empty, damaged, encrypted, too large, or no
    // workbook at all).
    explicit Workbook(const QString &fileName, const Limits &limits = {});
    ~Workbook();
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    QString fileName() const;
    int sheetCount() const;
    // Names of sheets 1 to sheetCount() in workbook order, hidden ones included.
    QStringList sheetNames() const;
    // Errors: std::out_of_range outside 1 to sheetCount().
    QString sheetName(int index) const;

    // Reads sheet index (from 1) whole. Errors: std::out_of_range outside 1 to sheetCount();
    // SheetError when the sheet is damaged or passes a limit.
    Sheet readSheet(int index);

private:
    QString m_fileName;
    std::unique_ptr<detail::Reader> m_reader;
};

} // namespace qv::sheet
