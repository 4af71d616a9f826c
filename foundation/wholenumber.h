#pragma once
// Whole numbers from stored values, as the original runtime converted them (halves to even),
// kept inside the target type so no stored value can overflow a conversion. Not a parser: the
// text rules live in Val.
#include "foundation/numbers.h"

#include <cmath>
#include <limits>

namespace qv {

// 0 for NaN; values beyond T's range give T's bound. Never fails.
template <typename T>
T WholeNumber(double p_Value)
{
    if (std::isnan(p_Value))
        return 0;
    const double whole = RoundHalfEven(p_Value, 0);
    if (whole <= static_cast<double>(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    if (whole >= static_cast<double>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return static_cast<T>(whole);
}

} // namespace qv
