#include "pricedifference.h"

#include "storedvalue.h"
#include "worklookups.h"

#include "dao/rowreader.h"
#include "dao/text.h"
#include "foundation/keyinfo.h"
#include "foundation/mateprice.h"
#include "foundation/numbers.h"
#include "foundation/pricefiles.h"
#include "foundation/workdb.h"

#include <QHash>
#include <QSet>
#include <array>
#include <functional>
#include <optional>

namespace qv::fee {

namespace {

constexpr qsizetype kNameLength = 10;
// Resources per lookup query: four bound values each, well inside the engine's limit.
constexpr qsizetype kResourcesPerQuery = 2000;

// The three price kinds in the order the rows carry them.
enum Price { Market, Quota, Regional, PriceCount };
const std::array<QString, PriceCount> kPriceKeys{QStringLiteral("SC"), QStringLiteral("DE"), QStringLiteral("DQ")};

QChar upperAscii(QChar c)
{
    return c >= QLatin1Char('a') && c <= QLatin1Char('z') ? QChar(c.unicode() - 'a' + 'A') : c;
}

// The price key of a price letter: "S" market, "Q" regional, "D" quota; "" for any other.
QString priceKeyOf(QChar letter)
{
    switch (letter.unicode()) {
    case 'S': return kPriceKeys[Market];
    case 'Q': return kPriceKeys[Regional];
    case 'D': return kPriceKeys[Quota];
    default: return QString();
    }
}

std::optional<Price> priceOfKey(const QString &key)
{
    for (int p = 0; p < PriceCount; ++p)
        if (key.compare(kPriceKeys[p], Qt::CaseInsensitive) == 0)
            return Price(p);
    return std::nullopt;
}

// One price-difference variable as the totals read it.
struct Variable
{
    bool counted = false; // 10 characters long
    QChar kind;           // the kind letter as written
    std::optional<std::pair<Price, Price>> prices; // the resource rows' pair, when the letters give one
    QString firstKey;     // price keys of the cost-component corrections
    QString secondKey;
};

Variable readVariable(const QString &name, const std::function<bool()> &hasRegionalColumn)
{
    Variable v;
    if (name.size() != kNameLength)
        return v;
    v.counted = true;
    v.kind = name[4];
    QChar first = name[6];
    QChar second = name[8];
    if (first == QLatin1Char('Q') && !hasRegionalColumn())
        first = QLatin1Char('D');
    else if (second == QLatin1Char('Q') && !hasRegionalColumn())
        second = QLatin1Char('D');
    const QString pair = QString(first) + name[7] + second;
    if (pair == QLatin1String("S_Q"))
        v.prices = std::pair{Market, Regional};
    else if (pair == QLatin1String("S_D"))
        v.prices = std::pair{Market, Quota};
    else if (pair == QLatin1String("Q_D"))
        v.prices = std::pair{Regional, Quota};
    v.firstKey = priceKeyOf(first);
    v.secondKey = priceKeyOf(second);
    return v;
}

// One resource of the rows: the work database's key of it and every price it may need.
struct Resource
{
    qint32 mateID = 0;
    QString mateKey;
    QString deKey;
    bool hasInfo = false;
    qint64 infoRow = 0;
    bool infoOwnLibrary = false;
    std::array<double, PriceCount> info{};
    std::array<std::optional<double>, PriceCount> work{};
    std::array<qint64, PriceCount> workRow{};
    std::array<bool, PriceCount> workOwnLibrary{};
    std::array<std::optional<double>, PriceCount> library{};
    bool readyMixedAtWork = false;
};

// One resource row: a node's row, or the quantities of one resource and flag combination summed
// over the nodes.
struct ResourceRow
{
    double number = 0;
    QChar kind; // first letter of MateKind, upper case
    bool counts = true;
    bool mixNotReadyMixed = false; // "CC" with SH 0: counts only when ready-mixed at work level
    int resource = 0;
};

// A resource as the stored code grouped it: MateID, and MateKey and DEKey compared without
// letter case.
struct ResourceKey
{
    qint32 mateID;
    QString mateKey; // folded
    QString deKey;   // folded
    bool operator==(const ResourceKey &o) const = default;
};
size_t qHash(const ResourceKey &k, size_t seed = 0) { return qHashMulti(seed, k.mateID, k.mateKey, k.deKey); }

// A group of rows: one resource with one MateKind and flag combination (a Null flag is a value
// of its own).
struct GroupKey
{
    int resource;
    QString mateKind; // folded
    std::optional<qint64> jg;
    std::optional<qint64> sh;
    bool operator==(const GroupKey &o) const = default;
};
size_t qHash(const GroupKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.resource, k.mateKind, k.jg.value_or(-1), k.sh.value_or(-1), k.jg.has_value(),
                      k.sh.has_value());
}

std::optional<qint64> flag(const QVariant &v)
{
    return v.isValid() ? std::optional<qint64>(qint64(StoredNumber(v))) : std::nullopt;
}

// A candidate row for a resource's price: the row of its own quota library wins, then the first.
bool preferred(bool ownLibrary, qint64 row, bool currentOwn, qint64 currentRow, bool hasCurrent)
{
    if (!hasCurrent)
        return true;
    if (ownLibrary != currentOwn)
        return ownLibrary;
    return row < currentRow;
}

// Runs sql over the resources of which (indexes into resources), given as the table
// r(n, MateID, MateKey, DEKey) whose VALUES stand for %1 in sql, n being the index; the values of
// after are bound behind them. onRow gets each result row.
void forResources(const qv::dao::Database &db, const QList<Resource> &resources, const QList<int> &which,
                  const QString &sql, const QVariantList &after,
                  const std::function<void(const qv::dao::RowReader &)> &onRow)
{
    for (qsizetype from = 0; from < which.size(); from += kResourcesPerQuery) {
        const qsizetype to = std::min(from + kResourcesPerQuery, which.size());
        QStringList values;
        QVariantList params;
        for (qsizetype i = from; i < to; ++i) {
            const Resource &r = resources[which[i]];
            values << QStringLiteral("(?,?,?,?)");
            params << which[i] << r.mateID << r.mateKey << r.deKey;
        }
        qv::dao::RowReader q(db, sql.arg(values.join(QLatin1Char(','))), params + after);
        while (q.next())
            onRow(q);
    }
}

// Library prices of the resources without MateInfo, read with one query per bound price file.
class LibraryPrices
{
public:
    LibraryPrices(const qv::dao::Database &db, short workID, const QString &priceRoot)
        : m_db(db), m_workID(workID), m_priceRoot(priceRoot)
    {
    }

