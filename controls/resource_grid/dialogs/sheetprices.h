#pragma once
// The spreadsheet side of a price import: the items of a worksheet read by the columns the user
// mapped, each code once, and their pairing with the resource rows of the grid by code. Codes are
// compared exactly after trimming blanks at both ends. A code a later row repeats is reported with
// both rows and paired only from its first row, so no resource is priced twice from one sheet. A
// row whose price cell is empty is reported and left out: a blank is no price, not a price of 0.
// Lookups go through hash maps, so a sheet of thousands of rows against a grid of thousands is
// one pass over each. Nothing here reads a file or writes a database.
#include "sheet/workbook.h"

#include <QString>

#include <vector>

namespace qv::mate {

class MateSheet;

// The mapped columns as the mapping dialog gives them: letters ("A", "ab"), or "" or "无" for none.
struct SheetPriceColumns
{
    QString code, name, unit, price;
};

// The column number of a mapped column text; 0 for "" and "无".
// Errors: MateTableError naming p_Field when the text is no column of a worksheet.
int SheetColumnNumber(const QString &p_Field, const QString &p_Text);

struct SheetPriceItem
{
    int row = 0;     // worksheet row, from 1
    QString code;    // trimmed
    QString name, unit;
    double price = 0; // the leading number of the price text, 0 for none; "4,185.00" is 4185
};

struct SheetPriceScan
{
    struct Duplicate
    {
        QString code;
        int firstRow = 0; // the row whose item is kept
        int row = 0;      // the later row left out
    };
    struct Unpriced
    {
        QString code;
        int row = 0;
    };
    std::vector<SheetPriceItem> items; // one per code, in row order
    std::vector<Duplicate> duplicates; // in row order
    std::vector<Unpriced> unpriced;    // rows with a code and an empty price cell, in row order
    int stopRow = 0;                   // the first row not read
    int unreadCodeRows = 0;            // rows from stopRow on that hold a code
};

// Reads the worksheet from row 1 while the row is below 1500 or its name cell is not empty, and
// never past the sheet's last row. A row without a code is passed over; one with a code and an
// empty price cell is listed in unpriced and does not count as the code's first row. Rows left
// unread that hold a code are counted, so the caller can say so.
// Errors: MateTableError when a mapped column text is no column (SheetColumnNumber), or when no
// code or no price column is mapped: without a code nothing pairs, and without a price every
// ticked resource would be priced 0.
SheetPriceScan ScanSheetPrices(const sheet::Sheet &p_Sheet, const SheetPriceColumns &p_Columns);

struct SheetPricePair
{
    size_t item = 0; // index into SheetPriceScan::items
    int gridRow = 0;
};

// Every item beside every resource row of the grid (MateID not 0) whose code equals the item's,
// items in row order and, for one item, grid rows in order. Rows of no resource (headers,
// subtotals, the main-material and equipment rows summed from the items) are never paired: they
// would all answer to MateID 0.
std::vector<SheetPricePair> PairSheetPrices(const SheetPriceScan &p_Scan, const MateSheet &p_Grid);

// A resource to price as the selection dialog hands it back.
struct KeptPrice
{
    qint32 mateID = 0;
    QString mateKey;
    double price = 0;
};

struct RowPrice
{
    int row = 0;
    double price = 0;
};

// The grid rows of the kept resources: every resource row whose MateID and MateKey equal a kept
// entry's, once each, in grid order, at the price of the last entry naming it.
std::vector<RowPrice> RowsToPrice(const MateSheet &p_Grid, const std::vector<KeptPrice> &p_Kept);

} // namespace qv::mate
