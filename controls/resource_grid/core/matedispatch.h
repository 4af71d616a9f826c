#pragma once
// Dispatch IDs of QvMateTable's operations on many rows: entries 21 to 63 of its interface. The
// machinery's members have the numbers their interface gives; the others are numbered around
// them. Hosts call them by these numbers; a number, once given, is never given to another member.
namespace qv::mate::MateDispID {

enum : int {
    ClassMate = 0x6003037F,
    ShowClassForm = 0x60030380,
    GetRows = 0x60030381,
    HideCol_JG = 0x60030382,
    HideCol_SH = 0x60030383,
    HideCol_IsZ = 0x60030384,
    HideCol_NoT = 0x60030385,
    HideCol_ZG = 0x60030386,
    SetActive = 0x60030387,
    GetRow = 0x60030388,
    GetMateID_CurRow = 0x60030389,
    ShowMachMixDialog = 0x6003038A,
    ShowOrHideMateCalcCol = 0x6003038B,
    CloseFloatForm = 0x6003038C,
    SetFloatFormSize = 0x6003038D,
    ReSumNum = 0x6003038E,
    GetOneRowPrice = 0x6003038F,
    SetOneRowPrice = 0x60030390,
    SetSubMatePrice = 0x60030391,
    AnalyzeMachPrice = 0x60030392,
    FillPrice = 0x60030393,
    TPrice = 0x60030394,
    ShowAnalyzeMachDialog = 0x60030395,
    GetMateKey_CurRow = 0x60030396,
    GetPriceColIndex = 0x60030397,
    ShowOrHideHJCol = 0x60030398,
    SetOnePrice = 0x60030399,
    UpdateOneMate = 0x6003039A,
    CallOtherPrice = 0x6003039B,
    SaveAsPrice = 0x6003039C,
    CallSaveAsPrice = 0x6003039D,
    CallPriceFromOtherWork = 0x6003039E,
    CallExternFile_YLF = 0x6003039F,
    DelMateCalcItems = 0x600303A0,
    SwapMS = 0x600303A1,
    RangeCheck = 0x600303A2,
    Leach = 0x600303A3,
    LeachByNum = 0x600303A4,
    OrderArray = 0x600303A5,
    CallMateFY = 0x600303A6,
    AnalyzNumInDE = 0x600303A7,
    CallPriceFromExcel = 0x600303B4,
    SetURL = 0x68030363, // a write-only property
};

} // namespace qv::mate::MateDispID
