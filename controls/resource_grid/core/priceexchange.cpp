/*
 * Reads prices from other stores into hash tables and writes the sheet's market prices into a user
 * price file. The reading classes do all their queries in the constructor; their lookups then need
 * no database. Constructor and lookup must build a ResourceKey in the same way, or a stored price
 * is not found. Where a key occurs twice, the row with the lowest rowid counts, except in the
 * MatePrice lists, which keep every row.
 */
#include "priceexchange.h"

#include "matesheet.h"

#include "dao/rowreader.h"

namespace qv::mate {

FilePrices::FilePrices(const dao::Database &file, Kind kind) : m_kind(kind)
{
    dao::RowReader reader(file, QStringLiteral("SELECT MateID, MateKey, DEKey, Price FROM Price ORDER BY rowid"));
    while (reader.next()) {
        const qint32 id = idAt(reader, 0);
        // A library file is keyed by MateID with an empty MateKey, whatever its key columns hold,
        // so find() can ignore the keys it is given.
        const ResourceKey key = kind == Kind::Library ? ResourceKey(id, QString())
                                                      : ResourceKey(id, reader.text(1), reader.text(2));
        if (!m_prices.contains(key))
            m_prices.insert(key, numberAt(reader, 3));
    }
}

std::optional<double> FilePrices::find(qint32 mateID, const QString &mateKey, const QString &deKey) const
{
    const auto it = m_kind == Kind::Library ? m_prices.constFind(ResourceKey(mateID, QString()))
                                            : m_prices.constFind(ResourceKey(mateID, mateKey, deKey));
    if (it == m_prices.cend())
        return std::nullopt;
    return *it;
}

int WriteUserPrices(const dao::Database &file, const MateSheet &sheet)
{
    const MateLayout &l = sheet.layout();
    // Column numbers start at 1 here; 0 or less means the layout has no market price column.
    if (l.m_Col_SC <= 0)
        return 0;
    // Read once before the loop, so that a sheet row costs a lookup in memory instead of a query.
    QHash<ResourceKey, qint64> rows; // the first row of each key
    {
        dao::RowReader reader(file, QStringLiteral("SELECT rowid, MateID, MateKey, DEKey FROM Price ORDER BY rowid"));
        while (reader.next()) {
            const ResourceKey key(idAt(reader, 1), reader.text(2), reader.text(3));
            if (!rows.contains(key))
                rows.insert(key, reader.integer(0));
        }
    }
    int written = 0;
    for (int r = 1; r <= sheet.rowCount(); ++r) {
        const qint32 id = sheet.mateID(r);
        const QString &mateKey = sheet.text(r, l.m_Col_MateKey), &deKey = sheet.text(r, l.m_Col_DEKey);
        // A row without both keys or with an ID of 0 or below cannot be addressed in the file and
        // is not counted.
        if (mateKey.isEmpty() || deKey.isEmpty() || id <= 0)
            continue;
        const double price = sheet.number(r, l.m_Col_SC);
        const ResourceKey key(id, mateKey, deKey);
        if (const auto it = rows.constFind(key); it != rows.cend()) {
            // The key columns are written too: a match that differs only in letter case takes over
            // the sheet's spelling.
            file.execute(QStringLiteral("UPDATE Price SET MateID=?, DEKey=?, MateKey=?, Price=? WHERE rowid=?"),
                         {id, deKey, mateKey, price, *it});
        } else {
            file.execute(QStringLiteral("INSERT INTO Price (MateID, DEKey, MateKey, Price) VALUES (?, ?, ?, ?)"),
                         {id, deKey, mateKey, price});
            // Must follow the insert directly on the same connection, since a further insert would
            // change the answer.
            dao::RowReader added(file, QStringLiteral("SELECT last_insert_rowid()"));
            if (added.next())
                rows.insert(key, added.integer(0)); // a resource listed twice edits its row
        }
        // Counts sheet rows, not file rows: a resource listed twice counts 2 although one file row
        // holds the later price.
        ++written;
    }
    return written;
}

OtherWorkPrices::OtherWorkPrices(const dao::Database &other, short workID)
{
    {
        dao::RowReader reader(other,
                              QStringLiteral("SELECT MateID, MateKey, DEKey, PriceKey, Price, HaveSJPrice FROM MatePrice "
                                             "WHERE WorkID=? ORDER BY rowid"),
                              {workID});
        while (reader.next())
            m_prices[ResourceKey(idAt(reader, 0), reader.text(1), reader.text(2))].push_back(
                {reader.text(3), numberAt(reader, 4), numberAt(reader, 5)});
    }
    // The condition 0 returns no rows, but the result still has its columns, which is enough to
    // see whether MateKey exists.
    m_ownKeyed = dao::RowReader(other, QStringLiteral("SELECT * FROM Mate WHERE 0")).fieldIndex(QStringLiteral("MateKey")) >= 0;
    // The empty text stands in for the missing column, so name and unit stay at positions 2 and 3
    // and the key gets an empty MateKey, as definesSame expects.
    dao::RowReader reader(other, m_ownKeyed ? QStringLiteral("SELECT ID, MateKey, Name, Unit FROM Mate ORDER BY rowid")
                                            : QStringLiteral("SELECT ID, '', Name, Unit FROM Mate ORDER BY rowid"));
    while (reader.next()) {
        const ResourceKey key(idAt(reader, 0), reader.text(1));
        if (!m_own.contains(key))
            m_own.insert(key, {foldKey(reader.text(2)), foldKey(reader.text(3))});
    }
}

// The pointer leads into m_prices and is valid only as long as this object lives.
const std::vector<OtherWorkPrices::Price> *OtherWorkPrices::prices(qint32 mateID, const QString &mateKey,
                                                                    const QString &deKey) const
{
    const auto it = m_prices.constFind(ResourceKey(mateID, mateKey, deKey));
    return it == m_prices.cend() ? nullptr : &*it;
}

// Looks only at the first "SC" row. A stored 0 is returned as a price; no value means that there
// is no such row.
std::optional<double> OtherWorkPrices::marketWithVAT(qint32 mateID, const QString &mateKey, const QString &deKey) const
{
    if (const std::vector<Price> *rows = prices(mateID, mateKey, deKey))
        for (const Price &p : *rows)
            if (foldKey(p.priceKey) == QLatin1String("SC"))
                return p.withVAT;
    return std::nullopt;
}

bool OtherWorkPrices::definesSame(qint32 mateID, const QString &mateKey, const QString &name, const QString &unit) const
{
    // The caller's ID is negative while table Mate holds it positive: -7 is looked up as 7.
    // MateKey takes part only when the other table has that column.
    const auto it = m_own.constFind(ResourceKey(-mateID, m_ownKeyed ? mateKey : QString()));
    return it != m_own.cend() && it->first == foldKey(name) && it->second == foldKey(unit);
}

} // namespace qv::mate
