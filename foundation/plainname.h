#pragma once
// The test that a name taken from a database, an archive or a caller is one plain file or folder
// name, so that folder + name stays inside the folder. It builds no path itself.
#include <QString>

namespace qv {

// True when the name is not empty, not "." or "..", and holds no "/", "\", ":" (a drive) or NUL.
// Never fails.
bool IsPlainName(const QString &p_Name);

} // namespace qv
