#pragma once
// How a persisted property's value is stored in a property bag and read back, by C++ type.
// Reading follows the original's conversions (Empty reads as 0, False or ""; a value that is not
// of the type throws ComError (TypeMismatch)); writing gives the bag's type for the value.
// A type without a BagValue cannot be persisted.
//
//   bool -> Boolean, short -> Integer, qint32 -> Long, OleColor (quint32) -> Long of the same
//   bits, double -> Double, QString -> String, Picture -> Picture.

#include "com/olecolor.h"
#include "com/picture.h"
#include "com/propertybag.h"

#include <QString>
#include <QVariant>

#include <concepts>

namespace qv::com {

template <class T> struct BagValue;

template <class T>
concept Persistable = requires(const QVariant &stored, const T &value) {
    { BagValue<T>::read(stored) } -> std::same_as<T>;
    { BagValue<T>::write(value) } -> std::same_as<QVariant>;
};

template <> struct BagValue<bool>
{
    static bool read(const QVariant &v) { return booleanValue(v); }
    static QVariant write(bool value) { return value; }
};

template <> struct BagValue<short>
{
    static short read(const QVariant &v) { return integerValue(v); }
    static QVariant write(short value) { return QVariant::fromValue(value); }
};

template <> struct BagValue<qint32>
{
    static qint32 read(const QVariant &v) { return longValue(v); }
    static QVariant write(qint32 value) { return value; }
};

template <> struct BagValue<OleColor>
{
    static OleColor read(const QVariant &v) { return oleColorFromVariant(v); }
    static QVariant write(OleColor value) { return oleColorToLong(value); }
};

template <> struct BagValue<double>
{
    static double read(const QVariant &v) { return doubleValue(v); }
    static QVariant write(double value) { return value; }
};

template <> struct BagValue<QString>
{
    static QString read(const QVariant &v) { return v.toString(); }
    static QVariant write(const QString &value) { return value; }
};

template <> struct BagValue<Picture>
{
    static Picture read(const QVariant &v) { return pictureValue(v); }
    static QVariant write(const Picture &value) { return QVariant::fromValue(value); }
};

} // namespace qv::com
