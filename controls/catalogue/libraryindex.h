#pragma once
// Keeping a library index database ("DEIndex.mdb") in step with the library files of its folder:
// every file of the extension gets an "Index" row, and a known file's Name follows its KeyInfo.
#include "qvview_export.h"

#include <QString>
#include <QStringList>

namespace qv::view {

// A library file that could not be registered, and why, as the user reads it.
struct SkippedLibrary
{
    QString fileName;
    QString reason;
};

// Registers the files of p_Folder (ending in "/" or "\") whose names end with p_Extension
// (".KXDE", letter case ignored), in name order, in the index p_Folder + p_DBName: a file the
// index lists (WithFileName compared as the column compares) gets its first row's Name set to the
// file's KeyInfo "Name"; any other file a new row under the first top-level row (or at the top
// when there is none) with the next OCode after the table's highest (32-bit). The index is
// written in one transaction. A file that is no readable library, or has no KeyInfo "Name", is
// left out and returned; the others are registered all the same.
// Errors: dao::DaoError naming the index when it is missing, has no table "Index" or cannot be
// written (then nothing is changed).
QVVIEW_EXPORT QList<SkippedLibrary> RegisterLibraryFiles(const QString &p_DBName, const QString &p_Folder,
                                                         const QString &p_Extension);

} // namespace qv::view
