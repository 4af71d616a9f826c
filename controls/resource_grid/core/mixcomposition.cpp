/*
 * Loads, prices, totals and stores the component rows of a mix. A load or lookup builds a Sources
 * object, which opens the library and finds the two price file names once; readRows then fetches
 * ID and quantity pairs and appendRows turns them into priced rows. Quantities and prices travel
 * as text in MixRow and are turned back into numbers by Val when they are totalled or saved. Save,
 * delete and load select the work's rows of MS by the same three keys, so they must keep agreeing
 * on them.
 */
#include "mixcomposition.h"

#include "loadsupport.h"
#include "machinedb.h"
#include "mateerror.h"

#include "dao/rowreader.h"
#include "dao/transaction.h"
#include "foundation/keyinfo.h"
#include "foundation/library.h"
#include "foundation/mateprice.h"
#include "foundation/numbers.h"
#include "foundation/workdb.h"

#include <QFileInfo>

namespace qv::mate {

namespace {

struct Component
{
    qint32 id = 0;
    double number = 0;
};

// The rows of a composition table of MixMateID, MateID and Number, in stored order.
std::vector<Component> readRows(const dao::Database &db, const QString &sql, const QVariantList &params)
{
    std::vector<Component> out;
    dao::RowReader reader(db, sql, params);
    while (reader.next())
        out.push_back({idAt(reader, 0), numberAt(reader, 1)});
    return out;
}

// The library, the price files and the work database one load or lookup reads from.
struct Sources
{
    // Keeps references to work and ctx, so both must outlive the object. Members are initialised
    // in the order they are declared below: a key without a library throws before a price file
    // name is looked up.
    Sources(const dao::Database &work, const MixContext &ctx)
        : work(work), ctx(ctx), library(OpenMateLibrary(ctx.dataPath, ctx.mateKey)),
          priceRoot(ctx.dataPath + QStringLiteral("材料价格文件/")),
          quotaFile(GetPriceFileName_DE(work, ctx.workID, ctx.deKey)),
          marketFile(GetPriceFileName_SC(work, ctx.workID, ctx.deKey))
    {
    }

    // A market price as the work holds it; "no price" reads as 0, so it is never handed on.
    double market(qint32 id) const
    {
        const double p = FindMatePrice(work, ctx.workID, id, ctx.mateKey, ctx.deKey, priceRoot, marketFile,
                                       QStringLiteral("SC"));
        return p == NoPrice ? 0 : p;
    }
    double base(qint32 id, const QString &file) const { return GetMatePrice_Lib(priceRoot, file, id, ctx.mateKey); }

    // The row of a component of the library, without its quantity; none without a Mate row.
    std::optional<MixRow> row(qint32 id, const QString &baseFile) const
    {
        // Several Mate rows may carry one ID; the lowest rowid wins, so repeated lookups agree.
        dao::RowReader reader(library, QStringLiteral("SELECT Code, Name, Unit, Kind FROM Mate WHERE ID=? ORDER BY rowid LIMIT 1"),
                              {id});
        if (!reader.next())
            return std::nullopt;
        // The quantity and the fromMachDB mark stay empty here, for appendRows to fill in.
        MixRow r;
        r.code = reader.text(0);
        r.name = reader.text(1);
        r.unit = reader.text(2);
        r.kind = reader.text(3);
        r.mateID = QString::number(id);
        // Only the base price depends on the file passed in: the quota file for the composition's
        // own rows, the market file for rows of the machine database. The market price comes from
        // market() in both cases.
        r.basePrice = NumberText(base(id, baseFile));
        r.marketPrice = NumberText(market(id));
        return r;
    }

