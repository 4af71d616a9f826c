// QvMateTable's machinery: the machine-mix panel frmMachMix hosted in the floating band
// "FloatForm" and following the current row, the analysis of machine prices over the grid's
// machines or every machine of a library (priced by MachinePricing, each library and price file
// read once), the component prices, the default machine database chosen by the user, and the
// swap of mix members. Writes of one member go through one batch of the edit path: all of them
// or, after a failure, none, with the rows, the cursor and the progress bar put back.
#include "qvmatetable.h"

#include "celledit.h"
#include "frmmach.h"
#include "frmmachmix.h"
#include "frmswapms.h"
#include "libraryset.h"
#include "loadsupport.h"
#include "machanalysis.h"
#include "machinedb.h"
#include "matecommit.h"
#include "mateerror.h"
#include "mixcomposition.h"
#include "mixhost.h"
#include "qvmatetable_p.h"
#include "rowfeatures.h"

#include "bar/bar.h"
#include "com/twips.h"
#include "dao/rowreader.h"
#include "foundation/failure.h"
#include "foundation/keyinfo.h"
#include "foundation/library.h"
#include "foundation/mateprice.h"
#include "foundation/numbers.h"
#include "foundation/wholenumber.h"
#include "foundation/workdb.h"
#include "grid/grid.h"
#include "ui/dialogservice.h"
#include "ui/waitcursor.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>

namespace qv::mate {

namespace {

// Matched against the name in bandClose and used for every lookup of the band here, so opening,
// resizing, closing and the close handler all mean the same band.
const QString kFloatBand = QStringLiteral("FloatForm");

// Reads the file as a stream, so its size does not matter for memory. An empty array means it
// could not be opened; an empty file still gives a full 32-byte digest, so the two differ.
QByteArray fileDigest(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&f);
    return hash.result();
}

} // namespace

// The panel's calls back into the grid.
class MachHost final : public MixHost
{
public:
    // Holds a reference, not a copy: the private object must outlive the host. It does so by
    // keeping the host inside Machinery.
    explicit MachHost(QvMateTablePrivate &d) : d(d) {}

    bool canEdit() const override { return d.canEdit; }
    // Opens the session on first need, so the panel can ask at any time. The returned reference
    // belongs to the session and is not to be kept beyond it.
    const dao::Database &workDatabase() override
    {
        if (!d.session.isOpen())
            d.session.open(d.ctx);
        return d.session.db();
    }
    // Takes a column key and reads the number from the current row's cell text. Without a current
    // row (row 0 is the header) or without such a column it returns 0, which the panel cannot tell
    // from a price of 0.
    double GetOneRowPrice(const QString &p_Key) override
    {
        const int row = d.grid->row();
        const int col = d.grid->colIndex(p_Key);
        if (row < 1 || row > d.sheet.rowCount() || col < 1)
            return 0;
        return Val(d.sheet.text(row, col));
    }
    // Writes into the current row's price column through commitEdit, as a cell edit would, so the
    // value is not set behind the edit path's back. A layout without that column has an index
    // below 1 and the call does nothing.
    void SetOneRowPrice(double p_Price) override
    {
        const int row = d.grid->row(), col = d.sheet.layout().m_Col_SC;
        if (row < 1 || row > d.sheet.rowCount() || col < 1)
            return;
        d.commitEdit(row, col, priceText(p_Price));
    }
    void SetSubMatePrice(const std::vector<qint32> &p_IDs, const std::vector<double> &p_Prices, const QString &p_DEKey,
                         const QString &p_MateKey) override
    {
        d.q->SetSubMatePrices(p_IDs, p_Prices, p_DEKey, p_MateKey);
    }
    // Called when the current row's composition has changed. The analysis state is cleared in the
    // work database before SetRowFeatures works on the row; the other way round the row would be
    // handled with the old state still stored. Exceptions end here as a message and do not reach
    // the panel.
    void UpdateOneMate() override
    {
        int row = d.grid->row();
        if (row < 1 || row > d.sheet.rowCount())
            return;
        try {
            const MateLayout &l = d.sheet.layout();
            ClearAnalyzState(workDatabase(), d.ctx.workID, d.sheet.mateID(row), d.sheet.text(row, l.m_Col_MateKey),
                             d.sheet.text(row, l.m_Col_DEKey));
            d.q->SetRowFeatures(row);
        } catch (const std::exception &e) {
            ShowFailure(QStringLiteral("更新组成改变的材料行"), e, d.q);
        }
    }
    // The parameters are local copies, which lets them bind to the non-const references that
    // QvMateTable::SetFloatFormSize takes.
    void SetFloatFormSize(bool p_blTag, qint32 p_Width, qint32 p_Height) override
    {
        d.q->SetFloatFormSize(p_blTag, p_Width, p_Height);
    }
    void CloseFloatForm() override { d.q->CloseFloatForm(); }

private:
    QvMateTablePrivate &d;
};

