#pragma once
// The texts of the boxes the fee engine shows, in one place so callers and tests use the same.
#include <QString>

namespace qv::fee {

inline const QString kFeeMessageTitle = QStringLiteral("友情提示");
// A formula that names its own row, runs into a loop of references, or spans more rows than the
// list holds.
inline const QString kFormulaBaseMessage = QStringLiteral("计算公式“基数”异常，请修改“取费文件”！");
// %1: the rate text that could not be read as a number.
inline const QString kBadRateMessage = QStringLiteral("费率“%1”不是有效的数字，该行费用按0计算，请修改费率！");

} // namespace qv::fee
