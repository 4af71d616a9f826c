#pragma once
// The rows of the work database that one load of the resource grid needs beyond the analysis
// itself: the work's own prices, the price columns of each quota library, the calculation items,
// the work-level flags and the ready-mix quantities of the nodes. Each table is read once, on
// first need, with one query for the whole work; lookups are in memory for the rest of the load.
#include "loadsupport.h"

#include "dao/database.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace qv::mate {

// A MatePrice row of the work.
struct OwnPrice
{
    double price = 0;   // Price, the price used in calculation
    double haveSJ = 0;  // with VAT
    double noSJ = 0;    // without VAT
    double rate = 0;    // SLCoe, percent
    int tranKind = 0;   // 1: the price without VAT was entered
};

// The price columns of one quota library in the work (its DEIndex row): key i and file i of the
// column i, counted from 0.
struct PriceDefinition
{
    int count = 0;
    QStringList keys;
    QStringList files;
    // The first position whose key equals this one exactly; -1 when none.
    int indexOf(const QString &key) const;
};

class WorkTables
{
public:
    WorkTables(const dao::Database &work, short workID);

    // The work's MatePrice row of the resource and price key (texts without letter case): the row
    // of its own DEKey, else, for a price that holds across quota libraries (the market price,
    // as GetMatePrice_Work reads it), the first row stored under any DEKey; nullptr when the work
    // has none. Errors (every lookup): dao::DaoError on first use.
    const OwnPrice *ownPrice(qint32 mateID, const QString &mateKey, const QString &deKey, const QString &priceKey,
                             bool acrossQuotaLibraries = true);
    const PriceDefinition &priceDefinition(const QString &deKey);
    // The calculation items of the resource as (CalcKey, Value) in stored order; nullptr for none.
    const std::vector<std::pair<QString, QString>> *calcItems(qint32 mateID, const QString &mateKey,
                                                              const QString &deKey);
    // The work-level analysis row of the resource is a main material (IsZ 1) / provisional (ZG 1).
    bool workIsZ(qint32 mateID, const QString &mateKey, const QString &deKey);
    bool workZG(qint32 mateID, const QString &mateKey, const QString &deKey);
    // Sum of Number of the node-level rows (NodeID above 0) of this MateID flagged ready-mix, for
    // the MateIDs asked for beforehand with askReadyMix.
    void askReadyMix(qint32 mateID) { m_readyMixWanted.push_back(mateID); }
    double readyMixOfNodes(qint32 mateID);

private:
    void readWorkFlags();

    dao::Database m_work;
    short m_workID;
    // A MatePrice row: its resource (MateID with the number of its folded MateKey), the numbers
    // of its folded DEKey and PriceKey, its ID. A resource holds a few rows, so a lookup scans them.
    struct StoredPrice
    {
        qint64 resource = 0;
        int deKey = 0, priceKey = 0;
        qint64 id = 0;
        OwnPrice price;
    };
    static qint64 resourceOf(qint32 mateID, int mateKey) { return (qint64(mateKey) << 32) | quint32(mateID); }
    void readPrices();
    std::vector<StoredPrice> m_priceRows; // a resource's rows together
    std::optional<QHash<qint64, std::pair<size_t, size_t>>> m_prices; // the resource's rows [first, end)
    KeyNumbers m_mateKeys, m_deKeys, m_priceKeys;
    std::optional<QHash<QString, PriceDefinition>> m_definitions;
    std::optional<QHash<ResourceKey, std::vector<std::pair<QString, QString>>>> m_calcItems;
    std::optional<QHash<ResourceKey, int>> m_workFlags; // bit 1 IsZ, bit 2 ZG
    std::vector<qint32> m_readyMixWanted;
    std::optional<QHash<qint32, double>> m_readyMix;
};

} // namespace qv::mate
