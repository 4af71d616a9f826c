#pragma once
// The error of the node tree control: names the tree table or node a command could not use.
// It carries nothing but the message; the control lets it reach the host.
#include "qvtree_export.h"

#include <QString>
#include <stdexcept>

namespace qv::tree {

class QVTREE_EXPORT TreeCommandError : public std::runtime_error
{
public:
    // Message reads "<object>: <detail>".
    TreeCommandError(const QString &object, const QString &detail);
};

} // namespace qv::tree
