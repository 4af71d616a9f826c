/*
 * Keeps named values in a list and carries them to and from XML. writeProperty is the gate: it
 * narrows integers, refuses types without a name in the file format, and drops values equal to
 * their default. save hands the list to writeBag, which calls writeValue for each entry and is
 * called back by it for nested bags; load runs the mirror image through readBag and parseValue and
 * stores through writeProperty again. The free functions convert loosely typed values that callers
 * have read out.
 */
#include "com/propertybag.h"

#include "com/comerror.h"
#include "com/picture.h"
#include "file/wholefile.h"

#include <QBuffer>
#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>
#include <limits>
#include <optional>

namespace qv::com {

namespace {

// readBag counts the outermost bag as depth 0, so a bag 32 levels below it still loads and the
// next level is refused. The limit bounds the recursion, whatever the file holds.
constexpr int maxNesting = 32;

// The names are the file's type attribute, and parseValue must know the same set. An empty result
// means the bag cannot hold the value; writeProperty relies on it to refuse.
QString typeName(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Bool: return QStringLiteral("Boolean");
    case QMetaType::Short: return QStringLiteral("Integer");
    case QMetaType::Int: return QStringLiteral("Long");
    case QMetaType::Float: return QStringLiteral("Single");
    case QMetaType::Double: return QStringLiteral("Double");
    case QMetaType::QString: return QStringLiteral("String");
    default: break;
    }
    if (v.metaType() == QMetaType::fromType<Picture>())
        return QStringLiteral("Picture");
    if (v.metaType() == QMetaType::fromType<PropertyBag>())
        return QStringLiteral("Bag");
    return {};
}

// Declared ahead because writeValue and writeBag call each other for nested bags.
void writeBag(QXmlStreamWriter &xml, const QList<QPair<QString, QVariant>> &items);

void writeValue(QXmlStreamWriter &xml, const QString &key, const QVariant &v)
{
    const QString type = typeName(v);
    // Must come before the start element, or an empty Property would be read back as an empty
    // picture.
    if (type == QLatin1String("Picture") && v.value<Picture>().isNothing())
        return;
    xml.writeStartElement(QStringLiteral("Property"));
    xml.writeAttribute(QStringLiteral("name"), key);
    xml.writeAttribute(QStringLiteral("type"), type);
    if (type == QLatin1String("Boolean")) {
        xml.writeCharacters(v.toBool() ? QStringLiteral("True") : QStringLiteral("False"));
    } else if (type == QLatin1String("Picture")) {
        const QImage &image = v.value<Picture>().image();
        // An empty picture leaves the element without text, which parseValue turns back into
        // Picture::empty().
        if (!image.isNull()) {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            xml.writeCharacters(QString::fromLatin1(png.toBase64()));
        }
    } else if (type == QLatin1String("Bag")) {
        const PropertyBag bag = v.value<PropertyBag>();
        QList<QPair<QString, QVariant>> items;
        for (const QString &k : bag.keys())
            items.append({k, bag.readProperty(k)});
        writeBag(xml, items);
    } else {
        xml.writeCharacters(v.toString());
    }
    xml.writeEndElement();
}

void writeBag(QXmlStreamWriter &xml, const QList<QPair<QString, QVariant>> &items)
{
    xml.writeStartElement(QStringLiteral("PropertyBag"));
    for (const auto &[key, value] : items)
        writeValue(xml, key, value);
    xml.writeEndElement();
}

QVariant parseValue(const QString &type, const QString &text, bool *ok)
{
    *ok = true;
    if (type == QLatin1String("Boolean")) {
        *ok = text == QLatin1String("True") || text == QLatin1String("False");
        return text == QLatin1String("True");
    }
    // The explicit short keeps the type: a plain int would be saved as Long next time. 40000 does
    // not fit 16 bits and clears ok.
    if (type == QLatin1String("Integer"))
        return QVariant::fromValue<short>(text.toShort(ok));
    if (type == QLatin1String("Long"))
        return text.toInt(ok);
    if (type == QLatin1String("Single"))
        return text.toFloat(ok);
    if (type == QLatin1String("Double"))
        return text.toDouble(ok);
    if (type == QLatin1String("String"))
        return text;
    if (type == QLatin1String("Picture")) {
        if (text.isEmpty())
            return QVariant::fromValue(Picture::empty());
        const QImage image = QImage::fromData(QByteArray::fromBase64(text.toLatin1()), "PNG");
        *ok = !image.isNull();
        return QVariant::fromValue(Picture::fromImage(image));
    }
    *ok = false;
    return {};
}

// Reads the children of the current <PropertyBag> element up to its end.
PropertyBag readBag(QXmlStreamReader &xml, int depth, const QString &path)
{
    auto fail = [&](const QString &why) {
        return ComError(ComError::Code::FileError, QStringLiteral("%1: not a property bag file (%2)").arg(path, why));
    };
    if (depth > maxNesting)
        throw fail(QStringLiteral("nested too deeply"));
    PropertyBag bag;
    // Stops at the closing tag and on an XML error alike, hence the hasError check after the loop.
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("Property"))
            throw fail(QStringLiteral("unexpected element %1").arg(xml.name().toString()));
        // Both are copied now, since reading on replaces the current element's attributes.
        const QString key = xml.attributes().value(QLatin1String("name")).toString();
        const QString type = xml.attributes().value(QLatin1String("type")).toString();
        if (type == QLatin1String("Bag")) {
            if (!xml.readNextStartElement() || xml.name() != QLatin1String("PropertyBag"))
                throw fail(QStringLiteral("property %1 holds no bag").arg(key));
            bag.writeProperty(key, QVariant::fromValue(readBag(xml, depth + 1, path)));
            // readBag has stopped at the inner closing PropertyBag tag. Without this step the next
            // readNextStartElement would meet the closing Property tag, return false and end the
            // loop, losing the properties after it.
            xml.skipCurrentElement(); // </Property>
            continue;
        }
        bool ok = false;
        const QVariant value = parseValue(type, xml.readElementText(), &ok);
        if (!ok)
            throw fail(QStringLiteral("bad %1 value for %2").arg(type, key));
        // No default is passed, so each parsed value is kept; a repeated key overwrites the
        // earlier value in its place.
        bag.writeProperty(key, value);
    }
    if (xml.hasError())
        throw fail(xml.errorString());
    return bag;
}

} // namespace