    const dao::Database &work;
    const MixContext &ctx;
    dao::Database library;
    QString priceRoot, quotaFile, marketFile;
};

// Adds behind what out already holds, so the order of the calls is the order of the rows on
// screen.
void appendRows(std::vector<MixRow> &out, const Sources &src, const std::vector<Component> &rows, const QString &baseFile,
                bool fromMachDB)
{
    for (const Component &c : rows) {
        std::optional<MixRow> r = src.row(c.id, baseFile);
        if (!r)
            continue; // a component the library no longer holds
        r->number = NumberText(c.number);
        // The mark that IsSavedMixRow reads: these rows are shown and totalled but kept out of a
        // save.
        if (fromMachDB)
            r->fromMachDB = QStringLiteral("1");
        out.push_back(std::move(*r));
    }
}

// The coefficient row of a kind: the library's first Mate row of it at its market price.
std::optional<MixRow> kindRow(const Sources &src, const QString &kind)
{
    // Quantity and base price are left empty, which is how the editor tells nothing was given for
    // them.
    dao::RowReader reader(src.library,
                          QStringLiteral("SELECT ID, Code, Name, Unit, Kind FROM Mate WHERE Kind=? ORDER BY rowid LIMIT 1"), {kind});
    if (!reader.next())
        return std::nullopt;
    MixRow r;
    const qint32 id = idAt(reader, 0);
    r.code = reader.text(1);
    r.name = reader.text(2);
    r.unit = reader.text(3);
    r.kind = reader.text(4);
    r.mateID = QString::number(id);
    r.marketPrice = NumberText(src.market(id));
    return r;
}

// The placeholders stand in the order mix, work, key. Each parameter list used with this text must
// follow that order.
const QString kWhereWork = QStringLiteral("MixMateID=? AND WorkID=? AND MateKey=?");

} // namespace

dao::Database OpenMateLibrary(const QString &dataPath, const QString &mateKey)
{
    const QString folder = dataPath + QStringLiteral("材料库/");
    // An empty key skips the search and ends in the same error as a key that no library carries.
    const QString file = mateKey.isEmpty() ? QString() : FindLibraryFile(folder, QStringLiteral(".KXCJ"), mateKey);
    if (file.isEmpty())
        throw MateTableError(QStringLiteral("%1: 没有键为 \"%2\" 的材料库 (.KXCJ)").arg(folder, mateKey));
    return OpenDB(file);
}

// The work's rows replace the library's standard ones and are not merged with them: a single
// matching row in the work is enough for the standard composition to be left unread.
MixComposition LoadMixComposition(const dao::Database &work, const MixContext &ctx, qint32 mix)
{
    MixComposition out;
    // Returns before Sources is built, so mix 0 raises no error even when the key has no library.
    if (mix == 0)
        return out;
    const Sources src(work, ctx);
    out.mixID = mix;
    {
        dao::RowReader reader(src.library, QStringLiteral("SELECT Name FROM Mate WHERE ID=? ORDER BY rowid LIMIT 1"), {mix});
        if (reader.next())
            out.mixName = reader.text(0);
    }
    const QString defaultMachMDB = GetKeyInfo(src.library, QStringLiteral("DefaultMachMDB"));
    std::vector<Component> rows =
        readRows(work, QStringLiteral("SELECT MateID, Number FROM MS WHERE ") + kWhereWork + QStringLiteral(" ORDER BY rowid"),
                 {mix, ctx.workID, ctx.mateKey});
    if (rows.empty()) {
        const QString table = IsGeneralVAT(work, ctx.workID) ? QStringLiteral("MS_NS") : QStringLiteral("MS");
        // A library without the table gives an empty composition instead of a database error.
        if (src.library.hasTable(table))
            rows = readRows(src.library,
                            QStringLiteral("SELECT MateID, Number FROM %1 WHERE MixMateID=? ORDER BY rowid").arg(table), {mix});
    }
    // Without a component nothing further is added, neither machine database rows nor coefficient
    // rows; the ID and the name are still returned.
    if (rows.empty())
        return out;
    appendRows(out.rows, src, rows, src.quotaFile, false);

    if (!defaultMachMDB.isEmpty()) {
        // The work's own file goes before the library's default, but it is read only when the
        // library names a default at all.
        const QString path = !ctx.externFile.isEmpty() ? ctx.externFile : MachineDatabasePath(ctx.dataPath, defaultMachMDB);
        if (!QFileInfo::exists(path)) {
            // A missing file does not stop the load. Its path goes back to the caller and the rows
            // found so far are kept.
            out.missingMachineDB = path;
        } else {
            const dao::Database ylf = OpenMachineDatabase(path);
            appendRows(out.rows, src,
                       readRows(ylf, QStringLiteral("SELECT MateID, Number FROM MS WHERE MixMateID=? ORDER BY rowid"), {mix}),
                       src.marketFile, true);
        }
    }
    if (ctx.mateKind == u"J") {
        // The two coefficient rows of a machine, once: a composition saved with them keeps its own.
        for (const QString &kind : {QStringLiteral("QX_A"), QStringLiteral("QX_B")}) {
            // Rows of the machine database are searched too, as they have been appended by now.
            const bool held = std::any_of(out.rows.begin(), out.rows.end(), [&](const MixRow &r) { return r.kind == kind; });
            if (!held)
                if (std::optional<MixRow> r = kindRow(src, kind))
                    out.rows.push_back(std::move(*r));
        }
    }
    return out;
}

bool IsSavedMixRow(const MixRow &row)
{
    // Both cells are texts. A mark of "1" or a MateID of "0" or "-5" keeps a row out; an empty
    // mark reads as 0 and lets it in.
    return Val(row.fromMachDB) == 0 && Val(row.mateID) > 0;
}

int SaveMixComposition(const dao::Database &work, const MixContext &ctx, qint32 mix, const std::vector<MixRow> &rows)
{
    // Begun before the delete, so that a failing insert cannot leave the mix without its earlier
    // rows.
    dao::Transaction unit(work);
    // Runs even when no row is to be saved. The work then holds no composition, and the next load
    // shows the library's standard one again.
    work.execute(QStringLiteral("DELETE FROM MS WHERE ") + kWhereWork, {mix, ctx.workID, ctx.mateKey});
    int stored = 0;
    for (const MixRow &r : rows) {
        if (!IsSavedMixRow(r))
            continue;
        // Loads read MS by rowid, so inserting in list order keeps the order of the rows.
        // Coefficient rows pass the test as well and are stored with their empty quantity as 0.
        work.execute(QStringLiteral("INSERT INTO MS (WorkID, MixMateID, MateID, MateKey, Number) VALUES (?, ?, ?, ?, ?)"),
                     {ctx.workID, mix, WholeNumber<qint32>(Val(r.mateID)), ctx.mateKey, Val(r.number)});
        ++stored;
    }
    unit.commit();
    return stored;
}

void DeleteMixComposition(const dao::Database &work, const MixContext &ctx, qint32 mix)
{
    // Afterwards LoadMixComposition falls back to the library's standard composition.
    work.execute(QStringLiteral("DELETE FROM MS WHERE ") + kWhereWork, {mix, ctx.workID, ctx.mateKey});
}

MachCostRec MixCostItems(const std::vector<MixRow> &rows)
{
    MachCostRec rec;
    rec.reserve(rows.size());
    // One item for each row, in order, coefficient and machine database rows included.
    for (const MixRow &r : rows)
        rec.push_back({r.kind, Val(r.number), Val(r.marketPrice)});
    return rec;
}

double MixTotal(const MixContext &ctx, const std::vector<MixRow> &rows)
{
    // Answered before the library is opened, so an empty machine needs no library.
    if (rows.empty())
        return 0;
    if (ctx.mateKind == u"J") {
        const dao::Database library = OpenMateLibrary(ctx.dataPath, ctx.mateKey);
        const int workDay = WholeNumber<int>(Val(GetKeyInfo(library, QStringLiteral("WorkDay"))));
        return CalcMachShiftPrice(MixCostItems(rows), workDay, 1, 1).Total;
    }
    double total = 0;
    // Each row is rounded before it is added: two rows of 0.3 at 0.02 give 0.01 each and 0.02 in
    // total, where rounding the sum 0.012 would give 0.01.
    for (const MixRow &r : rows)
        total += Round2(Val(r.number) * Val(r.marketPrice));
    return total;
}

std::optional<MixRow> LookUpMixComponent(const dao::Database &work, const MixContext &ctx, const QString &code)
{
    const Sources src(work, ctx);
    dao::RowReader reader(src.library, QStringLiteral("SELECT ID FROM Mate WHERE Code=? ORDER BY rowid LIMIT 1"), {code});
    if (!reader.next())
        return std::nullopt;
    // Priced from the quota file like the composition's own rows and without the machine database
    // mark, so a save stores the row once it is in the list.
    return src.row(idAt(reader, 0), src.quotaFile);
}

} // namespace qv::mate
