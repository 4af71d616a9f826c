#pragma once
// The pictures a tree shows beside its nodes, numbered from 1 as the trees of the controls number them.
// Holds pictures only; it knows nothing of the nodes that use them.
#include <QList>
#include <QPixmap>

namespace qv::ui {

class ImageList
{
public:
    // The standard list of the controls: 20 pictures of 16 x 16 pixels drawn by this layer.
    // 1 a folder, 2 a page with a pen, 12 a book, 18 a globe with an exclamation mark.
    static ImageList standard();

    int count() const { return int(m_images.size()); }
    // The picture at index (from 1); a null pixmap outside 1 to count. Never fails.
    QPixmap image(int index) const;
    // Appends a picture and returns its index.
    int add(const QPixmap &picture);

private:
    QList<QPixmap> m_images;
};

} // namespace qv::ui
