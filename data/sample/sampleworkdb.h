#pragma once
// The rows of the sample work database: three works with their item trees, the resource analysis
// of each quota item, bill item and work, the work's own prices and the price columns of the
// quota library. Pure data built from the resource catalogue; it opens no database.
#include "dao/tablerows.h"

#include <QList>

namespace qv::sample {

// The price of a resource in the second price file (the market prices): the base price moved
// by its class's change over the quarter, to the cent. Never fails.
double MarketPrice(double p_BasePrice, const QString &p_Class);

// Every table's rows of the sample work database, the KeyInfo codes included.
// Throws std::out_of_range when an item names a resource the catalogue lacks.
QList<dao::TableRows> SampleWorkRows(const QString &p_BasePriceFile, const QString &p_MarketPriceFile);

} // namespace qv::sample
