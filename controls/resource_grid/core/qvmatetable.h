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
