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

protected:
    void resizeControl() override;

private:
    friend class FYTablePrivate;
    std::unique_ptr<FYTablePrivate> d;
};

} // namespace qv::fytable