    // Notes that the resource needs this library price.
    void request(Resource &resource, Price price)
    {
        if (resource.library[price])
            return;
        resource.library[price] = 0;
        const QString file = priceFile(resource.deKey, price, resource.mateKey);
        if (file.isEmpty())
            return;
        m_wanted[file].insert(resource.mateID);
        m_pending.append({&resource, price, file});
    }

    // Reads every requested price into its resource.
    void read()
    {
        QHash<QString, QHash<qint32, double>> prices;
        for (auto it = m_wanted.cbegin(); it != m_wanted.cend(); ++it)
            prices.insert(it.key(), readFile(it.key(), it.value()));
        for (const Pending &p : std::as_const(m_pending))
            p.resource->library[p.price] = prices.value(p.file).value(p.resource->mateID, 0);
    }

private:
    struct Pending
    {
        Resource *resource;
        Price price;
        QString file;
    };

    QString priceFile(const QString &deKey, Price price, const QString &mateKey)
    {
        const QString bindingKey = QString::number(price) + QLatin1Char('|') + NoCaseKey(deKey);
        auto name = m_names.find(bindingKey);
        if (name == m_names.end()) {
            QString bound;
            switch (price) {
            case Market: bound = qv::GetPriceFileName_SC(m_db, m_workID, deKey); break;
            case Quota: bound = qv::GetPriceFileName_DE(m_db, m_workID, deKey); break;
            default: bound = qv::GetPriceFileName_DQ(m_db, m_workID, deKey); break;
            }
            name = m_names.insert(bindingKey, bound);
        }
        const QString fileKey = name.value() + QLatin1Char('|') + mateKey;
        auto file = m_files.find(fileKey);
        if (file == m_files.end())
            file = m_files.insert(fileKey, qv::LibraryPriceFile(m_priceRoot, name.value(), mateKey));
        return file.value();
    }

    // The first Price row of each wanted MateID.
    static QHash<qint32, double> readFile(const QString &file, const QSet<qint32> &ids)
    {
        QHash<qint32, double> prices;
        qv::dao::Database db = qv::OpenDB(file);
        const QList<qint32> list(ids.cbegin(), ids.cend());
        for (qsizetype from = 0; from < list.size(); from += kResourcesPerQuery) {
            QVariantList params;
            QStringList marks;
            for (qsizetype i = from; i < std::min(from + kResourcesPerQuery, list.size()); ++i) {
                params << list[i];
                marks << QStringLiteral("?");
            }
            qv::dao::RowReader q(db,
                             QStringLiteral("SELECT MateID, Price FROM Price WHERE MateID IN (%1) ORDER BY rowid")
                                 .arg(marks.join(QLatin1Char(','))),
                             params);
            while (q.next()) {
                const qint32 id = qint32(StoredNumber(q.value(0)));
                if (!prices.contains(id))
                    prices.insert(id, StoredNumber(q.value(1)));
            }
        }
        db.close();
        return prices;
    }

