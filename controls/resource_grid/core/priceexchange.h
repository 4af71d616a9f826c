#pragma once
// Market prices between the resource grid and other stores: a library or user price file read
// whole, the grid's prices written into a user price file, and another work's stored prices.
// Each store is read with one query and looked up in memory by the resource's keys, with texts
// compared without regard to letter case as the databases compare them.
#include "loadsupport.h"

#include "dao/database.h"

#include <QHash>
#include <QString>
#include <optional>
#include <vector>

namespace qv::mate {

class MateSheet;

class FilePrices
{
public:
    // Library: a ".KXJG" file, priced by MateID alone. User: a ".JG" file, by MateID, MateKey and
    // DEKey.
    enum class Kind { Library, User };
    // Reads the file's table Price; the first row of each key counts.
    // Errors: dao::DaoError (no table Price, a file that cannot be read).
    FilePrices(const dao::Database &file, Kind kind);

    // The price of the resource; none when the file has no row for it. A library file looks at
    // the MateID only.
    std::optional<double> find(qint32 mateID, const QString &mateKey, const QString &deKey) const;

private:
    Kind m_kind;
    QHash<ResourceKey, double> m_prices;
};

// Writes the market price of every resource row of the sheet whose MateKey and DEKey are given
// and whose MateID is above 0 into the user price file: the first row of its key is edited, or a
// row is added. The caller holds the transaction. Returns the number of prices written; none
// without a market-price column. Errors: dao::DaoError (no table Price, a write that fails).
int WriteUserPrices(const dao::Database &file, const MateSheet &sheet);

// What another work stores of its resources' prices, and the resources its database defines.
class OtherWorkPrices
{
public:
    struct Price
    {
        QString priceKey;
        double price = 0;  // the price used in calculation
        double withVAT = 0; // HaveSJPrice
    };
    // Reads the MatePrice rows of the work and the table Mate of its database.
    // Errors: dao::DaoError (a missing table or field, a file that cannot be read).
    OtherWorkPrices(const dao::Database &other, short workID);

    // The price rows of a resource, in the order the database returns them; nullptr for none.
    const std::vector<Price> *prices(qint32 mateID, const QString &mateKey, const QString &deKey) const;
    // The first market price ("SC") of a resource, with VAT.
    std::optional<double> marketWithVAT(qint32 mateID, const QString &mateKey, const QString &deKey) const;
    // Whether the other database defines the resource of the work's own -mateID under the same
    // MateKey, name and unit; a Mate table without MateKey (as this system's work databases
    // keep it) compares the ID, name and unit.
    bool definesSame(qint32 mateID, const QString &mateKey, const QString &name, const QString &unit) const;

private:
    QHash<ResourceKey, std::vector<Price>> m_prices;
    QHash<ResourceKey, std::pair<QString, QString>> m_own; // by ID and MateKey: name and unit
    bool m_ownKeyed = false;                                // Mate has a MateKey column
};

} // namespace qv::mate
