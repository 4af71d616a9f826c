#include "machanalysis.h"

#include "libraryset.h"
#include "loadsupport.h"
#include "machinedb.h"
#include "mateerror.h"
#include "pricefiles.h"

#include "dao/rowreader.h"
#include "foundation/keyinfo.h"
#include "foundation/mateprice.h"
#include "foundation/workdb.h"

#include <QSet>

namespace qv::mate {

PriceSource PriceSourceOf(const QString &workOutKey)
{
    if (workOutKey == u"ReDo")
        return PriceSource::Work;
    if (workOutKey == u"UnDo")
        return PriceSource::PriceFile;
    return PriceSource::None;
}

namespace {

struct Component
{
    qint32 id = 0; // 0: no Mate row in the library
    QString kind;
    double number = 0;
};

// The first of several rows of one resource: the row of the wanted quota library when there is
// one, else the first stored under any (a market price and a work-level flag hold across quota
// libraries, as the price readers take them).
template <typename T> struct ByQuotaLibrary
{
    std::optional<T> own, first;
    void add(bool ownLibrary, const T &value)
    {
        if (ownLibrary && !own)
            own = value;
        if (!first)
            first = value;
    }
    std::optional<T> get() const { return own ? own : first; }
};

} // namespace

struct MachinePricing::Data
{
    PriceSource source = PriceSource::None;
    QHash<qint32, std::vector<Component>> standard; // by machine, in stored order
    QHash<qint32, std::vector<Component>> extra;    // the default machine database's, by machine
    QHash<qint32, double> workPrice;                // the work's market price (Price) by component
    QSet<qint32> apart;                             // components whose difference is listed apart
    std::unique_ptr<PriceFiles> files;
    int marketFile = -1, quotaFile = -1;
    double qxA = 1, qxB = 1;
    int workDay = 0;
    QString machineDB;

