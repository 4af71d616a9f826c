#pragma once
// Null-to-empty conversion of a read value (the "" & value idiom of the stored code).
// It converts nothing else: numbers become their shortest text, bytes their UTF-8 text.
#include <QString>
#include <QVariant>

namespace qv::dao {

// "" for Null (an invalid or null QVariant), else the value as text. Never fails.
QString text(const QVariant &value);

} // namespace qv::dao
