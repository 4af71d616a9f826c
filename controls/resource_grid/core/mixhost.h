#pragma once
// What the machine-mix panel asks of the resource grid that opened it: the work database the grid
// holds open, the market price of the grid's current row (the mix) and its change through the
// edit path, the market prices of components, the refresh of the mix's row after its composition
// was saved or restored, and the size and closing of the floating band it lives in.
#include "dao/database.h"

#include <QString>
#include <vector>

namespace qv::mate {

class MixHost
{
public:
    virtual ~MixHost() = default;
    // Whether the grid lets the user change the work (its CanEdit).
    virtual bool canEdit() const = 0;
    // Errors: dao::DaoError when the work database cannot be opened.
    virtual const dao::Database &workDatabase() = 0;
    // The price of the key ("SC") in the current row; 0 without one.
    virtual double GetOneRowPrice(const QString &p_Key) = 0;
    // Commits a market price into the current row as the user's edit; a failure is said.
    virtual void SetOneRowPrice(double p_Price) = 0;
    // Index 0 unused, as the callers fill the lists. A failure is said.
    virtual void SetSubMatePrice(const std::vector<qint32> &p_IDs, const std::vector<double> &p_Prices,
                                 const QString &p_DEKey, const QString &p_MateKey) = 0;
    // The mix's nodes marked for analysis and its row refreshed. A failure is said.
    virtual void UpdateOneMate() = 0;
    virtual void SetFloatFormSize(bool p_blTag, qint32 p_Width, qint32 p_Height) = 0;
    virtual void CloseFloatForm() = 0;
};

} // namespace qv::mate
