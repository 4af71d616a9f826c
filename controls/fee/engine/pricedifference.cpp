#include "pricedifference.h"

#include "costcomponents.h"
#include "worklookups.h"

#include "dao/query.h"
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

// One resource row (a node's row, or a resource's quantities summed over the nodes) with every
// price it may need.
struct ResourceRow
{
    double number = 0;
    qint32 mateID = 0;
    QString mateKey;
    QString deKey;
    QString mateKind;
    QChar kind; // first letter of MateKind, upper case
    bool counts = true;
    bool hasInfo = false;
    std::array<double, PriceCount> info{};
    std::array<std::optional<double>, PriceCount> work{};
    std::array<std::optional<double>, PriceCount> library{}; // filled for the prices it needs
};

double number(const QVariant &v) { return qv::Val(qv::dao::text(v)); }

std::optional<double> optionalNumber(const QVariant &v)
{
    return v.isValid() && !v.isNull() ? std::optional<double>(number(v)) : std::nullopt;
}

// The work's own price row of a kind: the row of the resource's own quota library first, else
// the first of any, as the price readers take it.
QString workPriceSql(const QString &key)
{
    const QString row = QStringLiteral("(SELECT ifnull(mp.Price, 0) FROM MatePrice mp WHERE mp.WorkID=?1 "
                                       "AND mp.MateID=g.MateID AND mp.MateKey=g.MateKey AND mp.PriceKey='%1'%2 "
                                       "ORDER BY mp.rowid LIMIT 1)");
    return QStringLiteral("CASE WHEN mi.rowid IS NULL THEN coalesce(%1, %2) END")
        .arg(row.arg(key, QStringLiteral(" AND mp.DEKey=g.DEKey")), row.arg(key, QString()));
}

// The resource's MateInfo row, chosen the same way.
QString infoRowSql()
{
    const QString row = QStringLiteral("(SELECT m.rowid FROM MateInfo m WHERE m.WorkID=?1 AND m.MateID=g.MateID "
                                       "AND m.MateKey=g.MateKey%1 ORDER BY m.rowid LIMIT 1)");
    return QStringLiteral("coalesce(%1, %2)").arg(row.arg(QStringLiteral(" AND m.DEKey=g.DEKey")), row.arg(QString()));
}

