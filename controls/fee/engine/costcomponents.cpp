#include "costcomponents.h"

#include "dao/query.h"
#include "dao/text.h"
#include "foundation/numbers.h"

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
    // The wanted keys as a table of (set number, key); the join compares them with the column's
    // own collation, so "$rgf_sc$" finds the rows of "$RGF_SC$" as the stored data expect.
    QStringList rows;
    QVariantList params;
    for (qsizetype n = 0; n < p_KeySets.size(); ++n) {
        QStringList keys = p_KeySets[n];
        keys.removeDuplicates(); // a key named twice is one condition, as "Key=a OR Key=a" is
        for (const QString &key : keys) {
            rows << QStringLiteral("(?, ?)");
            params << qlonglong(n) << key;
        }
    }
    if (rows.isEmpty())
        return sums;

    QString scope;
    if (p_Scope.oneItem) {
        scope = QStringLiteral("p.ItemsID=?");
        params << p_Scope.itemsID;
    } else {
        scope = QStringLiteral("i.WorkID=?");
        params << p_Scope.workID;
        if (!p_Scope.qfClass.isEmpty()) {
            scope += QStringLiteral(" AND i.QFClass=?");
            params << p_Scope.qfClass;
        }
    }
    qv::dao::Query q(p_DB,
                     QStringLiteral("WITH k(n, \"Key\") AS (VALUES %1) "
                                    "SELECT k.n, SUM(p.Price), SUM(CASE WHEN i.ProjectKind='SX' THEN p.Price END) "
                                    "FROM k JOIN Items_Price p ON p.\"Key\"=k.\"Key\" "
                                    "LEFT JOIN Items i ON p.ItemsID=i.ID WHERE %2 GROUP BY k.n")
                         .arg(rows.join(QLatin1Char(',')), scope),
                     params);
    while (q.next()) {
        ComponentSum &s = sums[q.value(0).toLongLong()];
        s.total = qv::Val(qv::dao::text(q.value(1)));
        s.sx = qv::Val(qv::dao::text(q.value(2)));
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
