#pragma once
// Row ranges in fee formulas ("[1]+...+[5]") written out, and the reference-loop check a formula
// edit must pass. Text only: nothing is evaluated and no database is read.
#include <QString>
#include <QStringList>

namespace qv::fee {

// The most rows a fee list can hold (its row numbers are 16-bit).
inline constexpr int kMaxFeeRows = 32767;

enum class RangeStatus {
    Expanded,     // no range left, or none was there
    NotARange,    // a "..." that the range rule does not cover stays as written
    TooManyRows,  // a range naming more rows than the list holds stays as written
};

struct ExpandedWffs
{
    QString text;
    RangeStatus status = RangeStatus::Expanded;
};

// Writes out every row range of p_Text: the start operand, every key between and the end operand,
// joined by the operator written before "...". Expansion stops at the first range that is not
// one (end less than two above start, start below 1, a start without a key character before its
// number) or that has more than p_MaxRows members; that range and any later one stay as written,
// and the status tells which. Never fails.
ExpandedWffs ExpandWffsRangeChecked(const QString &p_Text, int p_MaxRows = kMaxFeeRows);

// The text of ExpandWffsRangeChecked. Never fails.
QString ExpandWffsRange(const QString &p_Text, int p_MaxRows = kMaxFeeRows);

// False when the formula of row p_Row (1 to p_Count) refers back to itself or to p_Key, directly
// or through the formulas with an arithmetic operator that it refers to, or when those references
// run into any other loop; true otherwise. p_Keys and p_Wffs hold the rows' keys and formulas,
// row r at index r - 1. Errors: std::out_of_range when p_Row is not a row of the lists.
bool CheckWffsLoop(int p_Count, const QStringList &p_Keys, const QStringList &p_Wffs, int p_Row,
                   const QString &p_Key);

} // namespace qv::fee
