#pragma once
// A supplier's price list for the sample, as the spreadsheet import reads it: the same list as an
// ".xlsx", an ".xls" and a GB18030 ".csv", made by other spreadsheet programs and shipped with the
// sample's code. Its sheet "材料报价" holds a title, the supplier's name and a header row, then
// per material its number, code (column B), name (C), unit (D), price with VAT (E), date and
// remark; most codes are the sample libraries', two are the supplier's own.
#include "samplebuilder.h"

#include <QStringList>

namespace qv::sample {

// The folder under the sample's root that holds the price list. Never fails.
QString SupplierPriceFolder(const SampleFolders &p_Folders);
// The three files of the price list, in that folder: ".xlsx", ".xls", ".csv". Never fails.
QStringList SupplierPriceFiles(const SampleFolders &p_Folders);

// Writes the three files into their folder, creating it; files of the same names are replaced.
// Errors: file::WholeFileError (a file cannot be written), std::runtime_error (the folder cannot be made).
void BuildSupplierPrices(const SampleFolders &p_Folders);

} // namespace qv::sample
