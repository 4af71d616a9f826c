#pragma once
// A rate standard (".KXFL") held open for one operation of the fee table, with the marks a fee
// list chose: the marks a rate key depends on, the definitions of the marks, and each rate key's
// value under the chosen marks by the same rule as the engine's GetFLByMark, answered from what
// was read once instead of opening both databases per cell; and for the particular rates the
// value rows of a rate, its choice list and its default coefficients. It writes nothing.
#include "dao/database.h"
#include "qvfytable_export.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace qv::fytable {

struct RateValueRow;

// A mark of the rate standard: the label of its choice box and its allowed values.
struct MarkDefinition
{
    QString shortName;
    QString withItem; // the values separated by "|"
};

class QVFYTABLE_EXPORT MarkRates
{
public:
    // Opens the rate standard; its rows are read when first asked for, each once.
    // Errors: dao::DaoError naming the file (missing, not a database).
    explicit MarkRates(const QString &p_FLFullName);

    // Errors of the lookups below: dao::DaoError naming the file and the table a read needs.

    // Reads the marks that the fee list (p_WorkID, p_QFClass) chose, from FY_Mark of the open work
    // database; call it again after they were stored anew. Errors: dao::DaoError.
    void readChosenMarks(const qv::dao::Database &p_Work, short p_WorkID, const QString &p_QFClass);

    // The value of rate p_Key under the chosen marks: of the first FY_FL row with that key, the
    // first value row (in stored order, only of project class p_Class when that is not "") whose
    // ","-separated conditions MarkKey=Value all name a chosen mark; a row without conditions
    // never matches. "" when the key is unknown or nothing matches. Texts compare as the
    // database does (ASCII letters without regard to case).
    // Errors: dao::DaoError when the value rows cannot be read.
    QString rate(const QString &p_Key, const QString &p_Class);

    // The WithMarkKey of every FY_FL_WithMark row of the rates with key p_Key, in stored order
    // (repeats kept). Errors: dao::DaoError when the rows cannot be read.
    QStringList marksOf(const QString &p_Key);

    // The definition of mark p_MarkKey (the first FY_Mark row of that key); none when the
    // standard does not define it. Errors: dao::DaoError when the rows cannot be read.
    std::optional<MarkDefinition> mark(const QString &p_MarkKey);

    // The ID of the first FY_FL row with key p_Key; 0 when there is none.
    // Errors: dao::DaoError when the rows cannot be read.
    qint64 rateID(const QString &p_Key);

    // The value rows of rate p_RateID whose Class is p_Class (as a query compares it: "" matches
    // an empty class, never a Null one), in stored order. Errors: dao::DaoError.
    QList<RateValueRow> valueRows(qint64 p_RateID, const QString &p_Class);

    // The ID of the first FL_List row of rate p_RateID with that ListText; 0 when the standard
    // has no FL_List table or no such row. Errors: dao::DaoError when the rows cannot be read.
    qint64 listID(qint64 p_RateID, const QString &p_ListText);

    // Whether the standard's PatCoe has a row for rate p_Key (a particular rate), and the Coe text
    // of its row keyed p_CoeKey ("" when there is none). Errors: dao::DaoError.
    bool isParticular(const QString &p_Key);
    QString particularCoe(const QString &p_Key, const QString &p_CoeKey);

    QString fileName() const { return m_db.fileName(); }

private:
    struct Candidate
    {
        QString projectClass; // in the database's compare form
        bool classNull = false;
        QString ruler;
        QString value;
    };
    const QList<Candidate> &candidates(qint64 p_RateID);
    const QList<qint64> &rateIDs(const QString &p_Key);
    void readMarks();
    void readParticular();
    bool rulerMatches(const QString &p_Ruler) const;

    qv::dao::Database m_db;
    QHash<QString, QList<qint64>> m_rateIDs;               // key (compare form) -> FY_FL IDs in stored order
    bool m_marksRead = false;
    QList<QPair<qint64, QString>> m_withMarks;             // FLID, WithMarkKey in stored order
    QHash<QString, MarkDefinition> m_marks;                // mark key (compare form) -> first definition
    QHash<qint64, QList<Candidate>> m_candidates;          // value rows read so far, by FLID
    QSet<QPair<QString, QString>> m_chosen;                // (MarkKey, Value) in compare form
    bool m_particularRead = false;
    QHash<QString, QHash<QString, QString>> m_particular;  // rate key -> Key -> first Coe text
};

} // namespace qv::fytable