    // The price of a component by the source; the quota price for one listed apart when asked.
    double componentPrice(qint32 id, bool apartTest) const
    {
        switch (source) {
        case PriceSource::Work:
            if (id == 0)
                return 0;
            if (apartTest && apart.contains(id))
                return files->price(quotaFile, id);
            if (const auto it = workPrice.constFind(id); it != workPrice.constEnd())
                return *it;
            return id > 0 ? files->price(marketFile, id) : 0;
        case PriceSource::PriceFile:
            return files->price(marketFile, id);
        case PriceSource::None:
            break;
        }
        return 0;
    }
};

namespace {

// The composition rows of the machines in a table of MixMateID, MateID and Number, in stored
// order; kinds: joined from the library's Mate (the same database), or none.
QHash<qint32, std::vector<Component>> readCompositions(const dao::Database &db, const QString &table,
                                                       const std::vector<qint32> &machines, bool joinMate)
{
    QHash<qint32, std::vector<Component>> out;
    if (machines.empty())
        return out;
    const QString sql = joinMate ? QStringLiteral("SELECT T.MixMateID, Mate.ID, Mate.Kind, T.Number FROM %1 AS T LEFT JOIN "
                                                  "Mate ON T.MateID=Mate.ID WHERE T.MixMateID IN (SELECT value FROM "
                                                  "json_each(?)) ORDER BY T.rowid")
                                 : QStringLiteral("SELECT T.MixMateID, T.MateID, '', T.Number FROM %1 AS T WHERE T.MixMateID "
                                                  "IN (SELECT value FROM json_each(?)) ORDER BY T.rowid");
    dao::RowReader reader(db, sql.arg(table), {jsonIdList(machines)});
    RepeatedTexts kinds;
    while (reader.next())
        out[idAt(reader, 0)].push_back({idAt(reader, 1), kinds.at(reader, 2), numberAt(reader, 3)});
    return out;
}

// The ID of the first Mate row of a kind; 0 when the library has none.
qint32 firstOfKind(const dao::Database &library, const QString &kind)
{
    dao::RowReader reader(library, QStringLiteral("SELECT ID FROM Mate WHERE Kind=? ORDER BY rowid LIMIT 1"), {kind});
    return reader.next() ? idAt(reader, 0) : 0;
}

} // namespace

MachinePricing::MachinePricing(const dao::Database &work, const MateContext &ctx, LibrarySet &libraries,
                               PriceSource source, const QString &mateKey, const QString &deKey,
                               const std::vector<qint32> &machines)
    : d(std::make_unique<Data>())
{
    d->source = source;
    const LibrarySet::Library &lib = libraries.library(mateKey);
    const QString table = IsGeneralVAT(work, ctx.workID) ? QStringLiteral("MS_NS") : QStringLiteral("MS");
    if (!lib.db.hasTable(table))
        throw MateTableError(QStringLiteral("材料库 “%1” 没有标准组成表 %2, 无法计算机械台班价格。").arg(lib.file, table));
    d->standard = readCompositions(lib.db, table, machines, true);

    // The default machine database: only when the library names one, the file the work chose for
    // the machines' own quota library.
    if (!lib.defaultMachMDB.isEmpty()) {
        const std::optional<QString> chosen = WorkMachineDatabase(work, ctx, deKey);
        if (chosen && !chosen->isEmpty()) {
            d->machineDB = MachineDatabasePath(ctx.dataPath, *chosen);
            const dao::Database ylf = OpenMachineDatabase(d->machineDB);
            std::vector<qint32> priced;
            for (qint32 m : machines)
                if (d->standard.contains(m))
                    priced.push_back(m);
            d->extra = readCompositions(ylf, QStringLiteral("MS"), priced, false);
            std::vector<qint32> ids;
            for (const auto &rows : std::as_const(d->extra))
                for (const Component &c : rows)
                    ids.push_back(c.id);
            const QHash<qint32, MateRecord> records = libraries.records(mateKey, ids);
            for (auto &rows : d->extra)
                for (Component &c : rows)
                    c.kind = records.value(c.id).kind; // "" without a row: an other item
        }
    }

    // The prices of every component and of the two coefficients, each file read once.
    std::vector<qint32> ids;
    for (const auto &rows : std::as_const(d->standard))
        for (const Component &c : rows)
            ids.push_back(c.id);
    for (const auto &rows : std::as_const(d->extra))
        for (const Component &c : rows)
            ids.push_back(c.id);
    qint32 qxA = 0, qxB = 0;
    if (!deKey.isEmpty()) {
        qxA = firstOfKind(lib.db, QStringLiteral("QX_A"));
        qxB = firstOfKind(lib.db, QStringLiteral("QX_B"));
        ids.push_back(qxA);
        ids.push_back(qxB);
    }
    d->files = std::make_unique<PriceFiles>(ctx.dataPath + QStringLiteral("材料价格文件/"), libraries);
    if (!deKey.isEmpty()) {
        d->marketFile = d->files->fileOf(mateKey, GetPriceFileName_SC(work, ctx.workID, deKey));
        d->quotaFile = d->files->fileOf(mateKey, GetPriceFileName_DE(work, ctx.workID, deKey));
    }
    for (qint32 id : ids) {
        d->files->need(d->marketFile, id);
        d->files->need(d->quotaFile, id);
    }
    d->files->read();
    if (source == PriceSource::Work && !ids.empty()) {
        const QString json = jsonIdList(ids);
        const QString ownKey = foldKey(deKey), libKey = foldKey(mateKey);
        QHash<qint32, ByQuotaLibrary<double>> prices;
        {
            dao::RowReader reader(work,
                                  QStringLiteral("SELECT MateID, DEKey, Price FROM MatePrice WHERE WorkID=? AND MateKey=? "
                                                 "AND PriceKey='SC' AND MateID IN (SELECT value FROM json_each(?)) "
                                                 "ORDER BY rowid"),
                                  {ctx.workID, mateKey, json});
            while (reader.next())
                prices[idAt(reader, 0)].add(foldKey(reader.text(1)) == ownKey, numberAt(reader, 2));
        }
        for (auto it = prices.cbegin(); it != prices.cend(); ++it)
            d->workPrice.insert(it.key(), *it->get());
        // The work-level flag of a component of the machine's own library (its MateKey): the row of
        // the machine's quota library, else the first one.
        QHash<qint32, ByQuotaLibrary<bool>> flags;
        {
            dao::RowReader reader(work,
                                  QStringLiteral("SELECT MateID, MateKey, DEKey, \"NoT\" FROM Mate_Analyz WHERE NodeID=0 "
                                                 "AND WorkID=? AND MateID IN (SELECT value FROM json_each(?)) ORDER BY rowid"),
                                  {ctx.workID, json});
            while (reader.next())
                if (foldKey(reader.text(1)) == libKey)
                    flags[idAt(reader, 0)].add(foldKey(reader.text(2)) == ownKey, WholeNumber<int>(numberAt(reader, 3)) == 1);
        }
        for (auto it = flags.cbegin(); it != flags.cend(); ++it)
            if (*it->get())
                d->apart.insert(it.key());
    }
    if (!deKey.isEmpty()) {
        d->qxA = qxA != 0 ? d->componentPrice(qxA, false) : 0;
        d->qxB = qxB != 0 ? d->componentPrice(qxB, false) : 0;
    }
    d->workDay = WholeNumber<int>(Val(GetKeyInfo(work, QStringLiteral("WorkDay"))));
}

MachinePricing::~MachinePricing() = default;

MachCostRec MachinePricing::items(qint32 machine) const
{
    MachCostRec rec;
    const auto it = d->standard.constFind(machine);
    if (it == d->standard.constEnd())
        return rec;
    for (const Component &c : *it)
        rec.push_back({c.kind, c.number, d->componentPrice(c.id, true)});
    for (const Component &c : d->extra.value(machine)) {
        double price = d->componentPrice(c.id, false);
        if (c.kind == u"F2" && price == 0)
            price = 1;
        rec.push_back({c.kind, c.number, price});
    }
    return rec;
}

std::optional<double> MachinePricing::price(qint32 machine) const
{
    if (!d->standard.contains(machine))
        return std::nullopt;
    return Round2(CalcMachShiftPrice(items(machine), d->workDay, d->qxA, d->qxB).Total);
}

QString MachinePricing::machineDatabase() const { return d->machineDB; }
int MachinePricing::workDay() const { return d->workDay; }

} // namespace qv::mate