// The order of the members matters: they are destroyed in reverse, so the form goes before the
// host whose address SetControl gave it. The progress bar is a plain pointer because its Qt
// parent, the table widget, deletes it.
struct Machinery
{
    explicit Machinery(QvMateTablePrivate &d) : host(d) {}
    MachHost host;
    std::unique_ptr<frmMachMix> form;
    QProgressBar *pro = nullptr;
};

// Builds the machinery on first use. The check on mach also keeps the bandClose connection single;
// connecting outside it would add another handler with each call.
Machinery &QvMateTablePrivate::machinery()
{
    if (!mach) {
        mach = std::make_shared<Machinery>(*this);
        mach->pro = new QProgressBar(q);
        mach->pro->setObjectName(QStringLiteral("pro"));
        mach->pro->setTextVisible(true);
        mach->pro->setAlignment(Qt::AlignCenter);
        mach->pro->hide();
        // The user's closing of the band unloads the panel: unsaved edits are gone.
        QObject::connect(bar, &bar::Bar::bandClose, q, [this](bar::Band *band) {
            // The signal comes from the whole bar, so other bands have to be filtered out, and the
            // progress bar may have brought the machinery into being before any form exists.
            if (band->name() == kFloatBand && mach->form)
                mach->form->LoadMixData(0);
        });
    }
    return *mach;
}

// Null until ShowMachMixDialog has made the form. Unlike analysisProgress, asking does not create
// the machinery.
QWidget *QvMateTable::machMixForm() const
{
    return d->mach ? d->mach->form.get() : nullptr;
}

// Creates the machinery if needed, so the bar can be had before the first analysis.
QWidget *QvMateTable::analysisProgress() const
{
    return d->machinery().pro;
}

// Brings the panel to the current row: first the host, then the file, keys and kind, and
// LoadMixData last, since it loads by ID what the settings before it describe. With no valid
// current row just the host is set and no new mix is loaded.
void QvMateTablePrivate::loadMachMixForm()
{
    Machinery &m = machinery();
    if (!m.form)
        return;
    m.form->SetControl(&m.host);
    const int row = grid->row();
    if (row < 1 || row > sheet.rowCount())
        return;
    try {
        const MateLayout &l = sheet.layout();
        const QString deKey = sheet.text(row, l.m_Col_DEKey), mateKey = sheet.text(row, l.m_Col_MateKey);
        m.form->SetWorkFileName(ctx.workDBFullName);
        m.form->DataPath(ctx.dataPath);
        m.form->deKey(deKey);
        m.form->MateKey(mateKey);
        m.form->WorkID(ctx.workID);
        m.form->MateKind(sheet.mateKind(row));
        const QString name = machines.forRow(m.host.workDatabase(), ctx, mateKey, deKey);
        // An empty name is passed on as an empty string; joining it to the data path would give
        // the panel a path that names no database.
        m.form->SetExternFileName(name.isEmpty() ? QString() : MachineDatabasePath(ctx.dataPath, name));
    } catch (const std::exception &e) {
        // Some of the new row's keys may already be set, so the panel is emptied rather than left
        // with the previous row's mix under them.
        m.form->LoadMixData(0);
        ShowFailure(QStringLiteral("确定当前行的养路费车船税标准"), e, q);
        return;
    }
    m.form->LoadMixData(sheet.mateID(row));
}

