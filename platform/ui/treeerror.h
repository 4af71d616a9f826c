#pragma once
// The error of the tree widget layer: names the tree object (a node key or index) a call could not
// find or use. It carries nothing but the message; callers report it or let it reach the host.
#include <QString>
#include <stdexcept>

namespace qv::ui {

class TreeError : public std::runtime_error
{
public:
    // Message reads "<object>: <detail>".
    TreeError(const QString &object, const QString &detail);
};

} // namespace qv::ui
