#pragma once
// The values of a fee list's fee-base variables, by four rules applied to every entry:
//  1. alias: an entry "<" X ">" is looked up in BaseLink (Name, LinkName) of the parameter
//     database; a found LinkName is the name the value is taken for. "<" X "!>" looks up "<" X
//     ">" and takes the LinkName with "!" before its closing "$" (the two-key form of rule 3);
//     without a row the entry counts as written without the "!".
//  2. work reference: with node 0, a name "<[" n "]>" is the value of work n of the same
//     database: its WorkInfo "M_FH_Price" when that is not 0, else its WorkStruct TotalPrice.
//  3. cost components: any other name is the sum of the Items_Price rows with that Key, over the
//     work's items (of the fee class when one is given) for node 0, else of the item itself; a
//     name ending "!$" counts the keys X "$" and X "_CS$".
//  4. price differences: an entry "$JC_k_a_b$" of 10 characters, and "<Rc>" .. "<Jc2>" (written
//     with "<Rc", "<Cc" or "<Jc"), is a price-difference total (pricedifference.h) whatever rules
//     1 to 3 would give.
// A BaseLink row with an empty LinkName makes its entry worth 0; a work that is not in the
// database is worth 0. The aliases of the whole list are one read, its components another (with
// the corrections of its price differences), each work reference its own two rows.
#include "fybase.h"

#include "dao/database.h"

#include <QString>

namespace qv::fee {

// What the values are taken for: the work, the fee class as the caller gave it ("" for all) and
// the node (0 the whole work, else one item or a negative material ID); the data folder ends
// with a separator.
struct FYBaseScope
{
    QString dataPath;
    short workID = 0;
    QString qfClass;
    qint32 nodeID = 0;
};

// Sets every Value of p_List by the rules above; names are not changed.
// Errors: dao::DaoError (a missing table of either database, an unreadable price file);
// qv::PriceError (see PriceDifferenceTotals).
void ValueFYBase(FYBaseList &p_List, const qv::dao::Database &p_Parameters, const qv::dao::Database &p_Work,
                 const FYBaseScope &p_Scope);

// The price-difference total an entry stands for under rule 4: the entry itself for "$JC" and
// 10 characters, the translation of "<Rc>" .. "<Jc2>", an entry of "<Rc", "<Cc" or "<Jc" that is
// not in that table as it is; "" for an entry rule 4 does not take. Never fails.
QString PriceDifferenceName(const QString &p_Entry);

} // namespace qv::fee
