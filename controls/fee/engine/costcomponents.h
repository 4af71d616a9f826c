#pragma once
// Sums of the items' cost components (Items_Price: ItemsID, Key, Price) for fee-base variables:
// over all items of a work or of one fee class, or over one item. Many key sets are summed in
// one query, so a fee list costs one read whatever the number of its variables. Keys compare as
// the database compares text (letter case ignored); a Null Price adds nothing.
#include "dao/database.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qv::fee {

// Which items a sum runs over.
struct CostScope
{
    // Every item of the work (QFClass "" for all fee classes)...
    static CostScope work(short p_WorkID, const QString &p_QFClass) { return {p_WorkID, p_QFClass, false, 0}; }
    // ...or the one item p_ItemsID (any number, a negative material ID too).
    static CostScope item(qint32 p_ItemsID) { return {0, QString(), true, p_ItemsID}; }

    short workID = 0;
    QString qfClass;
    bool oneItem = false;
    qint32 itemsID = 0;
};

// The sums of one key set: over all its items, and over those whose ProjectKind is "SX".
struct ComponentSum
{
    double total = 0;
    double sx = 0;
};

// One sum per key set, in order; a key set counts the rows of any of its keys once each, an
// empty key set sums nothing. Errors: dao::DaoError (missing Items_Price or Items table).
QList<ComponentSum> SumComponents(const qv::dao::Database &p_DB, const CostScope &p_Scope,
                                  const QList<QStringList> &p_KeySets);

// The components of a price kind that belong to no resource row: rows keyed "$" prefix price
// key "$", prefix "RGF_Other_", "CLF_Other_" or "JXF_Other_" for the kind letter "R", "C" or
// "J" (any other letter gives the key "$$"). Summed over the work (the fee class when it is not
// "") for p_NodeID below 1, else over the item p_NodeID. Errors: as SumComponents.
double GetOtherPriceSum(const qv::dao::Database &p_DB, short p_WorkID, qint32 p_NodeID, const QString &p_Kind,
                        const QString &p_PriceKey, const QString &p_QFClass);

// The components "$" prefix price key "$" and "$" prefix price key "_CS$" (prefix "RGF_", "CLF_"
// or "JXF_"; "$$" for another letter) of the items whose ProjectKind is "SX", over the same
// scope as GetOtherPriceSum. Errors: as SumComponents.
double GetSXPriceSum(const qv::dao::Database &p_DB, short p_WorkID, qint32 p_NodeID, const QString &p_Kind,
                     const QString &p_PriceKey, const QString &p_QFClass);

// The keys the two functions above sum.
QString OtherPriceKey(const QString &p_Kind, const QString &p_PriceKey);
QStringList SXPriceKeys(const QString &p_Kind, const QString &p_PriceKey);
// Their scope: the work (or fee class) for a node ID below 1, else that item.
CostScope CorrectionScope(short p_WorkID, qint32 p_NodeID, const QString &p_QFClass);

} // namespace qv::fee
