#pragma once
// The base address of the price-update server for this library's price-data update (m_URL), and
// the size cap of its downloads. Plain settings: nothing tests, completes or fetches them here.
#include <QString>

namespace qv {

// The address as last stored; "" until a host sets one.
QString UpdateURL();
// Stores p_URL unchanged, without a test and without adding a separator. Never fails.
void SetURL(const QString &p_URL);

// The largest file one download of this library's updates may bring, in bytes; 2 GiB until set.
qint64 DownloadSizeLimit();
// Values below 1 are taken as 1. Never fails.
void SetDownloadSizeLimit(qint64 p_Bytes);

} // namespace qv
