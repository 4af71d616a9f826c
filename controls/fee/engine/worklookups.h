#pragma once
// Small lookups of the work database that the fee-base evaluation needs: a work's default fee
// class, total price and information texts, and the two tests behind the price differences
// (ready-mix at work level, a regional-price column). Each reads the work database the caller
// holds open and leaves it open; none writes and none shows a message.
#include "dao/database.h"

#include <QString>

namespace qv::fee {

// DefaultQFClass of the work's WorkStruct row; "" without a row and for a Null value.
// Errors (all functions here): dao::DaoError for a closed database or a missing table.
QString GetDefaultQFClass(const qv::dao::Database &p_DB, short p_WorkID);

// The leading number of TotalPrice of the work's WorkStruct row; 0 without a row and for Null.
double GetWorkTotalPrice(const qv::dao::Database &p_DB, short p_WorkID);

// Text of the first WorkInfo row of the work with that Code (letter case ignored); "" without a
// row and for Null.
QString GetWorkInfoText(const qv::dao::Database &p_DB, short p_WorkID, const QString &p_Code);

// 1 when the resource has a Mate_Analyz row flagged SH (bought ready-mixed) at work level
// (NodeID 0), or, for p_NodeID of 1 or more, at that node; else 0.
short HasSHRow(const qv::dao::Database &p_DB, short p_WorkID, qint32 p_MateID, const QString &p_MateKey,
               const QString &p_DEKey, qint32 p_NodeID);

// Whether the quota library of the fee class has a regional-price column: the DEKey of the
// first item of the work and fee class that has one ("" is a class too: the items whose QFClass
// is empty) names the library, whose WithPriceKey of the work must contain "DQ". False when no
// such item exists.
bool HasDQPriceColumn(const qv::dao::Database &p_DB, const QString &p_QFClass, short p_WorkID);

} // namespace qv::fee
