#pragma once
// Errors of the control hosting layer.
// Raised for unknown members, argument mismatches, bad property values and unregistered classes;
// it carries no recovery logic of its own.

#include <QString>
#include <stdexcept>

namespace qv::com {

class ComError : public std::runtime_error
{
public:
    enum class Code {
        UnknownMember,        // no member with that dispatch ID or name
        WrongKind,            // e.g. a put on a read-only property
        BadArgumentCount,
        TypeMismatch,         // an argument that cannot be converted to the parameter type
        InvalidPropertyValue, // e.g. a negative size or an invalid colour
        NotRegistered,        // no control class under a programmatic identifier
        LibraryNotLoaded,     // a control library that cannot be found or is not one
        FileError             // a property bag file that cannot be read or written
    };

    ComError(Code code, const QString &message);
    ~ComError() override;

    Code code() const noexcept { return m_code; }

private:
    Code m_code;
};

} // namespace qv::com
