#include "net/download.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>

namespace qv::net {

namespace {

QString withTrailingSlash(QString folder)
{
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// The name the file is saved under: the last path segment, never anything that could name
// another folder.
QString fileNameOf(const QUrl &url)
{
    const QString name = url.fileName(QUrl::FullyDecoded);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
        || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return {};
    return name;
}

bool isSuccessStatus(int status) { return status >= 200 && status < 300; }

} // namespace

struct Download::Impl
{
    explicit Impl(Download *owner) : q(owner) {}

    Download *q;
    QString address;
    QString folder;
    int timeoutMs = 30000;

    QNetworkAccessManager manager;
    QPointer<QNetworkReply> reply;
    std::unique_ptr<QSaveFile> file;
    QTimer idle;

    State state = State::Idle;
    quint64 run = 0;
    QString target;
    qint64 received = 0;
    int errorCode = 0;
    QString errorText;

    // Why the running reply is being aborted; Qt reports every abort alike.
    enum class Abort { None, Cancel, Failure } abort = Abort::None;
    int abortCode = 0;
    QString abortText;

    void begin();
    void failSoon(int code, const QString &text);
    void abortWith(int code, const QString &text);
    bool statusFailure(int &code, QString &text) const;
    void onMetaData();
    void onReadyRead();
    void onFinished();
    void discardFile();
    void releaseReply();
    void finishFailed(int code, const QString &text);
    void finishCancelled();
    void finishEnded();
};

void Download::Impl::begin()
{
    const QUrl url = toUrl(address);
    if (!url.isValid()) {
        failSoon(NotDownloadable, QStringLiteral("地址无效：%1").arg(address));
        return;
    }
    const QString name = fileNameOf(url);
    if (name.isEmpty()) {
        failSoon(NotDownloadable, QStringLiteral("地址中没有文件名：%1").arg(address));
        return;
    }
    const QString dir = withTrailingSlash(folder);
    if (dir.isEmpty() || !QFileInfo(dir).isDir()) {
        failSoon(SaveFailed, QStringLiteral("文件夹不存在：%1").arg(folder));
        return;
    }
    target = dir + name;
    file = std::make_unique<QSaveFile>(target);
    if (!file->open(QIODevice::WriteOnly)) {
        file.reset();
        failSoon(SaveFailed, QStringLiteral("无法写入文件：%1").arg(target));
        return;
    }

    emit q->started();
    emit q->connecting(url.host());

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    // Without this Qt asks for compression and inflates the body, and the byte count could no
    // longer be checked against Content-Length.
    request.setRawHeader("Accept-Encoding", "identity");
    reply = manager.get(request);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, q, [this] { onMetaData(); });
    QObject::connect(reply, &QNetworkReply::readyRead, q, [this] { onReadyRead(); });
    QObject::connect(reply, &QNetworkReply::downloadProgress, q,
                     [this](qint64 got, qint64 total) {
                         if (abort != Abort::None)
                             return;
                         idle.start(timeoutMs);
                         emit q->progress(total > 0 ? double(got) / double(total) : 0.0, got,
                                          total > 0 ? total : -1);
                     });
    QObject::connect(reply, &QNetworkReply::finished, q, [this] { onFinished(); });
    idle.start(timeoutMs);
}

void Download::Impl::failSoon(int code, const QString &text)
{
    const quint64 thisRun = run;
    QMetaObject::invokeMethod(
        q,
        [this, thisRun, code, text] {
            if (run == thisRun && state == State::Running)
                finishFailed(code, text);
        },
        Qt::QueuedConnection);
}

void Download::Impl::abortWith(int code, const QString &text)
{
    if (!reply || abort != Abort::None)
        return;
    abort = Abort::Failure;
    abortCode = code;
    abortText = text;
    reply->abort();
}

// The failure a status stands for; false for a success status or none yet.
bool Download::Impl::statusFailure(int &code, QString &text) const
{
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || isSuccessStatus(status.toInt()))
        return false;
    const int http = status.toInt();
    if (http >= 300 && http < 400) {
        code = Redirected;
        text = QString::fromUtf8(reply->rawHeader("Location"));
    } else {
        code = NotDownloadable;
        text = QStringLiteral("HTTP %1 %2")
                   .arg(http)
                   .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString())
                   .trimmed();
    }
    return true;
}

void Download::Impl::onMetaData()
{
    // Aborting here would make Qt report its own error afterwards; the failure is kept and the
    // short error body is read and dropped.
    if (abort == Abort::None && statusFailure(abortCode, abortText))
        abort = Abort::Failure;
}

void Download::Impl::onReadyRead()
{
    idle.start(timeoutMs);
    const QByteArray chunk = reply->readAll();
    if (abort != Abort::None || !file)
        return;
    if (file->write(chunk) != chunk.size()) {
        abortWith(SaveFailed, QStringLiteral("文件写入失败：%1").arg(target));
        return;
    }
    received += chunk.size();
}

