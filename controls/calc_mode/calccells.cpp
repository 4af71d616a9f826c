/*
 * Turns a stored database value into grid cell text, with Null and, on request, zero shown as
 * empty.
 */
#include "calccells.h"

#include "dao/text.h"
#include "foundation/numbers.h"

namespace qv::calcmode {

QString StoredNumberText(const QVariant &p_Value, bool p_BlankZero)
{
    if (!p_Value.isValid() || p_Value.isNull())
        return {};
    const double number = Val(dao::text(p_Value));
    return p_BlankZero && number == 0 ? QString() : NumberText(number);
}

} // namespace qv::calcmode
