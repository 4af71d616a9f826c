// The workbook reader over arbitrary ".xlsx" input: either the parts of a package (sheet,
// shared strings, styles, workbook, its relationships: in that order, split by a separator, the
// rest written as a spreadsheet program would) or, with an odd first byte, the file's bytes as
// they stand (a compound document among them goes the ".xls" way). Properties: no crash, leak
// or hang, every failure a SheetError, and a sheet that reads keeps to its used range.
#include "sheet/workbook.h"

#include "packagewriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace {

const QByteArray separator = "\n=====\n";

bool writeInput(const QString &path, const uint8_t *data, size_t size)
{
    if (size == 0)
        return false;
    const QByteArray rest(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    if (data[0] & 1) {
        QFile out(path);
        return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(rest) == rest.size();
    }
    QList<QByteArray> parts;
    for (qsizetype from = 0;;) {
        const qsizetype at = rest.indexOf(separator, from);
        parts << rest.mid(from, at < 0 ? -1 : at - from);
        if (at < 0 || parts.size() == 5)
            break;
        from = at + separator.size();
    }
    // Each part as the input gives it, also where it leaves one empty or out.
    qv::test::Parts package = qv::test::workbookParts({}, "-", "-");
    for (auto &[name, content] : package) {
        if (name == "xl/worksheets/sheet1.xml")
            content = parts.value(0);
        else if (name == "xl/sharedStrings.xml")
            content = parts.value(1);
        else if (name == "xl/styles.xml")
            content = parts.value(2);
        else if (name == "xl/workbook.xml" && parts.size() > 3)
            content = parts.value(3);
        else if (name == "xl/_rels/workbook.xml.rels" && parts.size() > 4)
            content = parts.value(4);
    }
    try {
        qv::test::writePackage(path, package);
    } catch (const std::runtime_error &) {
        return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir folder;
    const QString file = folder.path() + QStringLiteral("/book.xlsx");
    if (!writeInput(file, data, size))
        return 0;
    qv::sheet::Limits limits;
    limits.maxRows = 2000;
    limits.maxColumns = 200;
    limits.maxCells = 100000;
    limits.maxTextCharacters = 1 << 20;
    limits.maxPartBytes = 4 << 20;
    try {
        qv::sheet::Workbook book(file, limits);
        for (int i = 1; i <= book.sheetCount() && i <= 4; ++i) {
            const qv::sheet::Sheet sheet = book.readSheet(i);
            if (sheet.lastRow() > limits.maxRows || sheet.lastColumn() > limits.maxColumns
                || (sheet.lastRow() == 0) != (sheet.lastColumn() == 0) || sheet.firstRow() > sheet.lastRow()
                || sheet.firstColumn() > sheet.lastColumn())
                abort();
            for (int r = sheet.firstRow(); r <= sheet.lastRow() && r < sheet.firstRow() + 64; ++r)
                for (int c = sheet.firstColumn(); c <= sheet.lastColumn() && c < sheet.firstColumn() + 32; ++c)
                    if (sheet.cell(r, c) != sheet.cell(qv::sheet::columnLetters(c) + QString::number(r)))
                        abort();
            if (!sheet.cell(sheet.lastRow() + 1, 1).isEmpty() || !sheet.cell(1, sheet.lastColumn() + 1).isEmpty())
                abort();
        }
    } catch (const qv::sheet::SheetError &) {
    }
    return 0;
}