// Returns true when the name is one of the four tools here, even if the tool then declined to run;
// false leaves the name to the caller.
bool QvMateTablePrivate::machineryTool(const QString &name)
{
    if (name == u"Pop_MachMix")
        q->ShowMachMixDialog();
    else if (name == u"Pop_AnalyzeMachPrice")
        q->ShowAnalyzeMachDialog();
    else if (name == u"Pop_ExternFile")
        q->CallExternFile_YLF();
    else if (name == u"Pop_TMS")
        q->SwapMS();
    else
        return false;
    return true;
}

namespace {

// The band's default size (0.4 and 0.45 of the screen) or the one given in twips, its right edge
// 50 twips from the screen's and its top 400 twips below the grid's.
void placeBand(bar::Band &band, const grid::Grid &grid, bool given, qint32 width, qint32 height)
{
    // A widget may have no screen yet, and the application may have no primary one; the fixed
    // rectangle then keeps the arithmetic below usable.
    const QScreen *screen = grid.screen() ? grid.screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1280, 1024);
    // On a 1920 by 1080 screen the default is 768 by 486 pixels.
    const int w = given ? com::pixelFromTwips(width) : WholeNumber<int>(area.width() * 0.4);
    const int h = given ? com::pixelFromTwips(height) : WholeNumber<int>(area.height() * 0.45);
    // The size is set first and then read back, because the band may not take the width asked for.
    // If 768 is asked and 800 applied on a 1920 screen, left becomes 1920 - 800 less the margin;
    // reckoning with 768 would push the right edge past the screen.
    band.setGeometry(QRect(area.left(), area.top(), w, h));
    const int applied = band.geometry().width();
    const int left = area.left() + area.width() - applied - com::pixelFromTwips(50);
    const int top = grid.mapToGlobal(QPoint(0, 0)).y() + com::pixelFromTwips(400);
    band.setGeometry(QRect(left, top, applied, band.geometry().height()));
}

} // namespace

// Makes the form once and uses it again at later openings. A row with ID 0 has no material to
// show, so it is ignored like the header row.
void QvMateTable::ShowMachMixDialog()
{
    const int row = d->grid->row();
    if (row < 1 || row > d->sheet.rowCount() || d->sheet.mateID(row) == 0)
        return;
    try {
        Machinery &m = d->machinery();
        if (!m.form)
            m.form = std::make_unique<frmMachMix>();
        bar::Band &band = d->bar->band(kFloatBand);
        band.tool(QStringLiteral("frmMach")).setWidget(m.form.get());
        placeBand(band, *d->grid, false, 0, 0);
        band.setVisible(true);
        // Placed again once visible, as showing the band may change the width that placeBand
        // aligns the right edge by.
        placeBand(band, *d->grid, false, 0, 0);
        band.setCaption(d->sheet.text(row, Col_Name));
        d->bar->recalcLayout();
    } catch (const std::exception &e) {
        ShowFailure(QStringLiteral("打开机械组成"), e, this);
        return;
    }
    // Reached only when the band is up; a failure above returns before anything is loaded.
    d->loadMachMixForm();
}

// p_Width and p_Height are twips and count only when p_blTag is true; otherwise placeBand takes
// its share of the screen. The references are read, not written back.
void QvMateTable::SetFloatFormSize(bool &p_blTag, qint32 &p_Width, qint32 &p_Height)
{
    placeBand(d->bar->band(kFloatBand), *d->grid, p_blTag, p_Width, p_Height);
    d->bar->recalcLayout();
}

// Hides the band but does not destroy the form, so ShowMachMixDialog can show it again.
void QvMateTable::CloseFloatForm()
{
    d->bar->band(kFloatBand).setVisible(false);
    d->bar->recalcLayout();
}

// The variant form of SetSubMatePrices: it converts both lists and hands them on. The result is an
// empty variant in every case, so it says nothing about success.
QVariant QvMateTable::SetSubMatePrice(QVariantList &p_arrMateID, QVariantList &p_arrMatePrice, QString &p_DEKey,
                                      QString &p_MateKey)
{
    std::vector<qint32> ids;
    std::vector<double> prices;
    for (const QVariant &v : p_arrMateID)
        ids.push_back(WholeNumber<qint32>(v.toDouble()));
    for (const QVariant &v : p_arrMatePrice)
        prices.push_back(v.toDouble());
    // Makes the lists equally long: with three IDs and two prices the third price is 0, and
    // surplus prices are dropped.
    prices.resize(ids.size(), 0);
    SetSubMatePrices(ids, prices, p_DEKey, p_MateKey);
    return {};
}

