#pragma once
// The machinery part of the sample: standard compositions (MS, and MS_NS under general VAT) of
// every machine of the main library and of the mixes of the mix library, the cost items of a
// machine shift with their prices, a default machine database (".YLF") with the road fee and
// usage tax of the transport machines, replacement methods of mix members, the resources of the
// machine price dialog and the working days. Fixed data in code; it shows nothing.
#include "samplebuilder.h"

namespace qv::sample {

// The default machine database's file name, in the data folder's "养路费车船税标准/".
inline const QString kMachineDatabaseName = QStringLiteral("示例养路费车船税标准(2024).YLF");

// The class of the cost items in the main library, and the first of their IDs (after the catalogue).
inline const QString kMachCostClass = QStringLiteral("机械台班费用");
inline constexpr qint32 kMachCostFirstID = 8001;

// The databases this part adds to a sample under p_F.
QStringList MachSampleFiles(const SampleFolders &p_F);

// Adds the part to a sample whose libraries, price files, work database and mix library
// (BuildMateSample) are built. Errors: dao::DaoError, std::out_of_range (a name the catalogue lacks).
void BuildMachSample(const SampleFolders &p_F, const QString &p_SchemaDir);

} // namespace qv::sample
