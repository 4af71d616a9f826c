#pragma once
// The column mapping of a spreadsheet import, "导入Excel设置": for each field the caller names (up
// to 50) the spreadsheet column that holds it, chosen from "无" and the letters A to Z or typed,
// and which worksheet to read; two options in a settings frame the caller may hide. It reads and
// writes no file. The library's one instance keeps its choices after it closes; the field names
// are cleared each time it closes, so the caller names them before every showing.
#include <QDialog>
#include <QString>
#include <QStringList>

#include <array>

class QCheckBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QListWidget;

namespace qv::grid {
class Grid;
}

namespace qv::mate {

class frmEdit_CallExcelSetup : public QDialog
{
    Q_OBJECT
public:
    static constexpr int MaxFields = 50;

    // Places its buttons ("Qv_Button.QvButton"). Errors: com::ComError when that library is missing.
    explicit frmEdit_CallExcelSetup(QWidget *parent = nullptr);
    ~frmEdit_CallExcelSetup() override;

    // The library's instance, made on first use and kept until the process ends.
    static frmEdit_CallExcelSetup &shared();

    // 1 from each showing on and after Cancel or the close box, 0 after OK.
    qint32 GetUnloadState() const { return m_unloadState; }
    // Names field p_Key; the grid lists the fields up to the first one without a name.
    // Errors: std::out_of_range outside 1 to 50 (nothing stored).
    void SetColName(int p_Key, const QString &p_Name);
    // The column text chosen for field p_Key at the last OK that listed it ("A", "无", or what the
    // user typed); "" while never chosen. Errors: std::out_of_range outside 1 to 50.
    QString GetColWithKey(int p_Key) const;
    // The option values stored at the last OK: 0 clear, 1 ticked.
    int GetLockDataBook() const { return m_lockDataBook; }
    int GetCallNode() const { return m_callNode; }
    void AddPageName(const QString &p_Name) { m_pages << p_Name; }
    void ClearPage() { m_pages.clear(); }
    // The sheet chosen at the last OK, from 1; 0 when the list was empty.
    int GetSheetIndex() const { return m_sheetIndex; }
    // True hides the settings frame from the next showing on.
    void SetHideSetup(bool p_Hide) { m_hideSetup = p_Hide; }

    // Lays the form out from the names and sheets and shows it modally through the dialog service;
    // closing it clears the field names.
    void ShowModal();

    qv::grid::Grid *grid() const { return vsg; }
    QListWidget *sheetList() const { return lst; }
    QGroupBox *settings() const { return Frame1; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void formLoad();
    void sure();
    void cancel();
    void unload();

    QLabel *Label1;
    qv::grid::Grid *vsg;
    QLabel *Label2;
    QListWidget *lst;
    QGroupBox *Frame1;
    QCheckBox *chkCallNode;
    QCheckBox *chkLockDataBook;
    QWidget *cmdSure;
    QWidget *cmdCancel;

    std::array<QString, MaxFields> m_names;
    std::array<QString, MaxFields> m_columns;
    QStringList m_pages;
    qint32 m_unloadState = 1;
    int m_sheetIndex = 0;
    int m_lockDataBook = 0;
    int m_callNode = 0;
    bool m_hideSetup = false;
};

} // namespace qv::mate
