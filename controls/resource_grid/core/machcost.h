#pragma once
// The price of one machine shift from its cost items: the fixed part (the "F1" items times the
// coefficient "QX_A"), the road-fee-and-tax part (the "F2" items, the road maintenance fee and the
// vehicle and vessel usage tax per shift, times the coefficient "QX_B") and labour, fuel and
// everything else. Pure arithmetic: no database, no state.
#include <QString>
#include <vector>

namespace qv::mate {

// One item of a composition: the Kind of its Mate row ("" when it has none), its amount per
// shift and its unit price.
struct MachCostItem
{
    QString kind;
    double number = 0;
    double price = 0;
};
using MachCostRec = std::vector<MachCostItem>;

struct MachShiftPrice
{
    double Total = 0; // FixedPart + RoadTaxPart + LabourFuelPart
    double FixedPart = 0;
    double RoadTaxPart = 0;
    double LabourFuelPart = 0;
};

// x rounded to two decimals with halves away from zero, as "0.00" shows it.
double Round2(double x);

// The shift price of the items. qxA and qxB are the coefficients of the fixed and of the
// road-fee-and-tax part (0 counts as 1); an item of kind "QX_A" or "QX_B" replaces them by its
// unit price. The amounts of "YA", "YB", "YE", "TB", "YC", "YD" are the road fee standard, its
// tonnage, the working months and shifts a year, the usage tax standard and its tonnage (the last
// of each kind counts). Labour ("R") is scaled by workDay / the shifts a year when both are above
// 0, and left as it is without a "TB" amount. Kinds compare exactly. Never fails.
MachShiftPrice CalcMachShiftPrice(const MachCostRec &rec, int workDay, double qxA, double qxB);

} // namespace qv::mate
