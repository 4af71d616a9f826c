#pragma once
// The fee table: one fee list of a work (the FY rows of one fee class) in the fee grid with its
// rates resolved from the work's own values or the rate standard by the chosen marks, its
// amounts calculated through the fee engine, and the list saved back to the work database.
// Over the whole work it can show the fee-class index grid with every class's total. It keeps
// the context the host gives and loads nothing until LoadFY.
#include "com/control.h"
#include "qvfytable_export.h"

#include <memory>

namespace qv::com {
class DispatchTable;
}
namespace qv::grid {
class Grid;
}
namespace qv::bar {
class Bar;
}

namespace qv::fytable {

class FYTablePrivate;

class QVFYTABLE_EXPORT Qv_FYTable : public qv::com::Control
{
    Q_OBJECT
    Q_CLASSINFO("ClassID", "{0F27CA33-76A3-4862-9A9B-98EF9450A70E}")
    Q_CLASSINFO("InterfaceID", "{5204D37B-09C4-484C-BB96-DF3DBE55D291}")
    Q_CLASSINFO("EventsID", "{9DEB3A0D-ECC6-4F47-9FD4-F561094CC1C0}")

public:
    explicit Qv_FYTable(QWidget *parent = nullptr);
    ~Qv_FYTable() override;

    // Context: the setters only store; what they set takes effect at the next LoadFY.
    void SetWorkID(short p_WorkID);
    void SetWorkDBFullName(const QString &p_FullName);
    void SetQFClass(const QString &p_QFClass);
    // 1: only the current fee class is offered and the engine gets no fee class.
    void SetQFKind(short p_QFKind);
    // The item of the work's tree the list is for; 0 is the whole work.
    void SetNodeID(qint32 p_NodeID);
    // The NodeID the rows are saved with and loaded by.
    void SetFYNodeID(qint32 p_FYNodeID);
    void SetTableClass(const QString &p_TableClass);
    // Folders ending with a separator.
    void SetAppPath(const QString &p_AppPath);
    void SetDataPath(const QString &p_DataPath);

    // Switches. ShowBorder is persisted under "ShowBorder" (read with the default True, always
    // written); True gives the fee grid a single border, anything else none.
    bool ShowBorder() const;
    void setShowBorder(bool p_Show);
    bool ShowBar() const;
    void setShowBar(bool p_Show);
    bool HideCoeComboBox() const;
    void setHideCoeComboBox(bool p_Hide);

    // Loads the fee list of the context: the fee-class box, the coefficient, the index grid when
    // it applies, the list with its rates, then calculates it. Raises ChangeQFClass per list
    // loaded and ReCalc per calculation.
    // Errors: dao::DaoError naming the database (the work database, "System/Config.mdb", the
    // rate standard or "System/ParaFL.mdb" missing or lacking a table; a rate standard name that
    // is not a plain file name); qv::PriceError from the fee-base evaluation. The grid is then
    // left partly filled.
    void LoadFY();
    // Calculates every fee row; nothing on a grid without fee rows.
    // Errors: those of the fee-base evaluation (dao::DaoError, qv::PriceError).
    void CalcFY();
    // Calculates rows p_startRow to p_endRow as one fee list, gives row p_startRow - 1 the
    // amount of the last row and raises ReCalc. The fee-base values are read also when the grid
    // has no fee row; an empty range (start after end) computes nothing.
    // Errors: those of CalcFY; std::out_of_range for a row outside the fee rows.
    void CalcFY_One(short &p_startRow, short &p_endRow);
    // Replaces the stored list of the fee class shown by the grid rows, with their rate values.
    // Errors: dao::DaoError; the stored list is then as it was.
    void SaveFY();
    // Replaces the stored list of fee class p_QFClass (rows of this control's FYNodeID only) by
    // grid rows p_startRow to p_endRow, numbered from 1, and stores their rate values; all in one
    // transaction. Errors: dao::DaoError (the stored list stays as it was); std::out_of_range for
    // a row outside the fee rows.
    void SaveFY_One(short &p_startRow, short &p_endRow, QString &p_QFClass);
    // Hides the grid's last column, or the formula column; they stay hidden through later loads.
    void HideCol_End();
    void HideCol_Wffs();
    // Places the tool bar, the fee grid and the index grid inside the control. Never fails.
    void Resize();

