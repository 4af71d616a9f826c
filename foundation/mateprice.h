#pragma once
// Writers and readers of resource prices in the work database (MatePrice with its summary
// MateInfo), the VAT split of a market price, and the fall-back from the work's own price to the
// library price files. A resource is WorkID + MateID + MateKey + DEKey throughout; MateID 0 is no
// resource. Nothing is cached and no message is shown.
//
// Each writer lands the price row, its MateInfo column and the invalidation of the items that use
// the resource in one transaction: all of them or none. The writers taking a path open the work
// database themselves and read the work's settings on every call; a caller may hold the database
// open meanwhile, but not inside a transaction of its own, whose write lock the writer would wait
// for until the busy timeout fails it. The writers taking an open database and the settings read
// beforehand are for callers that write many prices: inside the caller's transaction on the same
// handle, each write is a part of it (a savepoint), so a batch lands whole or not at all.
// Writer errors: DaoError of the database layer (missing file, missing table, write error) or
// PriceError; in both cases the work database is as it was before the call.
#include "dao/database.h"

#include <QString>
#include <functional>
#include <optional>

namespace qv {

// The price value that stands for "the work holds no price row".
inline constexpr double NoPrice = -0.0001;

// The work's settings the market-price writers use. Errors of read: DaoError (no KeyInfo table).
struct WorkPriceSettings
{
    bool generalVAT = false; // "一般增值税" of the work: Price is the part without VAT
    int noSJDigits = 2;      // "除税位数": decimals of a price without VAT
    static WorkPriceSettings read(const dao::Database &p_DB, short p_WorkID);
};

// Stores a market price given with VAT. A new "SC" row takes its VAT rate from SLCoe of the
// resource's Mate row in the material library of MateKey (the data folder's "材料库/"; 0 when the
// library has no such row); an existing row keeps its own rate. Price is the part without VAT
// under "一般增值税", else the given price; MateInfo.Price_SC follows Price. The items that use the
// resource are marked stale when the row is new or its Price changed.
// Errors: PriceError when a new row's material library is not found, or when the rate (the
// library's for a new row, the row's own otherwise) is -100, naming the work database and MateID.
void SaveMatePrice_SC(const QString &p_DataPath, const QString &p_WorkDBFullName, short p_WorkID,
                      qint32 p_MateID, const QString &p_MateKey, const QString &p_DEKey, double p_Price);

// Returns the price without VAT it stored (0 for MateID 0).
double SaveMatePrice_SC(const dao::Database &p_DB, const WorkPriceSettings &p_Settings, const QString &p_DataPath,
                        short p_WorkID, qint32 p_MateID, const QString &p_MateKey, const QString &p_DEKey,
                        double p_Price);
// The same for a caller that holds the material library open: a new row takes the rate
// p_NewRowRate gives (asked only for a new row), and no library is looked for.
// Errors: as above, and whatever p_NewRowRate throws.
double SaveMatePrice_SC(const dao::Database &p_DB, const WorkPriceSettings &p_Settings,
                        const std::function<double()> &p_NewRowRate, short p_WorkID, qint32 p_MateID,
                        const QString &p_MateKey, const QString &p_DEKey, double p_Price);

// Stores both parts of a market price as the caller worked them out, with the rate and TranKind
// (1: the price without VAT was entered). Price, MateInfo.Price_SC and the invalidation as above.
void SaveMatePrice_SCTax(const QString &p_WorkDBFullName, short p_WorkID, qint32 p_MateID,
                         const QString &p_MateKey, const QString &p_DEKey, double p_NoSJPrice,
                         double p_HaveSJPrice, double p_SLCoe, short p_TranKind);
void SaveMatePrice_SCTax(const dao::Database &p_DB, const WorkPriceSettings &p_Settings, short p_WorkID,
                         qint32 p_MateID, const QString &p_MateKey, const QString &p_DEKey, double p_NoSJPrice,
                         double p_HaveSJPrice, double p_SLCoe, short p_TranKind);

// Settlement price: the "JS" row only, no MateInfo column, no invalidation.
void SaveMatePrice_JS(const QString &p_WorkDBFullName, short p_WorkID, qint32 p_MateID,
                      const QString &p_MateKey, const QString &p_DEKey, double p_Price);
// Quota base price ("DE", MateInfo.Price_DE) and regional price ("DQ", MateInfo.Price_DQ); the
// items that use the resource are marked stale when the row is new or its Price changed.
void SaveMatePrice_DE(const QString &p_WorkDBFullName, short p_WorkID, qint32 p_MateID,
                      const QString &p_MateKey, const QString &p_DEKey, double p_Price);
void SaveMatePrice_DQ(const QString &p_WorkDBFullName, short p_WorkID, qint32 p_MateID,
                      const QString &p_MateKey, const QString &p_DEKey, double p_Price);
void SaveMatePrice_JS(const dao::Database &p_DB, short p_WorkID, qint32 p_MateID, const QString &p_MateKey,
                      const QString &p_DEKey, double p_Price);
void SaveMatePrice_DE(const dao::Database &p_DB, short p_WorkID, qint32 p_MateID, const QString &p_MateKey,
                      const QString &p_DEKey, double p_Price);
void SaveMatePrice_DQ(const dao::Database &p_DB, short p_WorkID, qint32 p_MateID, const QString &p_MateKey,
                      const QString &p_DEKey, double p_Price);

// The price without VAT: p_HaveSJPrice / (1 + p_SLCoe / 100), rounded to p_Digits decimals with
// halves to even. p_Digits not above 0 is set to 2 first, and the caller sees the change.
// Errors: PriceError for a rate of -100, which leaves no price without VAT.
double GetNoSJPrice(double p_HaveSJPrice, double p_SLCoe, int &p_Digits);

// The settlement price of the resource, 0 when it has none; no value for MateID 0.
// Errors: DaoError.
std::optional<double> GetMatePrice_JS(const QString &p_WorkDBFullName, short p_WorkID, qint32 p_MateID,
                                      const QString &p_MateKey, const QString &p_DEKey);

// Price of the work's row of that price key: the row of the resource's own DEKey when there is
// one, else the first row stored under any DEKey (a market price holds across quota libraries);
// NoPrice when there is none. Errors: DaoError.
double GetMatePrice_Work(const dao::Database &p_DB, short p_WorkID, qint32 p_MateID, const QString &p_MateKey,
                         const QString &p_DEKey, const QString &p_PriceKey);

// The library price of a resource: the first Price row of its MateID in the price file
// p_PriceRoot + MateKey + "/" + p_PriceFile, or, when that file is missing, in the material
// library's default price file ("DefaultPriceMDB") of the same folder; 0 when p_PriceFile is "",
// neither file exists or the file has no row. Errors: PriceError when the material library is not
// found in the "材料库/" folder beside the price root, or a name would leave the price folder;
// DaoError for a file that cannot be read.
double GetMatePrice_Lib(const QString &p_PriceRoot, const QString &p_PriceFile, qint32 p_MateID,
                        const QString &p_MateKey);
// The file GetMatePrice_Lib reads the price from: the price file, or the default price file when
// that is missing; "" when p_PriceFile is "" or neither file exists. Errors: PriceError as above.
QString LibraryPriceFile(const QString &p_PriceRoot, const QString &p_PriceFile, const QString &p_MateKey);

// One price of a resource as the grid shows it: for MateID below 0 the work's row as
// GetMatePrice_Work finds it (NoPrice when there is none, no library to fall back to); above 0
// that row for "SC" when there is one,
// else (and for every other key) GetMatePrice_Lib; 0 for MateID 0. Errors: as those two.
double FindMatePrice(const QString &p_WorkDBFullName, short p_WorkID, qint32 p_MateID, const QString &p_MateKey,
                     const QString &p_DEKey, const QString &p_PriceRoot, const QString &p_PriceFile,
                     const QString &p_PriceKey);
// The same rule on a work database the caller holds open.
double FindMatePrice(const dao::Database &p_DB, short p_WorkID, qint32 p_MateID, const QString &p_MateKey,
                     const QString &p_DEKey, const QString &p_PriceRoot, const QString &p_PriceFile,
                     const QString &p_PriceKey);

} // namespace qv
