#pragma once
// What the catalogue tells the user when something they started fails: the file at fault for a
// database error, a general line otherwise. The engine's own words go to the log only.
#include <QString>

#include <exception>

namespace qv::view {

// Logs the error and returns the Chinese message for it.
QString FailureMessage(const std::exception &p_Error);

} // namespace qv::view
