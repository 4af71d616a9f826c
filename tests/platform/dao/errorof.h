#pragma once
// The message of the DaoError a call raises, "" when it raises none.
#include "dao/daoerror.h"

#include <QString>

namespace qv::test {

template <typename F>
QString errorOf(F &&f)
{
    try {
        f();
    } catch (const dao::DaoError &e) {
        return e.message();
    }
    return {};
}

} // namespace qv::test
