#pragma once
// The error of the resource grid for what the database layer cannot see: a node that is not in
// the item tree, a resource whose material library is not found. The message names the file and
// the key; nothing is retried on it.
#include <QString>
#include <stdexcept>

namespace qv::mate {

class MateTableError : public std::runtime_error
{
public:
    explicit MateTableError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

} // namespace qv::mate
