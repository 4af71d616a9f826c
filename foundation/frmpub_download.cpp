/*
 * Shows a small dialog that runs one download and reports its state in a label. The caller sets
 * the address, target and options, then calls Show, which resets the result flags and either
 * starts the transfer at once or leaves that to the start button. Signals of the download object
 * drive the label and, at the end, may close the dialog. Every way of closing passes through done,
 * which stops a transfer still running.
 */
#include "foundation/frmpub_download.h"

#include "foundation/numbers.h"
#include "foundation/paths.h"
#include "foundation/text.h"
#include "foundation/updateurl.h"
#include "net/download.h"
#include "ui/dialogservice.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <limits>

namespace qv {

namespace {

// A code not listed gives an empty string; the message then relies on the text that came with the
// error.
QString codeText(int code)
{
    switch (code) {
    case net::Download::NotDownloadable: return QStringLiteral("不可下载文件");
    case net::Download::Redirected: return QStringLiteral("重定向");
    case net::Download::NoBytes: return QStringLiteral("没有字节返回");
    case net::Download::SaveFailed: return QStringLiteral("文件保存错误");
    case net::Download::Unknown: return QStringLiteral("不明错误");
    default: return QString();
    }
}

// Sizes arrive as 64-bit values but are formatted as int. A negative size becomes 0, and
// 3000000000 becomes 2147483647 instead of wrapping to a negative number.
int clampToInt(qint64 value)
{
    return int(std::clamp<qint64>(value, 0, std::numeric_limits<int>::max()));
}

} // namespace

// The child widgets and the download object have the dialog as parent, so Qt deletes them with it.
// Signals are connected here, before any start is possible, so none is missed.
frmPub_DownLoad::frmPub_DownLoad(QWidget *parent)
    : QDialog(parent), m_DL(new net::Download(this)), m_lbl(new QLabel(QStringLiteral("远程升级"), this)),
      m_cmdStart(new QPushButton(QStringLiteral("开始(&S)"), this)),
      m_cmdCancel(new QPushButton(QStringLiteral("取消"), this)), m_btnClose(new QToolButton(this))
{
    setWindowTitle(QStringLiteral("下载"));
    setObjectName(QStringLiteral("frmPub_DownLoad"));
    m_lbl->setObjectName(QStringLiteral("lbl"));
    m_cmdStart->setObjectName(QStringLiteral("cmdStart"));
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_btnClose->setObjectName(QStringLiteral("btn1"));
    // A raised-on-hover close button stands for the close picture and its highlighted form.
    m_btnClose->setText(QStringLiteral("×"));
    m_btnClose->setAutoRaise(true);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("状态"), this));
    top->addStretch();
    top->addWidget(m_btnClose);
    auto *status = new QHBoxLayout;
    status->addWidget(new QLabel(QStringLiteral("进度"), this));
    status->addWidget(m_lbl, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdStart);
    buttons->addWidget(m_cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(status);
    layout->addLayout(buttons);
    m_lbl->setMinimumWidth(280);

    connect(m_cmdStart, &QPushButton::clicked, this, [this] { StartDownLoad(); });
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmPub_DownLoad::cancelDownLoad);
    // Needs no cancel of its own, because reject leads to done.
    connect(m_btnClose, &QToolButton::clicked, this, [this] { reject(); });

    connect(m_DL, &net::Download::started, this, [this] { setStatus(QStringLiteral("开始下载..."), true); });
    connect(m_DL, &net::Download::connecting, this,
            [this](const QString &host) { setStatus(QStringLiteral("连接到 ") + host, true); });
    connect(m_DL, &net::Download::progress, this,
            [this](double fraction, qint64, qint64 total) { onProgress(fraction, total); });
    connect(m_DL, &net::Download::cancelled, this, [this] { setStatus(QStringLiteral("取消下载"), false); });
    connect(m_DL, &net::Download::error, this, &frmPub_DownLoad::onError);
    connect(m_DL, &net::Download::ended, this, &frmPub_DownLoad::onEnded);
}

frmPub_DownLoad::~frmPub_DownLoad() = default;

void frmPub_DownLoad::StartDownLoad()
{
    const QString folder = GetFilePath(m_SaveAsFullName);
    // The target folder is created before the transfer is given it. A target without a folder part
    // means the current directory, passed on as ".".
    if (!folder.isEmpty() && !QDir(folder).exists())
        CreatePath(folder);
    m_DL->setAddress(m_URL);
    m_DL->setSizeLimit(DownloadSizeLimit());
    m_DL->setFolder(folder.isEmpty() ? QStringLiteral(".") : folder);
    m_DL->start();
}

int frmPub_DownLoad::Show()
{
    if (!m_Title.isEmpty())
        m_lbl->setText(m_Title);
    // The flags are reset before the download starts, so a second showing does not carry over the
    // result of the first. m_UnloadState stays 1 unless onEnded closes the dialog after a
    // completed download.
    m_CompleteDownLoad = false;
    m_UnloadState = 1;
    // With an automatic start the button is hidden, so the user cannot start the same transfer
    // again.
    m_cmdStart->setVisible(!m_AutoDownLoad);
    if (m_AutoDownLoad)
        StartDownLoad();
    return ui::execDialog(*this);
}

QString frmPub_DownLoad::statusText() const
{
    return m_lbl->text();
}

void frmPub_DownLoad::cancelDownLoad()
{
    m_DL->cancel();
    reject();
}

// Overridden because both accept and reject end here, which makes it the one place that covers the
// buttons, the Escape key and the automatic close.
void frmPub_DownLoad::done(int result)
{
    // The transfer goes with the dialog: a running one never outlives its showing.
    if (m_DL->isRunning())
        m_DL->cancel();
    QDialog::done(result);
}

// With repaint set, the label is drawn at once instead of waiting for the event loop, so a
// short-lived status still becomes visible.
void frmPub_DownLoad::setStatus(const QString &text, bool repaint)
{
    m_lbl->setText(text);
    if (repaint)
        m_lbl->repaint();
}

void frmPub_DownLoad::onProgress(double fraction, qint64 total)
{
    setStatus(FormatNumber(fraction, u"0%") + QStringLiteral(" of ") + FormatFileSize(clampToInt(total)), false);
}

void frmPub_DownLoad::onError(int code, const QString &text)
{
    // The dialog stays open on an error, so the user reads it; completed stays False.
    setStatus(QStringLiteral("错误 - ") + codeText(code) + QStringLiteral(": ") + text, true);
}

// An end without bytes counts as a failure. After a success with m_CompleteClose set, the dialog
// closes itself; otherwise it closes only in automatic mode, and without that it stays open
// showing the final status.
void frmPub_DownLoad::onEnded(qint64 size)
{
    if (size <= 0) {
        m_CompleteDownLoad = false;
        setStatus(QStringLiteral("下载失败"), false);
    } else {
        setStatus(QStringLiteral("完成") + FormatFileSize(clampToInt(size)), false);
        if (m_CompleteClose) {
            // Both flags are set before accept, so they already hold when Show returns to the
            // caller.
            m_UnloadState = 0;
            m_CompleteDownLoad = true;
            accept();
            // Leaves here so that automatic mode does not accept a second time below.
            return;
        }
    }
    if (m_AutoDownLoad)
        accept();
}

} // namespace qv
