/*
 * Converts between 32-bit stored colours and QColor. The top byte decides the kind: zero means an
 * RGB value, the system flag means an index that is looked up in the palette, and toQColor refuses
 * the rest. The way back, fromQColor, yields plain RGB, so a system colour turned into a QColor
 * does not return as one. oleColorFromVariant only restores the 32 bits and checks no kind, so a
 * bad colour shows up later, in toQColor.
 */
#include "com/olecolor.h"

#include "com/comerror.h"

#include <QGuiApplication>
#include <QPalette>

namespace qv::com {

namespace {

constexpr OleColor systemFlag = 0x80000000;
constexpr int systemColorCount = 31;

// Index of the system colour table to the nearest palette role.
QColor systemColor(int index, const QPalette &p)
{
    // toQColor calls this only after isSystemColor, so index lies in 0 to 30; 25 has no case of
    // its own and falls to the default, the window colour.
    switch (index) {
    case 0: return p.color(QPalette::Mid);                      // scroll bar
    case 1: return p.color(QPalette::Window);                   // desktop
    case 2: return p.color(QPalette::Highlight);                // active caption
    case 3: return p.color(QPalette::Inactive, QPalette::Highlight);
    case 4: return p.color(QPalette::Window);                   // menu
    case 5: return p.color(QPalette::Base);                     // window
    case 6: return p.color(QPalette::Shadow);                   // window frame
    case 7: return p.color(QPalette::WindowText);               // menu text
    case 8: return p.color(QPalette::Text);                     // window text
    case 9: return p.color(QPalette::HighlightedText);          // caption text
    case 10: return p.color(QPalette::Button);                  // active border
    case 11: return p.color(QPalette::Button);                  // inactive border
    case 12: return p.color(QPalette::Dark);                    // application workspace
    case 13: return p.color(QPalette::Highlight);
    case 14: return p.color(QPalette::HighlightedText);
    case 15: return p.color(QPalette::Button);                  // button face
    case 16: return p.color(QPalette::Mid);                     // button shadow
    case 17: return p.color(QPalette::Disabled, QPalette::Text); // grey text
    case 18: return p.color(QPalette::ButtonText);
    case 19: return p.color(QPalette::Inactive, QPalette::HighlightedText);
    case 20: return p.color(QPalette::Light);                   // button highlight
    case 21: return p.color(QPalette::Shadow);                  // 3D dark shadow
    case 22: return p.color(QPalette::Midlight);                // 3D light
    case 23: return p.color(QPalette::ToolTipText);
    case 24: return p.color(QPalette::ToolTipBase);
    case 26: return p.color(QPalette::Link);                    // hot light
    case 27: return p.color(QPalette::Highlight);               // gradient active caption
    case 28: return p.color(QPalette::Inactive, QPalette::Highlight);
    case 29: return p.color(QPalette::Highlight);               // menu highlight
    case 30: return p.color(QPalette::Window);                  // menu bar
    default: return p.color(QPalette::Window);
    }
}

QString hex(OleColor color)
{
    return QStringLiteral("0x%1").arg(color, 8, 16, QLatin1Char('0'));
}

} // namespace

bool isSystemColor(OleColor color)
{
    // Both parts must match: 0x8000001E is index 30 and passes, while 0x8000001F and 0x80000105
    // fail.
    return (color & 0xFF000000) == systemFlag && (color & 0x00FFFFFF) < OleColor(systemColorCount);
}

QColor toQColor(OleColor color, const QPalette &palette)
{
    // Comes before the top byte test below, which would refuse the system flag too.
    if (isSystemColor(color))
        return systemColor(int(color & 0xFF), palette);
    if ((color & 0xFF000000) != 0)
        throw ComError(ComError::Code::InvalidPropertyValue, QStringLiteral("invalid colour value %1").arg(hex(color)));
    // Red sits in the lowest byte: 0x00336699 gives red 0x99, green 0x66 and blue 0x33.
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

QColor toQColor(OleColor color)
{
    return toQColor(color, QGuiApplication::palette());
}

OleColor fromQColor(const QColor &color)
{
    return rgb(color.red(), color.green(), color.blue());
}

OleColor oleColorFromVariant(const QVariant &value)
{
    // A missing value reads as 0, which is black.
    if (!value.isValid() || value.isNull())
        return 0;
    bool ok = false;
    const qlonglong n = value.toLongLong(&ok);
    if (!ok)
        throw ComError(ComError::Code::TypeMismatch,
                       QStringLiteral("colour value is not a number: %1").arg(value.toString()));
    // The mask keeps the low 32 bits of a sign-extended negative: -2147483633 becomes 0x8000000F.
    return OleColor(quint64(n) & 0xFFFFFFFFu);
}

} // namespace qv::com
