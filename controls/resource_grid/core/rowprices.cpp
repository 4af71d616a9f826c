/*
 * Fills the price cells of resource rows in two passes, so that price files can be read once for
 * many rows. NeedRowPrices decides for each price column where its price comes from and registers
 * the file lookups; after the files are read, LoadRowPrices turns those sources into cell texts.
 * Both passes go through the price columns in the same order, so sources, positions, files and
 * keyShown share the index column minus FirstPriceCol. The shared PriceLoad carries the cached run
 * of columns, the notes and the flags from row to row.
 */
#include "rowprices.h"

#include "libraryset.h"
#include "matesheet.h"
#include "pricefiles.h"
#include "worktables.h"

#include "foundation/mateprice.h"
#include "foundation/numbers.h"
#include "foundation/priceerror.h"

namespace qv::mate {

namespace {

// The price columns of the row's quota library, kept while MateKey and DEKey repeat.
const PriceLoad::Run &runOf(const MateSheet &sheet, const PricedResource &r, PriceLoad &load)
{
    // The returned reference points at the single cached run, so a call for another MateKey or
    // DEKey overwrites what an earlier caller got.
    PriceLoad::Run &run = load.run;
    if (run.valid && run.mateKey == r.mateKey && run.deKey == r.deKey)
        return run;
    // The definition is fetched before the run is replaced, so an error here leaves the earlier
    // run intact.
    const PriceDefinition &def = load.work.priceDefinition(r.deKey);
    const MateLayout &l = sheet.layout();
    run = {true, r.mateKey, r.deKey, {}, {}};
    for (int c = FirstPriceCol; c < FirstPriceCol + l.m_PriceCount; ++c) {
        const int i = def.indexOf(l.keyOf(c));
        run.position.push_back(i);
        run.file.push_back(i < 0 ? -1 : load.files.fileOf(r.mateKey, def.files[i]));
    }
    return run;
}

// The order of the tests is the rule: a key the quota library lacks is Absent even for MateID 0,
// and a resource with a negative MateID never reaches the price files. A library resource looks
// for an own price only in the "SC" column and falls back to the file when there is none.
PriceSource sourceOf(const MateSheet &sheet, int col, const PricedResource &r, PriceLoad &load)
{
    const PriceLoad::Run &run = runOf(sheet, r, load);
    const int i = run.position[size_t(col - FirstPriceCol)];
    if (i < 0)
        return {};
    const QString &key = sheet.layout().keyOf(col); // the definition's key, which equals it
    if (r.mateID == 0)
        return {PriceSource::Zero, nullptr, -1};
    if (r.mateID < 0 || key == QLatin1String("SC")) {
        if (const OwnPrice *own = load.work.ownPrice(r.mateID, r.mateKey, r.deKey, key))
            return {PriceSource::Own, own, -1};
        if (r.mateID < 0)
            return {PriceSource::NoOwn, nullptr, -1};
    }
    const int file = run.file[size_t(col - FirstPriceCol)];
    // The lookup has to be registered now, since LoadRowPrices asks for this price only after the
    // files were read.
    load.files.need(file, r.mateID);
    return {PriceSource::Library, nullptr, file};
}

bool isNoPrice(double price)
{
    return price == NoPrice;
}

// The price without VAT of a price with VAT, or none when the rate leaves it undefined.
std::optional<double> withoutVAT(double withVAT, double rate, PriceLoad &load, const PricedResource &r)
{
    // The call gets a copy, so the digits shared by the later rows cannot change through it.
    int digits = load.noSJDigits;
    try {
        return GetNoSJPrice(withVAT, rate, digits);
    } catch (const PriceError &) {
        load.notes.add(QStringLiteral("资源 %1 (%2) 的税率为 %3%, 无法计算除税价")
                           .arg(r.record ? r.record->name : QString::number(r.mateID), r.mateKey, NumberText(rate)));
        return std::nullopt;
    }
}

} // namespace

// The OwnPrice pointers gathered here are read again in LoadRowPrices, so the rows they point to
// must stay alive between the two passes.
void NeedRowPrices(const MateSheet &sheet, PricedResource &resource, PriceLoad &load)
{
    const MateLayout &l = sheet.layout();
    resource.sources.clear();
    for (int c = FirstPriceCol; c < FirstPriceCol + l.m_PriceCount; ++c)
        resource.sources.push_back(sourceOf(sheet, c, resource, load));
    // The market price holds across quota libraries: the row of the resource's own DEKey, else the
    // first one stored (GetMatePrice_Work); the settlement price is the resource's own.
    if (resource.mateID != 0) {
        resource.market = load.work.ownPrice(resource.mateID, resource.mateKey, resource.deKey, QStringLiteral("SC"));
        if (l.m_Col_JS > 0)
            resource.settlement =
                load.work.ownPrice(resource.mateID, resource.mateKey, resource.deKey, QStringLiteral("JS"), false);
    }
}

void LoadRowPrices(MateSheet &sheet, int p_Row, const PricedResource &r, PriceLoad &load)
{
    const MateLayout &l = sheet.layout();
    // Resizing keeps the flags earlier rows have set, so keyShown gathers the columns over the
    // whole load.
    load.keyShown.resize(size_t(l.m_PriceCount));
    for (int c = FirstPriceCol; c < FirstPriceCol + l.m_PriceCount; ++c) {
        const PriceSource &s = r.sources[size_t(c - FirstPriceCol)];
        double price = 0;
        switch (s.kind) {
        // An absent key leaves the cell untouched and the column unflagged, unlike Zero, which
        // writes a price of 0.
        case PriceSource::Absent: continue;
        case PriceSource::Zero: break;
        case PriceSource::Own: price = s.own->price; break;
        case PriceSource::NoOwn: price = NoPrice; break;
        case PriceSource::Library: price = load.files.price(s.file, r.mateID); break;
        }
        load.keyShown[size_t(c - FirstPriceCol)] = true;
        sheet.setText(p_Row, c, isNoPrice(price) ? QString() : priceText(price));
    }

    double rate = 0;
    int tranKind = 0;
    // The work's own market row wins over whatever the loop above put into the market cell.
    if (const OwnPrice *sc = r.market) {
        rate = sc->rate;
        tranKind = sc->tranKind;
        sheet.setText(p_Row, l.m_Col_SC, priceText(sc->haveSJ));
        // Only entry kind 0 derives the price without VAT from the price with VAT; any other kind
        // shows the stored one.
        if (tranKind == 0 && r.kind != QLatin1String("J")) { // machinery keeps its stored price without VAT
            const std::optional<double> noSJ = withoutVAT(sc->haveSJ, rate, load, r);
            sheet.setText(p_Row, l.m_Col_NoSJPrice, noSJ ? NumberText(*noSJ) : QString());
        } else {
            sheet.setText(p_Row, l.m_Col_NoSJPrice, NumberText(sc->noSJ));
        }
    } else {
        // The loop above must have run, as this reads the market cell it filled, and reads it
        // before the cell is overwritten below. Under general VAT a file price of 100 with a rate
        // of 13 stays 100 without VAT, and the market cell becomes (13 / 100 + 1) * 100 = 113.
        // Otherwise both cells show the file price.
        const QString fromFile = sheet.text(p_Row, l.m_Col_SC);
        sheet.setText(p_Row, l.m_Col_NoSJPrice, fromFile);
        if (r.record && r.mateID > 0) {
            // A library without the rate field is noted, which tells it apart from a material
            // whose rate really is 0.
            if (r.record->rateField)
                rate = r.record->rate;
            else
                load.notes.add(QStringLiteral("材料库 %1 没有税率字段 %2, 其材料的税率按 0 计").arg(r.mateKey, load.rateField));
        }
        // Under general VAT the price file's price is the one without VAT; a missing price stays missing.
        if (load.generalVAT && !fromFile.isEmpty())
            sheet.setText(p_Row, l.m_Col_SC, priceText((rate / 100 + 1) * Val(fromFile)));
    }
    if (rate != 0)
        sheet.setText(p_Row, l.m_Col_SLCoe, NumberText(rate));
    // The usual 0 and 1 as shared texts, not a string made per row.
    sheet.setText(p_Row, l.m_Col_EditNoSJ,
                  tranKind == 0   ? QStringLiteral("0")
                  : tranKind == 1 ? QStringLiteral("1")
                                  : QString::number(tranKind));

    // A settlement price of 0 is not written, which agrees with SetRowFeatures marking only a
    // nonzero cell.
    if (l.m_Col_JS > 0 && r.settlement && r.settlement->price != 0)
        sheet.setText(p_Row, l.m_Col_JS, priceText(r.settlement->price));
}

} // namespace qv::mate
