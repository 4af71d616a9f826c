#pragma once
// Finding a material or quota library by its key among the library files of a folder.
// Reads KeyInfo only; opens each candidate and closes it again.
#include <QHash>
#include <QSet>
#include <QString>

namespace qv {

// The full path of the first file of p_Path (listed by name, extension compared without regard
// to letter case; "*.KXCJ" lists as ".KXCJ") that has a KeyInfo row whose WithCode equals
// p_Key, whatever its Code. Files that cannot be opened or lack KeyInfo are skipped; a missing
// folder or no match gives "". Never fails.
QString FindLibraryFile(const QString &p_Path, const QString &p_Ext, const QString &p_Key);

// FindLibraryFile for several keys in one pass over the folder: each key found maps to the file
// FindLibraryFile gives for it; keys no file carries are absent. Never fails.
QHash<QString, QString> FindLibraryFiles(const QString &p_Path, const QString &p_Ext, const QSet<QString> &p_Keys);

// The KeyInfo "WithMateKey" of the quota library (".KXDE" in p_Path) whose key is p_DEKey.
// Errors: dao::DaoError naming the folder and the key when no quota library carries it, or the
// file's error when the found library cannot be read.
QString GetDEMateKey(const QString &p_Path, const QString &p_DEKey);

} // namespace qv
