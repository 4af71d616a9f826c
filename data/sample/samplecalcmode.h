#pragma once
// What the calculation-mode panel reads in the sample: the fee items of the other costs of work 1,
// one per calculator trait and one each for a formula and a detail list, with their stored
// inputs, the fee keys of the work, part one's construction cost, and the system databases
// "System/CalcKey.mdb", "System/ParaFL.mdb" and "System/Other_GZF.mdb".
#include "samplebuilder.h"

namespace qv::sample {

// The fee items added to work 1, by role (their Items.ID is known once the sample is built).
inline const QString kCalcModeGroup = QStringLiteral("第二部分 工程建设其他费用");

// Adds the fee items and their rows to the sample's work database (built with
// "workdb_calcmode") and builds the three system databases of the application folder. It runs
// after the sample's fee content and adds the cost components' table only where that did not.
// Errors: dao::DaoError (an unreadable DDL file, a write that fails), std::runtime_error
// naming a file that cannot be replaced.
void BuildCalcModeSample(const SampleFolders &p_Folders, const QString &p_SchemaDir);

} // namespace qv::sample
