/*
 * Carries out one HTTP download at a time and turns its course into signals. start() clears the
 * last outcome and calls begin(), which resolves the address and folder, opens the file and
 * creates an HttpGet; the signals of that request then drive the rest, from judging the headers
 * through writing blocks to the verdict in onFinished(). An abort stores its reason before it
 * stops the request, and onFinished() reads that reason ahead of the request's own result. Run
 * number and state together tell code that resumes after an emit or queued call whether its run is
 * still current.
 */
#include "net/download.h"

#include "net/httpget.h"

#include "file/folderpath.h"
#include "file/wholefile.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

namespace qv::net {

namespace {

// The name the file is saved under: the last path segment, never anything that could name
// another folder.
QString fileNameOf(const QUrl &url)
{
    // The name comes back as the caller wrote it: toUrl() encodes "50%.txt" as "50%25.txt" and
    // full decoding restores it. An address ending in "/" yields an empty name.
    const QString name = url.fileName(QUrl::FullyDecoded);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
        || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return {};
    return name;
}

// 204 counts as success here and then ends as NoBytes, since no body follows it.
bool isSuccessStatus(int status) { return status >= 200 && status < 300; }

} // namespace

struct Download::Impl
{
    explicit Impl(Download *owner) : q(owner) {}

    Download *q;
    QString address;
    QString folder;
    int timeoutMs = 30000;
    qint64 sizeLimit = Download::kDefaultSizeLimit;

    // Null in a run until begin() has passed its checks and emitted both signals; cancel() then
    // has no request to abort and finishes the run itself.
    HttpGet *get = nullptr;
    std::unique_ptr<file::WholeFile> body; // the file being received
    QTimer idle;

    State state = State::Idle;
    quint64 run = 0;
    QString target;
    QString server; // host[:port] of the running transfer
    QString name;   // the file name it is saved under
    int errorCode = 0;
    QString errorText;

    // Why the running request is being aborted.
    enum class Abort { None, Cancel, Failure } abort = Abort::None;
    int abortCode = 0;
    QString abortText;

    void begin();
    void failSoon(int code, const QString &text);
    void abortWith(int code, const QString &text);
    bool statusFailure(int &code, QString &text) const;
    void onResponseStarted();
    QString tooLong(qint64 bytes) const;
    void onBodyData(const QByteArray &data);
    void onFinished();
    void discardFile();
    void releaseRequest();
    void finishFailed(int code, QString text);
    void finishCancelled();
    void finishEnded(qint64 size);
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
    const QString dir = file::folderPath(folder);
    if (dir.isEmpty() || !QFileInfo(dir).isDir()) {
        failSoon(SaveFailed, QStringLiteral("文件夹不存在：%1").arg(folder));
        return;
    }
    // Joined without a separator, so the path from folderPath() has to end in one.
    target = dir + name;
    this->name = name;
    server = url.port() < 0 ? url.host() : QStringLiteral("%1:%2").arg(url.host()).arg(url.port());
    try {
        body = std::make_unique<file::WholeFile>(target, dir);
    } catch (const file::WholeFileError &e) {
        failSoon(SaveFailed, QStringLiteral("无法写入文件：%1（%2）").arg(target, e.cause()));
        return;
    }

    // A receiver may cancel, or cancel and start anew, from either signal.
    const quint64 thisRun = run;
    emit q->started();
    // The run number alone would miss a plain cancel, and the Running state alone a cancel
    // followed by start(); in both cases the members no longer belong to this call.
    if (run != thisRun || state != State::Running)
        return;
    emit q->connecting(url.host());
    if (run != thisRun || state != State::Running)
        return;

