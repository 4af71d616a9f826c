#pragma once
// The saved design-time state of one control: keys in write order, matched without regard to case.
// Saves to and loads from an XML file; it knows nothing of the controls that fill it.
//
// File format (UTF-8):
//   <PropertyBag>
//     <Property name="Caption" type="String">标题</Property>
//     <Property name="BackColor" type="Long">-2147483633</Property>
//     <Property name="Ico" type="Picture">base64 PNG, empty for an empty picture</Property>
//     <Property name="cmdSure" type="Bag"><PropertyBag>...</PropertyBag></Property>
//   </PropertyBag>
// Types: Boolean, Integer (16-bit), Long (32-bit), Single, Double, String, Picture, Bag (nested,
// so a host can keep a whole form in one file). A Picture that is no object is never written.

#include <QList>
#include <QMetaType>
#include <QPair>
#include <QString>
#include <QVariant>

namespace qv::com {

class PropertyBag
{
public:
    // The stored value, or defaultValue when the key is absent.
    QVariant readProperty(const QString &key, const QVariant &defaultValue = {}) const;

    // Stores value under key, keeping the position of an earlier write of the same key. When
    // defaultValue is given and value equals it, the key is left out (an earlier write removed).
    // Unsigned and 64-bit integers that fit 32 bits are kept as Long (colours). Throws ComError (TypeMismatch) for a value of a type the file format cannot hold.
    void writeProperty(const QString &key, const QVariant &value, const QVariant &defaultValue = {});

    bool contains(const QString &key) const;
    QStringList keys() const;
    int count() const { return int(m_items.size()); }
    bool operator==(const PropertyBag &other) const;

    // Writes the bag to path, replacing the file only once the whole bag is written.
    // Throws ComError (FileError) naming the file when it cannot be written.
    void save(const QString &path) const;
    // Reads a bag saved by save. Throws ComError (FileError) naming the file when it is missing or
    // not a property bag file.
    static PropertyBag load(const QString &path);

private:
    int indexOf(const QString &key) const;

    QList<QPair<QString, QVariant>> m_items;
};

// Values read from a bag, as the original converted them. Empty reads as 0 or False; a value that
// is not a number (or, for booleans, not a truth value) throws ComError (TypeMismatch).
qint32 longValue(const QVariant &value);
short integerValue(const QVariant &value);
bool booleanValue(const QVariant &value);
double doubleValue(const QVariant &value);

} // namespace qv::com

Q_DECLARE_METATYPE(qv::com::PropertyBag)