    const qv::dao::Database &m_db;
    short m_workID;
    QString m_priceRoot;
    QHash<QString, QString> m_names;
    QHash<QString, QString> m_files;
    QHash<QString, QSet<qint32>> m_wanted;
    QList<Pending> m_pending;
};

// A price of a resource as the difference uses it: no price and Null count as 0.
double priceOf(const Resource &r, Price price)
{
    double value = 0;
    if (r.hasInfo)
        value = r.info[price];
    else if (r.mateID < 0)
        value = r.work[price].value_or(0);
    else if (r.mateID > 0)
        value = price == Market && r.work[Market] ? *r.work[Market] : r.library[price].value_or(0);
    return value == qv::NoPrice ? 0 : value;
}

double centRounded(double value)
{
    return qv::Val(qv::FormatNumber(value, QStringLiteral("0.00")));
}

} // namespace

struct PriceDifferencePlan::Data
{
    const qv::dao::Database &db;
    short workID;
    QString qfClass;
    QList<Variable> variables;
    QList<QChar> kinds; // kind letters (upper case) whose resource rows are read
    QList<QStringList> correctionKeySets;

    // The rows and their resources (with their MateInfo prices) for a node, or the whole work
    // when 0.
    void readRows(qint32 nodeID, QList<ResourceRow> &rows, QList<Resource> &resources) const;
    // Adds the row the query stands on (unless it is of another kind); returns its resource, -1
    // for a row of another kind.
    int addRow(qint32 nodeID, const qv::dao::RowReader &q, QList<ResourceRow> &rows, QList<Resource> &resources,
               QHash<ResourceKey, int> &resourceOf, QHash<GroupKey, int> &groupOf) const;
    // The work's prices and the library prices of the resources without MateInfo, and the
    // ready-mix test of the mixes.
    void readPrices(QList<Resource> &resources, const QList<ResourceRow> &rows, const QString &dataPath) const;
};

void PriceDifferencePlan::Data::readRows(qint32 nodeID, QList<ResourceRow> &rows, QList<Resource> &resources) const
{
    // The rows are read one by one with their resource's MateInfo rows and summed here: a GROUP BY
    // would sort them, and a lookup per resource would cost a query each.
    const QString columns = QStringLiteral("a.rowid, a.MateID, a.MateKey, a.DEKey, a.MateKind, a.JG, a.SH, a.Number, "
                                           "m.rowid, m.DEKey=a.DEKey, m.Price_SC, m.Price_DE, m.Price_DQ");
    const QString info = QStringLiteral(" LEFT JOIN MateInfo m ON m.WorkID=a.WorkID AND m.MateID=a.MateID "
                                        "AND m.MateKey=a.MateKey");
    QString sql;
    QVariantList params;
    if (nodeID != 0) {
        sql = QStringLiteral("SELECT %1 FROM Mate_Analyz a%2 WHERE a.WorkID=? AND a.NodeID=? ORDER BY a.rowid, m.rowid");
        params << workID << nodeID;
    } else if (!qfClass.isEmpty()) {
        // From the items of the fee class to their rows, not the other way round.
        sql = QStringLiteral("SELECT %1 FROM Items i CROSS JOIN Mate_Analyz a ON a.NodeID=i.ID%2 "
                             "WHERE i.QFClass=? AND a.WorkID=? AND a.NodeID>0");
        params << qfClass << workID;
    } else {
        sql = QStringLiteral("SELECT %1 FROM Mate_Analyz a%2 WHERE a.WorkID=? AND a.NodeID>0");
        params << workID;
    }

    QHash<ResourceKey, int> resourceOf; // a resource -> its index
    QHash<GroupKey, int> groupOf;       // a group of rows -> its index
    qint64 lastRow = -1;
    int lastResource = -1;
    qv::dao::RowReader q(db, sql.arg(columns, info), params);
    while (q.next()) {
        const qint64 analyzRow = q.value(0).toLongLong();
        if (analyzRow != lastRow) {
            lastRow = analyzRow;
            lastResource = addRow(nodeID, q, rows, resources, resourceOf, groupOf);
        }
        if (lastResource < 0 || !q.value(8).isValid())
            continue;
        // One more MateInfo row of the resource: its own quota library's first, else the first.
        Resource &r = resources[lastResource];
        const qint64 infoRow = q.value(8).toLongLong();
        const bool own = StoredNumber(q.value(9)) != 0;
        if (!preferred(own, infoRow, r.infoOwnLibrary, r.infoRow, r.hasInfo))
            continue;
        r.hasInfo = true;
        r.infoRow = infoRow;
        r.infoOwnLibrary = own;
        for (int p = 0; p < PriceCount; ++p)
            r.info[p] = StoredNumber(q.value(10 + p));
    }
}

