/*
 * Keeps one work's price, library, calculation and flag rows in memory and answers lookups from
 * them. Each table sits in an optional that is empty until the first lookup that needs it, which
 * runs one query and fills it; later lookups go to the hash alone. Nothing refreshes a loaded
 * table, so changes to the database after that point stay unseen by the same object. The ready-mix
 * sums also need their MateIDs collected before the first sum is asked for.
 */
#include "worktables.h"

#include "loadsupport.h"

#include "dao/rowreader.h"
#include "dao/text.h"
#include "foundation/numbers.h"
#include "foundation/text.h"
#include "foundation/wholenumber.h"

#include <algorithm>

namespace qv::mate {

namespace {

// Returned by reference for a library without a row; its count of 0 makes every indexOf give -1.
const PriceDefinition kNoDefinition;

} // namespace

int PriceDefinition::indexOf(const QString &key) const
{
    // Positions run from 0, and a count of 0 or less skips the loop.
    for (int i = 0; i < count; ++i)
        if (keys.value(i) == key)
            return i;
    return -1;
}

WorkTables::WorkTables(const dao::Database &work, short workID) : m_work(work), m_workID(workID) {}

void WorkTables::readPrices()
{
    m_prices.emplace();
    // In the order of the resource index, no sort: the first row stored is told by its ID.
    dao::RowReader reader(m_work,
                       QStringLiteral("SELECT MateID, MateKey, DEKey, PriceKey, Price, HaveSJPrice, NoSJPrice, SLCoe, "
                                      "TranKind, ID FROM MatePrice WHERE WorkID=?"),
                       {m_workID});
    RepeatedTexts mateKeys, deKeys, priceKeys;
    while (reader.next()) {
        StoredPrice p;
        // The key number fills the upper 32 bits and MateID the lower: key number 2 with MateID 7
        // gives 2 * 2^32 + 7 = 8589934599.
        p.resource = resourceOf(idAt(reader, 0), m_mateKeys.add(mateKeys.at(reader, 1)));
        p.deKey = m_deKeys.add(deKeys.at(reader, 2));
        p.priceKey = m_priceKeys.add(priceKeys.at(reader, 3));
        p.price.price = numberAt(reader, 4);
        p.price.haveSJ = numberAt(reader, 5);
        p.price.noSJ = numberAt(reader, 6);
        p.price.rate = numberAt(reader, 7);
        p.price.tranKind = WholeNumber<int>(numberAt(reader, 8));
        p.id = qint64(numberAt(reader, 9));
        m_priceRows.push_back(p);
    }
    // The index gives a resource's rows together; a work database without it is put in order.
    const auto byResource = [](const StoredPrice &a, const StoredPrice &b) { return a.resource < b.resource; };
    // The order compares the key number before MateID, so rows running by MateID can need sorting
    // too: MateIDs 1, 1, 2 with key numbers 0, 1, 0 are out of order. The ranges built below rely
    // on a resource's rows being adjacent.
    if (!std::is_sorted(m_priceRows.begin(), m_priceRows.end(), byResource))
        std::stable_sort(m_priceRows.begin(), m_priceRows.end(), byResource);
    // Ranges are half-open: resources A, A, B give A the range 0 to 2 and B the range 2 to 3.
    for (size_t i = 0; i < m_priceRows.size(); ++i) {
        if (i == 0 || m_priceRows[i].resource != m_priceRows[i - 1].resource)
            m_prices->insert(m_priceRows[i].resource, {i, i});
        (*m_prices)[m_priceRows[i].resource].second = i + 1;
    }
}

const OwnPrice *WorkTables::ownPrice(qint32 mateID, const QString &mateKey, const QString &deKey,
                                     const QString &priceKey, bool acrossQuotaLibraries)
{
    if (!m_prices)
        readPrices();
    // Lookups use find and not add, so a text the table does not hold gets no number and ends the
    // search here.
    const int mk = m_mateKeys.find(mateKey);
    const int key = m_priceKeys.find(priceKey);
    if (mk < 0 || key < 0)
        return nullptr;
    const auto it = m_prices->constFind(resourceOf(mateID, mk));
    if (it == m_prices->constEnd())
        return nullptr;
    // A DEKey unknown to the table does not end the search, because a row of another library may
    // still serve.
    const int de = m_deKeys.find(deKey);
    // The first row stored of the resource's own DEKey, else of any.
    const StoredPrice *own = nullptr;
    const StoredPrice *any = nullptr;
    for (size_t i = it->first; i < it->second; ++i) {
        const StoredPrice &p = m_priceRows[i];
        if (p.priceKey != key)
            continue;
        // The smallest ID decides, since the rows were read unsorted. With ID 12 under the wanted
        // DEKey and ID 5 under another, the answer is 12; for a third DEKey it is 5, or nullptr
        // when acrossQuotaLibraries is false.
        if (!any || p.id < any->id)
            any = &p;
        if (p.deKey == de && (!own || p.id < own->id))
            own = &p;
    }
    // The pointer leads into m_priceRows, which is filled once and does not grow afterwards.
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
            // Rows come by ID, so of several whose keys fold to the same text the one with the
            // lowest ID is kept.
            if (m_definitions->contains(key))
                continue;
            PriceDefinition d;
            d.count = WholeNumber<short>(numberAt(reader, 1));
            const QString files = reader.text(2);
            const QString keys = reader.text(3);
            // Items are numbered from 1 in the text but from 0 in the lists: with a count of 2,
            // items 1 and 2 land at positions 0 and 1. Both lists get an entry per step and so
            // stay equally long.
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
        RepeatedTexts mateKeys, deKeys;
        while (reader.next())
            (*m_calcItems)[ResourceKey(idAt(reader, 0), mateKeys.at(reader, 1), deKeys.at(reader, 2))]
                .emplace_back(reader.text(3), reader.text(4));
    }
    // A vector is created only together with its first item, so a result other than nullptr holds
    // at least one.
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
        // Rows of the same resource are merged: one with only IsZ set and another with only ZG set
        // give 1 | 2 = 3, and both questions are answered with true.
        flags |= (numberAt(reader, 3) == 1 ? 1 : 0) | (numberAt(reader, 4) == 1 ? 2 : 0);
    }
}

bool WorkTables::workIsZ(qint32 mateID, const QString &mateKey, const QString &deKey)
{
    readWorkFlags();
    // A resource without a flagged row yields the default 0, hence false.
    return m_workFlags->value(ResourceKey(mateID, mateKey, deKey)) & 1;
}

bool WorkTables::workZG(qint32 mateID, const QString &mateKey, const QString &deKey)
{
    readWorkFlags();
    return m_workFlags->value(ResourceKey(mateID, mateKey, deKey)) & 2;
}

double WorkTables::readyMixOfNodes(qint32 mateID)
{
    // The first call sums for the MateIDs collected so far. One added by askReadyMix after that is
    // not queried and gets 0. Asking for the same MateID twice does no harm, as IN only tests
    // membership.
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
