#pragma once
// "选择工程类别列": the project classes of a work in a drop-down list, one of which the user
// chooses as the source of a rate column. It reads the work database only.
#include "feedialog.h"

#include <QString>

class QComboBox;

namespace qv::fee {

class frmColValue : public FeeDialog
{
    Q_OBJECT
public:
    explicit frmColValue(QWidget *parent = nullptr);
    ~frmColValue() override;

    void WorkFullName(const QString &p_Name) { m_workFile = p_Name; }
    void WorkID(short p_WorkID) { m_workID = p_WorkID; }
    // The chosen class, "" when the dialog was closed without OK or the work has no class.
    QString GetProjectClass() const { return m_chosen; }

    void Sure();
    QComboBox *classBox() const { return cmbProjectClass; }

protected:
    // Lists the work's classes in OCode order, the first chosen. Errors: dao::DaoError when the
    // work database cannot be read.
    void formLoad() override;
    void enterPressed() override { Sure(); }

private:
    QComboBox *cmbProjectClass = nullptr;
    QString m_workFile;
    short m_workID = 0;
    QString m_chosen;
};

} // namespace qv::fee
