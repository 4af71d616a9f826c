#pragma once
// The error of the price readers and writers for what the database layer cannot see: a VAT rate
// that leaves no price, a missing material library, a stored name that would leave its folder.
// It carries only the message; nothing is retried on it.
#include <QString>
#include <stdexcept>

namespace qv {

class PriceError : public std::runtime_error
{
public:
    explicit PriceError(const QString &p_Message) : std::runtime_error(p_Message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

} // namespace qv