void Download::Impl::onFinished()
{
    idle.stop();
    if (abort == Abort::None && reply->error() == QNetworkReply::NoError)
        onReadyRead();

    if (abort == Abort::Cancel) {
        finishCancelled();
        return;
    }
    if (abort == Abort::Failure) {
        finishFailed(abortCode, abortText);
        return;
    }
    int code = 0;
    QString text;
    if (statusFailure(code, text)) {
        finishFailed(code, text);
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        finishFailed(Unknown, QStringLiteral("网络错误：%1").arg(reply->errorString()));
        return;
    }
    if (received == 0) {
        finishFailed(NoBytes, QStringLiteral("服务器没有返回数据"));
        return;
    }
    bool known = false;
    const qint64 declared = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (known && declared != received) {
        finishFailed(Unknown, QStringLiteral("传输中断：收到 %1 字节，应为 %2 字节")
                                  .arg(received)
                                  .arg(declared));
        return;
    }
    if (!file->commit()) {
        file.reset();
        finishFailed(SaveFailed, QStringLiteral("无法保存文件：%1").arg(target));
        return;
    }
    file.reset();
    finishEnded();
}

void Download::Impl::discardFile()
{
    if (file) {
        file->cancelWriting();
        file.reset();
    }
}

void Download::Impl::releaseReply()
{
    idle.stop();
    if (reply) {
        QObject::disconnect(reply, nullptr, q, nullptr);
        reply->deleteLater();
        reply = nullptr;
    }
    abort = Abort::None;
}

// The finish functions set the outcome before they emit, since a receiver may start the
// next download or delete this object.
void Download::Impl::finishFailed(int code, const QString &text)
{
    discardFile();
    releaseReply();
    state = State::Failed;
    errorCode = code;
    errorText = text;
    emit q->error(code, text);
}

void Download::Impl::finishCancelled()
{
    discardFile();
    releaseReply();
    state = State::Cancelled;
    emit q->cancelled();
}

void Download::Impl::finishEnded()
{
    releaseReply();
    state = State::Ended;
    emit q->ended(received);
}

Download::Download(QObject *parent) : QObject(parent), d(std::make_unique<Impl>(this))
{
    d->idle.setSingleShot(true);
    connect(&d->idle, &QTimer::timeout, this, [this] {
        d->abortWith(Unknown, QStringLiteral("连接超时：%1 秒内没有收到数据")
                                  .arg(QString::number(d->timeoutMs / 1000.0)));
    });
}

Download::~Download()
{
    if (d->reply) {
        QObject::disconnect(d->reply, nullptr, this, nullptr);
        d->reply->abort();
    }
    d->discardFile();
}

void Download::setAddress(const QString &address) { d->address = address; }
QString Download::address() const { return d->address; }
void Download::setFolder(const QString &folder) { d->folder = folder; }
QString Download::folder() const { return d->folder; }
void Download::setTimeout(int ms) { d->timeoutMs = qMax(1, ms); }
int Download::timeout() const { return d->timeoutMs; }

void Download::start()
{
    if (d->state == State::Running)
        throw NetError("a download is already running: " + d->address.toStdString());
    ++d->run;
    d->state = State::Running;
    d->target.clear();
    d->received = 0;
    d->errorCode = 0;
    d->errorText.clear();
    d->abort = Impl::Abort::None;
    d->abortCode = 0;
    d->abortText.clear();
    d->begin();
}

void Download::cancel()
{
    if (d->state != State::Running)
        return;
    if (d->reply) {
        if (d->abort == Impl::Abort::None)
            d->abort = Impl::Abort::Cancel;
        d->reply->abort();
    } else {
        d->finishCancelled();
    }
}

bool Download::downloadAndWait(int totalLimitMs)
{
    QEventLoop loop;
    connect(this, &Download::ended, &loop, &QEventLoop::quit);
    connect(this, &Download::error, &loop, &QEventLoop::quit);
    connect(this, &Download::cancelled, &loop, &QEventLoop::quit);
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, this, [this] {
        if (d->reply)
            d->abortWith(Unknown, QStringLiteral("下载超时"));
    });
    start();
    if (totalLimitMs > 0)
        limit.start(totalLimitMs);
    if (d->state == State::Running)
        loop.exec();
    return d->state == State::Ended;
}

Download::State Download::state() const { return d->state; }
bool Download::isRunning() const { return d->state == State::Running; }
QString Download::targetPath() const { return d->target; }
int Download::errorCode() const { return d->errorCode; }
QString Download::errorText() const { return d->errorText; }

QUrl Download::toUrl(const QString &address)
{
    QString text = address.trimmed();
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const qsizetype schemeEnd = text.indexOf(QLatin1String("://"));
    if (schemeEnd <= 0)
        return {};
    const QString scheme = text.left(schemeEnd).toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return {};
    const qsizetype hostStart = schemeEnd + 3;
    qsizetype pathStart = text.indexOf(QLatin1Char('/'), hostStart);
    if (pathStart < 0)
        pathStart = text.size();
    QUrl url(scheme + QLatin1String("://") + text.mid(hostStart, pathStart - hostStart),
             QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return {};
    // Everything after the host is path: the names that callers join are literal, so "?" and
    // "#" in them are characters of a name, not a query or a fragment.
    url.setPath(text.mid(pathStart), QUrl::TolerantMode);
    return url.isValid() ? url : QUrl();
}

} // namespace qv::net