QList<ResourceRow> readRows(const qv::dao::Database &db, short workID, qint32 nodeID, const QString &qfClass,
                            const QList<QChar> &kinds)
{
    QVariantList params{workID};
    QString where;
    QString quantity = QStringLiteral("SUM(a.Number)");
    QString join;
    QString group = QStringLiteral(" GROUP BY a.MateID, a.MateKey, a.MateKind, a.DEKey, a.JG, a.SH");
    if (nodeID != 0) {
        where = QStringLiteral("a.NodeID=?2");
        params << nodeID;
        quantity = QStringLiteral("a.Number");
        group.clear();
    } else if (!qfClass.isEmpty()) {
        join = QStringLiteral(" JOIN Items i ON a.NodeID=i.ID AND i.QFClass=?2");
        where = QStringLiteral("a.NodeID>0");
        params << qfClass;
    } else {
        where = QStringLiteral("a.NodeID>0");
    }
    QStringList marks;
    for (QChar k : kinds) {
        params << QString(k);
        marks << QStringLiteral("?%1").arg(params.size());
    }
    const QString grouped =
        QStringLiteral("SELECT a.MateID, a.MateKey, a.DEKey, a.MateKind, a.SH, %1 AS SumNum FROM Mate_Analyz a%2 "
                       "WHERE a.WorkID=?1 AND %3 AND upper(substr(a.MateKind, 1, 1)) IN (%4)%5")
            .arg(quantity, join, where, marks.join(QLatin1Char(',')), group);
    const QString sql =
        QStringLiteral("WITH g AS (%1) "
                       "SELECT g.SumNum, g.MateID, g.MateKey, g.DEKey, g.MateKind, ifnull(g.SH, 0), mi.rowid IS NOT NULL, "
                       "mi.Price_SC, mi.Price_DE, mi.Price_DQ, %2, %3, %4, "
                       "CASE WHEN g.MateKind='CC' AND ifnull(g.SH, 0)=0 THEN EXISTS (SELECT 1 FROM Mate_Analyz s "
                       "WHERE s.WorkID=?1 AND s.MateID=g.MateID AND s.MateKey=g.MateKey AND s.DEKey=g.DEKey "
                       "AND s.SH=1 AND s.NodeID=0) ELSE 0 END "
                       "FROM g LEFT JOIN MateInfo mi ON mi.rowid=%5")
            .arg(grouped, workPriceSql(kPriceKeys[Market]), workPriceSql(kPriceKeys[Quota]),
                 workPriceSql(kPriceKeys[Regional]), infoRowSql());

    QList<ResourceRow> rows;
    qv::dao::Query q(db, sql, params);
    while (q.next()) {
        ResourceRow r;
        r.number = number(q.value(0));
        r.mateID = qint32(number(q.value(1)));
        r.mateKey = qv::dao::text(q.value(2));
        r.deKey = qv::dao::text(q.value(3));
        r.mateKind = qv::dao::text(q.value(4));
        r.kind = r.mateKind.isEmpty() ? QChar() : upperAscii(r.mateKind[0]);
        // A mix counts only when it is bought ready-mixed for the work as a whole; other kinds
        // ending in "%" are rates, not resources.
        if (r.mateKind == QLatin1String("CC") && number(q.value(5)) == 0)
            r.counts = number(q.value(13)) != 0;
        else
            r.counts = !r.mateKind.endsWith(QLatin1Char('%'));
        r.hasInfo = number(q.value(6)) != 0;
        for (int p = 0; p < PriceCount; ++p) {
            r.info[p] = number(q.value(7 + p));
            r.work[p] = optionalNumber(q.value(10 + p));
        }
        rows.append(r);
    }
    return rows;
}

// Library prices of the rows without MateInfo, read with one query per bound price file.
class LibraryPrices
{
public:
    LibraryPrices(const qv::dao::Database &db, short workID, const QString &priceRoot)
        : m_db(db), m_workID(workID), m_priceRoot(priceRoot)
    {
    }

    // Notes that the row needs this library price; returns where the price will be read.
    void request(ResourceRow &row, Price price)
    {
        const QString file = priceFile(row.deKey, price, row.mateKey);
        if (file.isEmpty()) {
            row.library[price] = 0;
            return;
        }
        m_wanted[file].insert(row.mateID);
        m_pending.append({&row, price, file});
    }

    // Reads every requested price into its row.
    void read()
    {
        QHash<QString, QHash<qint32, double>> prices;
        for (auto it = m_wanted.cbegin(); it != m_wanted.cend(); ++it)
            prices.insert(it.key(), readFile(it.key(), it.value()));
        for (const Pending &p : m_pending)
            p.row->library[p.price] = prices.value(p.file).value(p.row->mateID, 0);
    }

private:
    struct Pending
    {
        ResourceRow *row;
        Price price;
        QString file;
    };

