#pragma once
// The composition of one mix or machine as the machine-mix editor shows and stores it: the work's
// own composition (work-database MS) or else the material library's standard one (MS, or MS_NS
// under the tax method "一般增值税"), the further components of the default machine database when
// the library names one, and for a machine the two coefficient rows of kinds "QX_A" and "QX_B"
// when the composition holds none. Each component carries its base and market price. Saving
// replaces the work's composition in one transaction. No widget; the editor lays the rows out.
#include "machcost.h"

#include "dao/database.h"

#include <QString>
#include <optional>
#include <vector>

namespace qv::mate {

// What the editor was handed for a load.
struct MixContext
{
    QString workDBFullName;
    QString dataPath;     // ends with a separator
    short workID = 0;
    QString deKey;        // the quota library of the grid row the mix comes from
    QString mateKey;      // the material library of the mix and its components
    QString mateKind;     // the kind of the mix ("J": a machine)
    QString externFile;   // the default machine database in force for the work, "" for the library's
};

// One component row, as the editor's cells show it (numbers as plain text).
struct MixRow
{
    QString code, name, unit;
    QString number;      // quantity per unit of the mix; "" for a coefficient row
    QString basePrice;   // "" for a coefficient row
    QString marketPrice;
    QString mateID;
    QString kind;
    QString fromMachDB;  // "1" for a row of the default machine database
};

struct MixComposition
{
    qint32 mixID = 0;
    std::optional<QString> mixName; // the mix's Name in the library; none without a row
    std::vector<MixRow> rows;
    // A default machine database that was to be read but is not there ("" when none is missing).
    QString missingMachineDB;
};

// Reads the composition of mix under ctx from the open work database. mix 0 gives no rows.
// Errors: MateTableError (no material library of the key), dao::DaoError and PriceError of the
// databases and price files.
MixComposition LoadMixComposition(const dao::Database &work, const MixContext &ctx, qint32 mix);

// Whether a row is stored by a save: not from the default machine database and a component of the
// material library (MateID above 0).
bool IsSavedMixRow(const MixRow &row);

// Replaces the work's composition of mix (WorkID, MixMateID, MateKey of ctx) by the rows to be
// saved, in order, as one transaction: all of them or, on an error, the composition as it was.
// Errors: dao::DaoError.
// Returns the number of rows stored.
int SaveMixComposition(const dao::Database &work, const MixContext &ctx, qint32 mix, const std::vector<MixRow> &rows);
// Deletes the work's composition of mix. Errors: dao::DaoError.
void DeleteMixComposition(const dao::Database &work, const MixContext &ctx, qint32 mix);

// The composition total of the rows: a machine's shift price (the library's "WorkDay", the
// coefficients only from rows of kinds "QX_A" and "QX_B"), else the sum of each row's quantity
// times market price rounded to the cent. Errors (a machine only): MateTableError (no library of
// the key), dao::DaoError.
double MixTotal(const MixContext &ctx, const std::vector<MixRow> &rows);

// The same rows as the cost items of a machine shift.
MachCostRec MixCostItems(const std::vector<MixRow> &rows);

// The component of the library whose Code is code (compared by the database), as a row with its
// prices and no quantity; none when the library has no such code.
// Errors: as LoadMixComposition.
std::optional<MixRow> LookUpMixComponent(const dao::Database &work, const MixContext &ctx, const QString &code);

// The material library of the key in the data folder's "材料库/".
// Errors: MateTableError naming the folder and the key when none carries it; dao::DaoError.
dao::Database OpenMateLibrary(const QString &dataPath, const QString &mateKey);

} // namespace qv::mate
