#pragma once
// The base address of the price-update server for this library's price-data update (m_URL).
// It is a plain setting: nothing tests, completes or fetches it here.
#include <QString>

namespace qv {

// The address as last stored; "" until a host sets one.
QString UpdateURL();
// Stores p_URL unchanged, without a test and without adding a separator. Never fails.
void SetURL(const QString &p_URL);

} // namespace qv
