#pragma once
// "工程类别": asks for the name of a new project class and refuses an empty name and one that
// the work database's Class table already holds (for any work). It writes nothing.
#include "feedialog.h"

#include <QString>

namespace qv::fee {

class frmClass : public FeeDialog
{
    Q_OBJECT
public:
    // Places the name field ("Qv_Text.QvText") and the buttons ("Qv_Picture.QvPicture").
    // Errors: com::ComError when a control library cannot be loaded.
    explicit frmClass(QWidget *parent = nullptr);
    ~frmClass() override;

    // 1 after a name was accepted, 0 from each load on (closed without a name).
    short UnloadState() const { return m_unloadState; }
    void SetWorkFileName(const QString &p_Name) { m_workFile = p_Name; }
    // The name accepted last; read it when UnloadState is 1.
    QString GetText() const { return m_text; }

    // OK: checks the typed name; a refused one is said in a message and the dialog stays open
    // with the focus in the field. Errors: dao::DaoError when the work database cannot be read.
    void Sure();
    QWidget *nameField() const { return txtName; }

protected:
    void formLoad() override;
    void enterPressed() override;

private:
    QWidget *txtName = nullptr;
    QWidget *cmdSure = nullptr;
    QWidget *cmdCancel = nullptr;

    QString m_workFile;
    QString m_text;
    short m_unloadState = 0;
};

} // namespace qv::fee
