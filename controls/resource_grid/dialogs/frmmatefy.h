#pragma once
// "单价计算": the unit price of one material from a fee sheet of its own, the fee list
// "材料费用" followed by the material ID, computed by the fee table control
// ("QvFYTable.Qv_FYTable", created for each showing and called late-bound) for the node of the
// negative material ID. A sheet the work does not hold yet starts from the material's default
// fee file (MateFY of "System/Config.mdb"). OK reads the fee table's amount keyed "DJ" as the
// unit price; the dialog itself stores nothing. Cancel puts the work's rows of the sheet back as
// they were when the form opened, in one transaction, whatever the fee table wrote meanwhile.
#include "mateform.h"

#include "dao/tablerows.h"

#include <QList>
#include <QString>
#include <optional>

class QFrame;

namespace qv::mate {

class frmMateFY : public MateForm
{
    Q_OBJECT
public:
    // Errors: com::ComError when the button library is missing.
    explicit frmMateFY(QWidget *parent = nullptr);
    ~frmMateFY() override;

    QString Path_App() const { return m_appPath; }
    void setPath_App(const QString &p_Path) { m_appPath = p_Path; }
    QString Path_Data() const { return m_dataPath; }
    void setPath_Data(const QString &p_Path) { m_dataPath = p_Path; }
    void SetMateID(qint32 p_MateID) { m_mateID = p_MateID; }
    void SetMateKey(const QString &p_MateKey) { m_mateKey = p_MateKey; }
    void SetWorkDBFullName(const QString &p_Name) { m_workDB = p_Name; }
    void SetWorkID(short p_WorkID) { m_workID = p_WorkID; }

    // 1 after the form's load, 0 after OK.
    qint32 GetUnloadState() const { return m_unloadState; }
    // The unit price read at the last OK, as the fee table gave it.
    double GetMatePrice() const { return m_price; }

    // The fee class of the sheet: "材料费用" followed by the material ID.
    QString feeClass() const;
    // The hosted fee table while the form is shown.
    QWidget *feeTable() const { return m_table; }

protected:
    // Creates and sets up the fee table, loads the sheet, and imports the default fee file when
    // the work has no rows for it. Errors: com::ComError (the fee table library or one of its
    // members is missing), dao::DaoError (the work database, "System/Config.mdb" or its table
    // MateFY cannot be read); the form is then not shown.
    void formLoad() override;
    void formUnload() noexcept override;
    void enterPressed() override {}

private:
    // OK: the unit price from the fee table; a fee table that cannot say it is said in a box and
    // the form stays open.
    void sure();
    // The work's rows of the sheet in each table of a fee list. Errors: dao::DaoError.
    QList<dao::TableRows> readSheet() const;
    // Puts m_before back in one transaction. Errors: dao::DaoError (nothing changed then).
    void restoreSheet();
    // The sheet's rows from the material's default fee file; a file that cannot be taken in is
    // said in a box and the sheet stays as it is.
    void importDefault(const QString &p_WithFileName);

    std::optional<QList<dao::TableRows>> m_before; // the sheet as the form found it
    QWidget *m_host; // holds the fee table while the form is shown
    QWidget *m_table = nullptr;
    QFrame *box;
    QWidget *cmdSure;
    QWidget *cmdCancel;
    QString m_appPath, m_dataPath, m_mateKey, m_workDB;
    qint32 m_mateID = 0;
    short m_workID = 0;
    qint32 m_unloadState = 1;
    double m_price = 0;
};

} // namespace qv::mate
