#include "costcomponents.h"

#include "storedvalue.h"

#include "dao/rowreader.h"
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
    // each item instead). Each row comes back as the number of its key, and is summed here: a
    // GROUP BY would sort the rows, which costs more than reading them.
    QStringList whens;
    QStringList marks;
    QVariantList keyValues;
    for (qsizetype k = 0; k < keys.size(); ++k) {
        whens << QStringLiteral("WHEN ? THEN %1").arg(k);
        marks << QStringLiteral("?");
        keyValues << keys[k];
    }
    // Bound in the order they stand: the keys of the CASE, the scope, the keys of the filter.
    QVariantList params = keyValues;
    QString sql = QStringLiteral("SELECT CASE p.\"Key\" %1 END, p.Price, i.ProjectKind='SX' FROM ")
                      .arg(whens.join(QLatin1Char(' ')));
    if (p_Scope.oneItem) {
        sql += QStringLiteral("Items_Price p LEFT JOIN Items i ON i.ID=p.ItemsID WHERE p.ItemsID=?");
        params << p_Scope.itemsID;
    } else {
        sql += QStringLiteral("Items i CROSS JOIN Items_Price p ON p.ItemsID=i.ID WHERE i.WorkID=?");
        params << p_Scope.workID;
        if (!p_Scope.qfClass.isEmpty()) {
            sql += QStringLiteral(" AND i.QFClass=?");
            params << p_Scope.qfClass;
        }
    }
    params += keyValues;
    QList<ComponentSum> byNumber(keys.size());
    qv::dao::RowReader q(p_DB, sql + QStringLiteral(" AND +p.\"Key\" IN (%1)").arg(marks.join(QLatin1Char(','))), params);
    while (q.next()) {
        const QVariant number = q.value(0);
        const QVariant price = q.value(1);
        if (!number.isValid() || !price.isValid())
            continue; // a Null adds nothing, as SUM skips it
        ComponentSum &sum = byNumber[number.toLongLong()];
        const double value = StoredNumber(price);
        sum.total += value;
        if (q.value(2).toLongLong() == 1)
            sum.sx += value;
    }
    for (qsizetype k = 0; k < keys.size(); ++k)
        byKey[NoCaseKey(keys[k])] = byNumber[k];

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
