#pragma once
// The download dialog "下载": fetches one file of the update server into a folder and shows the
// connection, progress and outcome on one status line. It unpacks and installs nothing.
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QToolButton;

namespace qv::net {
class Download;
}

namespace qv {

// Members are kept from one showing to the next; a caller sets every input it relies on, shows
// the dialog with Show() and reads GetCompleteDownLoad / GetUnloadState after it has closed.
class frmPub_DownLoad : public QDialog
{
    Q_OBJECT
public:
    explicit frmPub_DownLoad(QWidget *parent = nullptr);
    ~frmPub_DownLoad() override;

    // 1 from the moment the dialog opens; 0 only after a successful download closed it under
    // close on completion.
    int GetUnloadState() const { return m_UnloadState; }
    // The full address of the file ("\" or "/" between the parts of its path).
    void SetURL(QString p_V) { m_URL = std::move(p_V); }
    // The full path at which the caller expects the file; only its folder part is used, the file
    // name being the last segment of the address.
    void SetSaveAsFullName(QString p_V) { m_SaveAsFullName = std::move(p_V); }
    // Put on the status line as the dialog opens; "" keeps what the line shows.
    void SetTitle(QString p_V) { m_Title = std::move(p_V); }
    void SetCompleteClose(bool p_V) { m_CompleteClose = p_V; }
    void SetAutoDownLoad(bool p_V) { m_AutoDownLoad = p_V; }
    // True only when a successful download closed the dialog under close on completion.
    bool GetCompleteDownLoad() const { return m_CompleteDownLoad; }

    // Starts the download into the folder of the save-as name, creating it with its parents.
    // Errors: std::runtime_error naming the folder when it cannot be created (nothing started);
    // qv::net::NetError when a download is already running.
    void StartDownLoad();

    // Opens the dialog modally through the dialog service (starting at once under automatic
    // start) and returns when it has closed. Errors: those of StartDownLoad under automatic
    // start (the dialog is then not shown), and those of the dialog service.
    int Show();

    // The status line's text, as the user reads it.
    QString statusText() const;
    // Cancels the transfer and closes, as the "取消" button does.
    void cancelDownLoad();

    void done(int result) override;

private:
    void setStatus(const QString &text, bool repaint);
    void onProgress(double fraction, qint64 total);
    void onError(int code, const QString &text);
    void onEnded(qint64 size);

    net::Download *m_DL;
    QLabel *m_lbl;
    QPushButton *m_cmdStart;
    QPushButton *m_cmdCancel;
    QToolButton *m_btnClose;

    QString m_URL;
    QString m_SaveAsFullName;
    QString m_Title;
    bool m_CompleteClose = false;
    bool m_AutoDownLoad = false;
    int m_UnloadState = 1;
    bool m_CompleteDownLoad = false;
};

} // namespace qv
