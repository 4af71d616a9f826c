#pragma once
// The one spelling of a folder that a file name is joined to: "/" separators and one "/" at
// the end. It checks nothing on disk and resolves nothing.
#include <QString>

namespace qv::file {

// The folder as a prefix for names: every "\" read as "/", a "/" appended when it does not end
// with one. "" stays "" (no folder given, never the file-system root). Never fails.
QString folderPath(const QString &folder);

} // namespace qv::file
