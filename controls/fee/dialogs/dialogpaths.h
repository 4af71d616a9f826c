#pragma once
// Folder and file paths as the fee dialogs join names to them: "/" separators throughout.
// It checks nothing on disk.
#include <QString>

namespace qv::fee {

// Every "\" read as "/". Never fails.
QString Slashed(const QString &p_Path);
// Slashed, with one "/" at the end; "" stays "". Never fails.
QString AsFolder(const QString &p_Path);

} // namespace qv::fee
