#include "foundation/updateurl.h"

#include <algorithm>

namespace qv {

namespace {
// Module state of the library that links the foundation; everything runs on the host's UI thread.
QString m_URL;
qint64 m_DownloadSizeLimit = qint64(2) << 30;
} // namespace

QString UpdateURL()
{
    return m_URL;
}

void SetURL(const QString &p_URL)
{
    m_URL = p_URL;
}

qint64 DownloadSizeLimit()
{
    return m_DownloadSizeLimit;
}

void SetDownloadSizeLimit(qint64 p_Bytes)
{
    m_DownloadSizeLimit = std::max<qint64>(1, p_Bytes);
}

} // namespace qv
