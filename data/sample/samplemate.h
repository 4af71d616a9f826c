#pragma once
// The resource grid's part of the sample: a mix library with its two price files, the VAT rates
// of the libraries under each rate standard, the edit icon of the application folder, and work 4,
// whose resource list shows every kind of row: labour, materials, machinery, mixes (one with a
// composition of the work's own), main materials and equipment (resources and priced items),
// provisional prices, a settlement price, calculation items and a resource without a price.
// Fixed data in code; it shows nothing and starts no control.
#include "samplebuilder.h"

#include <QStringList>

namespace qv::sample {

// The key of the mix library; also the name of its price folder.
inline const QString kMixMateKey = QStringLiteral("QV2024PB");
// The work of the resource grid's sample.
inline constexpr short kGridWorkID = 4;

// The databases this part adds to a sample under p_F.
QStringList MateSampleFiles(const SampleFolders &p_F);

// Builds them into a sample whose libraries, price files and work database BuildSample has just
// built (the work database with the tables of workdb_mate.sql). Files of this part that exist
// are replaced. Errors: dao::DaoError (an unreadable DDL file, a write that fails), file::WholeFileError
// (the icon cannot be written), std::out_of_range (a row names a resource the catalogue lacks).
void BuildMateSample(const SampleFolders &p_F, const QString &p_SchemaDir);

} // namespace qv::sample
