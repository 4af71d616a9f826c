#pragma once
// A small HTTP/1.1 file server on 127.0.0.1 for tests, driven by the test's own event loop.
// Answers GET from a map of canned responses or a folder; no keep-alive, no ranges, no TLS.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

class QTcpServer;

namespace qv::test {

// One canned answer, with the faults a download must survive.
struct HttpResponse
{
    int status = 200;
    QByteArray body;
    // Content-Length sent: -1 the body's length, -2 none (the end of the body is the close).
    qint64 declaredLength = -1;
    // Close the connection after this many bytes of the body; -1 sends it all.
    qint64 closeAfter = -1;
    // Send this many bytes of the body, then nothing more while the connection stays open.
    qint64 stallAfter = -1;
    bool chunked = false;
    // End the connection with a reset (RST) once what is sent is out, instead of a close (FIN).
    bool resetAtEnd = false;
    // Slow serving: pieceBytes of the body every intervalMs (0: all at once).
    int pieceBytes = 0;
    int intervalMs = 0;
    QList<QPair<QByteArray, QByteArray>> headers;

    static HttpResponse ok(const QByteArray &body);
    static HttpResponse notFound();
};

class HttpServer : public QObject
{
    Q_OBJECT
public:
    // Listens on 127.0.0.1 on a free port; throws std::runtime_error when it cannot.
    HttpServer();
    ~HttpServer() override;

    // "http://127.0.0.1:<port>/".
    QString baseUrl() const;
    quint16 port() const;

    // Answers GET of a path (decoded, relative to the root: "更新数据/材料价格/K/a.rar").
    void serve(const QString &path, const HttpResponse &response);
    void serve(const QString &path, const QByteArray &body);
    // Answers paths not in the map from the files below a folder; 404 for anything else.
    void serveFolder(const QString &folder);

    // Request targets as they arrived on the wire (still percent-encoded), in order.
    QStringList requestTargets() const;
    void clearRequestTargets();

private:
    struct Connection;
    HttpResponse answerFor(const QString &path) const;
    void onConnection();
    void onRequestBytes(Connection *c);
    void sendNextPiece(Connection *c);

    QTcpServer *m_server;
    QHash<QString, HttpResponse> m_responses;
    QString m_folder;
    QStringList m_targets;
};

} // namespace qv::test
