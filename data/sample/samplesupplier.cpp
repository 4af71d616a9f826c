/*
 * Copies one price list in three formats from the program's Qt resources to a folder under the
 * sample root. Listing and copying share the base name and the extension array, so the reported
 * paths match the written files.
 */
#include "samplesupplier.h"

#include "foundation/paths.h"
#include "file/wholefile.h"

#include <QFile>

#include <stdexcept>

namespace qv::sample {

namespace {
const QString kBaseName = QStringLiteral("供应商材料报价");
// An extension added here needs a workbook of the same base name among the resources.
const char *const kExtensions[] = {".xlsx", ".xls", ".csv"};
} // namespace

QString SupplierPriceFolder(const SampleFolders &p_Folders)
{
    return p_Folders.root + QStringLiteral("供应商报价/");
}

QStringList SupplierPriceFiles(const SampleFolders &p_Folders)
{
    QStringList files;
    for (const char *ext : kExtensions)
        files << SupplierPriceFolder(p_Folders) + kBaseName + QLatin1String(ext);
    return files;
}

void BuildSupplierPrices(const SampleFolders &p_Folders)
{
    CreatePath(SupplierPriceFolder(p_Folders));
    for (const char *ext : kExtensions) {
        const QString name = kBaseName + QLatin1String(ext);
        file::replaceFileWithCopy(QStringLiteral(":/sample/workbooks/") + name, SupplierPriceFolder(p_Folders) + name);
    }
}

} // namespace qv::sample
