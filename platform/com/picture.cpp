#include "com/picture.h"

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

} // namespace qv::com
