#pragma once
// Paths as the fee dialogs take them from callers and lists: "/" separators throughout.
// Folders get their one trailing "/" from file::folderPath. It checks nothing on disk.
#include <QString>

namespace qv::fee {

// Every "\" read as "/". Never fails.
QString Slashed(const QString &p_Path);

} // namespace qv::fee
