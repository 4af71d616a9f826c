/*
 * Fills a sheet with the resources of a whole work, a node or the subtree below a node. LoadMate
 * chooses the analysis rows, reads them sorted by material library and groups them with their
 * library records. It then collects the prices that the rows need, reads the price files and only
 * afterwards writes the rows. Merging, differences, subtotals and aggregate rows follow in that
 * order, each building on the rows as the step before left them. Entries point into the analysis
 * rows and the records held by Grouping, so both must stay alive and unchanged until the rows are
 * written. A load that throws leaves the sheet without rows.
 */
#include "mateloader.h"

#include "aggregaterows.h"
#include "libraryset.h"
#include "loadsupport.h"
#include "mateerror.h"
#include "matesheet.h"
#include "pricefiles.h"
#include "rowfeatures.h"
#include "rowprices.h"
#include "worktables.h"

#include "dao/rowreader.h"
#include "dao/text.h"
#include "foundation/keyinfo.h"
#include "foundation/numbers.h"
#include "foundation/pricefiles.h"
#include "foundation/wholenumber.h"
#include "foundation/workdb.h"

#include <QSet>

#include <algorithm>
#include <optional>

namespace qv::mate {

namespace {

// One row of the resource analysis.
struct AnalysisRow
{
    qint32 id = 0;
    // Negative for a resource defined in the work itself, whose record is found under the positive
    // number; otherwise the ID in the library of mateKey.
    qint32 mateID = 0;
    QString mateKey, deKey;
    double number = 0, realNum = 0;
    // The first five are flags that count as set only when exactly 1; numJG and numSH are
    // quantities, shown when above 0.
    double jg = 0, sh = 0, isZ = 0, noT = 0, zg = 0, numJG = 0, numSH = 0;
};

// Which analysis rows a load lists.
struct Selection
{
    // WaitForButton: the node has a subtree that the caller did not ask to load. Nothing: the
    // subtree holds no item that can have resources listed.
    enum What { Rows, WaitForButton, Nothing } what = Rows;
    // SQL text put at the end of the WHERE clause; params fills its placeholders and is bound
    // after the work ID.
    QString condition;
    QVariantList params;
    // The divisor of the unit content; chooseRows keeps it from being 0.
    double nodeQuantity = 1;
};

// The IDs of the "ZC", "CJ" and "DE" items below the node in its section, in OCode order: the rows
// after the node while their Level is above the node's.
std::vector<qint32> subtreeItems(const dao::Database &work, const MateContext &ctx)
{
    dao::RowReader items(work,
                      QStringLiteral("SELECT ID, \"Level\", ProjectKind FROM Items WHERE TableClass=? AND WorkID=? "
                                     "ORDER BY OCode"),
                      {ctx.tableClass, ctx.workID});
    std::vector<qint32> ids;
    // Empty until the node is met. A node outside this section leaves it empty, and the result is
    // an empty list.
    std::optional<double> level;
    while (items.next()) {
        if (!level) {
            if (idAt(items, 0) == ctx.nodeID)
                level = numberAt(items, 1);
            continue;
        }
        // The first row at the node's own level or above ends the subtree. For a node of level 2
        // followed by levels 3, 4, 3, 2, the first three rows are looked at and the fourth stops
        // the loop.
        if (numberAt(items, 1) <= *level)
            break;
        const QString kind = items.text(2);
        if (kind == QLatin1String("ZC") || kind == QLatin1String("CJ") || kind == QLatin1String("DE"))
            ids.push_back(idAt(items, 0));
    }
    return ids;
}

Selection chooseRows(const dao::Database &work, const MateContext &ctx, bool loadNode)
{
    Selection s;
    // The default lists the rows stored under the node's own ID. A work-wide list keeps it as
    // well, so a nodeID of 0 reads the rows stored under NodeID 0.
    s.condition = QStringLiteral(" AND NodeID=?");
    s.params = {ctx.nodeID};
    if (ctx.nodeID < 1)
        return s;
    // SELECT *: a work database of an older host may lack LinkItemsID.
    dao::RowReader node(work, QStringLiteral("SELECT * FROM Items WHERE ID=?"), {ctx.nodeID});
    if (!node.next())
        throw MateTableError(QStringLiteral("%1: 项目树中没有 ID 为 %2 的节点").arg(work.fileName()).arg(ctx.nodeID));
    // A quantity of 0 becomes 1, because the unit content is divided by it.
    const double num = numberAt(node, node.fieldIndex(QStringLiteral("Num")));
    s.nodeQuantity = num == 0 ? 1 : num;
    const QString kind = node.text(node.fieldIndex(QStringLiteral("ProjectKind")));
    if (kind != QLatin1String("Node") && kind != QLatin1String("DataBook"))
        return s;
    // Tested before the link below, so a linked "DataBook" waits for the button too.
    if (!loadNode) {
        s.what = Selection::WaitForButton;
        return s;
    }
    // The index is negative when the database has no such field. A linked "DataBook" lists the
    // rows stored under its own ID instead of those of its subtree.
    const int link = node.fieldIndex(QStringLiteral("LinkItemsID"));
    if (kind == QLatin1String("DataBook") && link >= 0 && numberAt(node, link) > 0)
        return s;
    const std::vector<qint32> ids = subtreeItems(work, ctx);
    if (ids.empty()) {
        s.what = Selection::Nothing;
        return s;
    }
    // One bound list whatever its length: no expression grows with the subtree.
    s.condition = QStringLiteral(" AND NodeID IN (SELECT value FROM json_each(?))");
    s.params = {jsonIdList(ids)};
    return s;
}

std::vector<AnalysisRow> readAnalysis(const dao::Database &work, short workID, const Selection &s)
{
    // Sorting by MateKey puts the rows of one library next to each other, which Grouping relies on
    // to find its runs.
    dao::RowReader reader(work,
                       QStringLiteral("SELECT ID, MateID, MateKey, DEKey, Number, RealNum, JG, SH, IsZ, \"NoT\", ZG, Num_JG, "
                                      "Num_SH FROM Mate_Analyz WHERE WorkID=? AND Number <> 0%1 ORDER BY MateKey, OCode")
                           .arg(s.condition),
                       QVariantList{workID} + s.params);
    std::vector<AnalysisRow> rows;
    RepeatedTexts mateKeys, deKeys;
    while (reader.next()) {
        AnalysisRow a;
        a.id = idAt(reader, 0);
        a.mateID = idAt(reader, 1);
        a.mateKey = mateKeys.at(reader, 2);
        a.deKey = deKeys.at(reader, 3);
        a.number = numberAt(reader, 4);
        a.realNum = numberAt(reader, 5);
        // The order must match the SELECT list: these are its columns 6 to 12.
        double *flags[] = {&a.jg, &a.sh, &a.isZ, &a.noT, &a.zg, &a.numJG, &a.numSH};
        for (int i = 0; i < 7; ++i)
            *flags[i] = numberAt(reader, 6 + i);
        rows.push_back(std::move(a));
    }
    return rows;
}

// A listed resource: its analysis row and library record (none when the library has no row).
struct Entry
{
    // Neither pointer is owned: this one points into the vector that LoadMate read, the next into
    // the hashes of Grouping.
    const AnalysisRow *analysis = nullptr;
    const MateRecord *record = nullptr;
    // Filled by LoadMate once the records are known, then used for asking and for writing the
    // prices.
    PricedResource priced;
};

struct Group
{
    QString mateKey;
    QString shortName;
    std::vector<Entry> entries;
};

// The groups of the analysis rows by material library, the work's own library first; each run of
// one MateKey is a group (the work's own runs make one), kept even when all its rows are skipped.
class Grouping
{
public:
    Grouping(const std::vector<AnalysisRow> &rows, const QString &workMateKey, LibrarySet &libraries,
             const dao::Database &work)
    {
        // The index where each run begins: keys A, A, B give 0 and 2. The rows must come sorted by
        // MateKey.
        std::vector<size_t> runStarts;
        for (size_t i = 0; i < rows.size(); ++i)
            if (i == 0 || rows[i].mateKey != rows[i - 1].mateKey)
                runStarts.push_back(i);
        // The IDs are collected over all rows first, so that a library is asked once for all its
        // records. An ID of -12 goes into own as 12.
        std::vector<qint32> own;
        QHash<QString, std::vector<qint32>> byKey;
        for (const AnalysisRow &a : rows)
            (a.mateID < 0 ? own : byKey[a.mateKey]).push_back(a.mateID < 0 ? -a.mateID : a.mateID);
        for (size_t run = 0; run < runStarts.size(); ++run) {
            const QString &key = rows[runStarts[run]].mateKey;
            const LibrarySet::Library &lib = libraries.library(key);
            if (!m_records.contains(key))
                m_records.insert(key, libraries.records(key, byKey.value(key)));
            // Looked up again for every run, since push_back may move the groups and leave an
            // older pointer dangling.
            Group *group = nullptr;
            if (key == workMateKey && m_ownGroup >= 0) {
                group = &m_groups[size_t(m_ownGroup)];
            } else {
                m_groups.push_back({key, lib.shortName, {}});
                group = &m_groups.back();
                if (key == workMateKey)
                    m_ownGroup = int(m_groups.size()) - 1;
            }
            const size_t end = run + 1 < runStarts.size() ? runStarts[run + 1] : rows.size();
            for (size_t i = runStarts[run]; i < end; ++i)
                add(*group, rows[i]);
        }
        // The records must be in their hash before resolveOwn takes pointers into it.
        m_ownRecords = ownRecords(work, own);
        resolveOwn();
        // Moves the work's own group to the front and keeps the others in order: A, B, W, C with W
        // at index 2 becomes W, A, B, C. Index 0 is already in front and -1 means there is no such
        // group.
        if (m_ownGroup > 0)
            std::rotate(m_groups.begin(), m_groups.begin() + m_ownGroup, m_groups.begin() + m_ownGroup + 1);
    }

