#pragma once
// The quota-library chooser "选择定额": the tree of the quota folder's index database, in which
// every library file of the folder is registered before it is shown and libraries not installed
// are marked. It shows who made the selected library, when, and its description; OK on a library
// that is not installed offers to download it, and "远程更新" fetches an update of the selected one.
// The tree and the buttons are hosted controls called late-bound; it keeps no database open.
#include "qvview_export.h"

#include <QDialog>
#include <QString>

class QLabel;

namespace qv::ui {
class DescriptionPanel;
}

namespace qv::view {

struct DEUpdateReport;

class QVVIEW_EXPORT frmPub_SelectDE : public QDialog
{
    Q_OBJECT
public:
    // Places the tree ("Qv_Tree.QvTree") and the buttons ("Qv_Picture.QvPicture").
    // Errors: com::ComError when a control library cannot be loaded.
    explicit frmPub_SelectDE(QWidget *parent = nullptr);
    ~frmPub_SelectDE() override;

    // The library's one instance, made on first use and kept until the process ends.
    static frmPub_SelectDE &shared();

    // Inputs, kept from one showing to the next; folders may use "\" or "/", a missing trailing
    // separator is supplied. Never fail.
    void SetAppPath(const QString &p_Path);
    void SetPath(const QString &p_Path);
    void SetDBName(const QString &p_DBName);
    void SetExtension(const QString &p_Name);
    void SetUserName(const QString &p_Name);
    void SetDefaultName(const QString &p_Name);

    // The chosen library's full path ("/"-separated), meaningful when the unload state is 0.
    QString GetOpenFileFullName() const { return m_fileName; }
    void setGetOpenFileFullName(const QString &p_Name) { m_fileName = p_Name; }
    // 1 from the opening until a library is chosen, then 0.
    qint32 GetUnloadState() const { return m_unloadState; }

    // Opens the dialog: the index is put in place from "System/" when missing, the folder's
    // library files are registered (files that cannot be read are named in one message and left
    // out), the tree is loaded and marked; then shows it modally through the dialog service.
    // Errors: PriceError (the folder or the template is missing), dao::DaoError (the index cannot
    // be read or written), com::ComError; the dialog is then not shown.
    void ShowModal();

    // Shows the maker, date and description of the selected library, or that it is not installed.
    // Errors: dao::DaoError for the index database.
    void RefeshNodeInfo();

    QWidget *tree() const { return m_tree; }

protected:
    // Enter that the focused widget leaves unused chooses, as OK does; the buttons are hosted
    // controls, none of them the dialog's default.
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct Row
    {
        qint32 id = 0;
        QString fileName;
    };

    void formLoad();
    void choose();
    void remoteUpdate();
    void markNodes();
    // The Index row of the selected node (none: id 0).
    Row selectedRow() const;
    qint32 selectedID() const;
    QString libraryFile(const QString &p_FileName) const;
    // Makes the library's linked-quota file from "System/WithDE.mdb" when it has none; a failure
    // is told and does not undo the choice.
    void ensureLinkedQuotaFile(const QString &p_FileName);
    // Runs the update of the library and tells its failure; the result of UpdateDELibrary.
    int runUpdate(const QString &p_FileName, DEUpdateReport &p_Report);
    QString indexFile() const { return m_path + m_dbName; }

    QWidget *m_tree = nullptr;
    QLabel *lbl1 = nullptr;
    ui::DescriptionPanel *QvWebText = nullptr;
    QWidget *cmdSure = nullptr;
    QWidget *cmdCancel = nullptr;
    QWidget *cmdUpdate = nullptr;

    QString m_appPath;
    QString m_path;
    QString m_dbName;
    QString m_extension;
    QString m_userName;
    QString m_defaultName;
    QString m_fileName;
    qint32 m_unloadState = 1;
};

} // namespace qv::view
