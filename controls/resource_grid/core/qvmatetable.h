#pragma once
// The resource price grid control: the resources of a work or of a node of its item tree with
// quantities, prices with and without VAT, price differences, amounts and subtotals by kind,
// laid out by InitTable and filled by LoadMate from the work database, the material libraries
// and the price files. It keeps the loaded list as long as it is shown and never calls its host.
#include "com/control.h"
#include "com/dispatch.h"
#include "qvmatetable_export.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace qv::grid {
class Grid;
}
namespace qv::bar {
class Bar;
}

namespace qv::mate {

class QvMateTablePrivate;

class QVMATETABLE_EXPORT QvMateTable : public qv::com::Control
{
    Q_OBJECT
    Q_CLASSINFO("ClassID", "{D6A2551F-C331-4337-8346-642EDACD20CC}")
    Q_CLASSINFO("InterfaceID", "{598D7DE4-2E68-4976-9401-704E5EA04EE8}")
    Q_CLASSINFO("EventsID", "{51DD6DF4-DC7F-49C4-90D0-A18473793995}")

public:
    // The fixed grid columns, as hosts address them.
    enum Col_MateF { Col_Code = 1, Col_Kind = 2, Col_Name = 3, Col_Unit = 4, Col_Num = 5, Col_ScaleNum = 6 };
    Q_ENUM(Col_MateF)

    explicit QvMateTable(QWidget *parent = nullptr);
    ~QvMateTable() override;

    // The context. The setters only store; the grid follows at the next InitTable and LoadMate.
    QString deKey() const;
    void setDeKey(const QString &value);
    QString Path_App() const;
    void setPath_App(const QString &value);
    QString Path_Data() const;
    void setPath_Data(const QString &value);
    short WorkID() const;
    void setWorkID(short value);
    // The node shown; below 1 the whole work. 32 bits, so every Items.ID can be handed over.
    qint32 NodeID() const;
    void setNodeID(qint32 value);
    QString WorkDBFullName() const;
    void setWorkDBFullName(const QString &value);
    QString TableClass() const;
    void setTableClass(const QString &value);
    // Persisted as "CanEdit", written even when False; a let through dispatch notifies the container.
    bool CanEdit() const;
    void setCanEdit(bool value);
    // The actual-quantity column is shown from the next InitTable on.
    void SetRealNumColState(bool value);
    // The base address of the price-update server, one for the process.
    void SetURL(const QString &value);
    static QString updateURL();

    // Lays the grid out from the layout database, the work and the configuration switches; the
    // grid keeps its header row only. What the layout leaves out is said in a message box.
    // Errors: dao::DaoError (a database cannot be read); the grid stays as it was.
    void InitTable();
    // The price columns follow the seven fixed columns, so laying them out anew lays out the whole
    // grid: the same as InitTable. Errors: as InitTable.
    void LoadPriceCol();
    // Loads the resource list of the work or node (the subtree with p_LoadNode) under the
    // hourglass; a division or bill item without p_LoadNode waits for the refresh button.
    // What the load leaves out is said in a message box. Errors: dao::DaoError, PriceError,
    // mate::MateTableError (InitTable not called, a node or library not found); the grid then
    // holds its header row only.
    void LoadMate(bool &p_LoadNode);
    // The marks of one row from the work database. Errors: std::out_of_range for a row outside
    // 1 to the last row; dao::DaoError.
    void SetRowFeatures(int &p_Row);
    // The default VAT rate of a work in percent (a Double): 16 under the rate standard "2018",
    // else 17. Over dispatch p_dbWork is the work database's full name.
    // Errors: dao::DaoError (no KeyInfo table, a file that cannot be opened).
    QVariant GetDefaultSLCoe(const QVariant &p_dbWork, short &p_workID);
    // Market prices from a workbook (".xlsx", ".xls", ".csv") the user picks, sheet and columns
    // mapped by the user, paired with the listed resources by code and confirmed pair by pair;
    // the kept prices are committed in one transaction and the result is said in a box: how many
    // were stored, which rows failed and why, codes the sheet repeats, rows without a price (not
    // taken as 0) and rows it left unread.
    // A read-only grid, a grid without a market-price column and a workbook that cannot be read
    // are said in a box; nothing is written then, nor when the user cancels.
    // Errors: none of its own (every failure is said); whatever the dialog service throws.
    void CallPriceFromExcel();

