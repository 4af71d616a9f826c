#pragma once
// Fee-base evaluation of a fee list: the fee-base variables ("<" name ">" or "$" name "$") that
// the stored formulas of the list use, each with its value (CalcFYBase), and their substitution
// into the rows handed over for one calculation, with each row's rate applied (ApplyFYBase).
// Also the fee classes a work or a node uses (GetQFClassList).
//
// One calculation of a fee list runs: CalcFYBase, ApplyFYBase on the rows, then CalcFY_Wffs
// (wffscalc.h) with the format "0.00"; the amounts are read back from the rows.
#include "fycalcrow.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qv::fee {

// The parameter database, under the data folder: its BaseLink table holds the aliases.
inline const QString kParaFLName = QStringLiteral("System/ParaFL.mdb");

// The fee-base variables of one fee list with their values, in order of first appearance (the
// stored rows in stored order, operands left to right). A variable is its whole text with its
// delimiters; texts that differ in any way, letter case or an alias mark "!" included, are
// different variables. Names are unique; values are not rounded.
struct FYBaseList
{
    QStringList Name;
    QList<double> Value;

    int Count() const { return int(Name.size()); }
    // Appends p_Name with the value 0 unless it is already listed. Never fails.
    void add(const QString &p_Name);
};

// True for an operand of a formula that is a fee-base variable: at least two characters, the
// first and the last both "$", or "<" first and ">" last. Never fails.
bool IsFYBaseVariable(const QString &p_Operand);

// Adds the variables among the operands of p_Wffs (as SplitWffs splits it) to p_List, in order.
// Never fails.
void CollectFYBase(const QString &p_Wffs, FYBaseList &p_List);

// The variables of the fee list (p_WorkID, p_QFClass) as its FY rows are stored in the work
// database (every NodeID; the work's default fee class when p_QFClass is ""), each with its
// value for the work (p_NodeID 0, the fee class when p_QFClass is not "") or for the item
// p_NodeID (negative for a material's fee sheet): see fybasevalues.h. p_DataPath is the data
// folder, ending with a separator; its kParaFLName is opened for the aliases on every call.
// p_FLFileName and p_TableClass are taken as the callers pass them and not used.
// Errors: dao::DaoError (the work database or the parameter database missing or unreadable, a
// missing table); qv::PriceError (a bound price-file name that would leave its folder, a
// material library not found for a default price file). Nothing is written.
FYBaseList CalcFYBase(const QString &p_DataPath, const QString &p_FLFileName, const QString &p_WorkDBFullName,
                      short p_WorkID, const QString &p_QFClass, qint32 p_NodeID, const QString &p_TableClass);

// p_Wffs with every variable of p_Base replaced by its value (NumberText; a negative value
// written "(0" value ")"), every occurrence at once. Only a formula whose leading number is 0 is
// substituted ("2*<N>" stays as written). A variable is a run from "$" to the next "$", or from
// "<" to the next ">", without an operator between, so "$用量(C1)$" is never replaced; a run
// that is not in p_Base stays. Never fails.
QString SubstituteFYBase(const QString &p_Wffs, const FYBaseList &p_Base);

// SubstituteFYBase on every row's Wffs, then each row's rate (ApplyFYRates, fyrate.h): a rate
// that is not a number gives its row the factor 0, later rows are still rewritten, and one box
// names the rate. Returns the positions (from 1) of the rows with such a rate.
// Errors: whatever the dialog service throws.
QList<int> ApplyFYBase(QList<FYCalcRow> &p_Rows, const FYBaseList &p_Base);

// The distinct non-empty fee classes of the work's items joined with "|": of all items, in
// ascending order, for p_NodeID below 1; else of the item p_NodeID and the items after it in
// OCode order whose Level is greater than its own (its subtree), in that order, only items of
// p_TableClass when that is not "". Classes compare without regard to letter case. "" when
// there is none or the node is not an item of the work (of that table class).
// Errors: dao::DaoError (the work database missing or unreadable, no Items table).
QString GetQFClassList(const QString &p_WorkDBFullName, short p_WorkID, qint32 p_NodeID, const QString &p_TableClass);

} // namespace qv::fee