// The lists count from 1 and element 0 is a placeholder: IDs {0, 101, 102} store prices for 101
// and 102, and a list of fewer than two elements holds nothing. A member listed in the grid is
// committed through its row; another is saved straight to the work database with the rate from its
// material library.
void QvMateTable::SetSubMatePrices(const std::vector<qint32> &p_IDs, const std::vector<double> &p_Prices,
                                   const QString &p_DEKey, const QString &p_MateKey)
{
    d->grid->finishEdit();
    if (p_IDs.size() < 2)
        return;
    const MateLayout &l = d->sheet.layout();
    const int c = l.m_Col_SC;
    std::vector<int> touched;
    try {
        const ui::WaitCursor hourglass;
        d->session.open(d->ctx);
        const dao::Database &work = d->session.db();
        // The batch works on the commit, so it is declared after it and destroyed before it. An
        // exception destroys both before the catch block runs, which therefore redraws rows
        // already put back.
        MateCommit commit(d->sheet, d->session, d->ctx, d->features.get());
        CommitBatch batch(commit);
        // Opened at the first member that the grid does not list and kept for the rest; if all are
        // listed, no library is opened.
        std::optional<dao::Database> library;
        const WorkPriceSettings settings = WorkPriceSettings::read(work, d->ctx.workID);
        const QString standard = GetRateStandard(work, d->ctx.workID);
        const int sjDigits = GetSJDigits(work, d->ctx.workID);
        for (size_t i = 1; i < p_IDs.size(); ++i) {
            const qint32 id = p_IDs[i];
            // Rounded before the ways part, so a grid row and a direct save receive the same
            // amount.
            const double price = Round2(i < p_Prices.size() ? p_Prices[i] : 0);
            int found = 0;
            // Grid rows count from 1, which leaves 0 free to mean not found. The scan stops at the
            // first row where library key, ID and quota library key all agree; the same ID under
            // another key is another price.
            for (int r = 1; r <= d->sheet.rowCount() && !found; ++r)
                if (d->sheet.text(r, l.m_Col_MateKey) == p_MateKey && d->sheet.mateID(r) == id
                    && d->sheet.text(r, l.m_Col_DEKey) == p_DEKey)
                    found = r;
            if (found) {
                if (id != 0 && c > 0) {
                    batch.setAndCommit(found, c, priceText(price));
                    touched.push_back(found);
                }
                continue;
            }
            if (!library)
                library = OpenMateLibrary(d->ctx.dataPath, p_MateKey);
            double rate = 0;
            {
                const QString field = QStringLiteral("SLCoe") + standard;
                dao::RowReader reader(*library, QStringLiteral("SELECT * FROM Mate WHERE ID=? ORDER BY rowid LIMIT 1"), {id});
                if (reader.next()) {
                    // The field's name depends on the work's rate standard, so it is looked up at
                    // run time. A material missing from the library keeps rate 0, but a library
                    // without the field stops the whole run, since a rate of 0 would then be a
                    // wrong guess for every member.
                    const int at = reader.fieldIndex(field);
                    if (at < 0)
                        throw MateTableError(QStringLiteral("材料库中没有税率字段 %1。").arg(field));
                    rate = numberAt(reader, at);
                }
            }
            // A fresh copy for each member, so that sjDigits stays as read whatever the call does
            // with its argument.
            int digits = sjDigits;
            SaveMatePrice_SCTax(work, settings, d->ctx.workID, id, p_MateKey, p_DEKey, GetNoSJPrice(price, rate, digits), price,
                                rate, 0);
        }
        // Has to come after the last member: leaving the block without it gives up the rows set so
        // far.
        batch.finish();
    } catch (const std::exception &e) {
        // The second argument says whether the rows were stored, here false.
        d->showRows(touched, false);
        ShowFailure(QStringLiteral("保存组成材料的价格"), e, this);
        return;
    }
    d->showRows(touched, true);
}

