/*
 * Keeps the object flag apart from the image, so that no object and an empty picture stay two
 * different values, also in comparison.
 */
#include "com/picture.h"

#include "com/comerror.h"

namespace qv::com {

Picture Picture::empty()
{
    Picture p;
    p.m_object = true;
    return p;
}

Picture Picture::fromImage(const QImage &image)
{
    Picture p = empty();
    p.m_image = image;
    return p;
}

bool Picture::operator==(const Picture &other) const
{
    return m_object == other.m_object && m_image == other.m_image;
}

Picture pictureValue(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return Picture();
    // The type must match exactly; a QImage is not converted.
    if (value.metaType() != QMetaType::fromType<Picture>())
        throw ComError(ComError::Code::TypeMismatch, QStringLiteral("%1 is not a picture").arg(value.toString()));
    return value.value<Picture>();
}

} // namespace qv::com
