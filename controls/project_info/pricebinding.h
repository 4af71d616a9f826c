#pragma once
// The price-file bindings of a quota library's price columns as the information sheet shows and
// rewrites them: the shown name of a bound file and the rebuilt "|"-list of bound files. Pure text.
#include <QString>

namespace qv::workinfo {

// A price file's name as the sheet shows it: without folder, cut only before its extension (the
// last "."), so "2024.05补充价.KXJG" shows "2024.05补充价". Never fails.
QString ShownPriceName(const QString &p_FileName);

// WithPriceName with p_FileName bound to the column of p_PriceKey: one item per item of p_Keys
// ("|"-separated), each the old item at that place or p_FileName where the key equals
// p_PriceKey exactly, joined with "|" (empty items kept in their places). Never fails.
QString RebindPriceNames(const QString &p_Keys, const QString &p_Names, const QString &p_PriceKey,
                         const QString &p_FileName);

} // namespace qv::workinfo
