/*
 * Carries an edited grid cell into the work database and brings the row back in line with what was
 * stored. commitCell sends main-material and equipment rows to aggregate, which rewrites Items
 * rows, and dispatches the other rows by column inside one transaction; the derived cells, marks
 * and subtotals follow after the commit. The store, remove and compositionChanged methods make the
 * bulk writes that are not the edit of one cell. CommitBatch wraps any number of these calls in an
 * outer transaction, holds the subtotals back through m_deferSubtotals, and keeps row snapshots. A
 * batch must be ended with finish, since its destructor otherwise undoes both database and sheet.
 */
#include "matecommit.h"

#include "loadnotes.h"
#include "matesheet.h"
#include "rowfeatures.h"
#include "worksession.h"

#include "dao/rowreader.h"
#include "dao/transaction.h"
#include "foundation/evalexpression.h"
#include "foundation/mateprice.h"
#include "foundation/numbers.h"
#include "foundation/text.h"
#include "foundation/wholenumber.h"
#include "foundation/workdb.h"

#include <array>

namespace qv::mate {

namespace {

// Compares a column with a layout index, where an index of 0 or below matches no column. Without
// that test an edit in column 0 would match each layout column whose index is 0.
bool is(int col, int index)
{
    return index > 0 && col == index;
}

// A tick box or flag cell as stored: any value other than 0 is 1.
int flag(const MateSheet &s, int row, int col)
{
    return s.number(row, col) != 0 ? 1 : 0;
}

// The price with and without VAT of a row's tax cells, worked out from the one entered: the
// price without VAT when the box "编辑除税价" is ticked, else the price with VAT.
struct TaxSplit
{
    // The rate is in percent, so 13 stands for 13%.
    double withVAT = 0, withoutVAT = 0, rate = 0;
    int entered = 0; // 1: the price without VAT was entered
};

// Reads the four tax cells, derives the price that was not entered, and writes both price cells
// back, the entered one included. It throws before it changes a cell. The box in m_Col_EditNoSJ
// decides the direction, so an edit of the rate or of the box itself also comes through here.
TaxSplit splitTax(MateSheet &s, int row, int digits)
{
    const MateLayout &l = s.layout();
    TaxSplit t;
    t.withVAT = s.number(row, l.m_Col_SC);
    t.withoutVAT = s.number(row, l.m_Col_NoSJPrice);
    t.rate = s.number(row, l.m_Col_SLCoe);
    t.entered = WholeNumber<int>(s.number(row, l.m_Col_EditNoSJ)) != 0 ? 1 : 0;
    // At -100 the factor rate / 100 + 1 is 0: a price with VAT would come out as 0 whatever was
    // entered, and no price without VAT could be worked back from it.
    if (t.rate == -100)
        throw EditRefused(QStringLiteral("%1 %2 的税率为 -100%, 无法计算含税价与除税价, 未保存。")
                              .arg(s.text(row, Col_Code), s.text(row, Col_Name)));
    // With a rate of 13 and 100 entered without VAT, the factor is 1.13 and the price with VAT
    // becomes 113. This direction rounds to 2 places; the other one passes the caller's digits on.
    if (t.entered == 1)
        t.withVAT = RoundHalfEven((t.rate / 100 + 1) * t.withoutVAT, 2);
    else
        t.withoutVAT = GetNoSJPrice(t.withVAT, t.rate, digits);
    s.setText(row, l.m_Col_SC, priceText(t.withVAT));
    s.setText(row, l.m_Col_NoSJPrice, NumberText(t.withoutVAT));
    return t;
}

// A price cell rewritten in its display format; its value.
double priceCell(MateSheet &s, int row, int col)
{
    // The number is taken before the cell is rewritten, so the caller stores what was typed and
    // not its display form.
    const double p = s.number(row, col);
    s.setText(row, col, priceText(p));
    return p;
}

} // namespace

// Only references and a pointer are kept, so the sheet, the session, the context and the index
// must outlive this object.
MateCommit::MateCommit(MateSheet &sheet, WorkSession &session, const MateContext &ctx, FeatureIndex *features)
    : m_sheet(sheet), m_session(session), m_ctx(ctx), m_features(features)
{
}

CommitOutcome MateCommit::commitCell(int row, int col)
{
    const MateLayout &l = m_sheet.layout();
    const QString kind = m_sheet.mateKind(row);
    // These two kinds are decided before the MateID test below, because their rows stand for Items
    // rows and are found by the row's group instead of a resource number.
    if (kind == QLatin1String("ZC") || kind == QLatin1String("SB"))
        return aggregate(row, col);

    CommitOutcome outcome;
    if (m_sheet.mateID(row) == 0)
        return outcome; // no resource: nothing to write
    const dao::Database &db = m_session.db();
    const qint32 mateID = m_sheet.mateID(row);
    const QString mateKey = m_sheet.text(row, l.m_Col_MateKey), deKey = m_sheet.text(row, l.m_Col_DEKey);
    // An exception from any branch below leaves before unit.commit(), so a refused formula or tax
    // rate leaves the database as it was.
    dao::Transaction unit(db);
    // The flag boxes and the two flag quantities share one branch, because they are written
    // together to the same analysis row whichever of them was edited.
    if (is(col, l.m_Col_JG) || is(col, l.m_Col_NumJG) || is(col, l.m_Col_SH) || is(col, l.m_Col_NumSH)
        || is(col, l.m_Col_IsZ) || is(col, l.m_Col_NoT) || is(col, l.m_Col_ZG)) {
        flags(row);
    } else if (is(col, l.m_Col_RealNum)) {
        actualQuantity(row);
    } else if (l.isCalcCol(col)) {
        // False comes back when all the item cells were emptied. The price has not changed then,
        // and the recompute below is left out.
        outcome.recomputed = calcItems(row);
    } else if (is(col, l.m_Col_JS)) {
        SaveMatePrice_JS(db, m_ctx.workID, mateID, mateKey, deKey, priceCell(m_sheet, row, col));
        outcome.recomputed = true;
    }
    // A second, separate chain for the price columns. An edit in any of the four tax columns
    // stores the whole split, since each of them can change the derived price.
    if (is(col, l.m_Col_SC) || is(col, l.m_Col_SLCoe) || is(col, l.m_Col_NoSJPrice) || is(col, l.m_Col_EditNoSJ)) {
        const TaxSplit t = splitTax(m_sheet, row, m_session.settings().sjDigits);
        SaveMatePrice_SCTax(db, m_session.settings().prices, m_ctx.workID, mateID, mateKey, deKey, t.withoutVAT,
                            t.withVAT, t.rate, short(t.entered));
        outcome.recomputed = true;
    } else if (const QString &key = l.keyOf(col); key == QLatin1String("DE") || key == QLatin1String("DQ")) {
        const double p = priceCell(m_sheet, row, col);
        if (key == QLatin1String("DE"))
            SaveMatePrice_DE(db, m_ctx.workID, mateID, mateKey, deKey, p);
        else
            SaveMatePrice_DQ(db, m_ctx.workID, mateID, mateKey, deKey, p);
        outcome.recomputed = true;
    }
    // The stored state is settled before the sheet's derived cells are touched, so a failing
    // commit never reaches recompute. Inside a batch this commit is only a part of the batch's
    // transaction.
    unit.commit();
    if (outcome.recomputed)
        recompute(row);
    // A market price edit counts only when the row's box is set, while an edit of the box itself
    // counts whether it was set or cleared.
    outcome.changeNotT = is(col, l.m_Col_NoT) || (l.keyOf(col) == QLatin1String("SC") && m_sheet.number(row, l.m_Col_NoT) != 0);
    return outcome;
}

// Sets the marks from the shared index when there is one. The shared index can hold older data, so
// methods that change what it has read must call its reread first, as removeCalcItems and
// compositionChanged do.
void MateCommit::setFeatures(int row)
{
    LoadNotes notes; // what a row's marks leave out was said when the list was loaded
    if (m_features) {
        SetRowFeatures(m_sheet, row, *m_features, notes);
        return;
    }
    // Without a shared index a new one is built from the database for each call, which sees
    // current data but costs a read per row.
    FeatureIndex features(m_session.db(), m_ctx.workID, m_ctx.appPath);
    SetRowFeatures(m_sheet, row, features, notes);
}

// Reads the stored flags, compares, marks the items stale if needed, and only then updates. The
// comparison has to come before the UPDATE, which would otherwise make stored and wanted flags
// equal.
std::optional<bool> MateCommit::writeFlags(int row, bool quantities)
{
    const MateLayout &l = m_sheet.layout();
    const dao::Database &db = m_session.db();
    const qint32 id = m_sheet.analysisID(row);
    // The four flags compared (the main-material box is not); a Null reads as 0.
    std::optional<std::array<qint64, 4>> stored;
    {
        dao::RowReader record(db, QStringLiteral("SELECT JG, SH, \"NoT\", ZG FROM Mate_Analyz WHERE ID=?"), {id});
        if (record.next())
            stored = std::array<qint64, 4>{record.integer(0), record.integer(1), record.integer(2), record.integer(3)};
    }
    // No result is kept apart from false so that a caller can tell a row without an analysis
    // record from one whose flags did not change. Nothing is written in this case.
    if (!stored)
        return std::nullopt;
    const int wanted[4] = {flag(m_sheet, row, l.m_Col_JG), flag(m_sheet, row, l.m_Col_SH), flag(m_sheet, row, l.m_Col_NoT),
                           flag(m_sheet, row, l.m_Col_ZG)};
    bool changed = false;
    for (int i = 0; i < 4; ++i)
        changed = changed || (*stored)[size_t(i)] != wanted[i];
    // The main-material box is stored below but not compared, so ticking it alone does not mark
    // the items stale.
    if (changed)
        ClearAnalyzState(db, m_ctx.workID, m_sheet.mateID(row), m_sheet.text(row, l.m_Col_MateKey),
                         m_sheet.text(row, l.m_Col_DEKey));
    // A block of flags goes through here and leaves Num_JG and Num_SH in the table as they are, so
    // setting a box on many rows does not overwrite their quantities.
    if (!quantities) {
        db.execute(QStringLiteral("UPDATE Mate_Analyz SET JG=?, SH=?, \"NoT\"=?, ZG=?, IsZ=? WHERE ID=?"),
                   {wanted[0], wanted[1], wanted[2], wanted[3], flag(m_sheet, row, l.m_Col_IsZ), id});
        return changed;
    }
    // A quantity of 0 or below is stored as it is, but its cell is shown empty.
    const double numJG = m_sheet.number(row, l.m_Col_NumJG), numSH = m_sheet.number(row, l.m_Col_NumSH);
    db.execute(QStringLiteral("UPDATE Mate_Analyz SET JG=?, SH=?, \"NoT\"=?, ZG=?, IsZ=?, Num_JG=?, Num_SH=? WHERE ID=?"),
               {wanted[0], wanted[1], wanted[2], wanted[3], flag(m_sheet, row, l.m_Col_IsZ), numJG, numSH, id});
    // The two quantities as the list shows them.
    m_sheet.setText(row, l.m_Col_NumJG, numJG > 0 ? NumberText(numJG) : QString());
    m_sheet.setText(row, l.m_Col_NumSH, numSH > 0 ? NumberText(numSH) : QString());
    return changed;
}

// Passes the price now standing in the market-price cell through the price writer again and shows
// the price without VAT that it returns.
void MateCommit::restoreMarketPrice(int row)
{
    const MateLayout &l = m_sheet.layout();
    // The first column keyed "SC", the split by the stored rate.
    int market = 0;
    for (int c = 1; c < l.cols() && market == 0; ++c)
        if (l.keyOf(c) == QLatin1String("SC"))
            market = c;
    // A grid without a market-price column has no price to read here, and going on would store the
    // content of column 0 as a price.
    if (market == 0)
        return;
    const double noSJ = SaveMatePrice_SC(m_session.db(), m_session.settings().prices, m_ctx.dataPath, m_ctx.workID,
                                         m_sheet.mateID(row), m_sheet.text(row, l.m_Col_MateKey),
                                         m_sheet.text(row, l.m_Col_DEKey), m_sheet.number(row, market));
    m_sheet.setText(row, l.m_Col_NoSJPrice, NumberText(noSJ));
}

// An edit of a flag quantity or of the main-material box does not count as a changed flag, so it
// is stored without touching the price. A row without an analysis record is treated as unchanged
// too.
void MateCommit::flags(int row)
{
    // A changed flag stores the market price again.
    if (writeFlags(row, true).value_or(false))
        restoreMarketPrice(row);
    setFeatures(row);
}

// Stores the quantity with the row's analysis record, or with the node's own record when the grid
// shows a node. No price depends on it here, so commitCell does not recompute the row.
void MateCommit::actualQuantity(int row)
{
    const MateLayout &l = m_sheet.layout();
    const dao::Database &db = m_session.db();
    const double q = m_sheet.number(row, l.m_Col_RealNum);
    // A quantity of 0 empties the cell but is still written to the database as 0.
    m_sheet.setText(row, l.m_Col_RealNum, q != 0 ? quantityText(q) : QString());
    // A node number below 1 means no node is selected, and the row's own analysis record takes the
    // quantity.
    if (m_ctx.nodeID < 1) {
        db.execute(QStringLiteral("UPDATE Mate_Analyz SET RealNum=? WHERE ID=?"), {q, m_sheet.analysisID(row)});
        return;
    }
    // A node keeps its own actual quantity in a record of its own, made on the first edit.
    const qint32 mateID = m_sheet.mateID(row);
    const QString mateKey = m_sheet.text(row, l.m_Col_MateKey), deKey = m_sheet.text(row, l.m_Col_DEKey);
    const SqlQuery query = GetSQL_MateAnalyz(m_ctx.workID, m_ctx.nodeID, mateID, mateKey, deKey);
    qint64 id = 0;
    {
        // The reader lives in its own block so that the read is over before the same table is
        // written below.
        dao::RowReader record(db, query.sql, query.params);
        if (record.next())
            id = record.integer(record.fieldIndex(QStringLiteral("ID")));
    }
    // An id of 0 means the query found no record for this node. The INSERT then creates it with
    // the node number, so that the next edit finds and updates it.
    if (id != 0)
        db.execute(QStringLiteral("UPDATE Mate_Analyz SET RealNum=? WHERE ID=?"), {q, id});
    else
        db.execute(QStringLiteral("INSERT INTO Mate_Analyz (WorkID, MateID, MateKey, DEKey, NodeID, RealNum) "
                                  "VALUES (?, ?, ?, ?, ?, ?)"),
                   {m_ctx.workID, mateID, mateKey, deKey, m_ctx.nodeID, q});
}

// Turns the row's item cells into a market price by putting their values into the work's formula,
// then stores the items and the price. Returns whether a new price was stored.
bool MateCommit::calcItems(int row)
{
    const MateLayout &l = m_sheet.layout();
    const dao::Database &db = m_session.db();
    const qint32 mateID = m_sheet.mateID(row);
    const QString mateKey = m_sheet.text(row, l.m_Col_MateKey), deKey = m_sheet.text(row, l.m_Col_DEKey);
    // Both ends are included: a first column of 20 with 4 keys gives 20 to 23. With no keys last
    // falls below first and the loops do not run.
    const int first = l.m_Col_CalcFirst, last = l.m_Col_CalcFirst + l.m_CalcKeyCount - 1;
    bool anyItem = false;
    for (int c = first; c <= last && !anyItem; ++c)
        anyItem = !m_sheet.text(row, c).isEmpty();
    // Emptying the last filled item cell removes the stored items of this resource, limited to
    // this work and these two keys.
    if (!anyItem) {
        db.execute(QStringLiteral("DELETE FROM MateItems WHERE MateID=? AND WorkID=? AND MateKey=? AND DEKey=?"),
                   {mateID, m_ctx.workID, mateKey, deKey});
        return false; // the market price stays as it is
    }
    // The price is worked out before anything is stored: a formula that cannot be read refuses
    // the edit instead of storing a price of 0.
    const QString formula = m_session.settings().calcFormula;
    QString w = formula;
    for (int c = first; c <= last; ++c) {
        QString v = m_sheet.text(row, c);
        // An empty item is not substituted, so its title stays in the expression handed to the
        // evaluator.
        if (v.isEmpty())
            continue;
        // A percentage enters the formula as a fraction: "5%" loses its sign and becomes 0.05. The
        // cell and the stored item keep the text with the sign.
        if (v.endsWith(QLatin1Char('%')))
            v = NumberText(Val(v.chopped(1)) / 100);
        w = ReplaceStr(w, l.titleOf(c), v);
    }
    const std::optional<double> value = formula.trimmed().isEmpty() ? std::nullopt : TryEvalExpression(w);
    // A blank formula and one that cannot be evaluated both end here with no value, and the same
    // test picks the message. Since this throws, a value is present from here on.
    if (!value)
        throw EditRefused(formula.trimmed().isEmpty()
                              ? QStringLiteral("工程未设置单价计算公式 (MateCalcWffs), 无法由单价计算列计算市场价, 未保存。")
                              : QStringLiteral("单价计算公式 “%1” 代入后为 “%2”, 无法计算, 未保存。").arg(formula, w));
    const double price = value.value_or(0);
    for (int c = first; c <= last; ++c) {
        const QString key = l.titleOf(c), value = m_sheet.text(row, c);
        // Both statements below share this list, so its order must fit the WHERE of the UPDATE,
        // where the text comes first, and the columns of the INSERT, where the text comes last.
        const QVariantList where{mateID, m_ctx.workID, key, mateKey, deKey};
        // Only the first matching row is updated, even if the same key was stored more than once.
        // An affected count of 0 means there is no such row yet. Empty cells are written as well,
        // so an item that was cleared does not keep its old text.
        if (db.execute(QStringLiteral("UPDATE MateItems SET \"Value\"=? WHERE rowid=(SELECT rowid FROM MateItems WHERE "
                                      "MateID=? AND WorkID=? AND CalcKey=? AND MateKey=? AND DEKey=? ORDER BY rowid LIMIT 1)"),
                       QVariantList{value} + where)
            == 0)
            db.execute(QStringLiteral("INSERT INTO MateItems (MateID, WorkID, CalcKey, MateKey, DEKey, \"Value\") "
                                      "VALUES (?, ?, ?, ?, ?, ?)"),
                       where + QVariantList{value});
    }
    // The cell shows the formatted price while the writer below receives the computed one.
    m_sheet.setText(row, l.m_Col_SC, priceText(price));
    const double noSJ = SaveMatePrice_SC(db, m_session.settings().prices, m_ctx.dataPath, m_ctx.workID, mateID, mateKey,
                                         deKey, price);
    m_sheet.setText(row, l.m_Col_NoSJPrice, NumberText(noSJ));
    return true;
}

// Writes a price or the ZG flag of a main-material or equipment row to the Items rows it sums up.
// The group's price and CaleKind are part of the search key, so they are renewed at the end to
// match what was stored; otherwise the next edit would find no rows.
CommitOutcome MateCommit::aggregate(int row, int col)
{
    const MateLayout &l = m_sheet.layout();
    CommitOutcome outcome;
    const bool price = is(col, l.m_Col_SC) || is(col, l.m_Col_SLCoe) || is(col, l.m_Col_NoSJPrice) || is(col, l.m_Col_EditNoSJ);
    const std::optional<AggregateGroup> group = m_sheet.group(row);
    // An edit in any other column, or on a row without a group, writes nothing.
    if ((!price && !is(col, l.m_Col_ZG)) || !group)
        return outcome;
    const dao::Database &db = m_session.db();
    const QString code = m_sheet.text(row, Col_Code), name = m_sheet.text(row, Col_Name), unit = m_sheet.text(row, Col_Unit);
    const QString kind = m_sheet.mateKind(row);
    // The Items rows of the row's own group: the same code, name, unit and kind, and the unit price
    // and CaleKind the group was loaded with.
    struct Item
    {
        qint64 rowid;
        double num;
        double caleKind;
    };
    dao::Transaction unitOfWork(db);
    std::vector<Item> items;
    {
        // CaleKind is compared with IS because a group may have been loaded with Null, and an
        // equals sign never matches Null in SQL.
        dao::RowReader reader(db,
                              QStringLiteral("SELECT rowid, Num, CaleKind FROM Items WHERE Name=? AND WorkID=? AND Code=? "
                                             "AND Unit=? AND ProjectKind=? AND DJ=? AND CaleKind IS ?"),
                              {name, m_ctx.workID, code, unit, kind, group->dj,
                               group->caleKind ? QVariant(*group->caleKind) : QVariant()});
        // All rows are collected before the first UPDATE, because the updates change DJ and
        // CaleKind, the very columns this query selects by.
        while (reader.next())
            items.push_back({reader.integer(0), Val(reader.text(1)), Val(reader.text(2))});
    }
    AggregateGroup after = *group;
    if (price) {
        const TaxSplit t = splitTax(m_sheet, row, m_session.settings().prices.noSJDigits);
        // The price goes through its display format and back, so DJ holds the number the list
        // shows. The same value becomes the group's price below, which keeps the next lookup by DJ
        // exact.
        const double dj = Val(priceText(t.withVAT));
        for (const Item &item : items) {
            // The amount is formatted after the multiplication: a quantity of 3 at 12.5 gives
            // 37.5.
            const double hj = Val(priceText(item.num * t.withVAT));
            db.execute(QStringLiteral("UPDATE Items SET DJ=?, HJ=?, ZHDJ=?, ZHHJ=?, AnalyzState='', SLCoe=?, NoSJPrice=? "
                                      "WHERE rowid=?"),
                       {dj, hj, dj, hj, t.rate, t.withoutVAT, item.rowid});
        }
        after.dj = dj;
        // The event is asked for only when at least one Items row was written.
        if (!items.empty())
            outcome.aferEditPrice = CommitOutcome::AggregatePrice{code, name, unit, kind, t.withVAT};
        m_sheet.CalcRowHJ(row); // the row's amounts follow its price; aggregate rows are in no subtotal
    } else {
        const bool provisional = flag(m_sheet, row, l.m_Col_ZG) == 1;
        // The flag is kept as an offset of 10 on CaleKind: ticking turns 2 into 12 and clearing
        // turns 12 back into 2. The tests against 10 keep a repeated tick from adding the offset
        // twice.
        for (const Item &item : items) {
            int k = WholeNumber<int>(item.caleKind);
            if (provisional && k < 10)
                k += 10;
            else if (!provisional && k >= 10)
                k -= 10;
            db.execute(QStringLiteral("UPDATE Items SET CaleKind=?, AnalyzState='' WHERE rowid=?"), {k, item.rowid});
            after.caleKind = k;
        }
    }
    unitOfWork.commit();
    // The sheet's group changes only after the commit, so a failed write leaves it matching the
    // rows still in the database.
    m_sheet.group(row) = after;
    return outcome;
}

// Brings the sheet in line after a stored price: the row's differences first, then its marks, then
// the subtotals that sum the rows. In a batch the last step waits for finish.
void MateCommit::recompute(int row)
{
    m_sheet.CalcRowJC(row);
    setFeatures(row);
    if (!m_deferSubtotals)
        m_sheet.CalcSubTotal();
}

CommitOutcome MateCommit::storeMarketPrice(int row, double price)
{
    const MateLayout &l = m_sheet.layout();
    CommitOutcome outcome;
    const qint32 mateID = m_sheet.mateID(row);
    if (mateID == 0)
        return outcome;
    const dao::Database &db = m_session.db();
    dao::Transaction unit(db);
    const double noSJ = SaveMatePrice_SC(db, m_session.settings().prices, m_ctx.dataPath, m_ctx.workID, mateID,
                                         m_sheet.text(row, l.m_Col_MateKey), m_sheet.text(row, l.m_Col_DEKey), price);
    unit.commit();
    // The cells are rewritten only once the price is committed, so an error while storing leaves
    // them as they were.
    m_sheet.setText(row, l.m_Col_SC, priceText(price));
    m_sheet.setText(row, l.m_Col_NoSJPrice, NumberText(noSJ));
    recompute(row);
    outcome.recomputed = true;
    return outcome;
}

void MateCommit::storeQuotaPrice(int row, double price)
{
    const MateLayout &l = m_sheet.layout();
    const qint32 mateID = m_sheet.mateID(row);
    if (mateID == 0)
        return;
    const dao::Database &db = m_session.db();
    dao::Transaction unit(db);
    SaveMatePrice_DE(db, m_ctx.workID, mateID, m_sheet.text(row, l.m_Col_MateKey), m_sheet.text(row, l.m_Col_DEKey), price);
    unit.commit();
}

CommitOutcome MateCommit::storeFlagsOfBlock(int row, int col)
{
    const MateLayout &l = m_sheet.layout();
    CommitOutcome outcome;
    if (m_sheet.mateID(row) == 0)
        return outcome;
    dao::Transaction unit(m_session.db());
    // An analysisID of 0 means there is no record to hold the flags; the price below can still be
    // stored.
    if (m_sheet.analysisID(row) != 0)
        writeFlags(row, false);
    // Every box but the main material's stores the market price again, also without an analysis row.
    if (!is(col, l.m_Col_IsZ))
        restoreMarketPrice(row);
    unit.commit();
    setFeatures(row);
    // Which mixes count in the material subtotal follows the ready-mix box.
    outcome.recomputed = is(col, l.m_Col_SH);
    return outcome;
}

void MateCommit::removeCalcItems(int row)
{
    const MateLayout &l = m_sheet.layout();
    const qint32 mateID = m_sheet.mateID(row);
    if (mateID == 0)
        return;
    const QString mateKey = m_sheet.text(row, l.m_Col_MateKey), deKey = m_sheet.text(row, l.m_Col_DEKey);
    const dao::Database &db = m_session.db();
    dao::Transaction unit(db);
    // The section is named by the letter C and the resource number, so resource 57 has its rows
    // under "C57".
    db.execute(QStringLiteral("DELETE FROM Items WHERE TableClass=? AND WorkID=?"),
               {QStringLiteral("C%1").arg(mateID), m_ctx.workID});
    db.execute(QStringLiteral("DELETE FROM MateItems WHERE MateID=? AND WorkID=? AND MateKey=? AND DEKey=?"),
               {mateID, m_ctx.workID, mateKey, deKey});
    ClearAnalyzState(db, m_ctx.workID, mateID, mateKey, deKey);
    unit.commit();
    for (int c = l.m_Col_CalcFirst; c < l.m_Col_CalcFirst + l.m_CalcKeyCount; ++c)
        m_sheet.setText(row, c, QString());
    // The index must be read again after the commit and before setFeatures, or the marks would
    // still show the removed items.
    if (m_features)
        m_features->reread(mateID, mateKey);
    setFeatures(row);
}

void MateCommit::compositionChanged(int row)
{
    const MateLayout &l = m_sheet.layout();
    const qint32 mateID = m_sheet.mateID(row);
    const QString mateKey = m_sheet.text(row, l.m_Col_MateKey);
    const dao::Database &db = m_session.db();
    {
        // The block ends the transaction before the marks are read again.
        dao::Transaction unit(db);
        ClearAnalyzState(db, m_ctx.workID, mateID, mateKey, m_sheet.text(row, l.m_Col_DEKey));
        unit.commit();
    }
    if (m_features)
        m_features->reread(mateID, mateKey);
    setFeatures(row);
}

// ---- CommitBatch ----

struct CommitBatch::Unit
{
    // Defined here so that the header can do without the transaction class; the transaction opens
    // with the batch and ends with this object.
    explicit Unit(const dao::Database &db) : transaction(db) {}
    dao::Transaction transaction;
};

// The transaction is opened before the flag is set, so a failure to open leaves the commit object
// unchanged. The flag is a plain bool, so one MateCommit can serve one batch at a time: the end of
// a second would switch off the deferral of the first.
CommitBatch::CommitBatch(MateCommit &commit)
    : m_commit(commit), m_unit(std::make_unique<Unit>(commit.m_session.db()))
{
    m_commit.m_deferSubtotals = true;
}

// Without a successful finish, the database is rolled back first and then each touched row gets
// its first snapshot back, so sheet and database agree again.
CommitBatch::~CommitBatch()
{
    m_commit.m_deferSubtotals = false;
    if (m_finished)
        return;
    m_unit.reset(); // rolls back
    for (auto it = m_before.begin(); it != m_before.end(); ++it)
        m_commit.sheet().setRow(it.key(), std::move(it.value()));
}

CommitOutcome CommitBatch::setAndCommit(int row, int col, const QString &text)
{
    // The text is set inside the callback so that apply takes its snapshots while the cell still
    // holds the old text.
    return apply(row, [&](MateCommit &commit) {
        commit.sheet().setText(row, col, text);
        return commit.commitCell(row, col);
    });
}

CommitOutcome CommitBatch::apply(int row, const std::function<CommitOutcome(MateCommit &)> &write)
{
    MateSheet &sheet = m_commit.sheet();
    // Two snapshots serve two ends: this one undoes a single failed write, the one in m_before the
    // whole batch. If a row's second edit fails, it returns to its state after the first, while
    // m_before still holds the original.
    MateRow now = sheet.row(row);
    if (!m_before.contains(row)) {
        m_before.insert(row, now);
        // Recorded before the write runs, so a row whose write fails still counts as touched.
        m_order.push_back(row);
    }
    try {
        const CommitOutcome outcome = write(m_commit);
        if (outcome.recomputed)
            m_recomputed.insert(row);
        return outcome;
    } catch (...) {
        sheet.setRow(row, std::move(now));
        throw;
    }
}

std::vector<int> CommitBatch::finish()
{
    // If the commit throws, m_finished stays false and the destructor puts the rows back.
    m_unit->transaction.commit();
    m_finished = true;
    m_commit.m_deferSubtotals = false;
    // A few rows move their subtotals by what they changed; many rows sum them anew.
    MateSheet &sheet = m_commit.sheet();
    // Up to 32 recomputed rows are adjusted one by one; from 33 on everything is summed. The
    // adjustment needs the row as it was before the batch, not before its last edit, because the
    // subtotals have stood still since then.
    if (m_recomputed.size() > 32)
        sheet.CalcSubTotal();
    else
        for (int row : m_order)
            if (m_recomputed.contains(row))
                sheet.AdjustSubTotal(row, m_before.value(row));
    return m_order;
}

} // namespace qv::mate
