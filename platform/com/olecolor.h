#pragma once
// Colours as the controls' stored values: 0x00BBGGRR RGB values and the 0x800000xx system colours.
// Converts them to and from Qt colours; system colours follow the application palette.

#include <QColor>
#include <QVariant>
#include <QtGlobal>

class QPalette;

namespace qv::com {

using OleColor = quint32;

namespace SystemColor {
inline constexpr OleColor Window = 0x80000005;
inline constexpr OleColor WindowText = 0x80000008;
inline constexpr OleColor ButtonFace = 0x8000000F;
inline constexpr OleColor ButtonShadow = 0x80000010;
} // namespace SystemColor

constexpr OleColor rgb(int red, int green, int blue)
{
    return OleColor(red & 0xFF) | (OleColor(green & 0xFF) << 8) | (OleColor(blue & 0xFF) << 16);
}

// True for 0x80000000 .. 0x8000001E.
bool isSystemColor(OleColor color);

// The colour to paint. Throws ComError (InvalidPropertyValue) for a value that is neither an RGB
// value nor a known system colour, as the original platform refused such values.
QColor toQColor(OleColor color, const QPalette &palette);
QColor toQColor(OleColor color);

// The RGB value of a Qt colour (alpha dropped).
OleColor fromQColor(const QColor &color);

// A stored colour (Long, possibly negative for system colours) as OleColor.
// Throws ComError (TypeMismatch) when the value is not a number.
OleColor oleColorFromVariant(const QVariant &value);

// The Long a property bag stores for a colour.
inline qint32 oleColorToLong(OleColor color) { return qint32(color); }

} // namespace qv::com
