#pragma once
// The resource grid operations' part of the sample: the unit-price sheet of a self-gathered
// material, its default fee file below "费用文件/材料单价/" and its row in MateFY of
// "System/Config.mdb". Fixed data in code; it shows nothing and starts no control.
#include "samplebuilder.h"

namespace qv::sample {

// The material whose unit price the sample computes from a fee sheet, and its fee file below the
// data folder's "费用文件/".
inline const QString kFeeSheetMaterial = QStringLiteral("碎石 5~40");
inline const QString kFeeSheetFile = QStringLiteral("材料单价/自采碎石单价.KXFY");

// Builds it into a sample whose system databases BuildSample has built. A fee file of that name
// is replaced. Errors: dao::DaoError (an unreadable DDL file, a write that fails),
// std::out_of_range (the material is not in the catalogue).
void BuildMateOpsSample(const SampleFolders &p_F, const QString &p_SchemaDir);

} // namespace qv::sample