    // Particular rates of fee row p_Row (0: the current row), as the particular-rate form hands
    // them: the figure p_Text interpolated over the rate standard's points of the row's rate (the
    // series of list entry p_ListText, when the rate has a choice list) into every class column,
    // or into the rate column of a node's list for class p_Class; the formula rates refreshed, the
    // row's rate values stored, AfterEdit raised. A rate the standard does not have, or no point
    // of it, leaves the cells as they are.
    // Errors: std::out_of_range for a row that is no fee row; dao::DaoError naming the rate
    // standard or the work database (nothing is stored then).
    void AnalyzInterPolating(QString &p_Text, QString &p_Class, short &p_Row, QString &p_ListText);
    // The interpolated rate of the values of project class p_Class into cell (p_Row, p_Col) only
    // (0: the current row, the rate column); nothing is stored, no event raised.
    // Errors: as AnalyzInterPolating; std::out_of_range for a column outside the grid.
    void AnalyzOnePatFL(QString &p_Text, QString &p_Class, short &p_Col, short &p_Row, QString &p_ListText);
    // The rate the standard lists for the value p_Text of the current row's rate, less its "More"
    // rate when p_ChkTag is 1, times the coefficient, into the row's rate cells as
    // AnalyzInterPolating does; a rate of 0.00001 or less, or none, empties the cells.
    // Errors: as AnalyzInterPolating.
    void AnalyzeGFLCoe(QString &p_Text, QString &p_Class, short &p_ChkTag);

    // Project classes, one rate column each: a class named in the class dialog stored after all
    // others with its column after the last class column, or inserted before the class whose
    // column holds the cursor (the classes from there on, of every work, move one place on);
    // the class whose column holds the cursor deleted, after the user confirmed, with its rates
    // in the fee list shown. Each raises EditClass. A cursor outside the class columns is said
    // in a message; a cancelled dialog changes nothing.
    // Errors: dao::DaoError naming the work database (the grid is then as it was).
    void AddItemCol();
    void InsertItemCol();
    void DeleteItemCol();
    // The standard fee items of the project's kind ("StandarFYItems_" of "System/Config.mdb") and
    // its change-order works offered in the standard-items dialog; the chosen ones become rows
    // above the current one with the codes B1, B2, ... not yet used, each added with its sign to
    // the formulas of the rows ticked; the list is then stored and recalculated. Nothing happens
    // without standard items. Errors: dao::DaoError; those of the calculation.
    void AddStandarItems();

    // Fee files (".KXFY"). CallOtherFY: the fee-file browser, the chosen file imported into the
    // fee class shown, AfterEdit raised. CallDefaultFY: the file last imported into the class shown
    // imported again, when it lies below the data folder's "费用文件/" and still exists.
    // CallOtherFY_ByFileName: the fee list p_QFClass of the work (every node's rows) replaced by
    // the rows of the file, in Code order with NodeID 0, the file's rate standard ("FileName" of
    // its KeyInfo, else the one shown) bound to the class, the list shown. The file is read whole
    // first: one that is no fee file is refused with "无效文件格式" and changes nothing.
    // Errors: dao::DaoError naming the work database or "System/Config.mdb" (nothing changed);
    // those of loading the list.
    void CallOtherFY();
    void CallDefaultFY();
    void CallOtherFY_ByFileName(QString &p_FileName, QString &p_QFClass);
    // Layout files. OutputLayout: the save dialog, the work's fee rows of every class and node
    // into a new fee file, put in place only when complete (an existing file after the user agreed);
    // never fails: a failure is shown in a message. InputLayout: the open dialog, the rows of the
    // class shown read from the file and replacing its list, the list shown, AfterEdit raised.
    // Errors (InputLayout): dao::DaoError naming the work database (nothing changed).
    void OutputLayout();
    void InputLayout();
    // Rate data files (".SFL"). OutputFLData: the save dialog, the work's FY_FL, FY_Mark and
    // PatCoe rows and the rate standard shown ("WithFLFile") into a new file, put in place only when
    // complete. InputFLData: a rate template of the work's quota library, or a file from the open
    // dialog, taken with CallOtherFL; AfterEdit raised. CallOtherFL: the rates of fee class shown,
    // the marks and the particular-rate parameters of the work replaced by those of work p_WorkID
    // of the file (0: the file's own work) in one transaction, the project-class rates only from
    // the file's rows of the class shown; the list shown again. A missing file or one that is no
    // rate data file is refused with "无效文件格式" and changes nothing. ShowSelFLDialog: the
    // rate standard of the class shown chosen in the rate-standard dialog, the list shown again.
    // Errors: dao::DaoError naming the file at fault (nothing changed); those of loading the list.
    void OutputFLData();
    void InputFLData();
    void CallOtherFL(QString &p_FileName, short &p_WorkID);
    void ShowSelFLDialog();

