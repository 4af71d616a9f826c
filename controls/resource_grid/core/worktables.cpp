#include "worktables.h"

#include "loadsupport.h"

#include "dao/rowreader.h"
#include "dao/text.h"
#include "foundation/numbers.h"
#include "foundation/text.h"
#include "foundation/wholenumber.h"

namespace qv::mate {

namespace {

const PriceDefinition kNoDefinition;

} // namespace

int PriceDefinition::indexOf(const QString &key) const
{
    for (int i = 0; i < count; ++i)
        if (keys.value(i) == key)
            return i;
    return -1;
}

WorkTables::WorkTables(const dao::Database &work, short workID) : m_work(work), m_workID(workID) {}

void WorkTables::readPrices()
{
    m_prices.emplace();
    // In the order of the resource index, no sort: a resource's rows come together, and the
    // first row stored is told by its ID.
    dao::RowReader reader(m_work,
                       QStringLiteral("SELECT MateID, MateKey, DEKey, PriceKey, Price, HaveSJPrice, NoSJPrice, SLCoe, "
                                      "TranKind, ID FROM MatePrice WHERE WorkID=?"),
                       {m_workID});
    QString mateKey, deKey, priceKey;
    std::vector<StoredPrice> *rows = nullptr; // of the resource read last, until the next insert
    Resource last{0, QString()};
    while (reader.next()) {
        const qint32 id = idAt(reader, 0);
        const bool sameKey = reader.textEquals(1, mateKey);
        if (!sameKey)
            mateKey = reader.text(1);
        if (!rows || id != last.id || !sameKey) {
            last = {id, foldKey(mateKey)};
            rows = &(*m_prices)[last];
        }
        StoredPrice p{qint64(numberAt(reader, 9)), foldKey(textAt(reader, 2, deKey)), foldKey(textAt(reader, 3, priceKey)),
                      {}};
        p.price.price = numberAt(reader, 4);
        p.price.haveSJ = numberAt(reader, 5);
        p.price.noSJ = numberAt(reader, 6);
        p.price.rate = numberAt(reader, 7);
        p.price.tranKind = WholeNumber<int>(numberAt(reader, 8));
        rows->push_back(std::move(p));
    }
}

const OwnPrice *WorkTables::ownPrice(qint32 mateID, const QString &mateKey, const QString &deKey,
                                     const QString &priceKey, bool acrossQuotaLibraries)
{
    if (!m_prices)
        readPrices();
    const auto it = m_prices->constFind(Resource{mateID, foldKey(mateKey)});
    if (it == m_prices->constEnd())
        return nullptr;
    const QString de = foldKey(deKey);
    const QString key = foldKey(priceKey);
    // The first row stored of the resource's own DEKey, else of any.
    const StoredPrice *own = nullptr;
    const StoredPrice *any = nullptr;
    for (const StoredPrice &p : *it) {
        if (p.priceKey != key)
            continue;
        if (!any || p.id < any->id)
            any = &p;
        if (p.deKey == de && (!own || p.id < own->id))
            own = &p;
    }
    if (own)
        return &own->price;
    return acrossQuotaLibraries && any ? &any->price : nullptr;
}

const PriceDefinition &WorkTables::priceDefinition(const QString &deKey)
{
    if (!m_definitions) {
        m_definitions.emplace();
        dao::RowReader reader(m_work,
                           QStringLiteral("SELECT DEKey, WithPriceCount, WithPriceName, WithPriceKey FROM DEIndex "
                                          "WHERE WorkID=? ORDER BY ID"),
                           {m_workID});
        while (reader.next()) {
            const QString key = foldKey(reader.text(0));
            if (m_definitions->contains(key))
                continue;
            PriceDefinition d;
            d.count = WholeNumber<short>(numberAt(reader, 1));
            const QString files = reader.text(2);
            const QString keys = reader.text(3);
            for (int i = 1; i <= d.count; ++i) {
                d.files << GetStrItem(files, QLatin1Char('|'), i);
                d.keys << GetStrItem(keys, QLatin1Char('|'), i);
            }
            m_definitions->insert(key, d);
        }
    }
    const auto it = m_definitions->constFind(foldKey(deKey));
    return it == m_definitions->constEnd() ? kNoDefinition : *it;
}

const std::vector<std::pair<QString, QString>> *WorkTables::calcItems(qint32 mateID, const QString &mateKey,
                                                                      const QString &deKey)
{
    if (!m_calcItems) {
        m_calcItems.emplace();
        dao::RowReader reader(m_work,
                           QStringLiteral("SELECT MateID, MateKey, DEKey, CalcKey, \"Value\" FROM MateItems "
                                          "WHERE WorkID=?"), // by the resource index: a resource's items in stored order
                           {m_workID});
        QString mateKey, deKey;
        while (reader.next())
            (*m_calcItems)[ResourceKey(idAt(reader, 0), textAt(reader, 1, mateKey), textAt(reader, 2, deKey))]
                .emplace_back(reader.text(3), reader.text(4));
    }
    const auto it = m_calcItems->constFind(ResourceKey(mateID, mateKey, deKey));
    return it == m_calcItems->constEnd() ? nullptr : &*it;
}

void WorkTables::readWorkFlags()
{
    if (m_workFlags)
        return;
    m_workFlags.emplace();
    dao::RowReader reader(m_work,
                       QStringLiteral("SELECT MateID, MateKey, DEKey, IsZ, ZG FROM Mate_Analyz "
                                      "WHERE WorkID=? AND NodeID=0 AND (IsZ=1 OR ZG=1)"),
                       {m_workID});
    while (reader.next()) {
        int &flags = (*m_workFlags)[ResourceKey(idAt(reader, 0), reader.text(1), reader.text(2))];
        flags |= (numberAt(reader, 3) == 1 ? 1 : 0) | (numberAt(reader, 4) == 1 ? 2 : 0);
    }
}

bool WorkTables::workIsZ(qint32 mateID, const QString &mateKey, const QString &deKey)
{
    readWorkFlags();
    return m_workFlags->value(ResourceKey(mateID, mateKey, deKey)) & 1;
}

bool WorkTables::workZG(qint32 mateID, const QString &mateKey, const QString &deKey)
{
    readWorkFlags();
    return m_workFlags->value(ResourceKey(mateID, mateKey, deKey)) & 2;
}

double WorkTables::readyMixOfNodes(qint32 mateID)
{
    if (!m_readyMix) {
        m_readyMix.emplace();
        // By the MateIDs asked for, so the resource index finds the few rows.
        dao::RowReader reader(m_work,
                           QStringLiteral("SELECT MateID, Number FROM Mate_Analyz WHERE MateID IN (SELECT value FROM "
                                          "json_each(?)) AND WorkID=? AND NodeID>0 AND SH=1"),
                           {jsonIdList(m_readyMixWanted), m_workID});
        // Summed in the rows' order, as a walk over them would.
        while (reader.next())
            (*m_readyMix)[idAt(reader, 0)] += numberAt(reader, 1);
    }
    return m_readyMix->value(mateID);
}

} // namespace qv::mate
