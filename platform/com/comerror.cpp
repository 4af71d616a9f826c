#include "com/comerror.h"

namespace qv::com {

ComError::ComError(Code code, const QString &message)
    : std::runtime_error(message.toStdString())
    , m_code(code)
{
}

} // namespace qv::com