namespace {

// Shows the progress bar centred over the grid and hides it however the work ends; repaints at
// most every 50 ms so that the bar costs the analysis nothing.
class Progress
{
public:
    // The position is reckoned in the coordinates of the grid's parent, so the bar must share that
    // parent. For a grid at x = 10 and 1000 wide, the bar is 420 wide and starts at 10 + 290 =
    // 300. The upper limit is kept at 1 or more, so a count of 0 still gives a valid range.
    Progress(QProgressBar *bar, const QWidget &over, int count) : m_bar(bar)
    {
        m_bar->setRange(1, std::max(1, count));
        m_bar->resize(std::min(over.width(), 420), 24);
        m_bar->move(over.x() + (over.width() - m_bar->width()) / 2, over.y() + (over.height() - m_bar->height()) / 2);
        m_bar->raise();
        m_bar->show();
        m_clock.start();
    }
    ~Progress() { m_bar->hide(); }
    Progress(const Progress &) = delete;
    Progress &operator=(const Progress &) = delete;
    // i counts from 1 up to the count given to the constructor. The first and last steps are
    // painted in any case, so the bar neither opens empty nor ends short; a step between them is
    // skipped if the last painting was under 50 ms ago.
    void step(int i, const QString &name)
    {
        if (i != m_bar->maximum() && m_clock.elapsed() < 50 && i != 1)
            return;
        m_clock.restart();
        m_bar->setValue(i);
        m_bar->setFormat(QStringLiteral("计算：") + name + QStringLiteral("        "));
        // Paints at once. update() would wait for the event loop, which does not run while the
        // analysis holds the thread.
        m_bar->repaint();
    }

private:
    QProgressBar *m_bar;
    QElapsedTimer m_clock;
};

} // namespace

