/*
 * Keeps exact twips for named line objects and child widgets, and moves the widgets to rounded
 * pixels. Line access by name goes through find, so a line must be added before it is moved,
 * coloured or read.
 */
#include "com/twipslayout.h"

#include "com/comerror.h"

#include <QWidget>

namespace qv::com {

void TwipsLayout::addLine(const QString &name, OleColor color)
{
    m_lines.append(Line{name, {}, color, true});
}

TwipsLayout::Line &TwipsLayout::find(const QString &name)
{
    // Names are not checked for duplicates on adding; the first match is the one used.
    for (Line &l : m_lines) {
        if (l.name == name)
            return l;
    }
    throw ComError(ComError::Code::UnknownMember, QStringLiteral("no line object named %1").arg(name));
}

void TwipsLayout::moveLine(const QString &name, const TwipsLine &geometry)
{
    find(name).geometry = geometry;
}

void TwipsLayout::setLineColor(const QString &name, OleColor color)
{
    find(name).color = color;
}

void TwipsLayout::setLineVisible(const QString &name, bool visible)
{
    find(name).visible = visible;
}

// The reference points into m_lines, so a later addLine can leave it dangling.
const TwipsLayout::Line &TwipsLayout::line(const QString &name) const
{
    return const_cast<TwipsLayout *>(this)->find(name);
}

void TwipsLayout::place(QWidget *child, const TwipsRect &b)
{
    if (b.width < 0 || b.height < 0) {
        throw ComError(ComError::Code::InvalidPropertyValue,
                       QStringLiteral("invalid size %1 x %2 twips for %3").arg(b.width).arg(b.height).arg(child->objectName()));
    }
    // Edges are rounded one by one so that neighbouring boxes never overlap or gape by a pixel.
    const int left = pixelFromTwips(b.left);
    const int top = pixelFromTwips(b.top);
    // The size is the difference of rounded edges: left 20 and width 20 give edges 1 and 3, so 2
    // pixels, where 20 alone would round to 1.
    child->setGeometry(left, top, pixelFromTwips(b.right()) - left, pixelFromTwips(b.bottom()) - top);
    m_boxes.insert(child->objectName(), b);
}

TwipsRect TwipsLayout::box(const QString &name) const
{
    const auto it = m_boxes.constFind(name);
    if (it == m_boxes.constEnd())
        throw ComError(ComError::Code::UnknownMember, QStringLiteral("no box placed for %1").arg(name));
    return *it;
}

} // namespace qv::com
