#pragma once
// The columns of the resource price grid: what each column shows, how it is laid out, and the
// index variables by which every other part of the control addresses the grid's cells (0 means
// the column is absent). Built from the grid layout database, the work database and the
// configuration switches; it fills no rows and touches no widget.
#include "loadnotes.h"
#include "matecontext.h"

#include "dao/database.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace qv::mate {

// The fixed columns of the grid, as hosts know them (enumeration Col_MateF).
enum Col_MateF : int { Col_Code = 1, Col_Kind = 2, Col_Name = 3, Col_Unit = 4, Col_Num = 5, Col_ScaleNum = 6 };

// The first price column; the price columns run from here for m_PriceCount columns.
inline constexpr int FirstPriceCol = 7;
// At most this many price columns are laid out.
inline constexpr int MaxPriceCount = 5;

struct MateColumn
{
    QString title;              // header text (row 0)
    QString key;                // column key: the price key of a price column
    QVariant data;              // column data: the layout table's ID of a fixed column
    int width = -1;             // twips; -1 the grid's default
    int align = -1;             // grid alignment code of the cells; -1 the default
    int headerAlign = -1;       // of the header cell
    bool hidden = false;
    bool checkBox = false;      // cells show a tick box
    bool headerBold = false;
    bool headerPicture = false; // the mix picture stands in the header cell
};

struct MateLayout
{
    // Column 0 is the fixed row-header column.
    std::vector<MateColumn> columns;
    int rowHeightMin = 330;

    int m_Col_SC = 0, m_Col_DE = 0, m_Col_DQ = 0, m_Col_JS = 0;
    int m_Col_HJ_SC = 0, m_Col_HJ_DE = 0, m_Col_HJ_DQ = 0;
    int m_Col_CalcFirst = 0, m_CalcKeyCount = 0;
    int m_Col_SLCoe = 0, m_Col_NoSJPrice = 0, m_Col_EditNoSJ = 0, m_Col_JC = 0, m_Col_JCHJ = 0;
    int m_Col_RealNum = 0, m_Col_JG = 0, m_Col_NumJG = 0, m_Col_SH = 0, m_Col_NumSH = 0;
    int m_Col_IsZ = 0, m_Col_NoT = 0, m_Col_ZG = 0;
    int m_Col_ID = 0, m_Col_MateID = 0, m_Col_MateKey = 0, m_Col_DEKey = 0, m_Col_MateKind = 0, m_Col_Class = 0;

    int m_PriceCount = 0;
    QStringList priceTitles; // of the price columns laid out, in order
    QStringList priceKeys;
    int m_ShowJC = 0;        // the price-difference switch; 1 shows the difference columns
    bool generalVAT = false; // "一般增值税": the tax columns are shown

    // What was left out of the layout (a sixth price column and beyond).
    LoadNotes notes;

    int cols() const { return int(columns.size()); }
    bool isPriceCol(int col) const { return col >= FirstPriceCol && col < FirstPriceCol + m_PriceCount; }
    bool isCalcCol(int col) const
    {
        return m_CalcKeyCount > 0 && col >= m_Col_CalcFirst && col < m_Col_CalcFirst + m_CalcKeyCount;
    }
    // The key of a column ("" without one or outside the grid).
    const QString &keyOf(int col) const { return col >= 0 && col < cols() ? columns[size_t(col)].key : noText(); }
    const QString &titleOf(int col) const { return col >= 0 && col < cols() ? columns[size_t(col)].title : noText(); }
    static const QString &noText()
    {
        static const QString none;
        return none;
    }
};

// The whole layout as InitTable builds it: the fixed columns from TableStruct_Mate of
// "System/TableSetup.mdb", the price columns (AppendPriceColumns), the calculation-item columns of
// "MateCalcKey", the tax, difference, flag and hidden key columns, with the display switches of
// "System/Config.mdb" for the work's project kind. Reads ctx.appPath, workDBFullName, workID,
// nodeID, deKey, realNumColState and showHJCol.
// Errors: dao::DaoError of a missing or unreadable work, configuration or layout database, or a
// damaged layout table; nothing is laid out then.
MateLayout BuildMateLayout(const MateContext &ctx);

// Appends the price columns of the work's quota library (DEIndex of deKey and workID), the
// settlement column when "Mate_ShowJSPrice_" kind "_" second kind is 1, and one amount column
// per price column; the price and amount indexes are set anew. Columns beyond the fifth are left
// out and noted. The layout must hold the seven fixed columns only (std::logic_error otherwise),
// since every part of the control finds the price columns from column 7 on.
// Errors: dao::DaoError (the work or configuration database cannot be read).
void AppendPriceColumns(MateLayout &layout, const dao::Database &work, const MateContext &ctx);

} // namespace qv::mate
