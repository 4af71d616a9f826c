#include "com/comerror.h"

namespace qv::com {

ComError::ComError(Code code, const QString &message)
    : std::runtime_error(message.toStdString())
    , m_code(code)
{
}

// Out of line, so the class's type information lives in this library alone.
ComError::~ComError() = default;

} // namespace qv::com
