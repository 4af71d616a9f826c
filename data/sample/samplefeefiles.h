#pragma once
// What the fee dialogs list in the sample: a rate standard with the particular rates' defaults
// and region divisions in the data folder's "System/", standard fee files with their descriptions
// below "费用文件/", rate templates (an index and its rate data files) in "费率模板/", the
// configuration switches naming the templates and the standard fee items, the update link list
// last fetched, and a change-order work. Fixed data in code, so two builds hold the same rows; it shows nothing.
#include "samplebuilder.h"

#include <QString>

namespace qv::sample {

// The rate standard with the particular rates, in the data folder's "System/".
inline const QString kHighwayRateStandard = QStringLiteral("公路工程费率标准(2024).KXFL");
// The rate template index in the data folder's "费率模板/", named by "FLModelIndex_" + kDEKey.
inline const QString kRateTemplateIndex = QStringLiteral("FLModelIndex.mdb");
// The update link list of the fee files as a fetch from the update server leaves it in the
// application folder's "Temp/升级/费用/".
inline const QString kFeeLinkListName = QStringLiteral("FYList.xml");
// The change-order work added to the work database, after every other work.
inline const QString kChangeWorkName = QStringLiteral("设计变更(一)");

// Adds the fee dialogs' content to a sample whose work database, "System/Config.mdb" and fee
// content BuildSample has just written. Errors: dao::DaoError (an unreadable DDL file, a database
// that cannot be written), std::runtime_error naming a file that cannot be replaced or a folder
// that cannot be created.
void BuildSampleFeeFiles(const SampleFolders &p_Folders, const QString &p_SchemaDir);

} // namespace qv::sample
