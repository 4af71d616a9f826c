#pragma once
// Where the demo keeps its sample project, and opening it: an existing sample is opened as it
// is (the user's edits stay), a folder without one gets a freshly built sample.
#include "samplebuilder.h"

#include <QString>

namespace qv::demo {

// "QvControls示例" under the user's home folder, or under the temporary folder when the home
// folder cannot be written. Never fails.
QString DefaultSampleRoot();

// The folder of the DDL files: the environment's QV_SCHEMA_DIR, else the source tree's.
QString SchemaDir();

// The sample under p_Root, built first when the folder holds none.
// Errors: as sample::BuildSample.
sample::SampleFolders OpenOrBuildSample(const QString &p_Root);

} // namespace qv::demo
