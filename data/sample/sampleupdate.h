#pragma once
// The update server of the sample as a folder an HTTP file server can serve: below its
// "更新数据/定额库/" the version list and update archive of the first quota library (a newer
// version, with a program component that asks for registration), the version list and archive of
// the second library (the version installed, so it is up to date), and the archive of the library
// the quota index lists but the sample does not install. Archives are ZIP files named ".rar",
// each with its list "Update.xml". Fixed content and file times, so two builds are the same.
#include "samplebuilder.h"

namespace qv::sample {

// The version the server's first library has.
inline const QString kSampleUpdatedQuotaVersion = QStringLiteral("2024.2");

// The server's folder under the sample's root ("更新服务器/", ending with "/"). Touches no file.
QString SampleUpdateServer(const SampleFolders &p_Folders);

// Builds the folder from the sample's libraries (built before it), replacing the server's files.
// Errors: dao::DaoError (DDL, a write), std::runtime_error naming a file that cannot be written.
void BuildSampleUpdateServer(const SampleFolders &p_Folders, const QString &p_SchemaDir);

} // namespace qv::sample