    std::vector<Group> &groups() { return m_groups; }

private:
    void add(Group &group, const AnalysisRow &a)
    {
        Entry e;
        e.analysis = &a;
        // An entry with a negative ID keeps a null record here until resolveOwn runs. For the
        // others, a record that is not found stays null and the resource is still listed, with
        // blank texts and quantity 0.
        if (a.mateID >= 0) {
            const auto &records = m_records[a.mateKey];
            const auto it = records.constFind(a.mateID);
            e.record = it == records.constEnd() ? nullptr : &*it;
        }
        group.entries.push_back(e);
    }

    // The work's own resources are read after the pass, since one query serves all libraries.
    void resolveOwn()
    {
        for (Group &g : m_groups)
            for (Entry &e : g.entries)
                if (e.analysis->mateID < 0) {
                    const auto it = m_ownRecords.constFind(-e.analysis->mateID);
                    e.record = it == m_ownRecords.constEnd() ? nullptr : &*it;
                }
    }

    std::vector<Group> m_groups;
    // Index of the group of the work's own library, -1 until its run is met.
    int m_ownGroup = -1;
    // These two hashes hold the records that the entries point to, so the Grouping must outlive
    // the use of its groups.
    QHash<QString, QHash<qint32, MateRecord>> m_records;
    QHash<qint32, MateRecord> m_ownRecords;
};

bool skipped(const Entry &e)
{
    // An entry without a record is not skipped, so a resource missing from its library still shows
    // up as a row.
    return e.record && (e.record->unit == QLatin1String("%") || e.record->kind == QLatin1String("CE"));
}

QString flagText(double flag)
{
    return flag == 1 ? QStringLiteral("1") : QString();
}

// "1" or "0", without a string made for each row.
QString bitText(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// Writes the texts, quantities, flags and keys of one resource row; prices are left to
// LoadRowPrices. It keeps references only, so the sheet, context and tables must outlive it.
class RowFiller
{
public:
    RowFiller(MateSheet &sheet, const MateContext &ctx, WorkTables &work, double nodeQuantity)
        : m_sheet(sheet), m_l(sheet.layout()), m_ctx(ctx), m_work(work), m_nodeQuantity(nodeQuantity)
    {
    }

    void fill(int r, const Entry &e)
    {
        const AnalysisRow &a = *e.analysis;
        static const MateRecord kNone;
        const MateRecord &rec = e.record ? *e.record : kNone;
        // This is 0 when there is no record, so the row's hidden ID cell then holds 0 and not the
        // ID of the analysis row.
        const qint32 mateID = e.priced.mateID;
        const double quantity = e.record ? a.number : 0;

        m_sheet.setText(r, Col_Code, rec.code);
        QString name = rec.name;
        // LoadMate calls askReadyMix under the same condition. The two must stay in step, or a
        // quantity would be looked up here that was not asked for.
        if (rec.kind == QLatin1String("CC") && m_ctx.nodeID == 0 && a.sh == 0) {
            const double readyMix = m_work.readyMixOfNodes(mateID);
            if (readyMix != 0)
                name += QStringLiteral(" [其中商砼:") + quantityText(readyMix) + QLatin1Char(']');
        }
        m_sheet.setText(r, Col_Name, name);
        m_sheet.setText(r, Col_Unit, rec.unit);
        m_sheet.setText(r, Col_Num, quantityText(quantity));
        // A quantity of 30 on a node with a quantity of 12 gives a unit content of 2.5.
        m_sheet.setText(r, Col_ScaleNum, quantityText(quantity / m_nodeQuantity));
        if (a.realNum != 0)
            m_sheet.setText(r, m_l.m_Col_RealNum, quantityText(a.realNum));

        m_sheet.setText(r, m_l.m_Col_ID, QString::number(a.id));
        m_sheet.setText(r, m_l.m_Col_MateID, QString::number(mateID));
        m_sheet.setText(r, m_l.m_Col_MateKey, a.mateKey);
        m_sheet.setText(r, m_l.m_Col_DEKey, a.deKey);
        m_sheet.setText(r, m_l.m_Col_MateKind, rec.kind);
        m_sheet.setText(r, m_l.m_Col_Class, rec.klass);

        m_sheet.setText(r, m_l.m_Col_JG, flagText(a.jg));
        if (a.numJG > 0)
            m_sheet.setText(r, m_l.m_Col_NumJG, NumberText(a.numJG));
        m_sheet.setText(r, m_l.m_Col_SH, flagText(a.sh));
        if (a.numSH > 0)
            m_sheet.setText(r, m_l.m_Col_NumSH, NumberText(a.numSH));
        // A node list shows the work's main-material and provisional flags where the node's row has none.
        m_sheet.setText(r, m_l.m_Col_IsZ,
                        a.isZ == 1 ? QStringLiteral("1")
                        : m_ctx.nodeID > 0 ? bitText(m_work.workIsZ(mateID, a.mateKey, a.deKey))
                                           : QString());
        m_sheet.setText(r, m_l.m_Col_NoT, flagText(a.noT));
        // As with the main-material flag, an unset flag is written as "0" in a node list but left
        // empty in a work-wide one.
        m_sheet.setText(r, m_l.m_Col_ZG,
                        a.zg == 1 ? QStringLiteral("1")
                        : m_ctx.nodeID > 0 ? bitText(m_work.workZG(mateID, a.mateKey, a.deKey))
                                           : QString());
        if (m_l.m_CalcKeyCount > 0)
            fillCalcItems(r, mateID, a);
    }

private:
    void fillCalcItems(int r, qint32 mateID, const AnalysisRow &a)
    {
        const auto *items = m_work.calcItems(mateID, a.mateKey, a.deKey);
        if (!items)
            return;
        for (int c = m_l.m_Col_CalcFirst; c < m_l.m_Col_CalcFirst + m_l.m_CalcKeyCount; ++c) {
            // Title and item key are both folded before they are compared. The first matching item
            // wins, and a column without a match stays empty.
            const QString key = foldKey(m_l.titleOf(c));
            for (const auto &[calcKey, value] : *items) {
                if (foldKey(calcKey) == key) {
                    m_sheet.setText(r, c, value);
                    break;
                }
            }
        }
    }

    MateSheet &m_sheet;
    const MateLayout &m_l;
    const MateContext &m_ctx;
    WorkTables &m_work;
    double m_nodeQuantity;
};

// The rows of the groups in the sheet: a header row per group, then its resources.
void placeGroups(MateSheet &sheet, std::vector<Group> &groups, RowFiller &filler, PriceLoad &prices)
{
    for (Group &g : groups) {
        // The header is added even when all resources of the group are skipped, because
        // closeGroups expects one header per group.
        const int header = sheet.appendRow(RowKind::GroupHeader);
        sheet.setText(header, Col_Name, g.shortName);
        for (const Entry &e : g.entries) {
            if (skipped(e))
                continue;
            const int r = sheet.appendRow(RowKind::Resource);
            filler.fill(r, e);
            // Needs the price files read beforehand, for which this entry's needs were registered
            // through NeedRowPrices.
            LoadRowPrices(sheet, r, e.priced, prices);
        }
    }
}

void addSubtotalRows(MateSheet &sheet, int at)
{
    const std::pair<RowKind, const char16_t *> rows[] = {{RowKind::SubtotalLabour, u"人工小计"},
                                                         {RowKind::SubtotalMaterial, u"材料小计"},
                                                         {RowKind::SubtotalMachinery, u"机械小计"}};
    // Each insertion moves on by one, so at = 5 puts labour, material and machinery in rows 5, 6
    // and 7.
    for (const auto &[kind, label] : rows)
        sheet.setText(sheet.insertRow(at++, kind), Col_Name, QString::fromUtf16(label));
}

// Subtotal rows end every group when the difference switch is on; a single group has no header.
void closeGroups(MateSheet &sheet, size_t groupCount)
{
    const bool subtotals = sheet.layout().m_ShowJC == 1;
    // Ends the last group, which has no following header to stand in front of.
    if (sheet.rowCount() > 0 && subtotals)
        addSubtotalRows(sheet, sheet.rowCount() + 1);
    if (groupCount == 1) {
        // placeGroups writes the header first, so the only one is in row 1.
        sheet.removeRow(1);
    } else if (subtotals) {
        // Subtotals put in front of a header close the group above it; row 1 has no group above
        // and is left out. Going upwards keeps the rows still to be visited in place: with headers
        // in rows 1 and 5, the subtotals take rows 5 to 7 and the second header moves to row 8.
        for (int r = sheet.rowCount(); r > 1; --r)
            if (sheet.kind(r) == RowKind::GroupHeader)
                addSubtotalRows(sheet, r);
    }
}

// The actual quantities recorded on the node itself stand over those summed from below it.
void overlayNodeRealNum(MateSheet &sheet, const dao::Database &work, const MateContext &ctx)
{
    const MateLayout &l = sheet.layout();
    QHash<QString, int> firstRow;
    // Runs from the last row to the first, so that among rows with equal keys the topmost is
    // inserted last and stays in the hash.
    for (int r = sheet.rowCount(); r >= 1; --r)
        firstRow.insert(QString::number(sheet.mateID(r)) + QChar(0x1f) + sheet.text(r, l.m_Col_MateKey) + QChar(0x1f)
                            + sheet.text(r, l.m_Col_DEKey),
                        r);
    dao::RowReader reader(work,
                       QStringLiteral("SELECT MateID, MateKey, DEKey, RealNum FROM Mate_Analyz WHERE WorkID=? AND NodeID=? "
                                      "AND RealNum <> 0"),
                       {ctx.workID, ctx.nodeID});
    while (reader.next()) {
        // Must be put together exactly as the key above. The separator keeps the end of one part
        // from being read as the start of the next.
        const QString key = QString::number(idAt(reader, 0)) + QChar(0x1f)
                          + reader.text(1) + QChar(0x1f) + reader.text(2);
        if (const auto it = firstRow.constFind(key); it != firstRow.constEnd())
            sheet.setText(*it, l.m_Col_RealNum, quantityText(numberAt(reader, 3)));
    }
}

} // namespace

LoadOutcome LoadMate(MateSheet &sheet, const MateContext &ctx, bool p_LoadNode)
{
    // Cleared before the database is opened, so a failed opening does not leave the previous list
    // standing.
    sheet.clearRows();
    return LoadMate(sheet, ctx, p_LoadNode, OpenDB(ctx.workDBFullName));
}

LoadOutcome LoadMate(MateSheet &sheet, const MateContext &ctx, bool p_LoadNode, const dao::Database &work)
{
    LoadOutcome outcome;
    sheet.clearRows();
    // Stands outside the try block because the sheet is already empty and nothing is added to it
    // before the rows are read.
    const Selection selection = chooseRows(work, ctx, p_LoadNode);
    if (selection.what != Selection::Rows) {
        outcome.waitsForButton = selection.what == Selection::WaitForButton;
        return outcome;
    }
    try {
        const std::vector<AnalysisRow> rows = readAnalysis(work, ctx.workID, selection);
        const QString workMateKey = GetWorkMateKey(work, ctx.workID, ctx.dataPath + QStringLiteral("定额库/"));
        const QString rateField = QStringLiteral("SLCoe") + GetRateStandard(work, ctx.workID);
        LibrarySet libraries(ctx.dataPath + QStringLiteral("材料库/"), rateField);
        WorkTables tables(work, ctx.workID);
        PriceFiles files(ctx.dataPath + kPriceRootName, libraries);
        PriceLoad prices{tables, files, IsGeneralVAT(work, ctx.workID), GetNoSJDigits(work, ctx.workID), rateField,
                         outcome.notes, {}, {}};

        Grouping grouping(rows, workMateKey, libraries, work);
        std::vector<Group> &groups = grouping.groups();
        bool priced = false;
        for (Group &g : groups) {
            for (Entry &e : g.entries) {
                const AnalysisRow &a = *e.analysis;
                // Set to 0 without a record, and this is the ID that both the price steps and the
                // row's key cells get.
                e.priced.mateID = e.record ? a.mateID : 0;
                e.priced.mateKey = a.mateKey;
                e.priced.deKey = a.deKey;
                e.priced.kind = e.record ? e.record->kind : QString();
                e.priced.record = e.record;
                if (!skipped(e)) {
                    NeedRowPrices(sheet, e.priced, prices);
                    priced = true;
                    if (e.priced.kind == QLatin1String("CC") && ctx.nodeID == 0 && a.sh == 0)
                        tables.askReadyMix(e.priced.mateID);
                }
            }
        }
        // Must stay between the two passes: the loop above registers what all the rows need, and
        // placeGroups then writes prices from what was read.
        files.read();

        RowFiller filler(sheet, ctx, tables, selection.nodeQuantity);
        placeGroups(sheet, groups, filler, prices);
        // A subtree can list the same resource under several items. If 30 and 12 are merged into
        // 42 on a node with a quantity of 12, the unit content becomes 3.5.
        if (p_LoadNode) {
            // A merged row's unit content follows its summed quantity.
            for (int r : sheet.ReSumNum().into)
                sheet.setText(r, Col_ScaleNum, quantityText(sheet.number(r, Col_Num) / selection.nodeQuantity));
        }
        outcome.features = std::make_shared<FeatureIndex>(work, ctx.workID, ctx.appPath);
        // Comes after the merge, so the differences are worked out on rows that already have their
        // summed quantity.
        for (int r = 1; r <= sheet.rowCount(); ++r) {
            if (sheet.kind(r) != RowKind::Resource)
                continue;
            sheet.CalcRowJC(r);
            SetRowFeatures(sheet, r, *outcome.features, outcome.notes);
        }
        // Has to precede CalcSubTotal, since it inserts the subtotal rows.
        closeGroups(sheet, groups.size());
        sheet.CalcSubTotal();
        // Comes after the merge, so that the node's own figures replace the summed ones and are
        // not summed themselves.
        if (p_LoadNode)
            overlayNodeRealNum(sheet, work, ctx);
        if (ctx.nodeID == 0)
            LoadAggregateRows(sheet, work, ctx.workID, outcome.notes);

        outcome.machineDefaults = libraries.machineDefaults();
        // With no resource priced, the hidden states stay as they were. Otherwise a price column
        // is shown only if keyShown is true for it: with three columns and keyShown holding true
        // and false, column 7 is shown and columns 8 and 9 are hidden.
        if (priced) {
            MateLayout &l = sheet.layout();
            for (int i = 0; i < l.m_PriceCount; ++i)
                l.columns[size_t(FirstPriceCol + i)].hidden = i >= int(prices.keyShown.size()) || !prices.keyShown[size_t(i)];
        }
    } catch (...) {
        // Rows written before the failure are dropped, so the caller gets the error with an empty
        // sheet and not half a list.
        sheet.clearRows();
        throw;
    }
    return outcome;
}

} // namespace qv::mate