int PriceDifferencePlan::Data::addRow(qint32 nodeID, const qv::dao::RowReader &q, QList<ResourceRow> &rows,
                                      QList<Resource> &resources, QHash<ResourceKey, int> &resourceOf,
                                      QHash<GroupKey, int> &groupOf) const
{
    const QString mateKind = q.text(4);
    const QChar kind = mateKind.isEmpty() ? QChar() : upperAscii(mateKind[0]);
    if (!kinds.contains(kind))
        return -1;
    const qint32 mateID = qint32(StoredNumber(q.value(1)));
    const QString mateKey = q.text(2);
    const QString deKey = q.text(3);
    const ResourceKey resourceKey{mateID, NoCaseKey(mateKey), NoCaseKey(deKey)};
    auto resource = resourceOf.constFind(resourceKey);
    if (resource == resourceOf.cend()) {
        resource = resourceOf.insert(resourceKey, int(resources.size()));
        resources.append(Resource{mateID, mateKey, deKey});
    }
    const double number = StoredNumber(q.value(7));
    if (nodeID == 0) {
        // The stored code summed the nodes' rows per group.
        const GroupKey groupKey{*resource, NoCaseKey(mateKind), flag(q.value(5)), flag(q.value(6))};
        const auto group = groupOf.constFind(groupKey);
        if (group != groupOf.cend()) {
            rows[*group].number += number;
            return *resource;
        }
        groupOf.insert(groupKey, int(rows.size()));
    }
    ResourceRow row;
    row.number = number;
    row.kind = kind;
    row.resource = *resource;
    // A mix counts only when it is bought ready-mixed for the work as a whole; other kinds ending
    // in "%" are rates, not resources.
    row.mixNotReadyMixed = mateKind == QLatin1String("CC") && StoredNumber(q.value(6)) == 0;
    row.counts = row.mixNotReadyMixed || !mateKind.endsWith(QLatin1Char('%'));
    rows.append(row);
    return *resource;
}

void PriceDifferencePlan::Data::readPrices(QList<Resource> &resources, const QList<ResourceRow> &rows,
                                           const QString &dataPath) const
{
    QList<int> unpriced;
    for (int i = 0; i < resources.size(); ++i)
        if (!resources[i].hasInfo && resources[i].mateID != 0)
            unpriced << i;
    forResources(db, resources, unpriced,
                 QStringLiteral("WITH r(n, MateID, MateKey, DEKey) AS (VALUES %1) "
                                "SELECT r.n, m.rowid, m.DEKey=r.DEKey, m.PriceKey, m.Price FROM r CROSS JOIN MatePrice m "
                                "ON m.WorkID=? AND m.MateID=r.MateID AND m.MateKey=r.MateKey"),
                 {workID}, [&](const qv::dao::RowReader &q) {
                     const std::optional<Price> price = priceOfKey(q.text(3));
                     if (!price)
                         return;
                     Resource &r = resources[int(q.value(0).toLongLong())];
                     const qint64 row = q.value(1).toLongLong();
                     const bool own = StoredNumber(q.value(2)) != 0;
                     if (!preferred(own, row, r.workOwnLibrary[*price], r.workRow[*price], r.work[*price].has_value()))
                         return;
                     r.work[*price] = StoredNumber(q.value(4));
                     r.workRow[*price] = row;
                     r.workOwnLibrary[*price] = own;
                 });

    QList<int> mixes;
    for (const ResourceRow &row : rows)
        if (row.mixNotReadyMixed && !mixes.contains(row.resource))
            mixes << row.resource;
    forResources(db, resources, mixes,
                 QStringLiteral("WITH r(n, MateID, MateKey, DEKey) AS (VALUES %1) "
                                "SELECT DISTINCT r.n FROM r CROSS JOIN Mate_Analyz s ON s.MateID=r.MateID "
                                "AND s.MateKey=r.MateKey AND s.DEKey=r.DEKey AND s.WorkID=? AND s.NodeID=0 AND s.SH=1"),
                 {workID}, [&](const qv::dao::RowReader &q) { resources[int(q.value(0).toLongLong())].readyMixedAtWork = true; });

    // Library prices: the market price only without a work price, the others always.
    LibraryPrices library(db, workID, dataPath + qv::kPriceRootName);
    for (const Variable &v : variables) {
        if (!v.prices)
            continue;
        for (const ResourceRow &row : rows) {
            Resource &r = resources[row.resource];
            if (row.kind != upperAscii(v.kind) || r.hasInfo || r.mateID <= 0)
                continue;
            for (Price p : {v.prices->first, v.prices->second})
                if (p != Market || !r.work[Market])
                    library.request(r, p);
        }
    }
    library.read();
}

