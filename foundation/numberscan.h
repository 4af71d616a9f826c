#pragma once
// The leading-number scanner shared by Val and the expression evaluator (internal header).
#include <QStringView>

namespace qv::detail {

struct ScannedNumber
{
    double value = 0;   // 0 when no digit was found or the number is beyond the double range
    qsizetype end = 0;  // position after the last character that belongs to the number
    bool digits = false;
};

// Reads the number at text[from...] by Val's rules; a sign is read only when allowSign is set.
ScannedNumber scanNumber(QStringView text, qsizetype from, bool allowSign);

} // namespace qv::detail