    get = new HttpGet(q);
    // The timeout starts over here, so connecting and waiting for the first answer each get the
    // full time.
    QObject::connect(get, &HttpGet::connected, q, [this] { idle.start(timeoutMs); });
    QObject::connect(get, &HttpGet::responseStarted, q, [this] { onResponseStarted(); });
    QObject::connect(get, &HttpGet::bodyData, q,
                     [this](const QByteArray &data) { onBodyData(data); });
    QObject::connect(get, &HttpGet::finished, q, [this] { onFinished(); });
    idle.start(timeoutMs);
    get->start(url);
}

// Queues the failure so that start() returns first. The call lapses if the run was cancelled or
// replaced meanwhile, and Qt drops it if q is deleted.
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
    if (!get || abort != Abort::None)
        return;
    // The reason must be stored first: abort() normally emits finished at once, so onFinished()
    // runs inside that call. The run is then over, and this object may even be deleted, so callers
    // return without touching members.
    abort = Abort::Failure;
    abortCode = code;
    abortText = text;
    get->abort();
}

// The failure a status stands for; false for a success status.
bool Download::Impl::statusFailure(int &code, QString &text) const
{
    const int http = get->status();
    if (isSuccessStatus(http))
        return false;
    if (http >= 300 && http < 400) {
        code = Redirected;
        text = QString::fromUtf8(get->header("Location"));
    } else {
        code = NotDownloadable;
        text = QStringLiteral("HTTP %1 %2").arg(http).arg(QString::fromUtf8(get->reason())).trimmed();
    }
    return true;
}

QString Download::Impl::tooLong(qint64 bytes) const
{
    return QStringLiteral("文件过大：%1 字节，超过下载上限 %2 字节").arg(bytes).arg(sizeLimit);
}

// Judges the headers before any of the body is written, so an error page never reaches the file.
// An unknown length is -1 and passes, as the limit is at least 1; onBodyData() then watches the
// running count.
void Download::Impl::onResponseStarted()
{
    idle.start(timeoutMs);
    int code = 0;
    QString text;
    if (statusFailure(code, text))
        abortWith(code, text);
    else if (get->declaredLength() > sizeLimit)
        abortWith(NotDownloadable, tooLong(get->declaredLength()));
}

void Download::Impl::onBodyData(const QByteArray &data)
{
    if (abort != Abort::None || !body)
        return;
    idle.start(timeoutMs);
    // received() already counts this block: with a limit of 100 and 60 bytes written, 40 more pass
    // and 41 fail with none of them written.
    if (get->received() > sizeLimit) {
        abortWith(NotDownloadable, tooLong(get->received()));
        return;
    }
    try {
        body->write(data);
    } catch (const file::WholeFileError &e) {
        abortWith(SaveFailed, QStringLiteral("文件写入失败：%1（%2）").arg(target, e.cause()));
        return;
    }
    const qint64 got = get->received();
    const qint64 total = get->declaredLength();
    // Comes last, as a receiver may cancel or start anew. 512 of 2048 bytes give 0.25.
    emit q->progress(total > 0 ? double(got) / double(total) : 0.0, got, total);
}

void Download::Impl::onFinished()
{
    idle.stop();
    // The stored reason comes first because an aborted request reports Failure::Aborted, which the
    // switch below would show as a server that failed.
    if (abort == Abort::Cancel) {
        finishCancelled();
        return;
    }
    if (abort == Abort::Failure) {
        finishFailed(abortCode, abortText);
        return;
    }
    switch (get->failure()) {
    case HttpGet::Failure::None:
        break;
    case HttpGet::Failure::Truncated:
        finishFailed(Unknown, QStringLiteral("传输中断：%1").arg(get->failureText()));
        return;
    default:
        // The user is to know which server did not answer and what was to be fetched.
        finishFailed(Unknown, QStringLiteral("无法从服务器 %1 下载 %2：%3").arg(server, name, get->failureText()));
        return;
    }
    int code = 0;
    QString text;
    if (statusFailure(code, text)) {
        finishFailed(code, text);
        return;
    }
    const qint64 size = get->received();
    // Tested before commit() so that an empty answer does not replace an older file.
    if (size == 0) {
        finishFailed(NoBytes, QStringLiteral("服务器没有返回数据"));
        return;
    }
    try {
        body->commit();
    } catch (const file::WholeFileError &e) {
        body.reset();
        finishFailed(SaveFailed, QStringLiteral("无法保存文件：%1（%2）").arg(target, e.cause()));
        return;
    }
    body.reset();
    finishEnded(size);
}

