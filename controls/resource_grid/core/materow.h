#pragma once
// One row of the resource price grid as the control keeps it: its kind (the grid's row data),
// the text of every cell, and the marks that give it its look. Plain data; the sheet computes.
#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

namespace qv::mate {

enum class RowKind {
    GroupHeader,      // one per material library; row data 1
    Resource,         // a resource of the analysis; row data 0
    Aggregate,        // main material or equipment summed from Items; row data 0
    SubtotalLabour,   // "人工小计", row data -1
    SubtotalMaterial, // "材料小计", row data -2
    SubtotalMachinery // "机械小计", row data -3
};

// The grid's per-row data value of a row kind.
inline int rowDataOf(RowKind kind)
{
    switch (kind) {
    case RowKind::GroupHeader: return 1;
    case RowKind::SubtotalLabour: return -1;
    case RowKind::SubtotalMaterial: return -2;
    case RowKind::SubtotalMachinery: return -3;
    default: return 0;
    }
}

// The picture of the kind cell.
enum class KindPicture : quint8 {
    None,           // none written
    Mix,            // the mix picture
    OwnComposition, // the edit icon: a mix with a composition of the work's own
    User            // the picture of a resource defined in the work
};

// Marks of a row set by the row features; a mark not yet written keeps the grid's default.
struct RowLook
{
    enum class Mark : quint8 { Unset, Off, On };
    Mark marketChanged = Mark::Unset;  // market price cell: bold red (On) or normal default (Off)
    bool settlementMarked = false;     // settlement price cell bold red (a price other than 0)
    KindPicture kindPicture = KindPicture::None;
    std::optional<quint32> rowBack;    // OLE colour of columns 1 to the last; 0 the default
    bool readyMixCellGrey = false;     // the ready-mix cell of a mix, light grey
    Mark nameBold = Mark::Unset;       // the name of a resource with calculation items
};

// An aggregate row's group as the load found it, by which its Items rows are found again: the
// unit price DJ and the CaleKind they share (none when Null).
struct AggregateGroup
{
    double dj = 0;
    std::optional<double> caleKind;
};

struct MateRow
{
    RowKind kind = RowKind::Resource;
    std::vector<QString> cells; // one per grid column
    RowLook look;
    std::optional<AggregateGroup> group; // aggregate rows only
};

} // namespace qv::mate
