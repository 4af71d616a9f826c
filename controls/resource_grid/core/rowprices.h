#pragma once
// The price cells of one resource row: the price columns of its quota library (the work's own
// price, else the bound price file), the market price with its VAT split and rate, the entry
// kind of the price without VAT, and the settlement price. Set-based: a load first asks for the
// price-file lookups of all its rows (NeedRowPrices), reads the files once, then fills each row.
#include "loadnotes.h"

#include <QString>
#include <vector>

namespace qv::mate {

class MateSheet;
class PriceFiles;
class WorkTables;
struct MateRecord;

// The resource of a row as its prices are read: the MateID of its record (0 when the library
// has none), its keys and kind, and the record for the library's VAT rate (nullptr for none).
struct PricedResource
{
    qint32 mateID = 0;
    QString mateKey;
    QString deKey;
    QString kind;
    const MateRecord *record = nullptr;
};

// What the rows of one load share.
struct PriceLoad
{
    WorkTables &work;
    PriceFiles &files;
    bool generalVAT = false; // "一般增值税"
    int noSJDigits = 2;      // "除税位数"
    QString rateField;       // the library field of the VAT rate, for the notes
    LoadNotes &notes;
    // Per price column from the first: whether any row's quota library has its key.
    std::vector<bool> keyShown;
};

// Registers the price-file lookups the row will make.
void NeedRowPrices(const MateSheet &sheet, const PricedResource &resource, PriceLoad &load);

// Fills the price cells of row p_Row. The "no price" value is never shown: the cell stays empty.
// A price without VAT that a rate of -100 leaves undefined stays empty and is noted.
// Errors: dao::DaoError of the work tables.
void LoadRowPrices(MateSheet &sheet, int p_Row, const PricedResource &resource, PriceLoad &load);

} // namespace qv::mate
