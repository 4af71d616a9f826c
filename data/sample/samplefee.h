#pragma once
// The fee content of the sample: the cost components of every item of the work database, a
// fee list per work with its rate standard and chosen marks, the rate standard
// "System/其他费率标准.KXFL" and the parameter database "System/ParaFL.mdb" of the data folder.
// Fixed data in code, so two builds hold the same rows; it shows nothing.
#include "samplebuilder.h"

#include <QString>

namespace qv::sample {

// The rate standard the sample's fee lists are bound to, in the data folder's "System/".
inline const QString kSampleRateStandard = QStringLiteral("其他费率标准.KXFL");

// Adds the fee content to a sample that BuildSample has just written (the work database with
// its analysis and price summary must exist): builds the two databases of the data folder's
// "System/", adds the cost-component and information tables of data/schema to the work
// database and fills them with the fee lists.
// Errors: dao::DaoError (an unreadable DDL file, a database that cannot be written),
// std::runtime_error naming a file that cannot be replaced.
void BuildSampleFees(const SampleFolders &p_Folders, const QString &p_SchemaDir);

} // namespace qv::sample
