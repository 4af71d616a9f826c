/*
 * Answers small questions about a work, mostly with one parameterised SELECT whose first column is
 * turned into text or a number. firstValue gives a null variant when no row matches, and the text
 * and number conversions turn that into "" or 0, so callers cannot tell a missing row from an
 * empty value.
 */
#include "worklookups.h"

#include "storedvalue.h"

#include "dao/rowreader.h"
#include "dao/text.h"
#include "foundation/numbers.h"
#include "foundation/workdb.h"

namespace qv::fee {

namespace {

// The first column of the first row, Null when there is none.
QVariant firstValue(const qv::dao::Database &db, const QString &sql, const QVariantList &params)
{
    qv::dao::RowReader q(db, sql, params);
    return q.next() ? q.value(0) : QVariant();
}

} // namespace

QString GetDefaultQFClass(const qv::dao::Database &p_DB, short p_WorkID)
{
    // Ordering by rowid makes the choice repeatable: of several rows with the same ID, the one
    // with the lowest rowid counts.
    return qv::dao::text(firstValue(
        p_DB, QStringLiteral("SELECT DefaultQFClass FROM WorkStruct WHERE ID=? ORDER BY rowid LIMIT 1"), {p_WorkID}));
}

double GetWorkTotalPrice(const qv::dao::Database &p_DB, short p_WorkID)
{
    return StoredNumber(
        firstValue(p_DB, QStringLiteral("SELECT TotalPrice FROM WorkStruct WHERE ID=? ORDER BY rowid LIMIT 1"), {p_WorkID}));
}

QString GetWorkInfoText(const qv::dao::Database &p_DB, short p_WorkID, const QString &p_Code)
{
    return qv::dao::text(firstValue(
        p_DB, QStringLiteral("SELECT \"Text\" FROM WorkInfo WHERE WorkID=? AND Code=? ORDER BY rowid LIMIT 1"),
        {p_WorkID, p_Code}));
}

short HasSHRow(const qv::dao::Database &p_DB, short p_WorkID, qint32 p_MateID, const QString &p_MateKey,
               const QString &p_DEKey, qint32 p_NodeID)
{
    // A node below 1 is passed as 0, so the list becomes (0, 0) and only work-level rows can
    // match.
    qv::dao::RowReader q(p_DB,
                     QStringLiteral("SELECT 1 FROM Mate_Analyz WHERE WorkID=? AND MateID=? AND MateKey=? AND DEKey=? "
                                    "AND SH=1 AND NodeID IN (0, ?) LIMIT 1"),
                     {p_WorkID, p_MateID, p_MateKey, p_DEKey, p_NodeID < 1 ? 0 : p_NodeID});
    return q.next() ? 1 : 0;
}

bool HasDQPriceColumn(const qv::dao::Database &p_DB, const QString &p_QFClass, short p_WorkID)
{
    const QVariant deKey = firstValue(
        p_DB,
        QStringLiteral("SELECT DEKey FROM Items WHERE WorkID=? AND QFClass=? AND DEKey<>'' ORDER BY rowid LIMIT 1"),
        {p_WorkID, p_QFClass});
    // The query leaves out empty and Null keys, so an invalid value here means that no item
    // matched.
    if (!deKey.isValid())
        return false;
    return qv::GetWithPriceKey(p_DB, qv::dao::text(deKey), p_WorkID).contains(QLatin1String("DQ"));
}

} // namespace qv::fee
