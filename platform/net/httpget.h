#pragma once
// One HTTP/1.1 GET over its own connection, with the body's framing checked to its last byte:
// a body cut short (Content-Length not reached, chunked body without its last chunk, a body that
// ends with the connection cut by a reset) is an error.
// No redirects, no keep-alive, no compression, no authentication; the caller judges the status.
// Written on QTcpSocket because QNetworkAccessManager may take a chunked body that the server
// cut off at a chunk boundary for a complete one.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

class QTcpSocket;

namespace qv::net {

class HttpGet : public QObject
{
    Q_OBJECT
public:
    enum class Failure { None, Network, Truncated, BadResponse, Aborted };

    explicit HttpGet(QObject *parent = nullptr);
    ~HttpGet() override;

    // Connects and sends the request; everything after is reported by signals from the event
    // loop. url must be a valid http or https URL.
    void start(const QUrl &url);
    // Closes the connection; finished() follows at once with Failure::Aborted. No-op when done.
    void abort();

    int status() const;
    QByteArray reason() const;
    // A response header by name, without regard to case; "" when absent.
    QByteArray header(const QByteArray &name) const;
    // The body length the response declares, -1 when it declares none.
    qint64 declaredLength() const;
    qint64 received() const;
    Failure failure() const;
    QString failureText() const;

signals:
    void connected();
    // The status line and headers are in (after any 1xx interim answers).
    void responseStarted();
    void bodyData(const QByteArray &data);
    // Once, at the end: failure() says how it ended.
    void finished();

private:
    enum class Stage { Idle, StatusLine, Headers, Body, ChunkSize, ChunkData, ChunkEnd, Trailers, Done };
    enum class Framing { None, Length, Chunked, UntilClose };

    void onReadyRead();
    void onDisconnected();
    bool readLine(QByteArray &line);
    bool parseStatusLine(const QByteArray &line);
    void beginBody();
    void deliver(qint64 count);
    void finish(Failure failure, const QString &text = {});
    // Whether the connection ended in a reset (RST) rather than the server's close (FIN).
    bool endedInReset() const;
    void releaseWatch() noexcept;

    QTcpSocket *m_socket = nullptr;
    QByteArray m_buffer;
    Stage m_stage = Stage::Idle;
    Framing m_framing = Framing::None;
    int m_status = 0;
    QByteArray m_reason;
    QList<QPair<QByteArray, QByteArray>> m_headers;
    qint64 m_declared = -1;
    qint64 m_chunkLeft = 0;
    qint64 m_received = 0;
    bool m_starting = false;
    // A second descriptor of the connection, so its end can be told after the socket closed.
    int m_watch = -1;
    Failure m_failure = Failure::None;
    QString m_failureText;
};

} // namespace qv::net
