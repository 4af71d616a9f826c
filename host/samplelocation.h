#pragma once
// Where the demo keeps its sample project, and opening it: an existing sample is opened as it
// is (the user's edits stay); a sample is built only in the default folder, when it has none.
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

// The sample a user asked to open: the one in p_Folder, which must hold one, or with "" the one
// of the default folder, built there first when missing. Errors: UsageError (commandline.h)
// naming a folder that does not exist, is no folder or holds no sample, with the command that
// builds one; those of sample::BuildSample.
sample::SampleFolders OpenSample(const QString &p_Folder);

} // namespace qv::demo
