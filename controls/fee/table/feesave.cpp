// Saving a fee list: the grid rows replace the stored list of this control's node in one
// transaction, with the rate values of each row; a single row is saved in place.
#include "fytableprivate.h"

#include "projectrates.h"

#include "dao/recordset.h"
#include "dao/rowreader.h"
#include "dao/transaction.h"
#include "foundation/keyinfo.h"
#include "foundation/numbers.h"
#include "grid/grid.h"

#include <QHash>

#include <stdexcept>

namespace qv::fytable {

namespace {

// The stored ID of a row as the grid holds it: the whole number of the cell's leading number.
qint64 storedID(const QString &p_Cell) { return qint64(qv::RoundHalfEven(qv::Val(p_Cell), 0)); }

// Each ID is a bound parameter, and SQLite limits how many a statement may have: 1200 rows are
// read as 500, 500 and 200.
constexpr int kIDsPerQuery = 500;

} // namespace

// Writes one grid row as a new FY record and returns its ID. FL is taken from flKey, so the stored
// text is the key or percentage and not the resolved value shown in the fl column.
qint64 FYTablePrivate::insertFYRow(const qv::dao::Database &p_Work, bool p_HasLevel, int p_Row, const QString &p_QFClass,
                                   int p_Code, const QString &p_CalcKey) const
{
    const QString columns = QStringLiteral("WorkID, QFClass, NodeID, Code, \"Key\", Name, FL, SM, Wffs, CalcKey");
    // The values stand in the order of the column list above; a change to one needs the same
    // change in the other and in the number of placeholders.
    QVariantList row{m_WorkID, p_QFClass, m_FYNodeID, p_Code, F->textMatrix(p_Row, m_Col.code),
                     F->textMatrix(p_Row, m_Col.name), F->textMatrix(p_Row, m_Col.flKey), F->textMatrix(p_Row, m_Col.sm),
                     F->textMatrix(p_Row, m_Col.wffs), p_CalcKey};
    if (p_HasLevel) {
        // Level leads both the column list and the values, so the ten shared values can follow
        // unchanged.
        p_Work.execute(QStringLiteral("INSERT INTO FY (\"Level\", %1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)").arg(columns),
                       QVariantList{F->rowOutlineLevel(p_Row)} + row);
    } else {
        p_Work.execute(QStringLiteral("INSERT INTO FY (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)").arg(columns), row);
    }
    // SQLite keeps this number per connection, so it must be asked on the same handle and before
    // another insert.
    return p_Work.openRecordset(QStringLiteral("SELECT last_insert_rowid()")).value(0).toLongLong();
}

// Gives the key under which a row's rate values are stored, by the same rule as resolveRates: FL
// "5%" or none gives the code, any other FL text is itself the key.
QString FYTablePrivate::rateKey(int p_Row) const
{
    const QString stored = F->textMatrix(p_Row, m_Col.flKey);
    if (stored.isEmpty() || stored.endsWith(QLatin1Char('%')))
        return F->textMatrix(p_Row, m_Col.code);
    return stored;
}

// Returns one CalcKey for each row from p_StartRow on, in row order, read from the database and
// not from the grid's cells. The savers call it before their DELETE, since the records it reads
// are gone afterwards.
QStringList FYTablePrivate::GetSavedCalcKeys(const qv::dao::Database &p_Work, int p_StartRow, int p_EndRow) const
{
    QList<qint64> ids;
    for (int r = p_StartRow; r <= p_EndRow; ++r)
        ids << storedID(F->textMatrix(r, m_Col.id));
    QHash<qint64, QString> keys;
    // mid() shortens the last part by itself, and an empty range runs no query.
    for (qsizetype from = 0; from < ids.size(); from += kIDsPerQuery) {
        const QList<qint64> part = ids.mid(from, kIDsPerQuery);
        QStringList marks;
        QVariantList params;
        for (qint64 id : part) {
            marks << QStringLiteral("?");
            params << id;
        }
        qv::dao::RowReader rows(p_Work,
                                QStringLiteral("SELECT ID, CalcKey FROM FY WHERE ID IN (%1)").arg(marks.join(QLatin1Char(','))),
                                params);
        while (rows.next())
            keys.insert(rows.integer(0), rows.text(1));
    }
    QStringList result;
    // The result is built from ids and not from the query, which keeps row order and gives an ID
    // without a record an empty text. That keeps the index r - p_StartRow valid for the callers.
    for (qint64 id : std::as_const(ids))
        result << (id == 0 ? QString() : keys.value(id));
    return result;
}

void FYTablePrivate::SaveFY_One(int p_StartRow, int p_EndRow, const QString &p_QFClass)
{
    SaveFY_One(p_StartRow, p_EndRow, p_QFClass, qv::OpenDB(m_WorkDBFullName));
}

// Replaces the stored list of one class and node with the given rows, so stored rows outside the
// range are dropped as well. An empty range such as 1 to 0 passes the check, deletes the list and
// inserts nothing.
void FYTablePrivate::SaveFY_One(int p_StartRow, int p_EndRow, const QString &p_QFClass, const qv::dao::Database &work)
{
    if (p_StartRow <= p_EndRow && (p_StartRow < 1 || p_EndRow > lastRow()))
        throw std::out_of_range(QStringLiteral("fee table: rows %1 to %2 are not fee rows (1 to %3)")
                                    .arg(p_StartRow)
                                    .arg(p_EndRow)
                                    .arg(lastRow())
                                    .toStdString());
    // Everything the rows need is read before the old list is deleted.
    const QStringList calcKeys = GetSavedCalcKeys(work, p_StartRow, p_EndRow);
    // Outside class mode 2 the rate values are stored under an empty class name.
    const QString nodeClass = m_ClassMode == 2 ? GetNodeFLClass(work) : QString();
    const bool hasLevel = work.hasField(QStringLiteral("FY"), QStringLiteral("Level"));
    ProjectRates values(work, m_WorkID);
    const bool classColumns = m_ClassMode == 2 && m_NodeID == 0;
    // The single 0 stands for the fl column, so the loop below runs once for each row when there
    // are no class columns.
    const QList<int> columns = classColumns ? rateColumns() : QList<int>{0};

    qv::dao::Transaction writes(work);
    work.execute(QStringLiteral("DELETE FROM FY WHERE WorkID=? AND QFClass=? AND NodeID=?"),
                 {m_WorkID, p_QFClass, m_FYNodeID});
    QList<qint64> newIDs;
    for (int r = p_StartRow; r <= p_EndRow; ++r) {
        // Codes start at 1 whatever the first row is: rows 3 to 5 are stored with codes 1, 2 and
        // 3.
        newIDs << insertFYRow(work, hasLevel, r, p_QFClass, r - p_StartRow + 1, calcKeys[r - p_StartRow]);

        const QString key = rateKey(r);
        for (int c : columns) {
            // Column 0 is not read as a grid column, where the row number stands; it means the fl
            // column and, with class columns, the empty class.
            if (classColumns && c != 0)
                values.save(key, columnClass(c), F->textMatrix(r, c), p_QFClass);
            else
                values.save(key, classColumns ? QString() : nodeClass, F->textMatrix(r, m_Col.fl), p_QFClass);
        }
    }
    writes.commit();
    // The grid learns the new IDs only once the list is stored.
    for (int r = p_StartRow; r <= p_EndRow; ++r)
        F->setTextMatrix(r, m_Col.id, QString::number(newIDs[r - p_StartRow]));
}

// Stores the rows of the whole grid but no rate values, unlike SaveFY_One. Every record gets a new
// ID, so the CalcKeys must be fetched by the old ones before the DELETE.
void FYTablePrivate::SaveFYList()
{
    const qv::dao::Database work = qv::OpenDB(m_WorkDBFullName);
    const int last = lastRow();
    const QStringList calcKeys = GetSavedCalcKeys(work, 1, last);
    const bool hasLevel = work.hasField(QStringLiteral("FY"), QStringLiteral("Level"));

    qv::dao::Transaction writes(work);
    work.execute(QStringLiteral("DELETE FROM FY WHERE WorkID=? AND QFClass=? AND NodeID=?"),
                 {m_WorkID, m_CurQFClass, m_FYNodeID});
    QList<qint64> newIDs;
    for (int r = 1; r <= last; ++r)
        newIDs << insertFYRow(work, hasLevel, r, F->textMatrix(r, m_Col.qfClass), r, calcKeys[r - 1]);
    writes.commit();
    for (int r = 1; r <= last; ++r) {
        // Repeats in the row-number column the Code just stored, which closes gaps left by
        // inserted or removed rows.
        F->setTextMatrix(r, 0, QString::number(r));
        F->setTextMatrix(r, m_Col.id, QString::number(newIDs[r - 1]));
    }
}

void FYTablePrivate::SaveFYRow(int p_Row)
{
    // An ID of 0 means the row has no record to update, so nothing is opened or written.
    if (storedID(F->textMatrix(p_Row, m_Col.id)) == 0)
        return;
    const qv::dao::Database work = qv::OpenDB(m_WorkDBFullName);
    qv::dao::Transaction writes(work);
    SaveFYRows(work, {p_Row});
    writes.commit();
}

// Updates records in place, so their IDs, Code, FL, CalcKey and Level stay as stored. It opens no
// transaction: the caller holds one, as SaveFYRow does, so that texts and rate values land
// together.
void FYTablePrivate::SaveFYRows(const qv::dao::Database &p_Work, const QList<int> &p_Rows)
{
    const QStringList formulaKeys = GetFormulaFLKeys(p_Work);
    const QString nodeClass = m_NodeID != 0 ? GetNodeFLClass(p_Work) : QString();
    ProjectRates values(p_Work, m_WorkID);
    for (int row : p_Rows) {
        const qint64 id = storedID(F->textMatrix(row, m_Col.id));
        if (id == 0)
            continue;
        // The row's own texts are kept whatever its rate; only its rate values need a key.
        p_Work.execute(QStringLiteral("UPDATE FY SET \"Key\"=?, Name=?, SM=?, Wffs=? WHERE WorkID=? AND ID=?"),
                       {F->textMatrix(row, m_Col.code), F->textMatrix(row, m_Col.name), F->textMatrix(row, m_Col.sm),
                        F->textMatrix(row, m_Col.wffs), m_WorkID, id});
        const QString key = rateKey(row);
        if (key.isEmpty())
            continue;
        const QString stored = F->textMatrix(row, m_Col.flKey);
        // Such a row is keyed by its own code, so its rate value is saved without asking whether
        // the class uses the key.
        const bool percentOrNone = stored.isEmpty() || stored.endsWith(QLatin1Char('%'));
        const bool used = ClassUsesFL(p_Work, m_CurQFClass, key);
        // The rate value of the row in each rate column; the formula rates computed from it beside it.
        const QList<int> columns = m_NodeID != 0 ? QList<int>{0} : rateColumns();
        for (int c : columns) {
            // Column 0 stands for the fl column here too.
            const int col = c == 0 ? m_Col.fl : c;
            const QString rateClass = m_NodeID != 0 ? nodeClass : columnClass(c);
            if (used || percentOrNone)
                values.save(key, rateClass, F->textMatrix(row, col), m_CurQFClass);
            // At node 0 a row without FL does not cause the formula rates to be saved again.
            if (!formulaKeys.isEmpty() && (m_NodeID != 0 || !stored.isEmpty()))
                SaveStarFL(values, formulaKeys, rateClass, col);
        }
    }
}

// Goes through the whole grid and not only the edited row, because the formula rates stand in rows
// of their own and may have changed with the edit.
void FYTablePrivate::SaveStarFL(ProjectRates &p_Rates, const QStringList &p_Keys, const QString &p_Class, int p_Col)
{
    for (int r = 1; r <= lastRow(); ++r) {
        const QString stored = F->textMatrix(r, m_Col.flKey);
        // Compared with flKey, since the visible cell holds the computed value and not the key.
        if (p_Keys.contains(stored))
            p_Rates.save(stored, p_Class, F->textMatrix(r, p_Col), m_CurQFClass);
    }
}

} // namespace qv::fytable
