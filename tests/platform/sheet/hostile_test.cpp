// Files that are not what they claim, damaged, protected, or built to exhaust the reader: each
// fails with the error a user can be shown, and early.
#include "sheet/compound_p.h"
#include "sheet/workbook.h"

#include "packagewriter.h"
#include "tempfolder.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>

using namespace qv::sheet;
using Kind = SheetError::Kind;
using qv::test::TempFolder;
using qv::test::workbookParts;
using qv::test::writePackage;

namespace {

// Throws instead of using an ASSERT macro, which works only in functions returning void.
// GoogleTest reports the exception as a failure of the running test.
QByteArray fixtureBytes(const char *name)
{
    QFile f(QStringLiteral(QV_SHEET_FIXTURES "/") + QString::fromLatin1(name));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(std::string("missing fixture ") + name);
    return f.readAll();
}

// The rows go in unescaped and unchecked, so a case can pass broken XML. Whatever must follow
// sheetData, such as mergeCells, is appended to the result by the caller.
QByteArray sheetData(const QByteArray &rows)
{
    return "<sheetData>" + rows + "</sheetData>";
}

// The file name is fixed, so a second call with the same folder replaces the first package.
QString package(const TempFolder &folder, const qv::test::Parts &parts)
{
    const QString file = folder.file(QStringLiteral("book.xlsx"));
    writePackage(file, parts);
    return file;
}

// The .xls fixture with the first record of the given type in its workbook stream changed by
// edit, which maps offsets from the record's start (its four header bytes included) to offsets
// into the file.
QByteArray editXlsRecord(int type, const std::function<void(QByteArray &, const std::function<qint64(qint64)> &)> &edit)
{
    QByteArray file = fixtureBytes("prices.xls");
    // The records are found in the stream's bytes but changed in the file's, since a compound
    // document may scatter a stream's sectors over the file.
    const qv::sheet::detail::CompoundFile compound(file);
    const auto stream = compound.stream(QStringLiteral("Workbook"));
    // Each record is a two-byte type, a two-byte length and then that many bytes, all
    // little-endian. The walk stops when fewer than four bytes are left for a header.
    for (qint64 at = 0; at + 4 <= stream.bytes.size();) {
        const int t = qFromLittleEndian<quint16>(stream.bytes.constData() + at);
        const int length = qFromLittleEndian<quint16>(stream.bytes.constData() + at + 2);
        if (t == type) {
            // Offsets 0 and 1 are the type, 2 and 3 the length, and 4 the first byte of the
            // content; at(8) in the cases below is thus content byte 4. Each byte is mapped on its
            // own, because neighbours in the record need not be neighbours in the file.
            edit(file, [&](qint64 offset) { return stream.fileOffset(at + offset); });
            return file;
        }
        at += 4 + length;
    }
    // Without this a fixture lacking the record would be returned unchanged, and the case would
    // fail for a reason hard to see.
    throw std::runtime_error("record not found");
}

// The caller must make sure that two bytes exist at this offset; nothing is checked or grown here.
void putU16(QByteArray &file, qint64 at, quint16 value)
{
    qToLittleEndian(value, file.data() + at);
}

// One case of the table: how to make the file, the error it must give, and at which step. The name
// also becomes part of the test's name.
struct Hostile
{
    const char *name;
    std::function<QString(const TempFolder &)> make; // the file to open
    Kind kind;
    // False means that the Workbook constructor itself must throw; true lets the test go on to
    // readSheet().
    bool whenReadingTheSheet;
    // Cases that leave this out run with the default limits. Lowered limits let small files go
    // over them, which keeps those cases quick.
    Limits limits = {};
};

// Empty, as it only ties the suite to its parameter type.
class HostileFile : public testing::TestWithParam<Hostile>
{
};

// Opening and reading share one try block, so an error from either step goes through the same
// checks of kind, file name and message.
TEST_P(HostileFile, FailsWithAClearError)
{
    const Hostile &c = GetParam();
    TempFolder folder;
    // Runs outside the try block, so a failure to build the file is not mistaken for the reader's
    // error.
    const QString file = c.make(folder);
    try {
        Workbook book(file, c.limits);
        // Reached only if the file opened. For a case that should fail on opening, this ends the
        // test before the sheet is read.
        ASSERT_TRUE(c.whenReadingTheSheet) << "opened";
        book.readSheet(1);
        FAIL() << "read";
    } catch (const SheetError &e) {
        EXPECT_EQ(e.kind(), c.kind) << e.what();
        EXPECT_EQ(e.fileName(), file);
        // The message shows the path with the platform's separators, while fileName() must equal
        // the path exactly as it was passed in.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("无法读取文件“%1”：").arg(QDir::toNativeSeparators(file))))
            << e.what();
        // The bare reason "文件已损坏。" tells nobody what is wrong, so it must come with a detail. A
        // more specific reason may stand without one.
        if (c.kind == Kind::Damaged) {
            EXPECT_FALSE(e.detail().isEmpty() && e.reason() == QStringLiteral("文件已损坏。")) << e.what();
        }
    }
}

// The name matters as much as the bytes: plain text is Damaged as .xlsx or .xls but NotWorkbook as
// .txt.
QString write(const TempFolder &folder, const char *name, const QByteArray &bytes)
{
    return folder.write(QString::fromLatin1(name), bytes);
}

// A million rows of one number each: ~40 MB of sheet XML, a few hundred KB packed.
QByteArray millionRows()
{
    QByteArray rows;
    // Takes 42 MiB at once, which spares most of the reallocations while the rows are appended.
    rows.reserve(42 << 20);
    for (int r = 1; r <= 1000000; ++r)
        rows += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"A" + QByteArray::number(r) + "\"><v>1</v></c></row>";
    return sheetData(rows);
}

// The member pointer picks the one limit to change, and the others keep their defaults. It accepts
// only fields of type qint64.
Limits small(qint64 Limits::*field, qint64 value)
{
    Limits limits;
    limits.*field = value;
    return limits;
}

Limits fewRows(int rows)
{
    Limits limits;
    limits.maxRows = rows;
    return limits;
}

// The lambdas run inside the tests, not while this table is initialised, so an exception from one
// fails its own case only. The table must stand above the INSTANTIATE_TEST_SUITE_P that copies
// from it. Cases that index into the parts rely on the order workbookParts() gives them: 2 is the
// workbook, 4 the sheet.
const Hostile hostileFiles[] = {
    {"missing", [](const TempFolder &f) { return f.file(QStringLiteral("none.xlsx")); }, Kind::CannotOpen, false},
    {"folder", [](const TempFolder &f) { return f.path(); }, Kind::CannotOpen, false},
    {"empty", [](const TempFolder &f) { return write(f, "empty.xlsx", {}); }, Kind::Empty, false},
    {"text named xlsx", [](const TempFolder &f) { return write(f, "t.xlsx", "not a workbook"); }, Kind::Damaged, false},
    {"text named xls", [](const TempFolder &f) { return write(f, "t.xls", "<html></html>"); }, Kind::Damaged, false},
    {"text of another kind", [](const TempFolder &f) { return write(f, "t.txt", "a,b"); }, Kind::NotWorkbook, false},
    {"truncated package",
     [](const TempFolder &f) { return write(f, "cut.xlsx", fixtureBytes("prices_shared.xlsx").left(3000)); },
     Kind::Damaged, false},
    {"archive that is no package",
     [](const TempFolder &f) { return package(f, {{"readme.txt", "hello"}}); }, Kind::NotWorkbook, false},
    {"package without workbook",
     [](const TempFolder &f) {
         qv::test::Parts parts = workbookParts(sheetData({}));
         // The relationships in _rels/.rels stay and now point to a workbook that is not there.
         parts.removeAt(2);
         return package(f, parts);
     },
     Kind::NotWorkbook, false},
    {"workbook without sheets",
     [](const TempFolder &f) {
         qv::test::Parts parts = workbookParts(sheetData({}));
         // Well-formed XML with an empty list, so the answer is Empty and not Damaged.
         parts[2].second = "<workbook><sheets/></workbook>";
         return package(f, parts);
     },
     Kind::Empty, false},
    {"broken workbook XML",
     [](const TempFolder &f) {
         qv::test::Parts parts = workbookParts(sheetData({}));
         // Ends inside a start tag, so the parser meets the end of the data too early.
         parts[2].second = "<workbook><sheets><sheet name=\"a\"";
         return package(f, parts);
     },
     Kind::Damaged, false},
    {"broken sheet XML, shared strings read meanwhile",
     [](const TempFolder &f) {
         // The cell is never closed before </row>, whereas the shared strings are well-formed: the
         // sheet's error must come through although the other part reads well.
         return package(f, workbookParts(sheetData("<row r=\"1\"><c r=\"A1\"><v>1</v></row>"), "<si><t>x</t></si>"));
     },
     Kind::Damaged, true},
    {"entity expansion in a DTD",
     [](const TempFolder &f) {
         qv::test::Parts parts = workbookParts({});
         // The entity would expand to only 8 × 10 = 80 characters, yet the kind expected is
         // Damaged, not TooLarge: the case does not depend on a size limit being reached.
         parts[4].second = "<!DOCTYPE worksheet [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
                           "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&b;</t></is></c></row>"
                           "</sheetData></worksheet>";
         return package(f, parts);
     },
     Kind::Damaged, true},
    {"sheet part missing",
     [](const TempFolder &f) {
         qv::test::Parts parts = workbookParts(sheetData({}));
         // The workbook still lists the sheet, so opening succeeds and the gap shows only when the
         // sheet is read.
         parts.removeAt(4);
         return package(f, parts);
     },
     Kind::Damaged, true},
    {"archive of twenty thousand entries",
     [](const TempFolder &f) {
         qv::test::Parts parts = workbookParts(sheetData({}));
         // The entries are empty, so it is their number and not their size that must be refused,
         // and already on opening.
         for (int i = 0; i < 20000; ++i)
             parts.append({"x/" + QByteArray::number(i), {}});
         return package(f, parts);
     },
     Kind::TooLarge, false},
    {"zip bomb",
     [](const TempFolder &f) {
         // 3 MiB of spaces against a limit of 1 MiB. White space is legal inside sheetData, so
         // nothing but the unpacked size is wrong, and it deflates to very little.
         return package(f, workbookParts(sheetData(QByteArray(3 << 20, ' '))));
     },
     Kind::TooLarge, true, small(&Limits::maxPartBytes, 1 << 20)},
    {"shared strings bomb",
     [](const TempFolder &f) {
         // The sheet itself is tiny; the limit applies to the shared strings part as well, and the
         // error appears when the sheet is read.
         return package(f, workbookParts(sheetData({}), "<si><t>" + QByteArray(3 << 20, 'x') + "</t></si>"));
     },
     Kind::TooLarge, true, small(&Limits::maxPartBytes, 1 << 20)},
    {"row beyond the limit",
     [](const TempFolder &f) {
         // There is a single row, but its number is 11: the limit of 10 goes by position, not by
         // how many rows are present.
         return package(f, workbookParts(sheetData("<row r=\"11\"><c r=\"A11\"><v>1</v></c></row>")));
     },
     Kind::TooLarge, true, fewRows(10)},
    {"merged area beyond the limit",
     [](const TempFolder &f) {
         // The only cell lies in row 1. The merged area alone reaches row 11, and it would spread
         // the value of A1 that far.
         return package(f, workbookParts(sheetData("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>")
                                         + "<mergeCells><mergeCell ref=\"A1:A11\"/></mergeCells>"));
     },
     Kind::TooLarge, true, fewRows(10)},
    {"column beyond XFD",
     [](const TempFolder &f) {
         // XFE is column 16385, one past the last column a sheet can have.
         return package(f, workbookParts(sheetData("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>")));
     },
     Kind::TooLarge, true},
    {"too many cells",
     [](const TempFolder &f) {
         // Three cells against a limit of two. They carry no address, so their places follow from
         // their order.
         return package(f, workbookParts(sheetData("<row r=\"1\"><c><v>1</v></c><c><v>2</v></c><c><v>3</v></c></row>")));
     },
     Kind::TooLarge, true, small(&Limits::maxCells, 2)},
    {"too much text",
     [](const TempFolder &f) {
         return package(f, workbookParts(sheetData("<row r=\"1\"><c t=\"inlineStr\"><is><t>" + QByteArray(200, 'x')
                                                   + "</t></is></c></row>")));
     },
     Kind::TooLarge, true, small(&Limits::maxTextCharacters, 100)},
    {"password-protected xls", [](const TempFolder &f) { return write(f, "p.xls", fixtureBytes("prices_protected.xls")); },
     Kind::Encrypted, false},
    {"password-protected package",
     [](const TempFolder &f) {
         // An encrypted package is a compound document with these two streams, whatever its name.
         QByteArray file = fixtureBytes("prices.xls");
         // "Workbook" in UTF-16LE with its terminator: 8 × 2 + 2 = 18 bytes. The length is passed
         // because the literal contains zero bytes, at which the plain constructor would stop.
         const QByteArray workbook = QByteArray("W\0o\0r\0k\0b\0o\0o\0k\0\0\0", 18);
         const qint64 entry = file.indexOf(workbook);
         // The name field of a directory entry is 64 bytes long. Replacing all of it with
         // zero-padded text clears the old name and leaves every later offset as it was.
         QByteArray name(64, '\0');
         const QString encrypted = QStringLiteral("EncryptedPackage");
         memcpy(name.data(), encrypted.utf16(), size_t(encrypted.size() * 2));
         file.replace(entry, 64, name);
         // The name's length follows the field and counts bytes with the terminator: (16 + 1) × 2
         // = 34.
         putU16(file, entry + 64, quint16((encrypted.size() + 1) * 2));
         return write(f, "secret.xlsx", file);
     },
     Kind::Encrypted, false},
    {"compound document without a workbook",
     [](const TempFolder &f) {
         QByteArray file = fixtureBytes("prices.xls");
         // "Wordbook" is as long as "Workbook", so the name's length and all offsets stay valid
         // and only the name looked for is gone.
         file.replace(QByteArray("W\0o\0r\0k\0b\0o\0o\0k\0", 16), QByteArray("W\0o\0r\0d\0b\0o\0o\0k\0", 16));
         return write(f, "letter.doc", file);
     },
     Kind::NotWorkbook, false},
    {"truncated xls", [](const TempFolder &f) { return write(f, "cut.xls", fixtureBytes("prices.xls").left(1500)); },
     Kind::Damaged, false},
    {"directory outside the file",
     [](const TempFolder &f) {
         QByteArray file = fixtureBytes("prices.xls");
         // Byte 48 of the header holds the number of the directory's first sector; this value lies
         // more than 16 million sectors in.
         qToLittleEndian<quint32>(0x00FFFFF0, file.data() + 48);
         return write(f, "dir.xls", file);
     },
     Kind::Damaged, false},
    {"allocation table larger than the file",
     [](const TempFolder &f) {
         QByteArray file = fixtureBytes("prices.xls");
         // Byte 44 holds the number of sectors in the allocation table, here 2147483647. The
         // reader must compare it with the file's size before relying on it.
         qToLittleEndian<quint32>(0x7FFFFFFF, file.data() + 44);
         return write(f, "fat.xls", file);
     },
     Kind::Damaged, false},
    {"record running past its stream",
     [](const TempFolder &f) {
         return write(f, "rec.xls", editXlsRecord(0x0809, [](QByteArray &file, const auto &at) {
                          // Sets the length field to 0x7FFF, so the record claims 32767 bytes of
                          // content.
                          file[at(2)] = char(0xFF), file[at(3)] = char(0x7F);
                      }));
     },
     Kind::Damaged, false},
    {"sheet extent of four billion rows",
     [](const TempFolder &f) {
         return write(f, "dim.xls", editXlsRecord(0x0200, [](QByteArray &file, const auto &at) {
                          // Content bytes 4 to 7 hold the end of the row range, which becomes
                          // 0xFFFFFFFF.
                          for (int i = 8; i < 12; ++i)
                              file[at(i)] = char(0xFF);
                      }));
     },
     Kind::Damaged, false},
    {"string table announcing billions",
     [](const TempFolder &f) {
         return write(f, "sst.xls", editXlsRecord(0x00FC, [](QByteArray &file, const auto &at) {
                          // Content bytes 4 to 7 count the distinct strings, now 0x7F7F7F7F or
                          // about 2.1 billion. Such a number is refused as TooLarge, whereas the
                          // small excess in "string table shorter than announced" is Damaged.
                          for (int i = 8; i < 12; ++i)
                              file[at(i)] = char(0x7F);
                      }));
     },
     Kind::TooLarge, false},
    {"workbook records without their end",
     [](const TempFolder &f) {
         // The first sheet's records then seem to lie inside the workbook's.
         return write(f, "eof.xls", editXlsRecord(0x000A, [](QByteArray &file, const auto &at) { file[at(0)] = 0x0B; }));
     },
     Kind::Damaged, false},
    {"format text longer than its record",
     [](const TempFolder &f) {
         return write(f, "fmt.xls", editXlsRecord(0x041E, [](QByteArray &file, const auto &at) {
                          // Offsets 6 and 7 hold the text's length in characters, after the
                          // two-byte format index; it becomes 65535.
                          file[at(6)] = char(0xFF), file[at(7)] = char(0xFF);
                      }));
     },
     Kind::Damaged, false},
    {"string table shorter than announced",
     [](const TempFolder &f) {
         return write(f, "sst5.xls", editXlsRecord(0x00FC, [](QByteArray &file, const auto &at) {
                          // Only the low byte of the count is raised, with no carry, so the
                          // fixture's count must have a low byte below 251.
                          file[at(8)] = char(quint8(file[at(8)]) + 5); // five strings more than there are
                      }));
     },
     Kind::Damaged, false},
    {"too large a csv", [](const TempFolder &f) { return write(f, "big.csv", QByteArray(4096, 'x')); }, Kind::TooLarge,
     true, small(&Limits::maxPartBytes, 1024)},
};

// GoogleTest allows only letters, digits and underscores in test names, so "zip bomb" becomes
// "zip_bomb". Two names that differ only in punctuation would end up the same, which it rejects.
INSTANTIATE_TEST_SUITE_P(Cases, HostileFile, testing::ValuesIn(hostileFiles), [](const auto &info) {
    QString name = QString::fromLatin1(info.param.name);
    for (QChar &c : name)
        if (!c.isLetterOrNumber())
            c = QLatin1Char('_');
    return name.toStdString();
});

// Runs with the default limits and checks the exact reason, which must give the row limit and not
// a size limit, although the sheet's XML is large too.
TEST(HostileFile, AMillionRowsNamesTheSheetAndTheLimit)
{
    TempFolder folder;
    const QString file = package(folder, workbookParts(millionRows()));
    // Stands outside the try block: opening must succeed, as the rows are met only in readSheet().
    Workbook book(file);
    try {
        book.readSheet(1);
        FAIL();
    } catch (const SheetError &e) {
        EXPECT_EQ(e.reason(), QStringLiteral("工作表“Sheet1”超过100000行。"));
    }
}

} // namespace
