#pragma once
// Rates of a rate standard (".KXFL") chosen by a fee list's marks, and the small lookups and
// writes around a fee list's rate setting. Each call opens what it needs and closes it; the rate
// standard is only read.
#include <QString>

namespace qv::dao {
class Database;
}

namespace qv::fee {

// The default rate standard of a fee list without a bound one.
inline const QString kDefaultRateStandard = QStringLiteral("其他费率标准.KXFL");

// The full path of the rate standard p_FileName (a name GetFLFileName or a rate data file gave):
// the data folder (ending with a separator) followed by "System/" and the name.
// Errors: dao::DaoError naming the name when it is not one plain file name (empty, a folder part,
// ".."), so that no name read from a database reaches outside "System/".
QString RateStandardPath(const QString &p_DataPath, const QString &p_FileName);

// The value of rate p_Key in the rate standard p_FLDBFullName under the marks that the fee list
// (p_WorkID, p_QFClass) chose in the work database p_WorkDBFullName: the Value of the first
// candidate (in stored order, only of project class p_Class when that is not "") whose
// ","-separated conditions MarkKey=Value all have a chosen mark; a candidate without conditions
// never matches. "" when the key is unknown or nothing matches. Text compares ignore case.
// Errors: qv::dao::DaoError when either database cannot be opened or lacks a table.
QString GetFLByMark(const QString &p_WorkDBFullName, int p_WorkID, const QString &p_FLDBFullName,
                    const QString &p_Key, const QString &p_QFClass, const QString &p_Class);

// The file name (without folder) of the rate standard bound to the fee list: FL_FileName of its
// FY_FLFileName row ("" when that is empty), kDefaultRateStandard when it has no row.
// The database stays open. Errors: qv::dao::DaoError (a closed database, no such table).
QString GetFLFileName(const qv::dao::Database &p_DB, int p_WorkID, const QString &p_QFClass);

// 2 when the work database's Class table has any row (of any work), else 1: a mode, not a count.
// Errors: qv::dao::DaoError when the database cannot be opened or has no Class table.
int GetClassCount(const QString &p_WorkDBFullName);

// Writes p_Coe into Coe of every FY_FLFileName row of the work; adds none.
// Errors: qv::dao::DaoError (open, missing table, write failure).
void SaveFYCoe(const QString &p_WorkDBFullName, int p_WorkID, double p_Coe);

// Value of the work's PatCoe row with Key p_Key, as text; "" when there is none.
// Errors: qv::dao::DaoError when the database cannot be opened or has no PatCoe table.
QString GetPatCoeValue(const QString &p_WorkDBFullName, int p_WorkID, const QString &p_Key);

} // namespace qv::fee
