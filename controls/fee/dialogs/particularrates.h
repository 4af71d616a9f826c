#pragma once
// The inputs of the particular rates of a work: the rows of PatCoe in the work database (one per
// WorkID and Key, Coe and Value written from text fields), their defaults in the rate standard's
// PatCoe, and the rate standard's region divisions. Each call opens what it needs and closes it.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace qv::fee {

// The rate keys that the particular-rates panel computes, and the PatCoe keys of their inputs.
inline const QString kRateZFSBT = QStringLiteral("FL_ZFSBT_GL");
inline const QString kRateGDZY = QStringLiteral("FL_GDZY_GL");
inline const QString kRateGLF = QStringLiteral("FL_GLF_GL");
inline const QStringList kZFSBTKeys{QStringLiteral("ZFSBT_LS"), QStringLiteral("ZFSBT_RL"),
                                    QStringLiteral("ZFSBT_SC"), QStringLiteral("ZFSBT_Water")};
inline const QString kZFSBTResult = QStringLiteral("ZFSBT_Result");
inline const QString kGDZYResult = QStringLiteral("GDZY_Result");
inline const QString kGDZYList = QStringLiteral("GDZY_List");
inline const QString kGLF = QStringLiteral("GLF");

// The coefficient of a key: Coe of the work's PatCoe row of p_Key; without one, Coe of the first
// PatCoe row of p_Key in the rate standard p_FLDBFullName (whatever its class); else "". Null reads
// as "". Errors: dao::DaoError naming the file when a database cannot be opened or lacks PatCoe.
QString GetPatCoeCoe(const QString &p_WorkDBFullName, short p_WorkID, const QString &p_FLDBFullName,
                     const QString &p_Key);

enum class PatCoeField { Coe, Value };

// Writes the texts into the field of the work's PatCoe rows of their keys: the first row of
// WorkID and Key is edited, or a row is added when there is none. All land in one transaction.
// Errors: dao::DaoError naming the file (nothing is then written).
void SavePatCoe(const QString &p_WorkDBFullName, short p_WorkID, PatCoeField p_Field,
                const QList<QPair<QString, QString>> &p_Texts);

// The region divisions of "FL_GDZY_GL" in the rate standard: the ListText of its FL_List rows in
// OCode order (Null as ""); nullopt when the standard has no table FL_List. A rate key the
// standard lacks has FLID 0. Errors: dao::DaoError naming the file.
std::optional<QStringList> GetRegionDivisions(const QString &p_FLDBFullName);

} // namespace qv::fee