// p_Range "All" prices every machine of the library p_MateKey; any other value prices the grid's
// machine rows, which bring their own keys, so p_MateKey and p_DEKey are then not used. Failures
// are shown to the user, and the result is an empty variant either way.
QVariant QvMateTable::AnalyzeMachPrice(QString &p_WorkOutKey, QString &p_MateKey, QString &p_DEKey, QString &p_Range)
{
    d->grid->finishEdit();
    const MateLayout &l = d->sheet.layout();
    const int c = l.m_Col_SC;
    const PriceSource source = PriceSourceOf(p_WorkOutKey);
    std::vector<int> touched;
    try {
        const ui::WaitCursor hourglass;
        d->session.open(d->ctx);
        const dao::Database &work = d->session.db();
        LibrarySet libraries(d->ctx.dataPath + QStringLiteral("材料库/"), QStringLiteral("SLCoe") + GetRateStandard(work, d->ctx.workID));
        const WorkPriceSettings settings = WorkPriceSettings::read(work, d->ctx.workID);
        MateCommit commit(d->sheet, d->session, d->ctx, d->features.get());
        CommitBatch batch(commit);
        // Stores a computed price: through the edit path for a listed row, else straight, a new
        // price row taking the library's rate.
        auto store = [&](const QHash<qint32, MateRecord> &records, qint32 id, const QString &mateKey, const QString &deKey,
                         double price) {
            // The rate is passed as a function, so it is looked up only if the save asks for it.
            // For an ID without a record, value() gives a default-built MateRecord.
            SaveMatePrice_SC(work, settings, [&] { return records.value(id).rate; }, d->ctx.workID, id, mateKey, deKey, price);
        };
        if (p_Range != u"All") {
            // The grid's machines, one pricing per library and quota library.
            QHash<QPair<QString, QString>, std::vector<int>> groups;
            // QHash has no dependable order, so the keys are also listed as they first appear.
            // Rows 1 (A, X), 2 (B, X) and 3 (A, X) give the order (A, X), (B, X) with the groups
            // {1, 3} and {2}.
            QList<QPair<QString, QString>> order;
            for (int r = 1; r <= d->sheet.rowCount(); ++r) {
                if (d->sheet.mateKind(r) != u"J")
                    continue;
                const QPair<QString, QString> key{d->sheet.text(r, l.m_Col_MateKey), d->sheet.text(r, l.m_Col_DEKey)};
                // Must be asked before groups[key] below, which inserts the key.
                if (!groups.contains(key))
                    order << key;
                groups[key].push_back(r);
            }
            for (const auto &key : order) {
                std::vector<qint32> ids;
                for (const int r : groups[key])
                    ids.push_back(d->sheet.mateID(r));
                // Made once for the group with all its IDs, before any row of the group is
                // committed.
                const MachinePricing pricing(work, d->ctx, libraries, source, key.first, key.second, ids);
                // The records serve the direct save alone, so the library is not asked for them
                // when the grid has a price column.
                const QHash<qint32, MateRecord> records = c > 0 ? QHash<qint32, MateRecord>() : libraries.records(key.first, ids);
                for (const int r : groups[key]) {
                    const std::optional<double> price = pricing.price(d->sheet.mateID(r));
                    if (!price)
                        continue; // no standard composition: the machine keeps its price
                    if (c > 0) {
                        batch.setAndCommit(r, c, priceText(*price));
                        touched.push_back(r);
                    } else {
                        store(records, d->sheet.mateID(r), key.first, key.second, *price);
                    }
                }
            }
        } else {
            // ids and names run in parallel: one index gives a machine and the name shown in the
            // progress bar. The inner block closes the reader before the library set is used
            // again.
            std::vector<qint32> ids;
            std::vector<QString> names;
            {
                const LibrarySet::Library &lib = libraries.library(p_MateKey);
                dao::RowReader reader(lib.db, QStringLiteral("SELECT ID, Name FROM Mate WHERE Kind='J' ORDER BY rowid"));
                while (reader.next()) {
                    ids.push_back(idAt(reader, 0));
                    names.push_back(reader.text(1));
                }
            }
            // Returning without finish() loses nothing here, as the batch has not been given a row
            // yet.
            if (ids.empty())
                return {};
            const MachinePricing pricing(work, d->ctx, libraries, source, p_MateKey, p_DEKey, ids);
            const QHash<qint32, MateRecord> records = libraries.records(p_MateKey, ids);
            // Remembers the prices by ID for the pass over the grid below. A machine without a
            // computed price is absent, so its rows are passed over and keep what they show.
            QHash<qint32, double> stored;
            {
                // The inner block hides the bar before the grid's rows are committed.
                Progress progress(d->machinery().pro, *d->grid, int(ids.size()));
                for (size_t i = 0; i < ids.size(); ++i) {
                    progress.step(int(i) + 1, names[i]);
                    if (const std::optional<double> price = pricing.price(ids[i])) {
                        store(records, ids[i], p_MateKey, p_DEKey, *price);
                        stored.insert(ids[i], *price);
                    }
                }
            }
            // The grid's rows of these machines show and commit the prices now stored.
            if (c > 0)
                for (int r = 1; r <= d->sheet.rowCount(); ++r) {
                    // Both keys have to agree as well as the ID, because the prices were stored
                    // under this pair; a row of the same machine under another quota library is
                    // left alone.
                    if (d->sheet.mateKind(r) != u"J" || d->sheet.text(r, l.m_Col_MateKey) != p_MateKey
                        || d->sheet.text(r, l.m_Col_DEKey) != p_DEKey || !stored.contains(d->sheet.mateID(r)))
                        continue;
                    batch.setAndCommit(r, c, priceText(stored.value(d->sheet.mateID(r))));
                    touched.push_back(r);
                }
        }
        batch.finish();
    } catch (const std::exception &e) {
        d->showRows(touched, false);
        ShowFailure(QStringLiteral("计算机械台班单价"), e, this);
        return {};
    }
    // With no row touched, as when the grid has no price column, nothing is reported as stored in
    // the grid.
    d->showRows(touched, !touched.empty());
    return {};
}

