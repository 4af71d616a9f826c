#pragma once
// The price cells of one resource row: the price columns of its quota library (the work's own
// price, else the bound price file), the market price with its VAT split and rate, the entry
// kind of the price without VAT, and the settlement price. Set-based: a load first works out the
// sources of all its rows (NeedRowPrices), reads the price files once, then fills each row.
#include "loadnotes.h"

#include <QString>
#include <vector>

namespace qv::mate {

class MateSheet;
class PriceFiles;
class WorkTables;
struct MateRecord;
struct OwnPrice;

// Where the price of one price column of a row comes from, by the rule of FindMatePrice.
struct PriceSource
{
    enum Kind { Absent, Zero, Own, NoOwn, Library } kind = Absent;
    const OwnPrice *own = nullptr;
    int file = -1; // of PriceFiles
};

// The resource of a row as its prices are read: the MateID of its record (0 when the library
// has none), its keys and kind, the record for the library's VAT rate (nullptr for none), and
// the sources NeedRowPrices found.
struct PricedResource
{
    qint32 mateID = 0;
    QString mateKey;
    QString deKey;
    QString kind;
    const MateRecord *record = nullptr;
    std::vector<PriceSource> sources; // per price column from the first
    const OwnPrice *market = nullptr;     // the work's "SC" row
    const OwnPrice *settlement = nullptr; // the work's "JS" row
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

    // The price columns of the last MateKey and DEKey met (rows come in runs of both): per
    // column the position in the quota library's definition (-1 none) and the price file.
    struct Run
    {
        bool valid = false;
        QString mateKey, deKey;
        std::vector<int> position;
        std::vector<int> file;
    } run;
};

// Works out the sources of the row's prices and registers its price-file lookups.
// Errors: dao::DaoError of the work tables.
void NeedRowPrices(const MateSheet &sheet, PricedResource &resource, PriceLoad &load);

// Fills the price cells of row p_Row from the sources and the files read. The "no price" value
// is never shown: the cell stays empty. A price without VAT that a rate of -100 leaves
// undefined stays empty and is noted.
void LoadRowPrices(MateSheet &sheet, int p_Row, const PricedResource &resource, PriceLoad &load);

} // namespace qv::mate
