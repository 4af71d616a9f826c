#pragma once
// LoadMate: the resource list of a work, of one item, or of a node with the items below it, read
// set-based into a sheet: each table of the work database is read once, each material library
// and price file opened once, every lookup made in memory. It writes no database.
#include "loadnotes.h"
#include "matecontext.h"

#include "dao/database.h"

#include <QHash>
#include <memory>

namespace qv::mate {

class FeatureIndex;
class MateSheet;

struct LoadOutcome
{
    // The node is a division or bill item loaded without p_LoadNode: the list waits for the
    // refresh button, and the sheet stays empty.
    bool waitsForButton = false;
    // What the load left out (an optional library field, the edit icon, a price without VAT).
    LoadNotes notes;
    // What the rows' marks read of the work (compositions, calculation sections), kept for the
    // edits of the list; none when nothing was listed.
    std::shared_ptr<FeatureIndex> features;
    // The "DefaultMachMDB" of each material library the load opened, by its key.
    QHash<QString, QString> machineDefaults;
};

// Replaces the rows of the sheet (laid out by BuildMateLayout) with the resource list of
// ctx.workID: the work-level rows when ctx.nodeID is below 1; the rows of an item node; with
// p_LoadNode the rows of every "ZC", "CJ" and "DE" item below a division or bill item (or a linked
// bill item's own rows), merged per resource, with the actual quantities of the node itself.
// Resources are grouped by material library under a header row (the work's own library first,
// no header when there is one library), followed by the labour, material and machinery subtotal
// rows when the price-difference switch is 1, and at work level by the aggregate rows. The
// price columns shown are those whose key some listed resource's quota library has.
// Errors: dao::DaoError (a database that cannot be read); MateTableError (the node is not in
// Items, a material library is not found); PriceError (a stored name that is not a plain name).
// The sheet holds no rows then.
LoadOutcome LoadMate(MateSheet &sheet, const MateContext &ctx, bool p_LoadNode);
// The same on the work database of ctx held open by the caller.
LoadOutcome LoadMate(MateSheet &sheet, const MateContext &ctx, bool p_LoadNode, const dao::Database &work);

} // namespace qv::mate
