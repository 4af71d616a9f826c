#pragma once
// "费率模板": the rate templates of an index database as a tree, from which the user chooses a
// rate data file (".SFL"), or any ".SFL" file through the open dialog. It reads the index only.
#include "feedialog.h"

#include <QString>

class QGroupBox;

namespace qv::fee {

class frmFL_ModelIndex : public FeeDialog
{
    Q_OBJECT
public:
    // Places the tree ("Qv_Tree.QvTree") and the buttons ("Qv_Picture.QvPicture").
    // Errors: com::ComError when a control library cannot be loaded.
    explicit frmFL_ModelIndex(QWidget *parent = nullptr);
    ~frmFL_ModelIndex() override;

    // The index database (table "Index"); its templates lie in its folder. Never fails.
    void SetDBFullName(const QString &p_Name) { m_DBFullName = p_Name; }
    // The chosen rate data file ("/"-separated full path), "" when none was chosen.
    QString GetCallFile() const { return m_CallFile; }

    // OK: the selected template's file; a folder node keeps the dialog open; no node or no row
    // closes it without a file. A stored name that is no plain file name is refused with a message.
    // Errors: dao::DaoError when the index cannot be read.
    void Sure();
    // Browse: an ".SFL" file from the open dialog; cancel keeps the dialog open.
    void Browse();
    QWidget *tree() const { return m_tree; }

protected:
    // Loads the tree. Errors: dao::DaoError, com::ComError from the tree's load.
    void formLoad() override;
    void enterPressed() override;

private:
    QGroupBox *fra = nullptr;
    QWidget *m_tree = nullptr;
    QWidget *cmdSure = nullptr;
    QWidget *cmdCancel = nullptr;
    QWidget *cmdBrow = nullptr;

    QString m_DBFullName;
    QString m_CallFile;
};

} // namespace qv::fee