// Settles the two keys, lets the user enter component prices in the shared dialog, stores them and
// then runs the analysis. The keys start from the context and its quota library's material
// library, and the current row overrides them.
void QvMateTable::ShowAnalyzeMachDialog()
{
    if (!d->canEdit) {
        ui::warn(QStringLiteral("工料机表当前不允许修改, 不能计算机械市场价。"), QStringLiteral("提示"), this);
        return;
    }
    QString deKey = d->ctx.deKey, mateKey;
    try {
        mateKey = GetDEMateKey(d->ctx.dataPath + QStringLiteral("定额库/"), deKey);
    } catch (const std::exception &) {
        // The current row may name the library; said below when nothing does.
    }
    // The two cells override separately: a row that names a material library but no quota library
    // changes mateKey and leaves deKey from the context.
    const int row = d->grid->row();
    if (row >= 1 && row <= d->sheet.rowCount()) {
        const MateLayout &l = d->sheet.layout();
        if (!d->sheet.text(row, l.m_Col_DEKey).isEmpty())
            deKey = d->sheet.text(row, l.m_Col_DEKey);
        if (!d->sheet.text(row, l.m_Col_MateKey).isEmpty())
            mateKey = d->sheet.text(row, l.m_Col_MateKey);
    }
    if (mateKey.isEmpty()) {
        ui::warn(QStringLiteral("定额库 “%1” 没有对应的材料库, 无法计算机械市场价。").arg(deKey), QStringLiteral("提示"), this);
        return;
    }
    // The dialog object is shared between calls and may still hold the last run's settings, so all
    // five are set anew before it is shown.
    frmMach &dialog = frmMach::shared();
    dialog.SetWorkFileName(d->ctx.workDBFullName);
    dialog.SetWorkID(d->ctx.workID);
    dialog.SetDataPath(d->ctx.dataPath);
    dialog.SetDEKey(deKey);
    dialog.SetMateKey(mateKey);
    dialog.ShowModal();
    // Any state but 0 ends here, before prices are stored or machines analysed.
    if (dialog.UnLoadState() != 0)
        return;
    std::vector<qint32> ids;
    std::vector<double> prices;
    dialog.GetArrayMateInfo(ids, prices);
    // The component prices go in before the analysis, which works from the same work database; the
    // reverse order would price the machines without them.
    SetSubMatePrices(ids, prices, deKey, mateKey);
    // Named variables, because AnalyzeMachPrice takes non-const references and cannot bind to
    // temporaries.
    QString key = QStringLiteral("ReDo"), range = dialog.GetRange();
    AnalyzeMachPrice(key, mateKey, deKey, range);
}

// Checks the chosen file, brings it into the machine database folder if needed, records its name
// for the quota library, then announces the change and reloads the panel. Each way out before the
// recording leaves the earlier choice in force.
void QvMateTable::CallExternFile_YLF()
{
    const QString folder = MachineDatabaseFolder(d->ctx.dataPath);
    const QString chosen = ui::openFileName(QStringLiteral("打开..."), QStringLiteral("*.YLF|*.YLF"), folder, this);
    if (chosen.isEmpty() || !QFileInfo::exists(chosen))
        return;
    const QString name = QFileInfo(chosen).fileName();
    const QString target = folder + name;
    try {
        // Opened for the exception alone and before any copying, so a refused file does not reach
        // the folder.
        OpenMachineDatabase(chosen); // refuses a file that is not a machine database
        // Canonical paths resolve links and dots, so a file picked from the folder itself is
        // recognised by whatever path it was reached. For a target that does not exist the path is
        // empty and thus differs from the chosen one.
        if (QFileInfo(chosen).canonicalFilePath() != QFileInfo(target).canonicalFilePath()) {
            // Stored by name and always read from the folder: a file from elsewhere is copied in.
            if (QFileInfo::exists(target)) {
                // Same name and same content needs no copy. Different content is not overwritten,
                // since works that store this name would then read other figures.
                if (fileDigest(target) != fileDigest(chosen)) {
                    ui::warn(QStringLiteral("%1 中已有另一个名为 “%2” 的文件, 未选用 %3。请改名后再选。")
                                 .arg(QuotedFile(folder), name, QuotedFile(chosen)),
                             QStringLiteral("提示"), this);
                    return;
                }
            } else if (!QDir().mkpath(folder) || !QFile::copy(chosen, target)) {
                // mkpath also succeeds for a folder that exists, so this means that the folder
                // could not be made or the copy failed.
                ui::warn(QStringLiteral("未能将 %1 复制到 %2, 未选用它。").arg(QuotedFile(chosen), QuotedFile(folder)),
                         QStringLiteral("提示"), this);
                return;
            }
        }
        const int row = d->grid->row();
        // The choice is recorded under the current row's quota library, or the context's when no
        // row is current.
        const QString deKey = row >= 1 && row <= d->sheet.rowCount() ? d->sheet.text(row, d->sheet.layout().m_Col_DEKey) : d->ctx.deKey;
        d->session.open(d->ctx);
        d->machines.choose(d->session.db(), d->ctx, deKey, name);
    } catch (const std::exception &e) {
        ShowFailure(QStringLiteral("选用养路费车船税标准文件"), e, this);
        return;
    }
    QString shortName = name;
    d->raise("ChangeWithFile", [&] { emit ChangeWithFile(shortName); });
    // Comes after choose(), because loading asks machines for the database name and would
    // otherwise find the earlier one.
    d->loadMachMixForm();
}