    // ---- Operations on many rows and their dialogs (qvmatetable_ops.cpp, qvmatetable_prices.cpp).
    // Members that write commit through the edit path in one transaction per call, with the rows
    // and the subtotals shown anew once at the end; a cell the path refuses is said in a box
    // with the others and left as stored. Unless said otherwise their errors are thrown:
    // dao::DaoError, PriceError, MateTableError, com::ComError of a hosted control, each with
    // every row of the call left as it was.

    // The class filter: only the rows of the material class p_NodeID (an ID of MateIndex in the
    // material library of the grid's resources) shown; an ID MateIndex lacks changes nothing.
    void ClassMate(qint32 &p_NodeID);
    // Opens the class picker "分类" on that library; each class clicked filters the grid.
    // Nothing happens while the grid has no row.
    void ShowClassForm();

    // The rows below the header: resource, aggregate, subtotal and header rows.
    qint32 GetRows() const;
    // The current row; 0 when the grid has no row.
    qint32 GetRow() const;
    // MateID (Long) and MateKey (String) of the current row; 0 and "" on a row without them.
    QVariant GetMateID_CurRow() const;
    QVariant GetMateKey_CurRow() const;
    // The first column from column 6 on whose key is p_Key (an Integer); 0 when none is.
    QVariant GetPriceColIndex(QString &p_Key) const;
    // Hide the flag columns "甲购", "商砼", "主料", "价差单列", "暂估" until the next InitTable.
    void HideCol_JG();
    void HideCol_SH();
    void HideCol_IsZ();
    void HideCol_NoT();
    void HideCol_ZG();
    // True hides the calculation-item columns, False shows them.
    void ShowOrHideMateCalcCol(bool &p_State);
    // Shows the amount columns, with every row's amounts and the subtotals computed, or hides them.
    void ShowOrHideHJCol();
    // The focus to the grid; never fails.
    void SetActive();

    // Merges adjacent rows of the same resource, adding their quantities; the grid keeps which
    // rows are hidden. Rows whose quantity is not a number stay apart and are said in a box.
    void ReSumNum();

    // The price in row p_Row (0: the current row, whose number is written back) of the first
    // column from 6 on keyed p_Key; 0 when no column has the key.
    // Errors: std::out_of_range for a row outside the grid.
    double GetOneRowPrice(QString &p_Key, qint32 &p_Row);
    // The market price of the current row through the edit path; a row without a resource and a
    // grid without a market-price column change nothing. Returns an empty Variant.
    QVariant SetOneRowPrice(double &p_Price);
    // The market price of the first row of these keys, stored as the price writer stores it,
    // with the row and the subtotals recomputed; raises no event. No row of the keys (or MateID
    // 0): nothing is stored.
    void SetOnePrice(double &p_Price, qint32 &p_MateID, QString &p_MateKey, QString &p_DEKey);
    // After the row's composition changed: the items that use its resource marked stale and the
    // row's marks read anew. Errors: also std::out_of_range for a row outside the grid.
    void UpdateOneMate(qint32 &p_Row);
    // The current row's market price into every shown resource and aggregate row below it down to
    // the end of the selection.
    void FillPrice();
    // The market prices of every row times the coefficients of its kind chosen in "系数".
    void TPrice();

    // Prices of a library price file chosen in the price-file picker, or of a browsed file.
    void CallOtherPrice();
    // The market prices into a user price file chosen in "另存价格..."; an existing file is
    // overwritten (Yes), updated (No) or left (Cancel). Failures are said in a box, nothing of
    // the file changed; never throws.
    void SaveAsPrice();
    // Prices of a user price file chosen in "导入价格...". Failures are said in a box; never throws.
    void CallSaveAsPrice();
    // The market prices (and the quota prices of the work's own resources) another work stores.
    void CallPriceFromOtherWork(QString &p_OtherWorkFullName, short &p_workID);

