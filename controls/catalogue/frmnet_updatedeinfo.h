#pragma once
// The version dialog "定额更新" of the quota-library update: a borderless window, moved by dragging
// its heading, that compares the installed library's version with the latest one of the server's
// version list and lists the changes; the user starts the update or declines.
#include "qvview_export.h"

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace qv::grid {
class Grid;
}

namespace qv::view {

class QVVIEW_EXPORT frmNet_UpdateDEInfo : public QDialog
{
    Q_OBJECT
public:
    explicit frmNet_UpdateDEInfo(QWidget *parent = nullptr);
    ~frmNet_UpdateDEInfo() override;

    // The library's one instance, made on first use and kept until the process ends.
    static frmNet_UpdateDEInfo &shared();

    // Inputs, kept from one showing to the next. Never fail.
    void SetUpdateFile(const QString &p_V) { m_UpdateFile = p_V; }
    void SetDBFullName(const QString &p_V) { m_DBFullName = p_V; }
    // 1 from the opening on (closed, cancelled, declined), 0 only after "开始更新".
    qint32 GetUnloadState() const { return m_UnloadState; }

    // Loads the versions and the changes and shows the dialog modally through the dialog service.
    // An installed library or a version list that cannot be read is said in the heading; the user
    // may still start the update. Errors: those of the dialog service.
    void Show();

    // The heading and the change list, as the user reads them.
    QString heading() const;
    qv::grid::Grid *changes() const { return F; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void formLoad();

    QLabel *lblTitle;
    qv::grid::Grid *F;
    QPushButton *cmdSure;
    QPushButton *cmdCancel;
    QPushButton *cmdClose;

    QString m_UpdateFile;
    QString m_DBFullName;
    qint32 m_UnloadState = 1;
    QPoint m_dragOffset;
    bool m_dragging = false;
};

} // namespace qv::view