int PropertyBag::indexOf(const QString &key) const
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items[i].first.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QVariant PropertyBag::readProperty(const QString &key, const QVariant &defaultValue) const
{
    const int i = indexOf(key);
    return i < 0 ? defaultValue : m_items[i].second;
}

void PropertyBag::writeProperty(const QString &key, const QVariant &given, const QVariant &defaultValue)
{
    // Colours arrive as unsigned 32-bit values; the bag keeps them as the Long of the same bits.
    QVariant value = given;
    // 0x8000000F arrives as 2147483663 and is kept as -2147483633.
    if (given.typeId() == QMetaType::UInt)
        value = QVariant(qint32(given.toUInt()));
    else if ((given.typeId() == QMetaType::LongLong || given.typeId() == QMetaType::ULongLong)
             && given.toLongLong() >= std::numeric_limits<qint32>::min() && given.toLongLong() <= std::numeric_limits<qint32>::max())
        value = QVariant(qint32(given.toLongLong()));
    // Checked before anything changes, so a refused value leaves the bag as it was, even when it
    // equals the default.
    if (typeName(value).isEmpty()) {
        throw ComError(ComError::Code::TypeMismatch,
                       QStringLiteral("property %1: a property bag cannot hold a value of type %2")
                           .arg(key, QString::fromLatin1(value.metaType().name())));
    }
    const int i = indexOf(key);
    // An invalid default means none was given. A value back at its default must also remove the
    // earlier entry, or readProperty would still return the old value.
    if (defaultValue.isValid() && value == defaultValue) {
        if (i >= 0)
            m_items.removeAt(i);
        return;
    }
    // The key keeps the spelling of its first write.
    if (i >= 0)
        m_items[i].second = value;
    else
        m_items.append({key, value});
}

bool PropertyBag::contains(const QString &key) const
{
    return indexOf(key) >= 0;
}

QStringList PropertyBag::keys() const
{
    QStringList list;
    for (const auto &item : m_items)
        list.append(item.first);
    return list;
}

namespace {
[[noreturn]] void notA(const char *what, const QVariant &value)
{
    throw ComError(ComError::Code::TypeMismatch, QStringLiteral("%1 is not %2").arg(value.toString(), QLatin1String(what)));
}

// The value as a number, Empty as 0; nothing when it is no number.
std::optional<double> number(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return 0.0;
    bool ok = false;
    const double n = value.toDouble(&ok);
    return ok ? std::optional<double>(n) : std::nullopt;
}
} // namespace

qint32 longValue(const QVariant &value)
{
    // The range is tested on the double, because a qint32 could not hold a value such as
    // 3000000000.
    const std::optional<double> n = number(value);
    if (!n || *n < -2147483648.0 || *n > 2147483647.0)
        notA("a Long", value);
    return qint32(std::lround(*n));
}

short integerValue(const QVariant &value)
{
    // Rounded first and tested after, so 32767.4 passes as 32767 while 32768 is refused.
    const qint32 n = longValue(value);
    if (n < -32768 || n > 32767)
        notA("an Integer", value);
    return short(n);
}

double doubleValue(const QVariant &value)
{
    const std::optional<double> n = number(value);
    if (!n)
        notA("a Double", value);
    return *n;
}

bool booleanValue(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return false;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    // Text is tried as a word first and as a number second: "true" and "-1" give true, "0" gives
    // false, "yes" throws. Numeric values take the same way through their text.
    const QString text = value.toString().trimmed();
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double n = text.toDouble(&ok);
    if (!ok)
        notA("a Boolean", value);
    return n != 0;
}

bool PropertyBag::operator==(const PropertyBag &other) const
{
    // Compares entry by entry: the same values in another order, or keys that differ only in case,
    // make two bags unequal.
    return m_items == other.m_items;
}

void PropertyBag::save(const QString &path) const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter xml(&buffer);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    writeBag(xml, m_items);
    xml.writeEndDocument();
    try {
        file::replaceFileWhole(path, bytes);
    } catch (const file::WholeFileError &e) {
        throw ComError(ComError::Code::FileError, QStringLiteral("%1: cannot write the property bag: %2").arg(path, e.cause()));
    }
}

PropertyBag PropertyBag::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ComError(ComError::Code::FileError, QStringLiteral("%1: cannot open the property bag: %2").arg(path, file.errorString()));
    QXmlStreamReader xml(&file);
    // An empty file or one that is not XML ends up here too, since no start element is found.
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("PropertyBag"))
        throw ComError(ComError::Code::FileError, QStringLiteral("%1: not a property bag file").arg(path));
    return readBag(xml, 0, path);
}

} // namespace qv::com
