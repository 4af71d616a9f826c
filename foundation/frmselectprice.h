#pragma once
// The price-file picker "文件目录": the tree of an index database, with choose, delete, import,
// browse, the fetch of a listed file that is missing and the update of the folder from the server.
// The tree and the buttons are hosted controls called late-bound; it keeps no database open.
#include <QDialog>
#include <QString>

class QLabel;

namespace qv::ui {
class DescriptionPanel;
}

namespace qv {

class frmSelectPrice : public QDialog
{
    Q_OBJECT
public:
    // Places the tree ("Qv_Tree.QvTree") and the buttons ("Qv_Picture.QvPicture").
    // Errors: com::ComError when a control library cannot be loaded.
    explicit frmSelectPrice(QWidget *parent = nullptr);
    ~frmSelectPrice() override;

    // Inputs, kept from one showing to the next. Folders may use "\" or "/"; a missing trailing
    // separator is supplied. Never fail.
    void SetAppPath(const QString &p_Path);
    void SetPriceDir(const QString &p_DirName);
    void SetDBName(const QString &p_DBName);
    void SetExtension(const QString &p_Name);
    void SetUserName(const QString &p_Name);
    // 1 hides the button when the dialog opens; any other value shows it.
    void SetHideCmd_Del(short p_State);
    void SetHideCmd_Other(short p_State);
    void SetHideCmd_Update(short p_State);
    // True: the other-file button browses for any price file instead of importing one.
    void SetCanOpenOther(bool p_State);
    // Name of the index row selected when the dialog opens; "" for none.
    void SetDefaultName(const QString &p_Name);

    // Results: the chosen file's full path ("/"-separated), meaningful only when the unload state
    // is 0; the unload state is 1 from the opening until a file is chosen. Never fail.
    QString GetOpenFileFullName() const { return m_fileName; }
    void setGetOpenFileFullName(const QString &p_Name) { m_fileName = p_Name; }
    qint32 GetUnloadState() const { return m_unloadState; }

    // Opens the dialog (the index is put in place from its template when missing, the tree is
    // loaded) and shows it modally through the dialog service; returns when it has closed.
    // Errors: PriceError (the folder or the template is missing), dao::DaoError (an index or a
    // price file that cannot be read), com::ComError; the dialog is then not shown.
    void ShowModal();

    // The import command: a file chosen in the open dialog is copied into the folder; a material
    // library's carried files go to its price folder, a price file is registered after the
    // selected row. A price file of another material library is imported only when the user
    // says so, asked before anything is copied. The dialog then closes with the file chosen. Cancel, and any failure, end the
    // command with the dialog open (a library key that is no plain folder name says so); a link
    // standing in the file's place in the folder is refused before any question, nothing copied.
    // The copy is read through the database engine and put in place by its journal rule; a file
    // without the tables of its kind (KeyInfo, and Price for a price file) is not copied.
    void CallOtherPriceFile();
    // The browse command: any price or user price file becomes the choice; nothing is copied.
    // Cancel ends it with the dialog open. Errors: those of the dialog service.
    void OpenOtherPriceFile();
    // Shows the maker, date and description of the selected row's file; for a listed file that is
    // missing it offers to fetch it. Errors: dao::DaoError, PriceError (a stored file name that
    // is no plain name).
    void RefeshNodeInfo();

    // The hosted tree, for hosts and tests that drive it as a user would.
    QWidget *tree() const { return m_tree; }

protected:
    // Whether the import command registers an imported price file in the folder's index; a picker
    // whose caller binds the file by its name says no.
    virtual bool registersImports() const { return true; }

private:
    void formLoad();
    void choose();
    void deleteSelected();
    void updateFolder();
    void otherFile();
    // Whether a price file may be imported: yes when its KeyInfo "Key" is empty or the folder's
    // library, else the user is asked (default No). Errors: dao::DaoError (no database).
    bool confirmOtherLibrary(const QString &p_Source);
    QWidget *placeButton(const QString &name, const QString &caption);
    short selectedNodeID() const;
    QString indexFile() const;
    QString mateKey() const;
    QString dataPath() const;

    QWidget *m_tree = nullptr;
    QLabel *lbl1 = nullptr;
    ui::DescriptionPanel *QvWebText = nullptr;
    QWidget *cmdSure = nullptr;
    QWidget *cmdCancel = nullptr;
    QWidget *cmdDel = nullptr;
    QWidget *cmdOther = nullptr;
    QWidget *cmdUpdate = nullptr;

    QString m_appPath;
    QString m_priceDir;
    QString m_dbName;
    QString m_extension;
    QString m_userName;
    QString m_defaultName;
    short m_hideDel = 0;
    short m_hideOther = 0;
    short m_hideUpdate = 0;
    bool m_canOpenOther = false;
    QString m_fileName;
    qint32 m_unloadState = 1;
};

} // namespace qv
