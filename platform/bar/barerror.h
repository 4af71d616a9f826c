#pragma once
// The error of the tool-bar layer: names the bar object (band, tool) a call could not find or use.
// It carries nothing but the message; callers report it or let it reach the host.
#include <QString>
#include <stdexcept>

namespace qv::bar {

class BarError : public std::runtime_error
{
public:
    // Message reads "<object>: <detail>".
    BarError(const QString &object, const QString &detail);
};

} // namespace qv::bar
