// ".xlsx": the package's relationships lead to the workbook part, its sheets, shared strings and
// styles; each part is read once as an XML stream straight out of the archive.
#include "sheet/reader_p.h"
#include "sheet/zippackage_p.h"

#include <QDateTime>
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
    const Token t = xml.readNext();
    if (t == QXmlStreamReader::DTD)
        xml.raiseError(QStringLiteral("document type declaration"));
    return t;
}

// A whole number of up to nine digits; -1 for anything else.
int wholeNumber(QStringView text)
{
    if (text.isEmpty() || text.size() > 9)
        return -1;
    int n = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
}

// "B12" to column 2 and row 12; false for anything else.
bool cellReference(QStringView ref, int &row, int &column)
{
    qsizetype i = 0;
    int col = 0;
    while (i < ref.size() && i < 3) {
        const char16_t u = ref[i].unicode();
        if (u >= u'A' && u <= u'Z')
            col = col * 26 + (u - u'A' + 1);
        else if (u >= u'a' && u <= u'z')
            col = col * 26 + (u - u'a' + 1);
        else
            break;
        ++i;
    }
    const int r = wholeNumber(ref.mid(i));
    if (col == 0 || r < 1)
        return false;
    row = r;
    column = col;
    return true;
}

bool parseDouble(QStringView text, double &value)
{
    text = text.trimmed();
    char buffer[64];
    if (text.isEmpty() || text.size() >= qsizetype(sizeof buffer))
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u > 127)
            return false;
        buffer[i] = char(u);
    }
    const char *begin = buffer + (buffer[0] == '+');
    const auto result = std::from_chars(begin, buffer + text.size(), value);
    return result.ec == std::errc() && result.ptr == buffer + text.size();
}

// A part name relative to the folder of from, or absolute with a leading "/"; "" when it
// climbs out of the package.
QString resolvePart(const QString &from, const QString &target)
{
    QStringList parts;
    if (!target.startsWith(QLatin1Char('/'))) {
        parts = from.split(QLatin1Char('/'));
        parts.removeLast();
    }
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
    for (const QXmlStreamAttribute &a : attributes)
        if (a.name() == u"id" && !a.namespaceUri().isEmpty())
            return a.value();
    return {};
}

class XlsxReader : public Reader
{
public:
    XlsxReader(const QString &fileName, const Limits &limits)
        : m_fileName(fileName), m_limits(limits), m_package(fileName, limits.maxPartBytes)
    {
        if (!m_package.contains(QStringLiteral("[Content_Types].xml")))
            throw SheetError(SheetError::Kind::NotWorkbook, fileName);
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
        loadShared();
        SheetBuilder builder(m_names.at(index), m_limits);
        const QString part = m_sheetParts.at(index);
        if (!part.isEmpty())
            parse(part, true, [&](QXmlStreamReader &xml) { readSheet(xml, builder); });
        try {
            return builder.finish(m_shared, m_formats, m_date1904);
        } catch (const LimitExceeded &e) {
            throw SheetError(SheetError::Kind::TooLarge, m_fileName, e.reason());
        }
    }

private:
    template <typename Handler>
    void parse(const QString &part, bool required, Handler &&handler)
    {
        const std::unique_ptr<QIODevice> device = m_package.open(part);
        if (!device) {
            if (required)
                throw SheetError(SheetError::Kind::Damaged, m_fileName, QStringLiteral("缺少其中的“%1”。").arg(part));
            return;
        }
        QXmlStreamReader xml(device.get());
        try {
            handler(xml);
        } catch (const LimitExceeded &e) {
            throw SheetError(SheetError::Kind::TooLarge, m_fileName, e.reason());
        }
        m_package.throwIfFailed(*device, part);
        if (xml.hasError())
            throw SheetError(SheetError::Kind::Damaged, m_fileName, {},
                             QStringLiteral("%1, line %2: %3").arg(part).arg(xml.lineNumber()).arg(xml.errorString()));
    }

    // The relationships of part ("" for the package's own), targets resolved to part names.
    QList<Relationship> relationships(const QString &part)
    {
        QList<Relationship> found;
        parse(relsOf(part), false, [&](QXmlStreamReader &xml) {
            while (!xml.atEnd()) {
                if (next(xml) != QXmlStreamReader::StartElement || xml.name() != u"Relationship")
                    continue;
                const QXmlStreamAttributes a = xml.attributes();
                if (a.value("TargetMode"_L1) == u"External")
                    continue;
                const QStringView type = a.value("Type"_L1);
                found.append({a.value("Id"_L1).toString(), type.mid(type.lastIndexOf(QLatin1Char('/')) + 1).toString(),
                              resolvePart(part, a.value("Target"_L1).toString())});
            }
        });
        return found;
    }