    // The tool set of a material's fee sheet: the fee-class box, the coefficient box, "导入" and
    // the rate-standard tool hidden, and of the popup the column, fill and clear tools and the
    // rate-standard tool. The SetToolState_ members show or hide one tool of band "Main" only.
    void HideToolButton_MateFY();
    void SetToolState_CallFL(bool &p_State);
    void SetToolState_OpenFL(bool &p_State);
    void SetToolState_SaveFL(bool &p_State);
    void SetToolState_OpenFY(bool &p_State);
    void SetToolState_SaveFY(bool &p_State);
    // The outline level of fee-grid row p_Row. Errors: std::out_of_range for a row outside the grid.
    short GetOneRowLevel(qint32 &p_Row) const;

    // The fee grid: its last column and its number of fee rows; a cell's text, read and written
    // (nothing stored or recalculated). Errors: std::out_of_range for a cell outside the grid.
    short GetCols() const;
    short GetRows() const;
    QString GetCellText(short &p_Row, short &p_Col) const;
    void SetCellText(short &p_Row, short &p_Col, QString &p_Value);
    // The amount of the first row whose code (or calculation key) is p_Key exactly: 0 (or Empty)
    // when there is none. The rate shown in the first row of that code or calculation key: "" when
    // there is none. Never fail.
    double GetPriceByKey(QString &p_Key) const;
    QVariant GetPriceByCalcKey(QString &p_Key) const;
    QString GetFLByCalcKey(QString &p_Key) const;
    QString GetFLByKey(QString &p_Key) const;
    // Each fee row's rate shown and amount, at the index of its row (element 0 is left empty);
    // returns Empty. Never fails.
    QVariant GetFLKeyArray(QStringList &p_arrKey, QList<double> &p_arrPrice) const;
    // Leaves only the title row in the grid; nothing is stored.
    void ClearRows();
    // The current cell's text into every cell of the selection (rows whose rate is a formula rate
    // left out), each row stored, formula rates refreshed, AfterEdit raised; ClearSelText empties
    // the selection after the user confirmed. The amounts are recalculated where they are shown.
    // Errors: dao::DaoError (nothing is stored then); those of the calculation.
    void FillSelText();
    void ClearSelText();
    // Inserts an empty fee row above the current one (the first row of an empty list) with the
    // outline level and fee class of the row below, and stores the list. Errors: dao::DaoError.
    void AddRow();
    // After the user confirmed: deletes the current row, takes "+" and "-" terms of its code out of
    // the other formulas, recalculates and stores the list, raises AfterEdit; formulas still
    // referring to the row are named in a message. Errors: dao::DaoError; the calculation's.
    void DelRow();

    // The children, for hosts' tests that drive them as a user does.
    qv::grid::Grid *grid() const;
    qv::grid::Grid *indexGrid() const;
    qv::bar::Bar *toolBar() const;
    // The state and private procedures, for the library's tests.
    FYTablePrivate &implementation() const { return *d; }

    static qv::com::DispatchTable dispatchTable();

signals:
    // The tool "导入": the host brings in rates from another work.
    void CallFL();
    // The fee list or its rates were changed by a command of the control.
    void AfterEdit();
    // The list's total after a calculation, or the sum of all classes while the index grid shows.
    void ReCalc(double &p_SumPrice);
    // A fee list was loaded into the grid.
    void ChangeQFClass(QString &p_QFClass);
    // A project class was added, inserted or deleted.
    void EditClass();

protected:
    void resizeControl() override;
    // Hides the particular-rate form, unless the focus went into it.
    void lostFocus() override;

private:
    friend class FYTablePrivate;
    std::unique_ptr<FYTablePrivate> d;
};

} // namespace qv::fytable
