#pragma once
// A replacement method of a material library applied to the composition of a mix: members named
// in a coefficient's list are scaled by it (the first list naming a member counts), members named
// on the left of a "from/to" pair of the replacement list become the right one (the first pair
// counts), both decided by the member's ID as read. The work's composition is read, or the
// library's standard one when the work holds none, and written back as the work's own.
#include "dao/database.h"

#include <QString>
#include <array>

namespace qv::mate {

struct SwapMethod
{
    std::array<QString, 4> coefficients; // Coe1 to Coe4 as the list shows them ("" reads as 0)
    std::array<QString, 4> members;      // the IDs each coefficient scales, separated by ","
    QString replacements;                // "from/to" pairs separated by ","
};

// The member's quantity and ID after the method.
std::pair<qint32, double> SwapMember(const SwapMethod &method, qint32 id, double quantity);

// Rewrites the work's composition of mix (workID, mix, mateKey) by the method, as one
// transaction: the composition as it was when a write fails. Returns the rows written.
// Errors: dao::DaoError.
int SwapOne(const dao::Database &work, const dao::Database &library, short workID, const QString &mateKey, qint32 mix,
            const SwapMethod &method);

} // namespace qv::mate
