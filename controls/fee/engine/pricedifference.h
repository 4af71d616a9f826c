#pragma once
// Price-difference totals of a work, a fee class or one node: the variables "$JC_" kind "_"
// first price "_" second price "$" (exactly 10 characters), worth the sum over the resource rows
// of that kind of quantity x (first price - second price), each row rounded to the cent, plus
// the cost components that belong to the same prices (GetOtherPriceSum, GetSXPriceSum).
//
// Kind letters select Mate_Analyz rows by the first letter of MateKind (letter case ignored):
// "R" labour, "C" material (mixes "CC" included), "J" machinery. Price letters: "S" market
// (PriceKey "SC", MateInfo.Price_SC), "Q" regional ("DQ", Price_DQ), "D" quota base ("DE",
// Price_DE). For a fee class whose quota library has no regional-price column a "Q" reads as
// "D". A resource takes its prices from its MateInfo row when it has one, else from the work's
// MatePrice rows and the price files bound to its quota library. The value for "no price"
// (-0.0001) counts as a price of 0, and so does a Null.
//
// Everything is read in one query over the resource rows with their prices, plus one read per
// bound price file and one of the cost components, whatever the number of variables or rows.
#include "dao/database.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qv::fee {

// The totals of the variables p_Names, in order; a name that is not 10 characters long is
// worth 0. p_DataPath is the data folder, ending with a separator (price files lie under its
// "材料价格文件/"); p_NodeID 0 sums the nodes of the whole work (of fee class p_QFClass when it is
// not ""), any other node ID reads that node's own rows, while the cost components are taken for
// a node ID below 1 over the work or fee class. Nothing is rounded beyond each row's cent.
// Errors: dao::DaoError (a missing table, an unreadable price file); qv::PriceError (a bound
// price-file name that would leave its folder, a material library that is not found for the
// fallback to its default price file).
QList<double> PriceDifferenceTotals(const QString &p_DataPath, const qv::dao::Database &p_DB, short p_WorkID,
                                    qint32 p_NodeID, const QStringList &p_Names, const QString &p_QFClass);

// One price-difference total; the work database is opened by its path (and not at all for a
// name that is not 10 characters long) and closed before it returns.
// Errors: as PriceDifferenceTotals, and dao::DaoError when the work database cannot be opened.
double GetJCSum(const QString &p_DataPath, const QString &p_WorkDBFullName, short p_WorkID, qint32 p_NodeID,
                const QString &p_Name, const QString &p_QFClass);

} // namespace qv::fee
