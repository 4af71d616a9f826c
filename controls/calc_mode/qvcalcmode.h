#pragma once
// The calculation-mode panel: how one fee item (an Items row) of a work is computed, by quota,
// by a formula over fee keys and parameter rates, by a detail list or by an other-cost
// calculator chosen by the item's trait. It stores only the detail list and, through the
// calculators, their inputs; the mode, formula and amount go to the host in ChangeOutlayState.
#include "com/control.h"
#include "qvcalcmode_export.h"

#include <memory>

class QComboBox;

namespace qv::grid {
class Grid;
}
namespace qv::com {
class DispatchTable;
}

namespace qv::calcmode {

class QvCalcModePrivate;

class QVCALCMODE_EXPORT QvCalcMode : public qv::com::Control
{
    Q_OBJECT
    Q_CLASSINFO("ClassID", "{5C3E9A41-7B2D-4E8F-9A16-3D0B8C7E2F51}")
    Q_CLASSINFO("InterfaceID", "{A8D14F60-2C93-4B7E-8E5A-61F0C9B3D742}")
    Q_CLASSINFO("EventsID", "{E2B70C95-4A1F-4D38-B6C2-9F85A3E01D6B}")

public:
    enum OutlayState { DE = 1, GS = 2, QD = 3, BZ = 4 };
    Q_ENUM(OutlayState)
    // Columns of the detail list.
    enum ColF { XH = 0, Name = 1, Unit = 2, Number = 3, Price = 4, Price_YZF = 5, Price_CBF = 6, sumPrice = 7,
                SM = 8, ID = 9, Tag = 10 };
    Q_ENUM(ColF)

    explicit QvCalcMode(QWidget *parent = nullptr);
    ~QvCalcMode() override;

    void initProperties() override;

    // Context; the setters only store (checked by the members that open the databases).
    QString WorkFileName() const;
    void setWorkFileName(const QString &p_FileName);
    // The application folder, ending in "/" or "\".
    void setDataPath(const QString &p_DataPath);
    short WorkID() const;
    void setWorkID(short p_WorkID);
    // The fee item's Items.ID, 32-bit so that items past 32767 can be given.
    qint32 NodeID() const;
    void setNodeID(qint32 p_NodeID);
    // Persisted under their names; a let through the interface notifies the container.
    bool ShowBorder() const;
    void setShowBorder(bool p_Border);
    // The border's current line colour. Errors (let): com::ComError for a value that is no colour.
    qv::com::OleColor BorderColor() const;
    void setBorderColor(qv::com::OleColor p_Color);
    bool ShowCol_FY() const;
    void setShowCol_FY(bool p_State);
    // The mode text last set ("DE" or "", "GS", "QD", "BZ"); no effect until LoadData.
    QString CalcMode() const;
    void setCalcMode(const QString &p_Mode);
    void SetWffs(const QString &p_Wffs);
    void SetFLKey(const QString &p_FLKey);

    // Loads the panel for the context: the detail list, the fee keys and formula, then selects
    // the mode's option, which reports it through ChangeOutlayState.
    // Errors: dao::DaoError naming a database that is missing or lacks a table (the steps
    // before stay done).
    void LoadData();
    // Reloads the detail list. Errors: dao::DaoError.
    void LoadData_Vsg();
    // Makes optDE visible.
    void InitOptionByTableClass();
    // Writes detail row p_Row to its record; nothing for a row without one. Errors: dao::DaoError.
    void SaveData_One(short &p_Row);
    // The detail list's layout and its row numbers.
    void RefreshF();
    void LoasSerial();
    // The fee keys of the work and of "System/CalcKey.mdb", and the formula text; nothing
    // without a work file name. Errors: dao::DaoError.
    void LoadDataToList();
    // The rate choices or the note of the formula's parameter (or of the rate key) from
    // "System/ParaFL.mdb". Errors: dao::DaoError.
    void RefreshParaFL();
    void SetOptState_DE(bool &p_State);
    void SetOptState_GS(bool &p_State);
    void SetOptState_QD(bool &p_State);
    void SetOptState_BZ(bool &p_State);

    // The children, for tests that drive them as a user does.
    qv::grid::Grid *grid() const;
    QComboBox *formulaBox() const;
    QComboBox *rateBox() const;

    static qv::com::DispatchTable dispatchTable();

signals:
    // The state by its full name, which late-bound handlers look it up by.
    void ChangeOutlayState(qv::calcmode::QvCalcMode::OutlayState &p_OutlayState, QString &p_Value);

protected:
    void resizeControl() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class QvCalcModePrivate;
    std::unique_ptr<QvCalcModePrivate> d;
};

} // namespace qv::calcmode
