#pragma once
// What the catalogue view shows of the sample: the class tree of the material library, the quotas
// of the quota library with their class tree, notes and errata, its system and user conversion
// libraries, a bill-item book whose items link the sample's quotas, and the icon of the view's
// conversion column. Fixed data, so two builds hold the same rows.
#include "samplebuilder.h"

namespace qv::sample {

// The bill-item book of the sample, in the data folder's "清单库/". Touches no file.
QString SampleBookFile(const SampleFolders &p_Folders);

// Adds the catalogue rows to the sample's material and quota libraries (built before it) and
// builds the conversion libraries, the book and the icon, replacing the sample's own files.
// Errors: dao::DaoError (an unreadable DDL file, a write that fails), std::runtime_error naming
// a file that cannot be replaced or written.
void BuildSampleCatalogue(const SampleFolders &p_Folders, const QString &p_SchemaDir);

} // namespace qv::sample
