#pragma once
// What each kind of workbook file gives the Workbook: its sheet names and the cells of a sheet.
#include "sheet/sheetdata_p.h"

#include <QStringList>
#include <memory>

namespace qv::sheet::detail {

// A byte limit for a message: whole megabytes, rounded up.
inline QString megabytes(qint64 bytes)
{
    return QStringLiteral("%1 MB").arg((bytes + (1 << 20) - 1) >> 20);
}

class Reader
{
public:
    virtual ~Reader() = default;
    virtual QStringList sheetNames() const = 0;
    // index from 0. Errors: SheetError.
    virtual SheetData read(int index) = 0;
};

// Each opens fileName, whose kind its content shows, and reads what the list of sheets needs.
// Errors: SheetError.
std::unique_ptr<Reader> openXlsx(const QString &fileName, const Limits &limits);
std::unique_ptr<Reader> openCompound(const QString &fileName, const Limits &limits);
std::unique_ptr<Reader> openCsv(const QString &fileName, const Limits &limits);

} // namespace qv::sheet::detail
