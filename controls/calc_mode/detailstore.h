#pragma once
// The detail list of one fee item in table CalcMode of the work database: loading it in OCode
// order, storing rows, writing one row, inserting before a row, appending and deleting. Each
// member opens the work database, works in one transaction where it writes more than one
// statement, and closes it again; nothing is cached. Values are bound, never joined into SQL.
#include <QList>
#include <QString>

namespace qv::calcmode {

// One row of the list as the grid shows it: texts, numbers as their cells hold them.
struct DetailRecord
{
    qint32 id = 0; // 0: no record yet
    QString name;
    QString unit;
    QString number;
    QString price;
    QString transportFee;
    QString storageRate;
    QString amount;
    QString note;
    QString tag;
};

class DetailStore
{
public:
    DetailStore(const QString &p_WorkFile, short p_WorkID, qint32 p_NodeID);

    // The rows of the list in OCode order; numbers in their plain text form, "" for zero or Null.
    // Errors (for this and every member below): dao::DaoError naming the work database (missing
    // file or table CalcMode, a write that fails; a failed write leaves the table as it was).
    QList<DetailRecord> load() const;

    // Gives every row without a record one, at its position: rows are renumbered 1 to n in the
    // given order and each new record takes the row's cells. Returns the IDs in row order.
    QList<qint32> store(const QList<DetailRecord> &p_Rows) const;

    // Writes the cells of the row to its record; false when the list has no record of that ID
    // (nothing is written then).
    bool save(const DetailRecord &p_Row) const;

    // Adds an empty record before the record p_BeforeID, moving that one and the later rows of
    // this list down one. Returns the new ID; 0 when the list has no record p_BeforeID (nothing
    // is added then).
    qint32 insertBefore(qint32 p_BeforeID) const;
    // Adds an empty record after the last one of the list. Returns its ID.
    qint32 append() const;
    // Deletes the record of this list; nothing when there is none.
    void remove(qint32 p_ID) const;

private:
    QString m_file;
    short m_work;
    qint32 m_node;
};

} // namespace qv::calcmode
