/*
 * Reads and writes the inputs of the particular rates in two databases: the work's own file, which
 * is also written, and the rate standard, which is only read here. A coefficient is looked up in
 * the work first and in the standard second. Rows are ordered by rowid wherever the first of
 * several has to be the same one on each call.
 */
#include "particularrates.h"

#include "dbutils.h"

#include "dao/recordset.h"
#include "dao/text.h"
#include "dao/transaction.h"
#include "foundation/keyinfo.h"

namespace qv::fee {

QString GetPatCoeCoe(const QString &p_WorkDBFullName, short p_WorkID, const QString &p_FLDBFullName,
                     const QString &p_Key)
{
    {
        const dao::Database work = OpenDB(p_WorkDBFullName);
        const dao::Recordset own = work.openRecordset(
            QStringLiteral("SELECT Coe FROM PatCoe WHERE \"Key\"=? AND WorkID=? ORDER BY rowid"), {p_Key, p_WorkID});
        // The existence of the row decides, not its content: a work row whose Coe is Null or empty
        // still returns "" and hides the standard's default.
        if (!own.eof())
            return dao::text(own.value(0));
    }
    const dao::Database standard = OpenDB(p_FLDBFullName);
    const dao::Recordset fallback =
        standard.openRecordset(QStringLiteral("SELECT Coe FROM PatCoe WHERE \"Key\"=? ORDER BY rowid"), {p_Key});
    return fallback.eof() ? QString() : dao::text(fallback.value(0));
}

void SavePatCoe(const QString &p_WorkDBFullName, short p_WorkID, PatCoeField p_Field,
                const QList<QPair<QString, QString>> &p_Texts)
{
    // A column name cannot be bound as a parameter, so it is inserted into the SQL; it comes from
    // these two fixed texts, while keys and texts stay bound.
    const QString field = p_Field == PatCoeField::Coe ? QStringLiteral("Coe") : QStringLiteral("\"Value\"");
    const dao::Database work = OpenDB(p_WorkDBFullName);
    dao::Transaction transaction(work);
    for (const auto &[key, text] : p_Texts) {
        // The lookup runs inside the loop, so a key given twice finds the row its first pass
        // added, and the later text wins.
        const dao::Recordset first = work.openRecordset(
            QStringLiteral("SELECT rowid FROM PatCoe WHERE \"Key\"=? AND WorkID=? ORDER BY rowid LIMIT 1"), {key, p_WorkID});
        if (first.eof())
            work.execute(QStringLiteral("INSERT INTO PatCoe (WorkID, \"Key\", %1) VALUES (?, ?, ?)").arg(field),
                         {p_WorkID, key, text});
        else
            work.execute(QStringLiteral("UPDATE PatCoe SET %1=? WHERE rowid=?").arg(field), {text, first.value(0)});
    }
    // An exception in the loop skips this commit, which is what keeps a partly written set out of
    // the database.
    transaction.commit();
}

std::optional<QStringList> GetRegionDivisions(const QString &p_FLDBFullName)
{
    const dao::Database standard = OpenDB(p_FLDBFullName);
    if (!TableExists(standard, QStringLiteral("FL_List")))
        return std::nullopt;
    const dao::Recordset rate = standard.openRecordset(
        QStringLiteral("SELECT ID FROM FY_FL WHERE \"Key\"=? ORDER BY rowid LIMIT 1"), {kRateGDZY});
    const QVariant id = rate.eof() ? QVariant(0) : rate.value(0);
    QStringList texts;
    for (dao::Recordset rs = standard.openRecordset(
             QStringLiteral("SELECT ListText FROM FL_List WHERE FLID=? ORDER BY OCode"), {id});
         !rs.eof(); rs.moveNext())
        texts << dao::text(rs.value(0));
    // An empty list means that FL_List exists but holds no row for this rate, which callers can
    // tell from nullopt.
    return texts;
}

} // namespace qv::fee
