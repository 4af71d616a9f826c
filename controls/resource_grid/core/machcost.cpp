/*
 * Computes a machine's shift price from its item list in two passes. The first collects the
 * amounts and coefficients, which may stand anywhere in the list; the second sums the priced items
 * into fixed, road and labour parts. The yearly fees then join the road part before its
 * coefficient is applied, and the total adds up the rounded parts.
 */
#include "machcost.h"

#include "foundation/numbers.h"

namespace qv::mate {

double Round2(double x)
{
    return Val(FormatNumber(x, u"0.00"));
}

MachShiftPrice CalcMachShiftPrice(const MachCostRec &rec, int workDay, double qxA, double qxB)
{
    double a = qxA == 0 ? 1 : qxA;
    double b = qxB == 0 ? 1 : qxB;
    double ya = 0, yb = 0, ye = 0, tb = 0, yc = 0, yd = 0;
    for (const MachCostItem &item : rec) {
        const QString &k = item.kind;
        if (k == u"YA")
            ya = item.number;
        else if (k == u"YB")
            yb = item.number;
        else if (k == u"YE")
            ye = item.number;
        else if (k == u"TB")
            tb = item.number;
        else if (k == u"YC")
            yc = item.number;
        else if (k == u"YD")
            yd = item.number;
        else if (k == u"QX_A")
            a = item.price;
        else if (k == u"QX_B")
            b = item.price;
    }
    // A missing "TB" becomes 1 so that the divisions below stay defined; the fees then count
    // undivided.
    const double t = tb != 0 ? tb : 1;
    // Labour is paid for every working day of the year while the machine works its shifts; with no
    // shifts a year given there is nothing to spread it over, and a shift keeps its own labour.
    const bool scaled = workDay > 0 && tb != 0;
    // With workDay 250 and "TB" 200 the labour factor is 50 / 200 + 1 = 1.25, so 2 units at 100
    // give 250.
    double f1 = 0, f2 = 0, lf = 0;
    for (const MachCostItem &item : rec) {
        const QString &k = item.kind;
        if (k == u"F1")
            f1 += Round2(item.number * item.price);
        else if (k == u"F2")
            f2 += Round2(item.number * item.price);
        else if (k == u"R")
            lf += scaled ? Round2(((workDay - t) / t + 1) * item.number * item.price) : Round2(item.number * item.price);
        else if (k == u"YA" || k == u"YB" || k == u"YE" || k == u"TB" || k == u"YC" || k == u"YD" || k == u"QX_A"
                 || k == u"QX_B")
            continue;
        else
            lf += Round2(item.number * item.price);
    }
    // Amounts 60, 10 and 12 with "TB" 240 add 10 * 60 * 12 / 240 = 30, unrounded until the
    // coefficient is applied.
    if (ya != 0)
        f2 = yb * ya * ye / t + f2;
    if (yc != 0)
        f2 = yd * yc / t + f2;
    MachShiftPrice p;
    p.FixedPart = Round2(a * f1);
    p.RoadTaxPart = Round2(b * f2);
    p.LabourFuelPart = lf;
    p.Total = p.FixedPart + p.RoadTaxPart + p.LabourFuelPart;
    return p;
}

} // namespace qv::mate
