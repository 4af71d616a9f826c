#include "costcomponents.h"

#include "storedvalue.h"

#include "dao/query.h"
#include "dao/text.h"
#include "foundation/numbers.h"

#include <QHash>

namespace qv::fee {

namespace {

QString kindPrefix(const QString &kind)
{
    if (kind == QLatin1String("R"))
        return QStringLiteral("RGF_");
    if (kind == QLatin1String("C"))
        return QStringLiteral("CLF_");
    if (kind == QLatin1String("J"))
        return QStringLiteral("JXF_");
    return QString();
}

} // namespace

QList<ComponentSum> SumComponents(const qv::dao::Database &p_DB, const CostScope &p_Scope,
                                  const QList<QStringList> &p_KeySets)
{
    QList<ComponentSum> sums(p_KeySets.size());
    // Each distinct key once, compared as the Key column compares (without letter case).
    QStringList keys;
    QHash<QString, ComponentSum> byKey;
    for (const QStringList &set : p_KeySets) {
        for (const QString &key : set) {
            const QString folded = NoCaseKey(key);
            if (!byKey.contains(folded)) {
                byKey.insert(folded, ComponentSum());
                keys << key;
            }
        }
    }
    if (keys.isEmpty())
        return sums;

    // From the items of the scope to their components: a range of the (ItemsID, Key, Price)
    // index per item, the keys tested on each row ("+" keeps the engine from seeking each key of
    // each item instead). The rows are summed here, not by a GROUP BY, whose sort costs more than
    // the reading.
    QVariantList params;
    QString sql;
    if (p_Scope.oneItem) {
        sql = QStringLiteral("SELECT p.\"Key\", p.Price, i.ProjectKind FROM Items_Price p LEFT JOIN Items i ON "
                             "i.ID=p.ItemsID WHERE p.ItemsID=?");
        params << p_Scope.itemsID;
    } else {
        sql = QStringLiteral("SELECT p.\"Key\", p.Price, i.ProjectKind FROM Items i CROSS JOIN Items_Price p ON "
                             "p.ItemsID=i.ID WHERE i.WorkID=?");
        params << p_Scope.workID;
        if (!p_Scope.qfClass.isEmpty()) {
            sql += QStringLiteral(" AND i.QFClass=?");
            params << p_Scope.qfClass;
        }
    }
    QStringList marks;
    for (const QString &key : std::as_const(keys)) {
        marks << QStringLiteral("?");
        params << key;
    }
    qv::dao::Query q(p_DB, sql + QStringLiteral(" AND +p.\"Key\" IN (%1)").arg(marks.join(QLatin1Char(','))), params);
    const QString sx = QStringLiteral("sx");
    while (q.next()) {
        const QVariant price = q.value(1);
        if (!price.isValid())
            continue; // a Null adds nothing, as SUM skips it
        ComponentSum &sum = byKey[NoCaseKey(qv::dao::text(q.value(0)))];
        const double value = StoredNumber(price);
        sum.total += value;
        if (NoCaseKey(qv::dao::text(q.value(2))) == sx)
            sum.sx += value;
    }

    for (qsizetype n = 0; n < p_KeySets.size(); ++n) {
        QStringList counted; // a key named twice in a set is one condition, as "Key=a OR Key=a" is
        for (const QString &key : p_KeySets[n]) {
            const QString folded = NoCaseKey(key);
            if (counted.contains(folded))
                continue;
            counted << folded;
            const ComponentSum &sum = byKey[folded];
            sums[n].total += sum.total;
            sums[n].sx += sum.sx;
        }
    }
    return sums;
}

QString OtherPriceKey(const QString &p_Kind, const QString &p_PriceKey)
{
    const QString prefix = kindPrefix(p_Kind);
    if (prefix.isEmpty())
        return QStringLiteral("$$");
    return QLatin1Char('$') + prefix + QStringLiteral("Other_") + p_PriceKey + QLatin1Char('$');
}

QStringList SXPriceKeys(const QString &p_Kind, const QString &p_PriceKey)
{
    const QString prefix = kindPrefix(p_Kind);
    if (prefix.isEmpty())
        return {QStringLiteral("$$"), QStringLiteral("$$")};
    const QString stem = QLatin1Char('$') + prefix + p_PriceKey;
    return {stem + QLatin1Char('$'), stem + QStringLiteral("_CS$")};
}

CostScope CorrectionScope(short p_WorkID, qint32 p_NodeID, const QString &p_QFClass)
{
    return p_NodeID < 1 ? CostScope::work(p_WorkID, p_QFClass) : CostScope::item(p_NodeID);
}

double GetOtherPriceSum(const qv::dao::Database &p_DB, short p_WorkID, qint32 p_NodeID, const QString &p_Kind,
                        const QString &p_PriceKey, const QString &p_QFClass)
{
    return SumComponents(p_DB, CorrectionScope(p_WorkID, p_NodeID, p_QFClass), {{OtherPriceKey(p_Kind, p_PriceKey)}})
        .first()
        .total;
}

double GetSXPriceSum(const qv::dao::Database &p_DB, short p_WorkID, qint32 p_NodeID, const QString &p_Kind,
                     const QString &p_PriceKey, const QString &p_QFClass)
{
    return SumComponents(p_DB, CorrectionScope(p_WorkID, p_NodeID, p_QFClass), {SXPriceKeys(p_Kind, p_PriceKey)})
        .first()
        .sx;
}

} // namespace qv::fee
