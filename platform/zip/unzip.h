#pragma once
// Unpacks the update archives: every entry into a folder, asking before an existing file is
// replaced. Shows nothing but the replace question, and reports failure only as false.
#include "zip/archive.h"

#include <QString>

namespace qv::zip {

// Unpacks every entry of zipFile below folder, as Archive::extractAll does. When folder ends
// with neither "/" nor "\", "/" is appended, in the caller's variable too. A missing folder is
// created, its last level only. Returns false when the archive is missing or unreadable, the
// folder cannot be created, or an entry was refused or not written; never throws (a question
// that throws also gives false). Entries written before a failure stay.
bool UnZipFile(const QString &zipFile, QString &folder, const ReplaceQuestion &ask);
// The same, with the replace question of askReplace().
bool UnZipFile(const QString &zipFile, QString &folder);

// "Overwrite <file>?" through the dialog service: Yes, No and Cancel, no icon, Yes as the
// default, title "VBUnzip - File already exists". Errors: whatever the dialog service throws.
Replace askReplace(const QString &existingFile);

} // namespace qv::zip