// Works on one material library: the current row's, or else the first one named in the grid. After
// the dialog, its closing state decides which rows have their analysis state cleared and their
// features set again.
void QvMateTable::SwapMS()
{
    if (!d->canEdit) {
        ui::warn(QStringLiteral("工料机表当前不允许修改, 不能替换组成。"), QStringLiteral("提示"), this);
        return;
    }
    const MateLayout &l = d->sheet.layout();
    const int row = d->grid->row();
    const bool current = row >= 1 && row <= d->sheet.rowCount();
    QString mateKey = current ? d->sheet.text(row, l.m_Col_MateKey) : QString();
    for (int r = 1; r <= d->sheet.rowCount() && mateKey.isEmpty(); ++r)
        mateKey = d->sheet.text(r, l.m_Col_MateKey);
    if (mateKey.isEmpty())
        return;
    // Collects the library's "CC" rows as IDs with a comma after each, the last included: 12 and
    // 15 give "12,15,".
    QString ids;
    for (int r = 1; r <= d->sheet.rowCount(); ++r)
        if (d->sheet.text(r, l.m_Col_MateKey) == mateKey && d->sheet.mateKind(r) == u"CC")
            ids += QString::number(d->sheet.mateID(r)) + QLatin1Char(',');
    frmSwapMS &dialog = frmSwapMS::shared();
    try {
        dialog.SetWorkID(d->ctx.workID);
        dialog.SetMateFullName(FindLibraryFile(d->ctx.dataPath + QStringLiteral("材料库/"), QStringLiteral(".KXCJ"), mateKey));
        dialog.SetWorkDBFullName(d->ctx.workDBFullName);
        dialog.SetMateKey(mateKey);
        // 0 tells the dialog that no row is current.
        dialog.SetCurMateID(current ? d->sheet.mateID(row) : 0);
        dialog.SetAllMateID(ids);
        d->session.checkpoint(); // the dialog writes through its own handle
        dialog.ShowModal();
    } catch (const std::exception &e) {
        ShowFailure(QStringLiteral("替换组成"), e, this);
        return;
    }
    // Done whatever the closing state is, so a visible panel does not go on showing a mix that the
    // dialog has replaced.
    if (d->bar->band(kFloatBand).isVisible())
        d->loadMachMixForm();
    // "All" takes the same rows as were listed for the dialog and "Cur" the current one. Any other
    // state leaves rows empty, and the loop below has nothing to do.
    const QString state = dialog.GetUnloadState();
    std::vector<int> rows;
    if (state == u"All") {
        for (int r = 1; r <= d->sheet.rowCount(); ++r)
            if (d->sheet.text(r, l.m_Col_MateKey) == mateKey && d->sheet.mateKind(r) == u"CC")
                rows.push_back(r);
    } else if (state == u"Cur" && current) {
        rows.push_back(row);
    }
    try {
        d->session.open(d->ctx);
        for (int r : rows) {
            // The state is cleared before the features are set, as in UpdateOneMate. There is no
            // batch here: a failure ends the loop, and rows already done stay done.
            ClearAnalyzState(d->session.db(), d->ctx.workID, d->sheet.mateID(r), mateKey, d->sheet.text(r, l.m_Col_DEKey));
            SetRowFeatures(r);
        }
    } catch (const std::exception &e) {
        ShowFailure(QStringLiteral("更新替换了组成的材料行"), e, this);
    }
}

} // namespace qv::mate
