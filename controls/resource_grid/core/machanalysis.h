#pragma once
// The shift prices of the machines of one material library under one quota library, as the
// machinery price analysis computes them: the library's standard composition of each machine (MS,
// or MS_NS under the tax method "一般增值税"), the further components of the work's default
// machine database for the quota library when the library names a default at all, each component
// priced from the work (its market price, or its quota base price when its work-level analysis
// row lists its price difference apart) or from the market-price file, and the cost items of
// CalcMachShiftPrice. Everything the prices need is read once, when the pricing is made, each
// database opened once: computing a price reads nothing.
#include "machcost.h"
#include "matecontext.h"

#include "dao/database.h"

#include <QHash>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace qv::mate {

class LibrarySet;

// Where component prices come from: "ReDo" the work, "UnDo" the market-price file, anything else
// nowhere (every price 0).
enum class PriceSource { Work, PriceFile, None };
PriceSource PriceSourceOf(const QString &workOutKey);

class MachinePricing
{
public:
    // Reads what pricing these machines (MateIDs of the library of mateKey) under the quota
    // library deKey needs. The work database is the one of ctx, held open by the caller.
    // Errors: MateTableError (no library of the key, a library without its composition table,
    // a default machine database that is not a plain name of "养路费车船税标准/", missing or without
    // its table MS); dao::DaoError, PriceError of the databases and price files.
    MachinePricing(const dao::Database &work, const MateContext &ctx, LibrarySet &libraries, PriceSource source,
                   const QString &mateKey, const QString &deKey, const std::vector<qint32> &machines);
    ~MachinePricing();
    MachinePricing(const MachinePricing &) = delete;
    MachinePricing &operator=(const MachinePricing &) = delete;

    // The shift price of a machine of the list, rounded to the cent; none when the library holds
    // no standard composition for it (then nothing is priced, whatever the default machine
    // database lists). Never fails.
    std::optional<double> price(qint32 machine) const;
    // The items the price is computed from, in order: the standard composition, then the default
    // machine database's components. Empty for a machine without a standard composition.
    MachCostRec items(qint32 machine) const;

    // The default machine database read ("" for none), the working days and the coefficients.
    QString machineDatabase() const;
    int workDay() const;

private:
    struct Data;
    std::unique_ptr<Data> d;
};

} // namespace qv::mate
