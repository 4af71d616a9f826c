#pragma once
// A picture object as controls hold and persist it: either no object at all, or a picture that
// may be empty (the original's picture loaded from an empty file name). Value type, shared data.

#include <QImage>
#include <QMetaType>
#include <QVariant>

namespace qv::com {

class Picture
{
public:
    Picture() = default;                   // no object
    static Picture empty();                // an object without an image
    static Picture fromImage(const QImage &image);

    bool isNothing() const { return !m_object; }
    bool isEmpty() const { return m_image.isNull(); }
    const QImage &image() const { return m_image; }

    bool operator==(const Picture &other) const;

private:
    bool m_object = false;
    QImage m_image;
};

// A picture read from a property bag: no value is no object; a value that is not a picture throws
// ComError (TypeMismatch).
Picture pictureValue(const QVariant &value);

} // namespace qv::com

Q_DECLARE_METATYPE(qv::com::Picture)