    // Removes the calculation items of the current row's resource.
    void DelMateCalcItems();
    // Sets (p_State not 0) or clears the flag of the current column for the rows from the current
    // row to the end of the selection; subtotal and header rows are passed over.
    void RangeCheck(short &p_State);

    // The kind filter "过滤": rows shown or hidden by resource kind.
    void Leach();
    // "筛选主要材料": the main-material box of every material cleared, then set on those picked.
    void LeachByNum();
    // Sorts elements 1 to p_Count of p_Array ascending, moving p_ArrayID along (element 0 unused).
    // Errors: std::out_of_range when an array is shorter; com::ComError for an element that is
    // not a number.
    void OrderArray(QVariantList &p_Array, QVariantList &p_ArrayID, qint32 &p_Count);

    // "单价计算": the unit price of the current row's material from its fee sheet, stored as its
    // market price on OK. The grid has the focus afterwards.
    void CallMateFY();
    // "含量分析": where the current row's quantity comes from.
    void AnalyzNumInDE();

    // ---- Machinery: the machine-mix panel in the floating band "FloatForm", the analysis of
    // machine prices, component prices, default machine databases and composition swaps
    // (qvmatetable_mach.cpp). None lets an error out: each failure is said in a box, and what a
    // member writes lands as one transaction (the work database as it was after a failure).
    // Opens the panel for the current row; nothing on a row without a MateID.
    void ShowMachMixDialog();
    // Sizes (twips) and places the band; p_blTag False takes the default size.
    void SetFloatFormSize(bool &p_blTag, qint32 &p_Width, qint32 &p_Height);
    void CloseFloatForm();
    // Market prices of components (index 0 unused): a listed resource through the edit path, any
    // other straight to the work's market price with its VAT split.
    QVariant SetSubMatePrice(QVariantList &p_arrMateID, QVariantList &p_arrMatePrice, QString &p_DEKey, QString &p_MateKey);
    void SetSubMatePrices(const std::vector<qint32> &p_IDs, const std::vector<double> &p_Prices, const QString &p_DEKey,
                          const QString &p_MateKey);
    // Shift prices of machines from their standard compositions: "ReDo" at the work's prices,
    // "UnDo" at the market-price file's; p_Range "All" every machine of the library (with a
    // progress bar), else the machine rows of the grid.
    QVariant AnalyzeMachPrice(QString &p_WorkOutKey, QString &p_MateKey, QString &p_DEKey, QString &p_Range);
    // The component prices in frmMach, then the analysis at the work's prices; a read-only grid
    // says so and opens nothing (as SwapMS).
    void ShowAnalyzeMachDialog();
    // The user chooses the default machine database of the current row's quota library; a file
    // from another folder is copied into the data folder's "养路费车船税标准/".
    void CallExternFile_YLF();
    // Replaces members in the compositions of the current or of every listed mix (frmSwapMS).
    void SwapMS();
    // The machine-mix panel while it lives; nullptr before its first use.
    QWidget *machMixForm() const;
    // The progress bar of the analysis "All".
    QWidget *analysisProgress() const;

    // For hosts and tests that drive the control as a user would.
    qv::grid::Grid *grid() const;
    qv::bar::Bar *bar() const;
    QWidget *refreshButton() const;

    static qv::com::DispatchTable dispatchTable();

signals:
    void ChangeWithFile(QString &p_WithFileShortName);
    void DoubleClickMate(qint32 &p_MateID, QString &p_MateKey, QString &p_DEKey);
    void RowChange(qint32 &p_MateID, QString &p_MateKey, QString &p_DEKey);
    void AferEditPrice(QString &p_Code, QString &p_Name, QString &p_Unit, QString &p_Kind, double &p_Price);
    void ChangeNotT();
    void CalcOneMate(qint32 &p_MateID, QString &p_MateKey, QString &p_DEKey);

protected:
    void resizeControl() override;
    void lostFocus() override;

private:
    friend class QvMateTablePrivate;
    std::unique_ptr<QvMateTablePrivate> d;
};

} // namespace qv::mate
