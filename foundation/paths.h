#pragma once
// Taking paths apart and creating folders. Both "\" and "/" separate folders in what these
// functions are given; results keep the separators as written. Nothing is normalised.
#include <QString>
#include <QStringList>

namespace qv {

// The text after the last separator; "" when there is none (a bare name or a path ending in one).
QString GetFileName(const QString &p_FullName);
// The text up to and including the last separator; "" when there is none.
QString GetFilePath(const QString &p_FullName);
// The name after the last separator (all of it when there is none), cut before its first ".".
QString GetFileNameNoExt(const QString &p_FullName);
// The text from the last "." of the whole argument to its end, "." included; "" without a ".".
QString GetFileExt(const QString &p_FullName);
// One trailing separator dropped, then the text up to and including the last separator; when no
// separator is left, the text without the dropped one ("C:\" gives "C:", "" gives "").
QString GetParentPath(const QString &p_Path);

// Creates the folder and its missing ancestors; an existing folder is left as it is. A path
// without a separator is a folder relative to the current one.
// Errors: std::runtime_error naming the folder when it cannot be created (a file in the way,
// no permission).
void CreatePath(const QString &p_Path);

// The open-dialog filter ("价格文件(*.KXJG)|*.KXJG") of the system's data files by extension,
// compared exactly; "" for any other extension, which leaves the dialog without a filter.
QString GetFileFilter(const QString &p_Ext);

// Full paths ("/"-joined) of the files in folder whose names end with ext (".KXCJ"), letter case
// ignored, sorted by name. A missing or unreadable folder gives an empty list. Never fails.
QStringList listFiles(const QString &folder, const QString &ext);

} // namespace qv
