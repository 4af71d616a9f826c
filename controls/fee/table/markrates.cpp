/*
 * Looks up rates in a rate standard database by rate key, project class and the marks chosen for a
 * work. A key leads to rate IDs, an ID to its value rows, and the first row whose ruler agrees
 * with the chosen marks gives the rate. Rows are read on first use and kept in memory for the
 * object's life, so later changes to those tables are not seen. The choices come from the work
 * database, and readChosenMarks must run before rate can match a ruler.
 */
#include "markrates.h"

#include "raterules.h"

#include "storedvalue.h"

#include "dao/rowreader.h"
#include "foundation/keyinfo.h"
#include "foundation/text.h"

namespace qv::fytable {

using qv::fee::NoCaseKey;

MarkRates::MarkRates(const QString &p_FLFullName) : m_db(qv::OpenDB(p_FLFullName)) {}

// An empty result is cached as well, so an unknown key is queried once. The reference points into
// the cache: do not hold it across a call for another key, which may insert.
const QList<qint64> &MarkRates::rateIDs(const QString &p_Key)
{
    const QString key = NoCaseKey(p_Key);
    auto found = m_rateIDs.find(key);
    if (found != m_rateIDs.end())
        return *found;
    QList<qint64> ids;
    qv::dao::RowReader rates(m_db, QStringLiteral("SELECT ID FROM FY_FL WHERE \"Key\"=? ORDER BY rowid"), {p_Key});
    while (rates.next())
        ids.append(rates.integer(0));
    return *m_rateIDs.insert(key, ids);
}

void MarkRates::readMarks()
{
    if (m_marksRead)
        return;
    {
        qv::dao::RowReader links(m_db, QStringLiteral("SELECT FLID, WithMarkKey FROM FY_FL_WithMark ORDER BY rowid"));
        while (links.next())
            if (!links.isNull(0))
                m_withMarks.append({links.integer(0), links.text(1)});
    }
    qv::dao::RowReader marks(m_db, QStringLiteral("SELECT \"Key\", ShortName, WithItem FROM FY_Mark ORDER BY rowid"));
    while (marks.next()) {
        if (marks.isNull(0))
            continue;
        const QString key = NoCaseKey(marks.text(0));
        // The first definition in rowid order wins; later rows with the same key in another case
        // are ignored.
        if (!m_marks.contains(key))
            m_marks.insert(key, {marks.text(1), marks.text(2)});
    }
    m_marksRead = true;
}

void MarkRates::readChosenMarks(const qv::dao::Database &p_Work, short p_WorkID, const QString &p_QFClass)
{
    // Each call replaces the earlier choices. This FY_Mark belongs to the work and holds chosen
    // values, while the one readMarks reads defines the marks.
    m_chosen.clear();
    qv::dao::RowReader chosen(p_Work, QStringLiteral("SELECT MarkKey, \"Value\" FROM FY_Mark WHERE WorkID=? AND QFClass=?"),
                              {p_WorkID, p_QFClass});
    while (chosen.next())
        if (!chosen.isNull(0) && !chosen.isNull(1))
            m_chosen.insert({NoCaseKey(chosen.text(0)), NoCaseKey(chosen.text(1))});
}

const QList<MarkRates::Candidate> &MarkRates::candidates(qint64 p_RateID)
{
    auto found = m_candidates.find(p_RateID);
    if (found != m_candidates.end())
        return *found;
    QList<Candidate> rows;
    qv::dao::RowReader values(m_db,
                              QStringLiteral("SELECT Class, Ruler, \"Value\" FROM FY_FL_Value WHERE FLID=? ORDER BY rowid"),
                              {p_RateID});
    // A Null class becomes "" plus a flag, because valueRows must tell it from a stored empty
    // class.
    while (values.next())
        rows.append({values.isNull(0) ? QString() : NoCaseKey(values.text(0)), values.isNull(0), values.text(1),
                     values.text(2)});
    return *m_candidates.insert(p_RateID, rows);
}

// All conditions must hold: "A=1,B=2" needs both pairs (A, 1) and (B, 2) among the chosen marks,
// compared by their NoCaseKey forms.
bool MarkRates::rulerMatches(const QString &p_Ruler) const
{
    const QChar comma(QLatin1Char(','));
    const QChar equals(QLatin1Char('='));
    const int n = qv::GetStrItemCount(p_Ruler, comma);
    // Without this test a ruler with no conditions would pass the loop unchecked and match
    // everything.
    if (n < 1)
        return false;
    for (int i = 1; i <= n; ++i) {
        const QString condition = qv::GetStrItem(p_Ruler, comma, i);
        if (!m_chosen.contains({NoCaseKey(qv::GetStrItem(condition, equals, 1)),
                                NoCaseKey(qv::GetStrItem(condition, equals, 2))}))
            return false;
    }
    return true;
}

// With rulers "M=1" and "M=2" stored in that order and M chosen as 2, the second row's value is
// returned. An empty p_Class turns the class test off, so rows of every class compete in rowid
// order. Only the first ID of the key is used.
QString MarkRates::rate(const QString &p_Key, const QString &p_Class)
{
    const QList<qint64> &ids = rateIDs(p_Key);
    if (ids.isEmpty())
        return QString();
    const QString wanted = NoCaseKey(p_Class);
    for (const Candidate &c : candidates(ids.first())) {
        // A Null class is read as "", which matches no class asked for, as in a query.
        if (!p_Class.isEmpty() && c.projectClass != wanted)
            continue;
        if (rulerMatches(c.ruler))
            return c.value;
    }
    return QString();
}

// Unlike rate, this takes the links of all IDs stored under the key; marks come in link order,
// repeats included.
QStringList MarkRates::marksOf(const QString &p_Key)
{
    QStringList marks;
    const QList<qint64> &ids = rateIDs(p_Key);
    if (ids.isEmpty())
        return marks;
    readMarks();
    for (const auto &[rateID, mark] : m_withMarks)
        if (ids.contains(rateID))
            marks.append(mark);
    return marks;
}

std::optional<MarkDefinition> MarkRates::mark(const QString &p_MarkKey)
{
    readMarks();
    const auto found = m_marks.constFind(NoCaseKey(p_MarkKey));
    if (found == m_marks.constEnd())
        return std::nullopt;
    return *found;
}

// 0 stands for a key without a rate.
qint64 MarkRates::rateID(const QString &p_Key)
{
    const QList<qint64> &ids = rateIDs(p_Key);
    return ids.isEmpty() ? 0 : ids.first();
}

// The class must match exactly here, even when empty, and rulers are returned without being
// tested.
QList<RateValueRow> MarkRates::valueRows(qint64 p_RateID, const QString &p_Class)
{
    QList<RateValueRow> rows;
    const QString wanted = NoCaseKey(p_Class);
    for (const Candidate &c : candidates(p_RateID))
        if (!c.classNull && c.projectClass == wanted)
            rows.append({c.ruler, c.value});
    return rows;
}

qint64 MarkRates::listID(qint64 p_RateID, const QString &p_ListText)
{
    // The table is optional in a rate standard; without it the answer is 0, the same as for a text
    // not found.
    if (!m_db.hasTable(QStringLiteral("FL_List")))
        return 0;
    qv::dao::RowReader list(m_db,
                            QStringLiteral("SELECT ID FROM FL_List WHERE FLID=? AND ListText=? ORDER BY rowid LIMIT 1"),
                            {p_RateID, p_ListText});
    return list.next() ? list.integer(0) : 0;
}

void MarkRates::readParticular()
{
    if (m_particularRead)
        return;
    qv::dao::RowReader rows(m_db, QStringLiteral("SELECT Class, \"Key\", Coe FROM PatCoe ORDER BY rowid"));
    while (rows.next()) {
        if (rows.isNull(0))
            continue;
        // The entry is created before the coefficient key is tested, so a class whose keys are all
        // Null still counts as particular.
        QHash<QString, QString> &coes = m_particular[NoCaseKey(rows.text(0))];
        const QString key = rows.isNull(1) ? QString() : NoCaseKey(rows.text(1));
        if (!rows.isNull(1) && !coes.contains(key))
            coes.insert(key, rows.text(2));
    }
    m_particularRead = true;
}

bool MarkRates::isParticular(const QString &p_Key)
{
    readParticular();
    return m_particular.contains(NoCaseKey(p_Key));
}

// A missing class or coefficient key falls through to an empty text; value() adds no entry, so
// isParticular is unaffected.
QString MarkRates::particularCoe(const QString &p_Key, const QString &p_CoeKey)
{
    readParticular();
    return m_particular.value(NoCaseKey(p_Key)).value(NoCaseKey(p_CoeKey));
}

} // namespace qv::fytable
