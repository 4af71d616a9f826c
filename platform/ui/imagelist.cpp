/*
 * Paints a fixed set of twenty small icons in code and serves them by a number that starts at 1.
 * picture() composes each icon on a transparent pixmap from the draw helpers, later shapes
 * covering earlier ones, and standard() collects them in a list built once.
 */
#include "ui/imagelist.h"

#include <QPainter>
#include <QPainterPath>

namespace qv::ui {
namespace {

constexpr int Size = 16;

// drawRect's outline reaches one pixel past the given width and height, so the body spans x 1 to
// 14 and y 5 to 13. It is drawn after the tab and covers the row they share.
void drawFolder(QPainter &p, const QColor &body)
{
    p.setPen(body.darker(160));
    p.setBrush(body.darker(115));
    p.drawRect(1, 3, 6, 2);
    p.setBrush(body);
    p.drawRect(1, 5, 13, 8);
}

void drawPage(QPainter &p)
{
    p.setPen(QColor(90, 90, 90));
    p.setBrush(Qt::white);
    p.drawRect(2, 1, 9, 13);
    p.setPen(QColor(150, 150, 150));
    // Three text lines, at y 4, 7 and 10.
    for (int y = 4; y <= 10; y += 3)
        p.drawLine(4, y, 9, y);
}

void drawPen(QPainter &p)
{
    p.setPen(QPen(QColor(40, 70, 170), 2));
    p.drawLine(8, 13, 14, 5);
    p.setPen(QPen(QColor(200, 60, 40), 2));
    p.drawLine(13, 6, 14, 5);
}

void drawBook(QPainter &p, const QColor &cover)
{
    p.setPen(cover.darker(170));
    p.setBrush(cover);
    p.drawRect(3, 1, 10, 13);
    // The white strip for the pages goes over the lower end of the cover, so it must follow it.
    p.setBrush(Qt::white);
    p.drawRect(3, 12, 10, 2);
    p.setPen(cover.lighter(160));
    p.drawLine(5, 4, 11, 4);
}

void drawGlobe(QPainter &p)
{
    p.setPen(QColor(20, 80, 140));
    p.setBrush(QColor(90, 160, 220));
    p.drawEllipse(1, 1, 12, 12);
    p.setPen(QColor(40, 140, 60));
    p.drawLine(3, 5, 11, 5);
    p.drawLine(3, 9, 11, 9);
    p.drawLine(7, 1, 7, 13);
}

// A badge for the lower right corner, to be drawn last over the base picture.
void drawExclamation(QPainter &p)
{
    p.setPen(QColor(150, 20, 20));
    p.setBrush(QColor(230, 40, 40));
    p.drawEllipse(9, 8, 7, 7);
    p.setPen(QPen(Qt::white, 1));
    p.drawLine(12, 9, 12, 12);
    p.drawPoint(12, 14);
}

void drawDisc(QPainter &p, const QColor &colour)
{
    p.setPen(colour.darker(150));
    p.setBrush(colour);
    p.drawEllipse(2, 2, 11, 11);
}

void drawSquare(QPainter &p, const QColor &colour)
{
    p.setPen(colour.darker(150));
    p.setBrush(colour);
    p.drawRect(2, 2, 11, 11);
}

QPixmap picture(int index)
{
    QPixmap pixmap(Size, Size);
    // A new pixmap's content is undefined, so it must be cleared before painting.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    switch (index) {
    case 1: drawFolder(p, QColor(240, 200, 80)); break;
    case 2: drawPage(p); drawPen(p); break;
    case 3: drawFolder(p, QColor(250, 220, 120)); drawPage(p); break;
    case 4: drawPage(p); break;
    case 5: drawFolder(p, QColor(120, 170, 230)); break;
    case 6: drawFolder(p, QColor(140, 200, 120)); break;
    // The alpha of 160 lets the page show through the square, as through the disc in the next
    // case.
    case 7: drawPage(p); drawSquare(p, QColor(90, 160, 90, 160)); break;
    case 8: drawPage(p); drawDisc(p, QColor(220, 120, 40, 160)); break;
    case 9: drawBook(p, QColor(60, 130, 60)); break;
    case 10: drawBook(p, QColor(150, 60, 150)); break;
    case 11: drawBook(p, QColor(200, 120, 30)); break;
    case 12: drawBook(p, QColor(40, 80, 170)); break;
    case 13: drawDisc(p, QColor(60, 170, 60)); break;
    case 14: drawDisc(p, QColor(220, 60, 60)); break;
    case 15: drawDisc(p, QColor(240, 190, 40)); break;
    case 16: drawSquare(p, QColor(60, 120, 200)); break;
    case 17: drawGlobe(p); break;
    case 18: drawGlobe(p); drawExclamation(p); break;
    case 19: drawSquare(p, QColor(150, 150, 150)); break;
    case 20: drawPage(p); drawExclamation(p); break;
    // A number without a picture gives a fully transparent icon.
    default: break;
    }
    return pixmap;
}

} // namespace

ImageList ImageList::standard()
{
    // Pixmaps need a running GUI application, so the first call must come after it is created.
    static const ImageList list = [] {
        ImageList l;
        // The order of adding fixes the numbers: picture(i) is what image(i) returns.
        for (int i = 1; i <= 20; ++i)
            l.add(picture(i));
        return l;
    }();
    return list;
}

QPixmap ImageList::image(int index) const
{
    // Numbers out of range, 0 included, give a null pixmap; 1 is the element at position 0.
    if (index < 1 || index > count())
        return {};
    return m_images.at(index - 1);
}

int ImageList::add(const QPixmap &picture)
{
    m_images.append(picture);
    // The count after appending is also the new picture's number for image().
    return count();
}

} // namespace qv::ui