    void readWorkbook()
    {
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
                    if (m_names.size() >= 65535) {
                        xml.raiseError(QStringLiteral("too many sheets"));
                        return;
                    }
                    const QXmlStreamAttributes a = xml.attributes();
                    m_names << a.value("name"_L1).toString();
                    m_sheetParts << partOfId.value(relationshipId(a).toString());
                }
            }
        });
    }

    void loadShared()
    {
        if (m_shared)
            return;
        auto shared = std::make_shared<Strings>();
        if (!m_sharedPart.isEmpty())
            parse(m_sharedPart, false, [&](QXmlStreamReader &xml) { readShared(xml, *shared); });
        auto formats = std::make_shared<DateFormats>();
        if (!m_stylesPart.isEmpty())
            parse(m_stylesPart, false, [&](QXmlStreamReader &xml) { readStyles(xml, *formats); });
        for (const int id : {14, 22}) {
            m_isoFormats.push_back(std::int32_t(formats->size()) + 1);
            formats->push_back(*DateFormat::parse(DateFormat::builtinCode(id)));
        }
        m_formats = std::move(formats);
        m_shared = std::move(shared);
    }

    void readShared(QXmlStreamReader &xml, Strings &shared)
    {
        QString text;
        qint64 characters = 0;
        bool inText = false;
        int phonetic = 0;
        while (!xml.atEnd()) {
            switch (next(xml)) {
            case QXmlStreamReader::StartElement:
                if (xml.name() == u"si")
                    text.clear();
                else if (xml.name() == u"t")
                    inText = phonetic == 0;
                else if (xml.name() == u"rPh")
                    ++phonetic;
                break;
            case QXmlStreamReader::EndElement:
                if (xml.name() == u"si") {
                    if (qint64(shared.size()) >= m_limits.maxCells)
                        throw LimitExceeded(QStringLiteral("共享文字超过%1条。").arg(m_limits.maxCells));
                    characters += text.size();
                    if (characters > m_limits.maxTextCharacters)
                        throw LimitExceeded(QStringLiteral("共享文字过多。"));
                    shared.push_back(text);
                } else if (xml.name() == u"t") {
                    inText = false;
                } else if (xml.name() == u"rPh") {
                    --phonetic;
                }
                break;
            case QXmlStreamReader::Characters:
                if (inText)
                    text += xml.text();
                break;
            default:
                break;
            }
        }
    }

    // The date format of every cell style: 0 where numbers show in their general form.
    void readStyles(QXmlStreamReader &xml, DateFormats &formats)
    {
        QHash<int, QString> custom;
        QHash<QString, std::int32_t> indexOf;
        bool inCellXfs = false;
        while (!xml.atEnd()) {
            const Token t = next(xml);
            if (t == QXmlStreamReader::EndElement && xml.name() == u"cellXfs")
                inCellXfs = false;
            if (t != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == u"numFmt") {
                const QXmlStreamAttributes a = xml.attributes();
                custom.insert(wholeNumber(a.value("numFmtId"_L1)), a.value("formatCode"_L1).toString());
            } else if (xml.name() == u"cellXfs") {
                inCellXfs = true;
            } else if (inCellXfs && xml.name() == u"xf") {
                if (qint64(m_xfFormat.size()) >= 65536) {
                    xml.raiseError(QStringLiteral("too many cell styles"));
                    return;
                }
                const int id = wholeNumber(xml.attributes().value("numFmtId"_L1));
                const QString code = custom.contains(id) ? custom.value(id) : DateFormat::builtinCode(id);
                std::int32_t format = 0;
                if (!code.isEmpty()) {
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
                m_xfFormat.push_back(format);
            }
        }
    }

    void readSheet(QXmlStreamReader &xml, SheetBuilder &builder)
    {
        int row = 0, column = 0;
        QString value, inlineText;
        while (!xml.atEnd()) {
            if (next(xml) != QXmlStreamReader::StartElement)
                continue;
            const QStringView name = xml.name();
            if (name == u"c") {
                readCell(xml, builder, row, column, value, inlineText);
            } else if (name == u"row") {
                const int r = wholeNumber(xml.attributes().value("r"_L1));
                row = r >= 1 ? r : row + 1;
                column = 0;
            } else if (name == u"mergeCell") {
                const QStringView ref = xml.attributes().value("ref"_L1);
                const qsizetype colon = ref.indexOf(QLatin1Char(':'));
                Merge m;
                if (colon > 0 && cellReference(ref.left(colon), m.firstRow, m.firstColumn)
                    && cellReference(ref.mid(colon + 1), m.lastRow, m.lastColumn))
                    builder.addMerge(m);
            }
        }
    }

    void readCell(QXmlStreamReader &xml, SheetBuilder &builder, int &row, int &column, QString &value,
                  QString &inlineText)
    {
        enum class Type { Number, Shared, Inline, Text, Boolean, Error, Date };
        Type type = Type::Number;
        std::int32_t format = 0;
        {
            const QXmlStreamAttributes a = xml.attributes();
            const QStringView ref = a.value("r"_L1);
            int r = 0, c = 0;
            if (!ref.isEmpty() && cellReference(ref, r, c)) {
                row = r;
                column = c;
            } else {
                row = std::max(row, 1);
                ++column;
            }
            const QStringView t = a.value("t"_L1);
            if (t.isEmpty() || t == u"n")
                type = Type::Number;
            else if (t == u"s")
                type = Type::Shared;
            else if (t == u"inlineStr")
                type = Type::Inline;
            else if (t == u"str")
                type = Type::Text;
            else if (t == u"b")
                type = Type::Boolean;
            else if (t == u"d")
                type = Type::Date;
            else
                type = Type::Error;
            const int style = wholeNumber(a.value("s"_L1));
            if (style >= 0 && size_t(style) < m_xfFormat.size())
                format = m_xfFormat[size_t(style)];
        }

        value.clear();
        inlineText.clear();
        int depth = 1, phonetic = 0;
        bool inValue = false, inInline = false, inText = false;
        while (depth > 0 && !xml.atEnd()) {
            switch (next(xml)) {
            case QXmlStreamReader::StartElement: {
                ++depth;
                const QStringView name = xml.name();
                if (name == u"v")
                    inValue = true;
                else if (name == u"is")
                    inInline = true;
                else if (name == u"t")
                    inText = inInline && phonetic == 0;
                else if (name == u"rPh")
                    ++phonetic;
                break;
            }
            case QXmlStreamReader::EndElement: {
                --depth;
                const QStringView name = xml.name();
                if (name == u"v")
                    inValue = false;
                else if (name == u"t")
                    inText = false;
                else if (name == u"rPh")
                    --phonetic;
                else if (name == u"is")
                    inInline = false;
                break;
            }
            case QXmlStreamReader::Characters:
                if (inValue)
                    value += xml.text();
                else if (inText)
                    inlineText += xml.text();
                break;
            default:
                break;
            }
        }

        switch (type) {
        case Type::Number: {
            double number;
            if (parseDouble(value, number))
                builder.addNumber(row, column, number, format);
            break;
        }
        case Type::Shared: {
            const int index = wholeNumber(value.trimmed());
            if (index >= 0 && size_t(index) < m_shared->size())
                builder.addShared(row, column, index, *m_shared);
            break;
        }
        case Type::Inline:
            builder.addOwn(row, column, inlineText);
            break;
        case Type::Text:
            builder.addOwn(row, column, value);
            break;
        case Type::Boolean:
            if (!value.isEmpty())
                builder.addBoolean(row, column, value != u"0" && value != u"false");
            break;
        case Type::Date:
            addIsoDate(builder, row, column, value, format);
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
        if (!at.isValid()) {
            builder.addOwn(row, column, text);
            return;
        }
        const QDate epoch = m_date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
        const double serial = double(epoch.daysTo(at.date())) + at.time().msecsSinceStartOfDay() / 86400000.0;
        if (format == 0)
            format = m_isoFormats[at.time().msecsSinceStartOfDay() == 0 ? 0 : 1];
        builder.addNumber(row, column, serial, format);
    }

    QString m_fileName;
    Limits m_limits;
    ZipPackage m_package;
    QString m_workbookPart, m_sharedPart, m_stylesPart;
    QStringList m_names, m_sheetParts;
    bool m_date1904 = false;
    std::shared_ptr<const Strings> m_shared;
    std::shared_ptr<const DateFormats> m_formats;
    std::vector<std::int32_t> m_xfFormat;
    std::vector<std::int32_t> m_isoFormats;
};

} // namespace

std::unique_ptr<Reader> openXlsx(const QString &fileName, const Limits &limits)
{
    return std::make_unique<XlsxReader>(fileName, limits);
}

} // namespace qv::sheet::detail
