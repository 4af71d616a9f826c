/*
 * Reads and writes one ordered list of records, picked out by work and node. OCode holds the order
 * and ID names the record, so moving a row changes its OCode and leaves its ID alone. Cell texts
 * become numbers on the way in through writeCells and texts again in load. The members that write
 * several statements commit at their end, so an early return or an exception leaves the stored
 * order as it was.
 */
#include "detailstore.h"

#include "calccells.h"

#include "dao/recordset.h"
#include "dao/text.h"
#include "dao/transaction.h"
#include "foundation/keyinfo.h"
#include "foundation/numbers.h"

namespace qv::calcmode {

namespace {

// Each statement that uses this must bind work and node first, then the values of the conditions
// added after it.
const QString kListWhere = QStringLiteral(" WHERE WorkID=? AND NodeID=?");

// Needs a record opened by addNew or edit. An empty number text is stored as 0, which load shows
// as an empty cell again. The keys and OCode are not touched, so a row keeps its place.
void writeCells(dao::Recordset &p_Rs, const DetailRecord &p_Row)
{
    p_Rs.setValue(QStringLiteral("Name"), p_Row.name);
    p_Rs.setValue(QStringLiteral("Unit"), p_Row.unit);
    p_Rs.setValue(QStringLiteral("Number"), Val(p_Row.number));
    p_Rs.setValue(QStringLiteral("DJ"), Val(p_Row.price));
    p_Rs.setValue(QStringLiteral("YZF"), Val(p_Row.transportFee));
    p_Rs.setValue(QStringLiteral("CBF"), Val(p_Row.storageRate));
    p_Rs.setValue(QStringLiteral("HJ"), Val(p_Row.amount));
    p_Rs.setValue(QStringLiteral("SM"), p_Row.note);
    p_Rs.setValue(QStringLiteral("Tag"), p_Row.tag);
}

// Adds a record of this list at p_OCode, with the row's cells when there are any (the other
// fields keep their defaults otherwise); returns the ID the database gave it.
qint32 addRecord(const dao::Database &p_DB, short p_Work, qint32 p_Node, qint64 p_OCode, const DetailRecord *p_Cells)
{
    // No record has ID 0, the mark of a row not stored yet, so this opens an empty set that serves
    // only for adding.
    dao::Recordset rs = p_DB.openRecordset(QStringLiteral("SELECT * FROM CalcMode WHERE ID=0"));
    rs.addNew();
    rs.setValue(QStringLiteral("WorkID"), p_Work);
    rs.setValue(QStringLiteral("NodeID"), p_Node);
    rs.setValue(QStringLiteral("OCode"), p_OCode);
    if (p_Cells)
        writeCells(rs, *p_Cells);
    // Read between addNew and update, while the new record is still the one being edited.
    const qint32 id = rs.value(QStringLiteral("ID")).toInt();
    rs.update();
    return id;
}

} // namespace

DetailStore::DetailStore(const QString &p_WorkFile, short p_WorkID, qint32 p_NodeID)
    : m_file(p_WorkFile), m_work(p_WorkID), m_node(p_NodeID)
{
}

QList<DetailRecord> DetailStore::load() const
{
    const dao::Database db = OpenDB(m_file);
    QList<DetailRecord> rows;
    for (dao::Recordset rs = db.openRecordset(QStringLiteral("SELECT * FROM CalcMode") + kListWhere
                                                  + QStringLiteral(" ORDER BY OCode"),
                                              {m_work, m_node});
         !rs.eof(); rs.moveNext()) {
        DetailRecord r;
        r.id = rs.value(QStringLiteral("ID")).toInt();
        r.name = dao::text(rs.value(QStringLiteral("Name")));
        r.unit = dao::text(rs.value(QStringLiteral("Unit")));
        r.number = StoredNumberText(rs.value(QStringLiteral("Number")), true);
        r.price = StoredNumberText(rs.value(QStringLiteral("DJ")), true);
        r.transportFee = StoredNumberText(rs.value(QStringLiteral("YZF")), true);
        r.storageRate = StoredNumberText(rs.value(QStringLiteral("CBF")), true);
        r.amount = StoredNumberText(rs.value(QStringLiteral("HJ")), true);
        r.note = dao::text(rs.value(QStringLiteral("SM")));
        r.tag = dao::text(rs.value(QStringLiteral("Tag")));
        rows << r;
    }
    return rows;
}

// For rows with the IDs 7, 0 and 9, the records 7 and 9 get OCode 1 and 3, a new record gets 2,
// and the result is 7, the new ID, 9.
QList<qint32> DetailStore::store(const QList<DetailRecord> &p_Rows) const
{
    const dao::Database db = OpenDB(m_file);
    dao::Transaction transaction(db);
    QList<qint32> ids;
    for (int i = 0; i < p_Rows.size(); ++i) {
        const DetailRecord &row = p_Rows[i];
        const int oCode = i + 1;
        // A row with a record gets only its new position; its cells are not written here.
        if (row.id != 0) {
            db.execute(QStringLiteral("UPDATE CalcMode SET OCode=?") + kListWhere + QStringLiteral(" AND ID=?"),
                       {oCode, m_work, m_node, row.id});
            ids << row.id;
            continue;
        }
        // Joins all texts to test them at once. A wholly blank row passes no cells, so its fields
        // keep the database defaults instead of empty texts and zeros.
        const bool empty = (row.name + row.unit + row.number + row.price + row.transportFee + row.storageRate + row.amount
                            + row.note + row.tag)
                               .isEmpty();
        ids << addRecord(db, m_work, m_node, oCode, empty ? nullptr : &row);
    }
    transaction.commit();
    return ids;
}

bool DetailStore::save(const DetailRecord &p_Row) const
{
    const dao::Database db = OpenDB(m_file);
    // The ID is looked up within this list, so a record of another work or node is never
    // overwritten.
    dao::Recordset rs = db.openRecordset(QStringLiteral("SELECT * FROM CalcMode") + kListWhere + QStringLiteral(" AND ID=?"),
                                         {m_work, m_node, p_Row.id});
    if (rs.eof())
        return false;
    rs.edit();
    writeCells(rs, p_Row);
    rs.update();
    return true;
}

qint32 DetailStore::insertBefore(qint32 p_BeforeID) const
{
    const dao::Database db = OpenDB(m_file);
    dao::Transaction transaction(db);
    const dao::Recordset before = db.openRecordset(
        QStringLiteral("SELECT OCode FROM CalcMode") + kListWhere + QStringLiteral(" AND ID=?"), {m_work, m_node, p_BeforeID});
    // Returns before anything has been written, and the transaction ends without a commit.
    if (before.eof())
        return 0;
    const qint64 oCode = qint64(Val(dao::text(before.value(0))));
    // Only this list moves: the other works' and items' lists keep their OCodes.
    db.execute(QStringLiteral("UPDATE CalcMode SET OCode=OCode+1") + kListWhere + QStringLiteral(" AND OCode>=?"),
               {m_work, m_node, oCode});
    // Takes the OCode just freed: before the second of 1, 2, 3, the old rows become 1, 3, 4 and
    // the new one gets 2.
    const qint32 id = addRecord(db, m_work, m_node, oCode, nullptr);
    transaction.commit();
    return id;
}

qint32 DetailStore::append() const
{
    const dao::Database db = OpenDB(m_file);
    dao::Transaction transaction(db);
    // An aggregate without grouping yields one row even for an empty list, so no eof test is
    // needed. After 1, 2, 5 the new record gets 6.
    const dao::Recordset max =
        db.openRecordset(QStringLiteral("SELECT Max(OCode) FROM CalcMode") + kListWhere, {m_work, m_node});
    const qint64 oCode = qint64(Val(dao::text(max.value(0)))) + 1;
    const qint32 id = addRecord(db, m_work, m_node, oCode, nullptr);
    transaction.commit();
    return id;
}

// The OCodes behind the record are not closed up; a gap does no harm, since load only sorts by
// them.
void DetailStore::remove(qint32 p_ID) const
{
    OpenDB(m_file).execute(QStringLiteral("DELETE FROM CalcMode") + kListWhere + QStringLiteral(" AND ID=?"),
                           {m_work, m_node, p_ID});
}

} // namespace qv::calcmode
