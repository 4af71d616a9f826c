/*
 * Decides cell by cell whether editing is allowed, from the row's MateID and kind, the column's
 * place in the layout and the tick boxes already in the row. Checks run from the general to the
 * particular and the first that applies settles the answer; whatever reaches the end is read-only.
 */
#include "celledit.h"

#include "matesheet.h"

#include "foundation/wholenumber.h"

namespace qv::mate {

namespace {

bool is(int col, int index)
{
    // An index of zero or less matches no column, so an unset one cannot make a cell editable.
    return index > 0 && col == index;
}

} // namespace

bool CellEditable(const MateSheet &sheet, int row, int col, qint32 nodeID)
{
    if (row < 1 || row > sheet.rowCount() || col < 1 || col >= sheet.layout().cols())
        return false;
    const MateLayout &l = sheet.layout();
    const qint32 mateID = sheet.mateID(row);
    const QString kind = sheet.mateKind(row);
    const bool taxEntered = sheet.number(row, l.m_Col_EditNoSJ) != 0;
    if (mateID == 0) {
        if (kind != QLatin1String("SB") && kind != QLatin1String("ZC"))
            return false;
        return is(col, l.m_Col_SC) || is(col, l.m_Col_SLCoe) || is(col, l.m_Col_EditNoSJ) || is(col, l.m_Col_ZG)
               || (is(col, l.m_Col_NoSJPrice) && taxEntered);
    }
    if (l.isCalcCol(col))
        return true;
    for (int flag : {l.m_Col_JG, l.m_Col_NumJG, l.m_Col_SH, l.m_Col_NumSH, l.m_Col_IsZ, l.m_Col_NoT, l.m_Col_ZG}) {
        if (!is(col, flag))
            continue;
        if (nodeID >= 1)
            return false; // the flags belong to the whole work
        // On a kind other than "CD" or "CC", a box holding 1 can still be edited, and so cleared,
        // while one holding 0 cannot be ticked.
        return !(is(col, l.m_Col_SH) && kind != QLatin1String("CD") && kind != QLatin1String("CC")
                 && WholeNumber<qint32>(sheet.number(row, l.m_Col_SH)) == 0);
    }
    if (is(col, l.m_Col_SLCoe) || is(col, l.m_Col_EditNoSJ) || is(col, l.m_Col_JS) || is(col, l.m_Col_RealNum))
        return true;
    if (is(col, l.m_Col_NoSJPrice))
        return taxEntered;
    if (col == Col_Name)
        return false;
    const QString &key = l.keyOf(col);
    if (key == QLatin1String("SC"))
        return true;
    if (key == QLatin1String("DE") || key == QLatin1String("DQ"))
        return mateID < 0;
    return false;
}

} // namespace qv::mate
