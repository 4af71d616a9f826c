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
// MatePrice rows and the price files bound to its quota library; of several MateInfo or MatePrice
// rows the one of the resource's own quota library counts, else the first stored. The value for
// "no price" (-0.0001) counts as a price of 0, and so does a Null.
//
// Whatever the number of variables or rows, the reads are: the resource rows of the scope, the
// MateInfo rows of those resources (and the work's MatePrice rows of the few without one), one
// read per bound price file, and the cost components.
#include "costcomponents.h"

#include "dao/database.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace qv::fee {

// The price-difference variables of one calculation, read once: the resource rows they need
// and the cost components that correct them. A caller that sums other components over the same
// scope may sum the corrections with them (correctionKeySets, CorrectionScope) and hand the sums
// to totals(); PriceDifferenceTotals does all of it.
class PriceDifferencePlan
{
public:
    // Reads the names; a name that is not 10 characters long is worth 0. The regional-price test
    // of the fee class (HasDQPriceColumn) is made only when a name has a "Q". p_DB is read again
    // by totals(), so it must stay open while the plan is used.
    // Errors: dao::DaoError (no Items or DEIndex table).
    PriceDifferencePlan(const qv::dao::Database &p_DB, short p_WorkID, const QString &p_QFClass,
                        const QStringList &p_Names);
    ~PriceDifferencePlan();
    PriceDifferencePlan(const PriceDifferencePlan &) = delete;
    PriceDifferencePlan &operator=(const PriceDifferencePlan &) = delete;

    // The key sets of the corrections, to be summed over CorrectionScope of the same work, node
    // and fee class. Never fails.
    const QList<QStringList> &correctionKeySets() const;

    // The totals, in the order of the names: the resource rows of p_NodeID (0: every node of the
    // work, of the fee class when it is not "") plus the corrections, p_Corrections being the
    // sums of correctionKeySets() in their order. p_DataPath is the data folder, ending with a
    // separator (price files lie under its "材料价格文件/"). Nothing is rounded beyond each
    // row's cent.
    // Errors: dao::DaoError (a missing table, an unreadable price file); qv::PriceError (a bound
    // price-file name that would leave its folder, a material library that is not found for the
    // fallback to its default price file).
    QList<double> totals(const QString &p_DataPath, qint32 p_NodeID, const QList<ComponentSum> &p_Corrections) const;

private:
    struct Data;
    std::unique_ptr<Data> d;
};

// The totals of the variables p_Names, in order: a PriceDifferencePlan with its corrections
// summed on their own. Errors: as PriceDifferencePlan and its totals().
QList<double> PriceDifferenceTotals(const QString &p_DataPath, const qv::dao::Database &p_DB, short p_WorkID,
                                    qint32 p_NodeID, const QStringList &p_Names, const QString &p_QFClass);

// One price-difference total; the work database is opened by its path (and not at all for a
// name that is not 10 characters long) and closed before it returns.
// Errors: as PriceDifferenceTotals, and dao::DaoError when the work database cannot be opened.
double GetJCSum(const QString &p_DataPath, const QString &p_WorkDBFullName, short p_WorkID, qint32 p_NodeID,
                const QString &p_Name, const QString &p_QFClass);

} // namespace qv::fee
