#pragma once
// Values read from a database as the stored code took them: a number the way "" & value read
// as a number, and text in the form the database compares it (text columns are COLLATE NOCASE:
// only the ASCII letters A-Z fold), for matching rows in memory exactly as a query would.
#include "dao/text.h"
#include "foundation/numbers.h"

#include <QString>
#include <QVariant>
#include <cmath>

namespace qv::fee {

// A number as it is, text by its leading number, Null (and anything else) as 0. Numbers skip
// the detour through text, which sums over thousands of rows would feel. Never fails.
inline double StoredNumber(const QVariant &p_Value)
{
    switch (p_Value.typeId()) {
    case QMetaType::Double:
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Bool: {
        const double v = p_Value.toDouble();
        return std::isfinite(v) ? v : 0;
    }
    default:
        return qv::Val(qv::dao::text(p_Value));
    }
}

// p_Text with A-Z turned into a-z and nothing else changed: two texts are equal under NOCASE
// exactly when their keys are equal. Never fails.
inline QString NoCaseKey(const QString &p_Text)
{
    QString key = p_Text;
    for (QChar &c : key)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    return key;
}

} // namespace qv::fee