void Download::Impl::discardFile()
{
    body.reset();
}

// Often called from inside the request's own signals, hence deleteLater(). Disconnecting first
// keeps a finished that is still queued in the old request from reaching the next run.
void Download::Impl::releaseRequest()
{
    idle.stop();
    if (get) {
        QObject::disconnect(get, nullptr, q, nullptr);
        get->deleteLater();
        get = nullptr;
    }
    abort = Abort::None;
}

// The finish functions set the outcome before they emit, since a receiver may start the
// next download or delete this object; the text is a copy for the same reason.
void Download::Impl::finishFailed(int code, QString text)
{
    discardFile();
    releaseRequest();
    state = State::Failed;
    errorCode = code;
    errorText = text;
    emit q->error(code, text);
}

void Download::Impl::finishCancelled()
{
    discardFile();
    releaseRequest();
    state = State::Cancelled;
    emit q->cancelled();
}

void Download::Impl::finishEnded(qint64 size)
{
    releaseRequest();
    state = State::Ended;
    emit q->ended(size);
}

Download::Download(QObject *parent) : QObject(parent), d(std::make_unique<Impl>(this))
{
    d->idle.setSingleShot(true);
    connect(&d->idle, &QTimer::timeout, this, [this] {
        d->abortWith(Unknown, QStringLiteral("连接超时：%1 秒内没有收到数据")
                                  .arg(QString::number(d->timeoutMs / 1000.0)));
    });
}

// The request is a child object that ~QObject deletes after d is gone, so its signals are cut
// while d still exists.
Download::~Download()
{
    if (d->get)
        QObject::disconnect(d->get, nullptr, this, nullptr);
    d->discardFile();
}

void Download::setAddress(const QString &address) { d->address = address; }
QString Download::address() const { return d->address; }
void Download::setFolder(const QString &folder) { d->folder = folder; }
QString Download::folder() const { return d->folder; }
void Download::setTimeout(int ms) { d->timeoutMs = qMax(1, ms); }
int Download::timeout() const { return d->timeoutMs; }
void Download::setSizeLimit(qint64 bytes) { d->sizeLimit = qMax<qint64>(1, bytes); }
qint64 Download::sizeLimit() const { return d->sizeLimit; }

void Download::start()
{
    if (d->state == State::Running)
        throw NetError("a download is already running: " + d->address.toStdString());
    ++d->run;
    d->state = State::Running;
    d->target.clear();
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
    // A failure already recorded keeps its place over the cancel. Without a request, a failure
    // queued by failSoon() lapses because the state is no longer Running.
    if (d->get) {
        if (d->abort == Impl::Abort::None)
            d->abort = Impl::Abort::Cancel;
        d->get->abort();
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
        d->abortWith(Unknown, QStringLiteral("下载超时"));
    });
    start();
    if (totalLimitMs > 0)
        limit.start(totalLimitMs);
    // quit() has no effect before exec(), so a run that ended within start() must not enter the
    // loop, which nothing would leave.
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
    // Only scheme, host and port are parsed strictly. If "h:81\a\50%.txt" follows the scheme, the
    // host part is "h:81" and the path "/a/50%.txt", which is encoded as "/a/50%25.txt".
    QUrl url(scheme + QLatin1String("://") + text.mid(hostStart, pathStart - hostStart),
             QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return {};
    // Everything after the host is path: the names that callers join are literal, so "?", "#"
    // and "%" in them are characters of a name, not a query, a fragment or an escape (an encoded
    // "/" from a server's list would otherwise leave the server folder).
    url.setPath(text.mid(pathStart), QUrl::DecodedMode);
    return url.isValid() ? url : QUrl();
}

} // namespace qv::net
