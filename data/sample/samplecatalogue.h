#pragma once
// What the catalogue view shows of the sample: the class tree of the material library, the quotas
// of the quota library with their class tree, notes and errata, its system and user conversion
// libraries, a second quota library and a third one listed in the quota index but not installed,
// quota prices in the market price file, the linked-quota template, a bill-item book whose items
// link the sample's quotas, the icon of the view's conversion column, and the update server's
// folder (sampleupdate.h). Fixed data, so two builds hold the same rows.
#include "samplebuilder.h"

#include <QStringList>

namespace qv::sample {

// The bill-item book of the sample, in the data folder's "清单库/". Touches no file.
QString SampleBookFile(const SampleFolders &p_Folders);

// The installed libraries' KeyInfo "Ver".
inline const QString kSampleQuotaVersion = QStringLiteral("2024.1");

// The second quota library (installation works, key "QV2024AZ"), in the data folder's "定额库/".
QString SampleSecondQuotaLibrary(const SampleFolders &p_Folders);
// The file name of the quota library the quota index lists but the sample does not install.
QString SampleUninstalledQuotaName();
// The databases the catalogue part adds to the sample's folders.
QStringList CatalogueSampleFiles(const SampleFolders &p_Folders);

// Adds the catalogue rows to the sample's material and quota libraries (built before it) and
// builds the conversion libraries, the book and the icon, replacing the sample's own files.
// Errors: dao::DaoError (an unreadable DDL file, a write that fails), std::runtime_error naming
// a file that cannot be replaced or written.
void BuildSampleCatalogue(const SampleFolders &p_Folders, const QString &p_SchemaDir);

} // namespace qv::sample
