#pragma once
// One fee row as the fee table hands it to the engine for one calculation.
// A plain record: the engine writes only Amount, the rate step writes Wffs and FL; it stores nothing.
#include <QString>
#include <QtGlobal>

namespace qv::fee {

struct FYCalcRow
{
    qint16 Row = 0;  // the grid row it was taken from; the engine does not read it
    QString Name;    // a name beginning with "*" keeps up to five decimals in the amount
    QString Key;     // target of references "[" Key "]" (or a bare Key), compared exactly
    QString Wffs;    // the formula; rewritten into plain arithmetic before the evaluation
    double Amount = 0; // output of the evaluation
    QString FL;      // the rate as shown ("5.000%", "0.05", or "" when unresolved)
    QString FLKey;   // the rate as stored; a last character "*" means no rate is applied
};

} // namespace qv::fee
