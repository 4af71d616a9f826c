#pragma once
// Fetches one file over HTTP into a folder, reporting start, connection, progress and outcome.
// Does not create the folder, follow redirects, resume transfers or keep more than one transfer.
#include <QObject>
#include <QString>
#include <QUrl>
#include <memory>
#include <stdexcept>

namespace qv::net {

class NetError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A download runs on the thread that owns the object, driven by its event loop. The file arrives
// under the last segment of the address; it is written to a temporary file in the folder and
// renamed into place only when the whole body arrived with a success status, so a failed or
// cancelled transfer leaves any older file of that name as it was.
//
// Every run ends with exactly one of ended (success, size above 0), error or cancelled. These
// are always delivered from the event loop, never from inside start(); started and connecting
// are emitted by start() itself.
class Download : public QObject
{
    Q_OBJECT
public:
    // Codes carried by error().
    enum ErrorCode {
        NotDownloadable = 1, // HTTP error status, unusable address, address without a file name, too long
        Redirected = 2,      // the server answered with a redirection; the text is its Location
        NoBytes = 3,         // success status with an empty body
        SaveFailed = 4,      // the folder is missing or the file cannot be written or renamed
        Unknown = 99,        // network failure, broken transfer, stalled or overlong transfer
    };
    Q_ENUM(ErrorCode)

    enum class State { Idle, Running, Ended, Failed, Cancelled };

    explicit Download(QObject *parent = nullptr);
    // A running transfer is aborted without any signal; its temporary file is removed.
    ~Download() override;

    // The address as callers build it: a base address followed by a path that may use "\" and
    // unencoded Chinese names; see toUrl().
    void setAddress(const QString &address);
    QString address() const;
    // The folder that receives the file; "/" or "\" separators, trailing separator optional.
    void setFolder(const QString &folder);
    QString folder() const;
    // A transfer during which nothing arrives for this many milliseconds fails with Unknown.
    // Default 30000; values below 1 are taken as 1.
    void setTimeout(int ms);
    int timeout() const;
    // The largest file a transfer may bring: a longer declared length fails before anything is
    // written, a body that grows past it fails as it does (NotDownloadable). Default 2 GiB;
    // values below 1 are taken as 1.
    static constexpr qint64 kDefaultSizeLimit = qint64(2) << 30;
    void setSizeLimit(qint64 bytes);
    qint64 sizeLimit() const;

    // Starts the transfer. Throws NetError when a transfer is already running; every other
    // problem (bad address, missing folder, network) is reported through error().
    void start();
    // Aborts a running transfer, which then reports cancelled(); does nothing when idle.
    void cancel();

    // Starts the transfer and runs a local event loop until it ends: the caller's thread keeps
    // serving events (a modal dialog stays painted) while it waits. The wait is bounded by the
    // idle timeout and, when totalLimitMs is above 0, by that overall limit, after which the
    // transfer fails with Unknown. Returns true when it ended with the file in place. Throws
    // NetError as start() does.
    bool downloadAndWait(int totalLimitMs = 0);

    State state() const;
    bool isRunning() const;
    // Folder and file name of the file of the last start(); "" when the address had no name.
    QString targetPath() const;
    // Code and text of the last error(); 0 and "" after any other outcome.
    int errorCode() const;
    QString errorText() const;

    // The URL requested for an address: every "\" read as "/", the path percent-encoded as UTF-8,
    // "%" included (a name is literal text, never taken as already encoded). Invalid when the
    // address has no http or https scheme or no host.
    static QUrl toUrl(const QString &address);

signals:
    void started();
    void connecting(const QString &host);
    // fraction is received / total, 0 while the total is unknown (total -1).
    void progress(double fraction, qint64 received, qint64 total);
    void error(int code, const QString &text);
    void cancelled();
    // The whole file is in place at targetPath(); size is its length in bytes.
    void ended(qint64 size);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace qv::net