    QString priceFile(const QString &deKey, Price price, const QString &mateKey)
    {
        const QString bindingKey = QString::number(price) + QLatin1Char('|') + deKey;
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
        constexpr qsizetype kChunk = 500;
        QHash<qint32, double> prices;
        qv::dao::Database db = qv::OpenDB(file);
        const QList<qint32> list(ids.cbegin(), ids.cend());
        for (qsizetype from = 0; from < list.size(); from += kChunk) {
            QVariantList params;
            QStringList marks;
            for (qsizetype i = from; i < std::min(from + kChunk, list.size()); ++i) {
                params << list[i];
                marks << QStringLiteral("?");
            }
            qv::dao::Query q(db,
                             QStringLiteral("SELECT MateID, Price FROM Price WHERE MateID IN (%1) ORDER BY rowid")
                                 .arg(marks.join(QLatin1Char(','))),
                             params);
            while (q.next()) {
                const qint32 id = qint32(number(q.value(0)));
                if (!prices.contains(id))
                    prices.insert(id, number(q.value(1)));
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

// A price of a row as the difference uses it: no price and Null count as 0.
double priceOf(const ResourceRow &row, Price price)
{
    double value = 0;
    if (row.hasInfo)
        value = row.info[price];
    else if (row.mateID < 0)
        value = row.work[price].value_or(0);
    else if (row.mateID > 0)
        value = price == Market && row.work[Market] ? *row.work[Market] : row.library[price].value_or(0);
    return value == qv::NoPrice ? 0 : value;
}

// The library prices a row without MateInfo will be asked for.
void requestLibraryPrices(LibraryPrices &library, ResourceRow &row, const std::pair<Price, Price> &pair)
{
    if (row.hasInfo || row.mateID <= 0 || !row.counts)
        return;
    for (Price p : {pair.first, pair.second}) {
        if (row.library[p] || (p == Market && row.work[Market]))
            continue;
        row.library[p] = 0; // asked once per price
        library.request(row, p);
    }
}

double centRounded(double value)
{
    return qv::Val(qv::FormatNumber(value, QStringLiteral("0.00")));
}

} // namespace

QList<double> PriceDifferenceTotals(const QString &p_DataPath, const qv::dao::Database &p_DB, short p_WorkID,
                                    qint32 p_NodeID, const QStringList &p_Names, const QString &p_QFClass)
{
    std::optional<bool> regional;
    const std::function<bool()> hasRegionalColumn = [&] {
        if (!regional)
            regional = HasDQPriceColumn(p_DB, p_QFClass, p_WorkID);
        return *regional;
    };
    QList<Variable> variables;
    QList<QChar> kinds;
    for (const QString &name : p_Names) {
        variables.append(readVariable(name, hasRegionalColumn));
        const Variable &v = variables.last();
        if (v.prices && !kinds.contains(upperAscii(v.kind)))
            kinds.append(upperAscii(v.kind));
    }

    QList<ResourceRow> rows;
    if (!kinds.isEmpty()) {
        rows = readRows(p_DB, p_WorkID, p_NodeID, p_QFClass, kinds);
        LibraryPrices library(p_DB, p_WorkID, p_DataPath + qv::kPriceRootName);
        for (const Variable &v : variables)
            if (v.prices)
                for (ResourceRow &r : rows)
                    if (r.kind == upperAscii(v.kind))
                        requestLibraryPrices(library, r, *v.prices);
        library.read();
    }

    QList<QStringList> keySets;
    for (const Variable &v : variables) {
        if (!v.counted)
            continue;
        const QString kind(v.kind);
        keySets << QStringList{OtherPriceKey(kind, v.firstKey)} << QStringList{OtherPriceKey(kind, v.secondKey)}
                << SXPriceKeys(kind, v.firstKey) << SXPriceKeys(kind, v.secondKey);
    }
    const QList<ComponentSum> corrections =
        SumComponents(p_DB, CorrectionScope(p_WorkID, p_NodeID, p_QFClass), keySets);

    QList<double> totals;
    qsizetype c = 0;
    for (const Variable &v : variables) {
        double total = 0;
        if (v.prices) {
            for (const ResourceRow &r : rows)
                if (r.counts && r.kind == upperAscii(v.kind))
                    total += centRounded(r.number * (priceOf(r, v.prices->first) - priceOf(r, v.prices->second)));
        }
        if (v.counted) {
            total += corrections[c].total - corrections[c + 1].total;
            total += corrections[c + 2].sx - corrections[c + 3].sx;
            c += 4;
        }
        totals.append(total);
    }
    return totals;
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
