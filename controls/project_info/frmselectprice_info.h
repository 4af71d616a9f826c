#pragma once
// The price-file picker of the information sheet: the shared picker, except that a price file it
// imports is only copied into the price folder and chosen, never registered in the folder's
// index (the sheet binds it by its name at once).
#include "foundation/frmselectprice.h"

namespace qv::workinfo {

class frmSelectPrice : public qv::frmSelectPrice
{
    Q_OBJECT
public:
    using qv::frmSelectPrice::frmSelectPrice;

protected:
    bool registersImports() const override { return false; }
};

} // namespace qv::workinfo
