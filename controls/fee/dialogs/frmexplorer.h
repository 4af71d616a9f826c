#pragma once
// "选择费用": the folders and fee files (".KXFY") below the data folder's "费用文件/" as a tree,
// the description of the selected file, and the start of the fee-file update. It reads the fee
// files only; importing the chosen one is the caller's.
#include "feedialog.h"

#include <QHash>
#include <QSet>
#include <QString>

namespace qv::ui {
class DescriptionPanel;
class TreeView;
class TreeNode;
} // namespace qv::ui

namespace qv::fee {

class frmExplorer : public FeeDialog
{
    Q_OBJECT
public:
    // Places the tree, the description panel and the buttons ("Qv_Picture.QvPicture").
    // Errors: com::ComError when the button's library cannot be loaded.
    explicit frmExplorer(QWidget *parent = nullptr);
    ~frmExplorer() override;

    // Folders ("\" or "/"; a missing trailing separator is supplied). Never fail.
    void SetAppPath(const QString &p_Path);
    void SetDataPath(const QString &p_Path);
    // 1 from each load on; 0 after OK or a double click with a fee file chosen in this showing.
    qint32 GetUnloadState() const { return m_unloadState; }
    // The chosen fee file ("/"-separated full path); "" when none was chosen in this showing.
    QString GetNodeFullPath() const { return m_chosenFile; }

    // Removes every node and adds the root "费用文件". Never fails.
    void InitExplorer();
    // Adds the sub-folders and fee files of p_Path (a "/" is appended to the caller's text when
    // it ends in no separator) below node p_ParentKey, each folder's subtree before its next
    // sibling, in code-unit order of their names, folders and files together. A missing folder
    // adds nothing; a folder reached again through a link, or deeper than 64 levels, is not
    // walked again. Errors: ui::TreeError when there is no node p_ParentKey.
    void LoadExplorer(QString &p_Path, QString &p_ParentKey);

    // OK: closes with the chosen file (unload state 0), or with nothing when none was chosen.
    void Sure();
    // The update button: fetches the server's update list; once it arrived this dialog closes
    // (unload state 1) and the update dialog opens. Failures are reported in a message.
    void RemoteUpdate();

    ui::TreeView *tree() const { return tvwExplorer; }
    ui::DescriptionPanel *descriptionPanel() const { return QvWebText; }

protected:
    void formLoad() override;
    void enterPressed() override { Sure(); }
    void resizeEvent(QResizeEvent *event) override;

private:
    void loadFolder(const QString &p_Folder, const QString &p_ParentKey, int p_Depth, QSet<QString> &p_Walked);
    void nodeClicked(ui::TreeNode *p_Node);
    void nodeDoubleClicked();
    void showDescription();
    void showFolderStates();
    void layoutForm();

    ui::TreeView *tvwExplorer = nullptr;
    ui::DescriptionPanel *QvWebText = nullptr;
    QWidget *cmdSure = nullptr;
    QWidget *cmdCancel = nullptr;
    QWidget *cmdUpdate = nullptr;

    QString m_appPath;
    QString m_dataPath;
    QString m_rootFolder;
    qint32 m_nodeCounter = 0;
    QString m_chosenFile;
    qint32 m_unloadState = 1;
    // The fee file of each file node, by key; folder nodes are not in it.
    QHash<QString, QString> m_fileOfNode;
    QSet<int> m_folderNodes; // by node index
};

} // namespace qv::fee