PriceDifferencePlan::PriceDifferencePlan(const qv::dao::Database &p_DB, short p_WorkID, const QString &p_QFClass,
                                         const QStringList &p_Names)
    : d(new Data{p_DB, p_WorkID, p_QFClass, {}, {}, {}})
{
    std::optional<bool> regional;
    const std::function<bool()> hasRegionalColumn = [&] {
        if (!regional)
            regional = HasDQPriceColumn(p_DB, p_QFClass, p_WorkID);
        return *regional;
    };
    for (const QString &name : p_Names) {
        const Variable v = readVariable(name, hasRegionalColumn);
        d->variables.append(v);
        if (v.prices && !d->kinds.contains(upperAscii(v.kind)))
            d->kinds.append(upperAscii(v.kind));
        if (v.counted) {
            const QString kind(v.kind);
            d->correctionKeySets << QStringList{OtherPriceKey(kind, v.firstKey)}
                                 << QStringList{OtherPriceKey(kind, v.secondKey)} << SXPriceKeys(kind, v.firstKey)
                                 << SXPriceKeys(kind, v.secondKey);
        }
    }
}

PriceDifferencePlan::~PriceDifferencePlan() = default;

const QList<QStringList> &PriceDifferencePlan::correctionKeySets() const { return d->correctionKeySets; }

QList<double> PriceDifferencePlan::totals(const QString &p_DataPath, qint32 p_NodeID,
                                          const QList<ComponentSum> &p_Corrections) const
{
    QList<ResourceRow> rows;
    QList<Resource> resources;
    if (!d->kinds.isEmpty()) {
        d->readRows(p_NodeID, rows, resources);
        d->readPrices(resources, rows, p_DataPath);
    }

    QList<double> totals;
    qsizetype c = 0;
    for (const Variable &v : std::as_const(d->variables)) {
        double total = 0;
        if (v.prices) {
            for (const ResourceRow &row : std::as_const(rows)) {
                const Resource &r = resources[row.resource];
                if (row.kind != upperAscii(v.kind) || !row.counts || (row.mixNotReadyMixed && !r.readyMixedAtWork))
                    continue;
                total += centRounded(row.number * (priceOf(r, v.prices->first) - priceOf(r, v.prices->second)));
            }
        }
        if (v.counted) {
            total += p_Corrections.value(c).total - p_Corrections.value(c + 1).total;
            total += p_Corrections.value(c + 2).sx - p_Corrections.value(c + 3).sx;
            c += 4;
        }
        totals.append(total);
    }
    return totals;
}

QList<double> PriceDifferenceTotals(const QString &p_DataPath, const qv::dao::Database &p_DB, short p_WorkID,
                                    qint32 p_NodeID, const QStringList &p_Names, const QString &p_QFClass)
{
    const PriceDifferencePlan plan(p_DB, p_WorkID, p_QFClass, p_Names);
    const QList<ComponentSum> corrections =
        SumComponents(p_DB, CorrectionScope(p_WorkID, p_NodeID, p_QFClass), plan.correctionKeySets());
    return plan.totals(p_DataPath, p_NodeID, corrections);
}

double GetJCSum(const QString &p_DataPath, const QString &p_WorkDBFullName, short p_WorkID, qint32 p_NodeID,
                const QString &p_Name, const QString &p_QFClass)
{
    if (p_Name.size() != kNameLength)
        return 0;
    qv::dao::Database db = qv::OpenDB(p_WorkDBFullName);
    const double total = PriceDifferenceTotals(p_DataPath, db, p_WorkID, p_NodeID, {p_Name}, p_QFClass).first();
    db.close();
    return total;
}

} // namespace qv::fee
