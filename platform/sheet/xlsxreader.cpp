// ".xlsx": the package's relationships lead to the workbook part, its sheets, shared strings and
// styles; each part is read once as an XML stream straight out of the archive. The small parts
// go through QXmlStreamReader; sheets and shared strings, where the time goes, through our own
// scanner.
#include "sheet/reader_p.h"
#include "sheet/xmlscan_p.h"
#include "sheet/zippackage_p.h"

#include <QDateTime>
#include <future>
#include <system_error>
#include <QHash>
#include <QXmlStreamReader>
#include <charconv>

namespace qv::sheet::detail {

namespace {

using namespace Qt::Literals::StringLiterals;
using Token = QXmlStreamReader::TokenType;

// readNext() that refuses document type declarations: a workbook has none, and their entities
// are a way to blow up a small part.
Token next(QXmlStreamReader &xml)
{
    // raiseError() makes atEnd() true, so the callers' read loops stop by themselves, and parse()
    // turns the error into a Damaged SheetError.
    const Token t = xml.readNext();
    if (t == QXmlStreamReader::DTD)
        xml.raiseError(QStringLiteral("document type declaration"));
    return t;
}

// The two overloads let wholeNumber() serve both the scanner's UTF-8 bytes and Qt's UTF-16 views.
// A byte above 0x7F may come out negative where char is signed; it still falls outside '0' to '9'.
int charAt(QByteArrayView text, qsizetype i)
{
    return text[i];
}

int charAt(QStringView text, qsizetype i)
{
    return text[i].unicode();
}

// A whole number of up to nine digits; -1 for anything else.
template <typename View>
int wholeNumber(View text)
{
    // Nine digits reach at most 999999999, which fits an int, so the loop below needs no overflow
    // check. An empty or missing attribute gives -1 as well.
    if (text.isEmpty() || text.size() > 9)
        return -1;
    int n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int c = charAt(text, i);
        if (c < '0' || c > '9')
            return -1;
        // "407" builds up as 4, 40, 407. Leading zeros are accepted.
        n = n * 10 + (c - '0');
    }
    return n;
}

// "B12" to column 2 and row 12; false for anything else.
bool cellReference(QByteArrayView ref, int &row, int &column)
{
    qsizetype i = 0;
    int col = 0;
    // At most three letters are taken, which keeps col at or below 18278 ("ZZZ"). In "ABCD1" the
    // loop stops before the D, and wholeNumber("D1") then turns the reference down.
    for (; i < ref.size() && i < 3; ++i) {
        const char c = ref[i];
        if (c >= 'A' && c <= 'Z')
            col = col * 26 + (c - 'A' + 1);
        else if (c >= 'a' && c <= 'z')
            col = col * 26 + (c - 'a' + 1);
        else
            break;
    }
    const int r = wholeNumber(ref.sliced(i));
    // Fails for a reference with no letters ("12"), no digits ("B") or row 0. The outputs are
    // written only after this check, so a failed call leaves the caller's row and column as they
    // were.
    if (col == 0 || r < 1)
        return false;
    row = r;
    column = col;
    return true;
}

// "A1:C3" to its corners; false for anything else.
bool cellRange(QByteArrayView ref, Merge &range)
{
    const qsizetype colon = ref.indexOf(':');
    // A single cell such as "A1" has no colon and counts as no range. When the second corner is
    // bad, the first has already been written, so range may be used only after a true result.
    return colon > 0 && cellReference(ref.first(colon), range.firstRow, range.firstColumn)
           && cellReference(ref.sliced(colon + 1), range.lastRow, range.lastColumn);
}

bool parseDouble(QByteArrayView text, double &value)
{
    text = text.trimmed();
    if (text.isEmpty())
        return false;
    // std::from_chars takes a leading minus but no plus, so a plus is stepped over here. It also
    // ignores the locale, so the decimal separator is always a point.
    const char *begin = text.data() + (text[0] == '+');
    const char *end = text.data() + text.size();
    const auto result = std::from_chars(begin, end, value);
    // The whole text has to be used up: "12abc" parses as 12 but stops short of end and is
    // refused. value means something only when this returns true.
    return result.ec == std::errc() && result.ptr == end;
}

// A part name relative to the folder of from, or absolute with a leading "/"; "" when it
// climbs out of the package.
QString resolvePart(const QString &from, const QString &target)
{
    QStringList parts;
    if (!target.startsWith(QLatin1Char('/'))) {
        // Dropping the last segment leaves the folder: "xl/workbook.xml" becomes "xl". For the
        // package itself from is "", which splits into one empty segment, so removeLast() still
        // has something to remove.
        parts = from.split(QLatin1Char('/'));
        parts.removeLast();
    }
    // With from "xl/workbook.xml", "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml" and
    // "../docs/a.xml" gives "docs/a.xml". Empty segments are skipped, so a leading slash leaves no
    // trace in the result.
    for (const QString &p : target.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (p == QLatin1String("."))
            continue;
        if (p == QLatin1String("..")) {
            if (parts.isEmpty())
                return {};
            parts.removeLast();
            continue;
        }
        parts << p;
    }
    return parts.join(QLatin1Char('/'));
}

QString relsOf(const QString &part)
{
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels". With no slash, lastIndexOf() returns
    // -1 and the folder is empty, so "" gives "_rels/.rels", the package's own relationships.
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

struct Relationship
{
    QString id;
    QString type; // the last segment of the type URI: "worksheet", "sharedStrings", ...
    QString target;
};

// The name of the relationship id attribute's namespace differs between the transitional and
// the strict schema; its local name is "id" in both, and only it carries a namespace there.
QStringView relationshipId(const QXmlStreamAttributes &attributes)
{
    // The result is a view into attributes, so the caller has to keep that object alive while
    // using it.
    for (const QXmlStreamAttribute &a : attributes)
        if (a.name() == u"id" && !a.namespaceUri().isEmpty())
            return a.value();
    return {};
}

// 32 MiB, the limit parse() hands to withPart() for each part it opens.
constexpr qint64 SmallPartBytes = 32 << 20;
// Going past this count raises an XML error rather than cutting the list short, so the workbook is
// reported as damaged instead of being shown incomplete.
constexpr qsizetype MaxListed = 65536; // relationships, sheets, number formats, cell styles

class XlsxReader : public Reader
{
public:
    // Opening reads only the relationships and the workbook part. Styles, shared strings and cells
    // wait for read(). A failure here throws SheetError, so a constructed reader always has its
    // sheet list.
    XlsxReader(const QString &fileName, const Limits &limits)
        : m_fileName(fileName), m_limits(limits), m_package(fileName, limits.maxPartBytes)
    {
        if (!m_package.contains(QStringLiteral("[Content_Types].xml")))
            throw SheetError(SheetError::Kind::NotWorkbook, fileName);
        // The usual place serves as the fallback when the package has no relationships or none of
        // type officeDocument.
        QString workbook = QStringLiteral("xl/workbook.xml");
        for (const Relationship &r : relationships(QString()))
            if (r.type == QLatin1String("officeDocument"))
                workbook = r.target;
        if (!m_package.contains(workbook))
            throw SheetError(SheetError::Kind::NotWorkbook, fileName);
        m_workbookPart = workbook;
        readWorkbook();
    }

    QStringList sheetNames() const override { return m_names; }

    SheetData read(int index) override
    {
        // Has to come before the sheet is scanned: readCell() looks styles up in m_xfFormat, and
        // addIsoDate() takes its fallback formats from m_isoFormats.
        loadStyles();
        // The shared strings are read on a thread of their own, from a second handle on the
        // package, while this one reads the sheet; cells are checked against them at the end.
        std::future<std::shared_ptr<const Strings>> shared;
        // Only until a read has got the strings; later sheets reuse m_shared. If reading the sheet
        // throws, the destructor of a future from std::async waits for the thread to end, so the
        // thread never outlives the reader it points to.
        if (!m_shared) {
            try {
                shared = std::async(std::launch::async, [this] { return readSharedStrings(); });
            } catch (const std::system_error &) {
                // No thread to be had: they are read after the sheet.
            }
        }
        // index must be a valid position in sheetNames(): at() does not tolerate any other.
        SheetBuilder builder(m_names.at(index), m_limits);
        const QString part = m_sheetParts.at(index);
        // The part is empty when the sheet's relationship id led nowhere or its target climbed out
        // of the package. Such a sheet is finished with no cells instead of failing the read.
        if (!part.isEmpty())
            scan(m_package, part, true, [&](XmlScanner &xml) { readSheet(xml, builder); });
        // get() waits for the thread and rethrows what it threw. In that case m_shared stays null,
        // and the next read() tries again.
        if (!m_shared)
            m_shared = shared.valid() ? shared.get() : readSharedStrings();
        // finish() runs outside withPart(), which translates LimitExceeded for everything done
        // while a part is being read, so it has to be translated here too.
        try {
            return builder.finish(m_shared, m_formats, m_date1904);
        } catch (const LimitExceeded &e) {
            throw SheetError(SheetError::Kind::TooLarge, m_fileName, e.reason());
        }
    }

private:
    // Calls read with the part as a device; what went wrong comes back as a SheetError.
    template <typename Read>
    void withPart(ZipPackage &package, const QString &part, bool required, qint64 limit, Read &&read) const
    {
        const std::unique_ptr<QIODevice> device = package.open(part, limit);
        // For an optional part, absence is no error: read is not called and the caller keeps its
        // empty defaults, such as no relationships or no styles.
        if (!device) {
            if (required)
                throw SheetError(SheetError::Kind::Damaged, m_fileName, QStringLiteral("缺少其中的“%1”。").arg(part));
            return;
        }
        QString xmlError;
        try {
            xmlError = read(*device);
        } catch (const LimitExceeded &e) {
            throw SheetError(SheetError::Kind::TooLarge, m_fileName, e.reason());
        }
        package.throwIfFailed(*device, part);
        // Looked at only after the package has been asked about the device: a stream that breaks
        // off also leaves the XML unfinished, and the archive's failure is the real cause.
        if (!xmlError.isEmpty())
            throw SheetError(SheetError::Kind::Damaged, m_fileName, {}, part + QStringLiteral(": ") + xmlError);
    }

    // The small parts (relationships, workbook, styles) through QXmlStreamReader, within a
    // tighter limit: it is slow.
    template <typename Handler>
    void parse(const QString &part, bool required, Handler &&handler)
    {
        // Handlers report their own errors through raiseError() and simply return; hasError()
        // picks these up together with the parser's.
        withPart(m_package, part, required, SmallPartBytes, [&](QIODevice &device) {
            QXmlStreamReader xml(&device);
            handler(xml);
            return xml.hasError() ? QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString()) : QString();
        });
    }

    template <typename Handler>
    void scan(ZipPackage &package, const QString &part, bool required, Handler &&handler) const
    {
        withPart(package, part, required, -1, [&](QIODevice &device) {
            XmlScanner xml(device);
            handler(xml);
            return xml.errorString();
        });
    }

    // The relationships of part ("" for the package's own), targets resolved to part names.
    QList<Relationship> relationships(const QString &part)
    {
        // Filled completely before it is returned, so callers open their next part only after this
        // one is closed.
        QList<Relationship> found;
        parse(relsOf(part), false, [&](QXmlStreamReader &xml) {
            while (!xml.atEnd()) {
                if (next(xml) != QXmlStreamReader::StartElement || xml.name() != u"Relationship")
                    continue;
                if (found.size() >= MaxListed) {
                    xml.raiseError(QStringLiteral("too many relationships"));
                    return;
                }
                const QXmlStreamAttributes a = xml.attributes();
                // An external target is an address outside the package, not a part name, so it
                // must not reach resolvePart().
                if (a.value("TargetMode"_L1) == u"External")
                    continue;
                const QStringView type = a.value("Type"_L1);
                // Comparing only the last segment makes the transitional and strict type URIs look
                // alike. Without a slash, lastIndexOf() + 1 is 0 and the whole type is kept.
                found.append({a.value("Id"_L1).toString(), type.mid(type.lastIndexOf(QLatin1Char('/')) + 1).toString(),
                              resolvePart(part, a.value("Target"_L1).toString())});
            }
        });
        return found;
    }

    void readWorkbook()
    {
        // Needed before the workbook part is parsed, since its sheet elements name their parts
        // only by relationship id.
        QHash<QString, QString> partOfId;
        for (const Relationship &r : relationships(m_workbookPart)) {
            partOfId.insert(r.id, r.target);
            if (r.type == QLatin1String("sharedStrings"))
                m_sharedPart = r.target;
            else if (r.type == QLatin1String("styles"))
                m_stylesPart = r.target;
        }
        parse(m_workbookPart, true, [&](QXmlStreamReader &xml) {
            while (!xml.atEnd()) {
                if (next(xml) != QXmlStreamReader::StartElement)
                    continue;
                if (xml.name() == u"workbookPr") {
                    const QStringView v = xml.attributes().value("date1904"_L1);
                    m_date1904 = v == u"1" || v == u"true";
                } else if (xml.name() == u"sheet") {
                    if (m_names.size() >= MaxListed) {
                        xml.raiseError(QStringLiteral("too many sheets"));
                        return;
                    }
                    const QXmlStreamAttributes a = xml.attributes();
                    // Both lists grow together, one entry per sheet element, so an index from
                    // sheetNames() also finds the part. An unknown id adds an empty part name
                    // rather than skipping the sheet, which would shift the ones after it.
                    m_names << a.value("name"_L1).toString();
                    m_sheetParts << partOfId.value(relationshipId(a).toString());
                }
            }
        });
    }

    void loadStyles()
    {
        // m_formats doubles as the mark that styles are loaded. It is set last, once every format
        // is in, and the list does not change after that.
        if (m_formats)
            return;
        auto formats = std::make_shared<DateFormats>();
        if (!m_stylesPart.isEmpty())
            parse(m_stylesPart, false, [&](QXmlStreamReader &xml) { readStyles(xml, *formats); });
        // Two built-in formats are appended for ISO dates in cells that have no date format: the
        // first for a date alone, the second for a date with a time. Indexes count from 1 because
        // 0 means general form, so after three formats from the styles these become 4 and 5.
        // parse() has to accept both codes, as its result is used unchecked.
        for (const int id : {14, 22}) {
            m_isoFormats.push_back(std::int32_t(formats->size()) + 1);
            formats->push_back(*DateFormat::parse(DateFormat::builtinCode(id)));
        }
        m_formats = std::move(formats);
    }

    // Runs on a thread of its own: touches no member but the constant ones.
    std::shared_ptr<const Strings> readSharedStrings() const
    {
        // Never returns null: with no shared strings part the list is just empty. That lets read()
        // take a non-null m_shared as already loaded.
        auto shared = std::make_shared<Strings>();
        if (!m_sharedPart.isEmpty()) {
            ZipPackage package(m_fileName, m_limits.maxPartBytes);
            scan(package, m_sharedPart, false, [&](XmlScanner &xml) { readShared(xml, *shared); });
        }
        return shared;
    }

    void readShared(XmlScanner &xml, Strings &shared) const
    {
        QString text;
        qint64 characters = 0;
        bool inText = false;
        int phonetic = 0;
        for (;;) {
            switch (xml.next()) {
            case XmlScanner::StartElement:
                // One si is one string, though rich text splits it into several runs with a t
                // each: runs "ab" and "c" are joined to "abc".
                if (is(xml.name(), "si"))
                    text.clear();
                else if (is(xml.name(), "t") && phonetic == 0) {
                    // When the content comes back in one piece the end tag has been consumed too,
                    // so inText must stay false. Otherwise the text arrives as Text tokens until
                    // the end of t.
                    if (const std::optional<QByteArrayView> plain = xml.plainContent())
                        text += QString::fromUtf8(*plain); // and its end
                    else
                        inText = true;
                } else if (is(xml.name(), "rPh"))
                    ++phonetic;
                break;
            case XmlScanner::EndElement:
                if (is(xml.name(), "si")) {
                    // Both limits are checked before the string is stored, so the list never grows
                    // beyond them. The exception leaves through scan(), where withPart() turns it
                    // into TooLarge.
                    if (qint64(shared.size()) >= m_limits.maxCells)
                        throw LimitExceeded(QStringLiteral("共享文字超过%1条。").arg(m_limits.maxCells));
                    characters += text.size();
                    if (characters > m_limits.maxTextCharacters)
                        throw LimitExceeded(QStringLiteral("共享文字过多。"));
                    // Empty strings are stored as well: cells refer to a string by its position,
                    // and leaving one out would shift all that follow.
                    shared.push_back(text);
                } else if (is(xml.name(), "t")) {
                    inText = false;
                } else if (is(xml.name(), "rPh")) {
                    --phonetic;
                }
                break;
            case XmlScanner::Text:
                if (inText)
                    xml.appendText(text);
                break;
            case XmlScanner::Done:
            case XmlScanner::Failed:
                // A failure needs no handling here, as scan() asks the scanner for its error
                // string afterwards.
                return;
            }
        }
    }

    // The date format of every cell style: 0 where numbers show in their general form.
    void readStyles(QXmlStreamReader &xml, DateFormats &formats)
    {
        QHash<int, QString> custom;
        QHash<QString, std::int32_t> indexOf;
        // Only xf elements inside cellXfs count. The same element also appears in cellStyleXfs,
        // and counting those would shift the indexes that cells use.
        bool inCellXfs = false;
        while (!xml.atEnd()) {
            const Token t = next(xml);
            if (t == QXmlStreamReader::EndElement && xml.name() == u"cellXfs")
                inCellXfs = false;
            if (t != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == u"numFmt") {
                if (custom.size() >= MaxListed) {
                    xml.raiseError(QStringLiteral("too many number formats"));
                    return;
                }
                const QXmlStreamAttributes a = xml.attributes();
                custom.insert(wholeNumber(a.value("numFmtId"_L1)), a.value("formatCode"_L1).toString());
            } else if (xml.name() == u"cellXfs") {
                inCellXfs = true;
            } else if (inCellXfs && xml.name() == u"xf") {
                if (qsizetype(m_xfFormat.size()) >= MaxListed) {
                    xml.raiseError(QStringLiteral("too many cell styles"));
                    return;
                }
                const int id = wholeNumber(xml.attributes().value("numFmtId"_L1));
                // A format defined in the workbook wins over the built-in one with the same id.
                const QString code = custom.contains(id) ? custom.value(id) : DateFormat::builtinCode(id);
                std::int32_t format = 0;
                if (!code.isEmpty()) {
                    // Many styles share a code, so each code is parsed once. A refused code is
                    // remembered as 0. The first accepted code gets index 1, and a later xf with
                    // the same code gets 1 again without adding to formats.
                    const auto known = indexOf.constFind(code);
                    if (known != indexOf.constEnd()) {
                        format = *known;
                    } else if (const std::optional<DateFormat> f = DateFormat::parse(code)) {
                        formats.push_back(*f);
                        format = std::int32_t(formats.size());
                        indexOf.insert(code, format);
                    } else {
                        indexOf.insert(code, 0);
                    }
                }
                // Every xf adds an entry, even a 0, because a cell's s attribute is a position in
                // this list.
                m_xfFormat.push_back(format);
            }
        }
    }

    void readSheet(XmlScanner &xml, SheetBuilder &builder)
    {
        int row = 0, column = 0;
        // These buffers live outside the loop so that their memory is reused from cell to cell;
        // readCell() clears them.
        std::string value;
        QString inlineText;
        for (;;) {
            const XmlScanner::Token t = xml.next();
            if (t == XmlScanner::Done || t == XmlScanner::Failed)
                return;
            if (t != XmlScanner::StartElement)
                continue;
            const QByteArrayView name = xml.name();
            if (is(name, "c")) {
                readCell(xml, builder, row, column, value, inlineText);
            } else if (is(name, "row")) {
                const int r = wholeNumber(xml.attribute("r"));
                // A row without a usable number follows the previous one: after row 5 it becomes
                // row 6. The column restarts at 0, so a first cell without a reference lands in
                // column 1.
                row = r >= 1 ? r : row + 1;
                column = 0;
            } else if (is(name, "dimension")) {
                Merge used;
                // "A1:C3" announces (3 - 1 + 1) * (3 - 1 + 1) = 9 cells. The row count is widened
                // to qint64 first, because a large range times its columns would overflow an int.
                if (cellRange(xml.attribute("ref"), used))
                    builder.expect(qint64(used.lastRow - used.firstRow + 1) * (used.lastColumn - used.firstColumn + 1));
            } else if (is(name, "mergeCell")) {
                Merge merge;
                if (cellRange(xml.attribute("ref"), merge))
                    builder.addMerge(merge);
            }
        }
    }

    // Consumes everything up to the cell's end tag, so readSheet() never meets the elements
    // inside. row and column carry the position on to the next cell.
    void readCell(XmlScanner &xml, SheetBuilder &builder, int &row, int &column, std::string &value,
                  QString &inlineText)
    {
        enum class Type { Number, Shared, Inline, Text, Boolean, Error, Date };
        Type type = Type::Number;
        std::int32_t format = 0;
        {
            const QByteArrayView ref = xml.attribute("r");
            int r = 0, c = 0;
            // A cell without a valid reference goes just right of the previous one: after C5 comes
            // D5. Outside any numbered row it falls into row 1.
            if (!ref.isEmpty() && cellReference(ref, r, c)) {
                row = r;
                column = c;
            } else {
                row = std::max(row, 1);
                ++column;
            }
            const QByteArrayView t = xml.attribute("t");
            if (t.isEmpty() || is(t, "n"))
                type = Type::Number;
            else if (is(t, "s"))
                type = Type::Shared;
            else if (is(t, "inlineStr"))
                type = Type::Inline;
            else if (is(t, "str"))
                type = Type::Text;
            else if (is(t, "b"))
                type = Type::Boolean;
            else if (is(t, "d"))
                type = Type::Date;
            else
                type = Type::Error;
            const int style = wholeNumber(xml.attribute("s"));
            // A missing or malformed s gives -1; that, or an index past the list, leaves format at
            // 0, the general form.
            if (style >= 0 && size_t(style) < m_xfFormat.size())
                format = m_xfFormat[size_t(style)];
        }

        value.clear();
        inlineText.clear();
        // Counts the open elements, with the cell itself as 1. In the plain case v never raises
        // it, because plainContent() has consumed the end of v as well; if the cell's end follows,
        // consumeEnd() takes it and the loop stops after a single token.
        int depth = 1, phonetic = 0;
        bool inValue = false, inInline = false, inText = false;
        while (depth > 0) {
            switch (xml.next()) {
            case XmlScanner::StartElement: {
                const QByteArrayView name = xml.name();
                if (is(name, "v")) {
                    if (const std::optional<QByteArrayView> text = xml.plainContent()) {
                        value.append(text->data(), size_t(text->size()));
                        if (depth == 1 && xml.consumeEnd())
                            depth = 0; // the cell's end right after: the common case
                        break;
                    }
                    inValue = true;
                } else if (is(name, "is")) {
                    inInline = true;
                } else if (is(name, "t")) {
                    // Only a t inside is counts, and not one within a phonetic run. Formula text
                    // sets neither inValue nor inText and is dropped.
                    inText = inInline && phonetic == 0;
                } else if (is(name, "rPh")) {
                    ++phonetic;
                }
                ++depth;
                break;
            }
            case XmlScanner::EndElement: {
                --depth;
                const QByteArrayView name = xml.name();
                if (is(name, "v"))
                    inValue = false;
                else if (is(name, "t"))
                    inText = false;
                else if (is(name, "rPh"))
                    --phonetic;
                else if (is(name, "is"))
                    inInline = false;
                break;
            }
            case XmlScanner::Text:
                if (inValue) {
                    // Plain bytes are copied as they stand. Others are decoded through a QString
                    // and turned back into UTF-8, since value holds UTF-8 in either case.
                    if (xml.isPlain()) {
                        value.append(xml.rawText().data(), size_t(xml.rawText().size()));
                    } else {
                        QString decoded;
                        xml.appendText(decoded);
                        value += decoded.toStdString();
                    }
                } else if (inText) {
                    xml.appendText(inlineText);
                }
                break;
            case XmlScanner::Done:
            case XmlScanner::Failed:
                // A cell cut off by the end of input is not added. readSheet() learns of the end
                // by calling next() again, so the scanner has to keep reporting Done or Failed.
                return;
            }
        }

        const QByteArrayView bytes(value.data(), qsizetype(value.size()));
        switch (type) {
        case Type::Number: {
            double number;
            // A cell with a style but no value has empty bytes, fails to parse and adds nothing.
            if (parseDouble(bytes, number))
                builder.addNumber(row, column, number, format);
            break;
        }
        case Type::Shared: {
            // Only the index is recorded here, because the shared strings may still be loading on
            // the other thread; finish() gets the list.
            const int index = wholeNumber(bytes.trimmed());
            if (index >= 0)
                builder.addShared(row, column, index);
            break;
        }
        case Type::Inline:
            builder.addOwn(row, column, inlineText);
            break;
        case Type::Text:
            builder.addOwn(row, column, QString::fromUtf8(bytes));
            break;
        case Type::Boolean:
            // No value means no cell, rather than false.
            if (!value.empty())
                builder.addBoolean(row, column, value != "0" && value != "false");
            break;
        case Type::Date:
            addIsoDate(builder, row, column, QString::fromUtf8(bytes), format);
            break;
        case Type::Error:
            break;
        }
    }

    // A date written as ISO 8601 text: shown through the cell's date format, else as a date,
    // with its time when it has one.
    void addIsoDate(SheetBuilder &builder, int row, int column, const QString &text, std::int32_t format)
    {
        QDateTime at = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (!at.isValid())
            at = QDateTime(QDate::fromString(text, Qt::ISODate), QTime(0, 0));
        // Text that is neither a date with a time nor a date alone is shown as written instead of
        // being lost.
        if (!at.isValid()) {
            builder.addOwn(row, column, text);
            return;
        }
        // Counting from 30 December 1899 makes serials agree with the 1900 date system from 1
        // March 1900 (61) on, as that system includes a 29 February 1900 that never was.
        const QDate epoch = m_date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
        // Whole days plus the fraction of a day in milliseconds: 2024-01-01T12:00 gives 45292.5,
        // or 43830.5 with the 1904 epoch.
        const double serial = double(epoch.daysTo(at.date())) + at.time().msecsSinceStartOfDay() / 86400000.0;
        // Without a date format the serial would show as a bare number. Midnight counts as having
        // no time.
        if (format == 0)
            format = m_isoFormats[at.time().msecsSinceStartOfDay() == 0 ? 0 : 1];
        builder.addNumber(row, column, serial, format);
    }

    // The shared strings thread reads m_fileName, m_limits and m_sharedPart without a lock, so
    // nothing may change them once the constructor is done.
    QString m_fileName;
    Limits m_limits;
    // Used only from the thread that calls read(); the shared strings thread opens its own
    // package.
    ZipPackage m_package;
    QString m_workbookPart, m_sharedPart, m_stylesPart;
    QStringList m_names, m_sheetParts;
    bool m_date1904 = false;
    // Null until first loaded, then handed to every sheet's finish() along with m_formats, so all
    // sheets draw on the same lists.
    std::shared_ptr<const Strings> m_shared;
    std::shared_ptr<const DateFormats> m_formats;
    // Indexed by a cell's s attribute; the values are positions in m_formats counted from 1, or 0
    // for none.
    std::vector<std::int32_t> m_xfFormat;
    std::vector<std::int32_t> m_isoFormats;
};

} // namespace

// Never returns null: a file that cannot be opened as a workbook makes the constructor throw
// SheetError.
std::unique_ptr<Reader> openXlsx(const QString &fileName, const Limits &limits)
{
    return std::make_unique<XlsxReader>(fileName, limits);
}

} // namespace qv::sheet::detail
