#pragma once
// The reference value list editor "关联信息": the reference values ("参考信息") kept under one key
// in LinkWorkInfo of the reference value database "系统配置文件" of the application folder. Every
// change is written at once; it hands nothing back. The database stays open while it is shown.
#include "qvworkinfo_export.h"

#include "dao/database.h"

#include <QDialog>
#include <QString>

class QPushButton;

namespace qv::grid {
class Grid;
}

namespace qv::workinfo {

class QVWORKINFO_EXPORT frmLinkWorkInfo : public QDialog
{
    Q_OBJECT
public:
    explicit frmLinkWorkInfo(QWidget *parent = nullptr);
    ~frmLinkWorkInfo() override;

    // Inputs, set before showing. Never fail.
    void SetKey(const QString &p_Key) { m_key = p_Key; }
    // The application folder ("\" or "/"; a missing final separator is supplied).
    void SetAppPath(const QString &p_Path);
    // The value entered in the sheet's row; it becomes a reference value when it is none yet.
    void SetInputName(const QString &p_Name) { m_inputName = p_Name; }

    // Opens the reference value database, adds the input value when it is new, lists the key's
    // values in descending order and shows the dialog modally through the dialog service.
    // Errors: dao::DaoError (no reference value database, no LinkWorkInfo table); nothing shown.
    void ShowModal();

    qv::grid::Grid *grid() const { return F; }

private:
    void formLoad();
    void add();
    void removeCurrent();
    void afterEdit(int row);
    void handle(const QString &what, void (frmLinkWorkInfo::*step)());

    qv::grid::Grid *F;
    QPushButton *cmdAdd;
    QPushButton *cmdDel;
    QPushButton *cmdClose;
    QString m_key;
    QString m_inputName;
    QString m_appPath;
    dao::Database m_db;
};

} // namespace qv::workinfo
