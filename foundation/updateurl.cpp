#include "foundation/updateurl.h"

namespace qv {

namespace {
// Module state of the library that links the foundation; everything runs on the host's UI thread.
QString m_URL;
} // namespace

QString UpdateURL()
{
    return m_URL;
}

void SetURL(const QString &p_URL)
{
    m_URL = p_URL;
}

} // namespace qv
