#include "worktables.h"

#include "lookupkey.h"

#include "dao/reader.h"
#include "dao/text.h"
#include "foundation/numbers.h"
#include "foundation/text.h"
#include "foundation/wholenumber.h"

namespace qv::mate {

namespace {

double number(const QVariant &v)
{
    return Val(dao::text(v));
}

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

const OwnPrice *WorkTables::ownPrice(qint32 mateID, const QString &mateKey, const QString &deKey,
                                     const QString &priceKey)
{
    if (!m_prices) {
        m_prices.emplace();
        dao::Reader reader(m_work,
                           QStringLiteral("SELECT MateID, MateKey, DEKey, PriceKey, Price, HaveSJPrice, NoSJPrice, SLCoe, "
                                          "TranKind FROM MatePrice WHERE WorkID=? ORDER BY ID"),
                           {m_workID});
        while (reader.next()) {
            const QString key = lookupKey(WholeNumber<qint32>(number(reader.value(0))),
                                          {dao::text(reader.value(1)), dao::text(reader.value(2)), dao::text(reader.value(3))});
            if (m_prices->contains(key))
                continue; // the first row counts
            OwnPrice p;
            p.price = number(reader.value(4));
            p.haveSJ = number(reader.value(5));
            p.noSJ = number(reader.value(6));
            p.rate = number(reader.value(7));
            p.tranKind = WholeNumber<int>(number(reader.value(8)));
            m_prices->insert(key, p);
        }
    }
    const auto it = m_prices->constFind(lookupKey(mateID, {mateKey, deKey, priceKey}));
    return it == m_prices->constEnd() ? nullptr : &*it;
}

const PriceDefinition &WorkTables::priceDefinition(const QString &deKey)
{
    if (!m_definitions) {
        m_definitions.emplace();
        dao::Reader reader(m_work,
                           QStringLiteral("SELECT DEKey, WithPriceCount, WithPriceName, WithPriceKey FROM DEIndex "
                                          "WHERE WorkID=? ORDER BY ID"),
                           {m_workID});
        while (reader.next()) {
            const QString key = foldKey(dao::text(reader.value(0)));
            if (m_definitions->contains(key))
                continue;
            PriceDefinition d;
            d.count = WholeNumber<short>(number(reader.value(1)));
            const QString files = dao::text(reader.value(2));
            const QString keys = dao::text(reader.value(3));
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
        dao::Reader reader(m_work,
                           QStringLiteral("SELECT MateID, MateKey, DEKey, CalcKey, \"Value\" FROM MateItems "
                                          "WHERE WorkID=? ORDER BY ID"),
                           {m_workID});
        while (reader.next())
            (*m_calcItems)[lookupKey(WholeNumber<qint32>(number(reader.value(0))),
                                     {dao::text(reader.value(1)), dao::text(reader.value(2))})]
                .emplace_back(dao::text(reader.value(3)), dao::text(reader.value(4)));
    }
    const auto it = m_calcItems->constFind(lookupKey(mateID, {mateKey, deKey}));
    return it == m_calcItems->constEnd() ? nullptr : &*it;
}

void WorkTables::readWorkFlags()
{
    if (m_workFlags)
        return;
    m_workFlags.emplace();
    dao::Reader reader(m_work,
                       QStringLiteral("SELECT MateID, MateKey, DEKey, IsZ, ZG FROM Mate_Analyz "
                                      "WHERE WorkID=? AND NodeID=0 AND (IsZ=1 OR ZG=1)"),
                       {m_workID});
    while (reader.next()) {
        int &flags = (*m_workFlags)[lookupKey(WholeNumber<qint32>(number(reader.value(0))),
                                              {dao::text(reader.value(1)), dao::text(reader.value(2))})];
        flags |= (number(reader.value(3)) == 1 ? 1 : 0) | (number(reader.value(4)) == 1 ? 2 : 0);
    }
}

bool WorkTables::workIsZ(qint32 mateID, const QString &mateKey, const QString &deKey)
{
    readWorkFlags();
    return m_workFlags->value(lookupKey(mateID, {mateKey, deKey})) & 1;
}

bool WorkTables::workZG(qint32 mateID, const QString &mateKey, const QString &deKey)
{
    readWorkFlags();
    return m_workFlags->value(lookupKey(mateID, {mateKey, deKey})) & 2;
}

double WorkTables::readyMixOfNodes(qint32 mateID)
{
    if (!m_readyMix) {
        m_readyMix.emplace();
        dao::Reader reader(m_work,
                           QStringLiteral("SELECT MateID, Number FROM Mate_Analyz WHERE WorkID=? AND NodeID>0 AND SH=1"),
                           {m_workID});
        // Summed in the rows' order, as a walk over them would.
        while (reader.next())
            (*m_readyMix)[WholeNumber<qint32>(number(reader.value(0)))] += number(reader.value(1));
    }
    return m_readyMix->value(mateID);
}

} // namespace qv::mate
