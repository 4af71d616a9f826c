/*
 * Picks a rate out of a rate standard by testing its candidates against the marks a fee list has
 * chosen, and looks up or updates a few settings of a work. A rate key leads to an ID, the ID to
 * candidates in stored order, and each candidate's ruler is tested condition by condition until
 * one holds in full. Rulers and values come from the standard, chosen marks from the work
 * database. The only write is the coefficient update.
 */
#include "ratestandard.h"

#include "dao/database.h"
#include "dao/recordset.h"
#include "dao/text.h"
#include "dao/daoerror.h"
#include "foundation/keyinfo.h"
#include "foundation/plainname.h"
#include "foundation/text.h"

namespace qv::fee {

namespace {

// Closes a database opened for one call, also when the call fails.
class OpenedDatabase
{
public:
    explicit OpenedDatabase(const QString &path) : m_db(qv::OpenDB(path)) {}
    ~OpenedDatabase() { m_db.close(); }
    OpenedDatabase(const OpenedDatabase &) = delete;
    OpenedDatabase &operator=(const OpenedDatabase &) = delete;
    const qv::dao::Database &operator*() const { return m_db; }
    const qv::dao::Database *operator->() const { return &m_db; }

private:
    qv::dao::Database m_db;
};

bool markChosen(const qv::dao::Database &work, int workID, const QString &qfClass,
                const QString &markKey, const QString &value)
{
    // Only existence counts, so one row is enough. Key and value are bound as parameters, so a
    // quote in a ruler stays plain text.
    return !work
                .openRecordset(QStringLiteral("SELECT 1 FROM FY_Mark WHERE WorkID=? AND QFClass=? "
                                              "AND MarkKey=? AND \"Value\"=? LIMIT 1"),
                               {workID, qfClass, markKey, value})
                .eof();
}

// Every condition of the ruler has its mark chosen; an empty ruler has none and never matches.
bool rulerMatches(const qv::dao::Database &work, int workID, const QString &qfClass, const QString &ruler)
{
    const QChar comma(QLatin1Char(','));
    const QChar equals(QLatin1Char('='));
    const int n = qv::GetStrItemCount(ruler, comma);
    if (n < 1)
        return false;
    // Items count from 1. For "A=1,B=2" this asks for A with 1, then B with 2; the first unmet
    // condition ends the queries.
    for (int i = 1; i <= n; ++i) {
        const QString condition = qv::GetStrItem(ruler, comma, i);
        if (!markChosen(work, workID, qfClass, qv::GetStrItem(condition, equals, 1),
                        qv::GetStrItem(condition, equals, 2)))
            return false;
    }
    return true;
}

} // namespace

QString RateStandardPath(const QString &p_DataPath, const QString &p_FileName)
{
    if (!qv::IsPlainName(p_FileName))
        throw qv::dao::DaoError(p_FileName, QStringLiteral("rate standard"),
                                QStringLiteral("not a file name in the data folder's System/"));
    return p_DataPath + QStringLiteral("System/") + p_FileName;
}

QString GetFLByMark(const QString &p_WorkDBFullName, int p_WorkID, const QString &p_FLDBFullName,
                    const QString &p_Key, const QString &p_QFClass, const QString &p_Class)
{
    // Locals are destroyed in reverse order, so the recordsets below are gone before either
    // database closes, on return and on an exception alike.
    OpenedDatabase work(p_WorkDBFullName);
    OpenedDatabase standard(p_FLDBFullName);

    const qv::dao::Recordset rate =
        standard->openRecordset(QStringLiteral("SELECT ID FROM FY_FL WHERE \"Key\"=? ORDER BY rowid"), {p_Key});
    if (rate.eof())
        return QString();
    const QVariant rateID = rate.value(0);

    // An empty class needs its own statement: bound to Class=? it would select rows with an empty
    // Class instead of lifting the filter.
    qv::dao::Recordset candidates =
        p_Class.isEmpty()
            ? standard->openRecordset(QStringLiteral("SELECT Ruler, \"Value\" FROM FY_FL_Value WHERE FLID=? ORDER BY rowid"),
                                      {rateID})
            : standard->openRecordset(
                QStringLiteral("SELECT Ruler, \"Value\" FROM FY_FL_Value WHERE FLID=? AND Class=? ORDER BY rowid"),
                {rateID, p_Class});
    // Stored order decides, not the number of conditions: with A=1 stored before A=1,B=2 and both
    // marks chosen, the value of A=1 is returned.
    for (; !candidates.eof(); candidates.moveNext()) {
        if (rulerMatches(*work, p_WorkID, p_QFClass, qv::dao::text(candidates.value(0))))
            return qv::dao::text(candidates.value(1));
    }
    return QString();
}

QString GetFLFileName(const qv::dao::Database &p_DB, int p_WorkID, const QString &p_QFClass)
{
    const qv::dao::Recordset rows = p_DB.openRecordset(
        QStringLiteral("SELECT FL_FileName FROM FY_FLFileName WHERE WorkID=? AND QFClass=? ORDER BY rowid"),
        {p_WorkID, p_QFClass});
    // Only a missing row leads to the default. A bound but empty name comes back empty, and
    // RateStandardPath refuses it.
    return rows.eof() ? kDefaultRateStandard : qv::dao::text(rows.value(0));
}

int GetClassCount(const QString &p_WorkDBFullName)
{
    OpenedDatabase work(p_WorkDBFullName);
    return work->openRecordset(QStringLiteral("SELECT 1 FROM Class LIMIT 1")).eof() ? 1 : 2;
}

void SaveFYCoe(const QString &p_WorkDBFullName, int p_WorkID, double p_Coe)
{
    OpenedDatabase work(p_WorkDBFullName);
    // QFClass is not in the condition, so one call sets the same coefficient for all fee classes
    // of the work that have a row.
    work->execute(QStringLiteral("UPDATE FY_FLFileName SET Coe=? WHERE WorkID=?"), {p_Coe, p_WorkID});
}

QString GetPatCoeValue(const QString &p_WorkDBFullName, int p_WorkID, const QString &p_Key)
{
    OpenedDatabase work(p_WorkDBFullName);
    const qv::dao::Recordset rows = work->openRecordset(
        QStringLiteral("SELECT \"Value\" FROM PatCoe WHERE \"Key\"=? AND WorkID=? ORDER BY rowid"), {p_Key, p_WorkID});
    return rows.eof() ? QString() : qv::dao::text(rows.value(0));
}

} // namespace qv::fee
