#pragma once
// The resource catalogue of the sample material library: labour, materials, main materials,
// equipment and machinery with codes, units, base prices and VAT rates. Fixed data, always in
// the same order; it writes no database.
#include <QList>
#include <QString>

namespace qv::sample {

struct SampleResource
{
    qint32 ID = 0;      // MateID: position in the catalogue, from 1
    QString Code;
    QString Name;
    QString Unit;
    QString Kind;       // "R" labour, "C" material, "ZC" main material, "SB" equipment, "J" machinery
    QString Class;
    double Price = 0;   // base price with VAT
    double SLCoe = 0;   // VAT rate in percent
};

// The whole catalogue, IDs 1 to n in order. Never fails.
const QList<SampleResource> &SampleResources();

// The resource named p_Name exactly. Throws std::out_of_range when none does
// (a sample row naming a resource the catalogue lacks is a fault of the generator).
const SampleResource &SampleResourceNamed(const QString &p_Name);

} // namespace qv::sample
