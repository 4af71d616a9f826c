#pragma once
// "选择费率文件...": the rate standards (".KXFL") of the data folder's "System/" as a list under
// the title "费率库明细", from which the user chooses the rate standard of a fee list. It reads
// the folder only; what the choice is applied to is the caller's.
#include "feedialog.h"

#include <QString>

namespace qv::grid {
class Grid;
}

namespace qv::fee {

class frmFL_Sel : public FeeDialog
{
    Q_OBJECT
public:
    // Places the list grid and the buttons ("Qv_Picture.QvPicture").
    // Errors: com::ComError when the button's library cannot be loaded.
    explicit frmFL_Sel(QWidget *parent = nullptr);
    ~frmFL_Sel() override;

    // The data folder ("\" or "/"; a missing trailing separator is supplied). Never fails.
    void DataPath(const QString &p_Path);
    // The fee list's current rate standard, preselected when it is listed. Never fails.
    void SetFLShortName(const QString &p_Name);
    // The chosen file name; meaningful when UnloadState is 0.
    QString GetShortName() const { return m_ShortName; }
    // 1 from each load on, 0 after OK with a listed file current.
    qint32 UnloadState() const { return m_UnloadState; }

    // OK: the current file row is the choice; with the title or nothing current nothing is
    // chosen and the dialog closes with UnloadState 1.
    void Sure();
    grid::Grid &grid() const { return *F; }

protected:
    void formLoad() override;
    void enterPressed() override { Sure(); }
    void resizeEvent(QResizeEvent *event) override;

private:
    void fillList();
    void layoutForm();
    bool isFileRow(int row) const;

    grid::Grid *F = nullptr;
    QWidget *cmdSure = nullptr;
    QWidget *cmdCancel = nullptr;

    QString m_DataPath;
    QString m_ShortName;
    qint32 m_UnloadState = 1;
};

} // namespace qv::fee
