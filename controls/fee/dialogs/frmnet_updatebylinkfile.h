#pragma once
// The fee-file update list: the rows of a downloaded link list as a checkable outline, and the
// download and installation of the checked files, reported by their count. A borderless window
// dragged by its title. It reads the list file only; the installing is feeupdate.h's.
#include "feedialog.h"

#include <QPixmap>
#include <QPoint>
#include <QString>

class QLabel;
class QPushButton;

namespace qv::grid {
class Grid;
}

namespace qv::fee {

struct LinkRow;

class frmNet_UpdateByLinkFile : public FeeDialog
{
    Q_OBJECT
public:
    explicit frmNet_UpdateByLinkFile(QWidget *parent = nullptr);
    ~frmNet_UpdateByLinkFile() override;

    // Inputs, set before the modal show. Never fail.
    void SetTitle(const QString &p_Title) { m_title = p_Title; }
    void SetLinkFile(const QString &p_File) { m_linkFile = p_File; }
    void SetAppPath(const QString &p_Path) { m_appPath = p_Path; }
    // The data folder the files are installed in; "" for the application folder's "造价资料/".
    void SetDataPath(const QString &p_Path) { m_dataPath = p_Path; }

    // "开始更新": fetches and installs every checked file in row order, shows
    // "更新了[ n ]个文件!" with the files that were not updated and why, and closes.
    // Errors: dao::DaoError when the configuration cannot be read (nothing is fetched then).
    void StartUpdate();
    // Checks or unchecks a file row, as a double click or Space on it does; other rows stay.
    void ToggleRow(int p_Row);
    grid::Grid &grid() const { return *F; }

protected:
    void formLoad() override;
    void enterPressed() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void addRow(const LinkRow &p_Row);

    QLabel *lblTitle = nullptr;
    grid::Grid *F = nullptr;
    QPushButton *cmdSure = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdClose = nullptr;
    QPixmap img1;

    QString m_title;
    QString m_linkFile;
    QString m_appPath;
    QString m_dataPath;
    QPoint m_dragOffset;
};

} // namespace qv::fee
