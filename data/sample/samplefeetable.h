#pragma once
// The fee table's own files in the sample: a fee file made from the first work's fee list below
// the data folder's "费用文件/", recorded as the file last imported into that list, and the user's
// layout file and rate data file in "用户数据/我的费用文件/", each written as the fee table writes
// one. Fixed by the sample's rows, so two builds hold the same files; it shows nothing.
#include "samplebuilder.h"

#include <QString>

namespace qv::sample {

// The files below the user's fee-file folder and the fee file's path below "费用文件/".
inline const QString kSampleLayoutFile = QStringLiteral("示例工程费用.KXFY");
inline const QString kSampleRateDataFile = QStringLiteral("示例工程费率.SFL");
inline const QString kSampleFeeFileName = QStringLiteral("示例工程费用(一般计税).KXFY");

// Adds them to a sample whose work database BuildSampleFees has filled.
// Errors: dao::DaoError (an unreadable DDL file, a database that cannot be written).
void BuildSampleFeeTableFiles(const SampleFolders &p_Folders, const QString &p_SchemaDir);

} // namespace qv::sample
