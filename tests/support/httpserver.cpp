/*
 * Runs a small HTTP server on the loopback address that gives prepared answers, among them ones
 * that lie about their length, stop early, stall or end in a reset. Each accepted socket gets a
 * Connection that gathers request bytes up to the blank line. The answer is then cut into a list
 * of pieces, which sendNextPiece writes either in one loop or one per timer tick before it ends
 * the connection. Qt signals drive all this, so the server's thread must run its event loop.
 */
#include "httpserver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <stdexcept>
#include <sys/socket.h>

namespace qv::test {

HttpResponse HttpResponse::ok(const QByteArray &body)
{
    HttpResponse r;
    r.body = body;
    return r;
}

HttpResponse HttpResponse::notFound()
{
    HttpResponse r;
    r.status = 404;
    r.body = "<html><body>404 Not Found</body></html>";
    return r;
}

struct HttpServer::Connection
{
    QTcpSocket *socket = nullptr;
    QByteArray request;
    bool answered = false;
    // Head first, then the body parts, already framed when the answer is chunked.
    QList<QByteArray> pieces;
    qsizetype next = 0;
    bool closeWhenSent = true;
    bool reset = false;
    QTimer *timer = nullptr;
};

namespace {

QByteArray reasonFor(int status)
{
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

QByteArray chunkOf(const QByteArray &data)
{
    // The size is in hex, so 26 bytes start with "1a". Empty data would give "0", which ends a
    // chunked body.
    return QByteArray::number(data.size(), 16) + "\r\n" + data + "\r\n";
}

} // namespace

HttpServer::HttpServer() : m_server(new QTcpServer(this))
{
    // Port 0 lets the system pick a free port; port() reads back which.
    if (!m_server->listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("test HTTP server cannot listen: "
                                 + m_server->errorString().toStdString());
    connect(m_server, &QTcpServer::newConnection, this, &HttpServer::onConnection);
}

HttpServer::~HttpServer() = default;

QString HttpServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(port());
}

quint16 HttpServer::port() const { return m_server->serverPort(); }

// The path is matched percent-decoded and without its leading slash.
void HttpServer::serve(const QString &path, const HttpResponse &response)
{
    m_responses.insert(path, response);
}

void HttpServer::serve(const QString &path, const QByteArray &body)
{
    serve(path, HttpResponse::ok(body));
}

void HttpServer::serveFolder(const QString &folder) { m_folder = folder; }

QStringList HttpServer::requestTargets() const { return m_targets; }

void HttpServer::clearRequestTargets() { m_targets.clear(); }

HttpResponse HttpServer::answerFor(const QString &path) const
{
    // A prepared answer wins over a file of the same path in the folder.
    const auto found = m_responses.constFind(path);
    if (found != m_responses.constEnd())
        return *found;
    if (!m_folder.isEmpty() && !path.split(QLatin1Char('/')).contains(QLatin1String(".."))) {
        QFile f(QDir(m_folder).filePath(path));
        if (QFileInfo(f).isFile() && f.open(QIODevice::ReadOnly))
            return HttpResponse::ok(f.readAll());
    }
    return HttpResponse::notFound();
}

void HttpServer::onConnection()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        auto *c = new Connection;
        c->socket = socket;
        // Closing may emit disconnected while the sending loop still reads c, so c is freed only
        // with the socket, whose deletion is deferred.
        connect(socket, &QObject::destroyed, this, [c] { delete c; });
        connect(socket, &QTcpSocket::readyRead, this, [this, c] { onRequestBytes(c); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // Bytes may have arrived before readyRead was connected.
        onRequestBytes(c);
    }
}

void HttpServer::onRequestBytes(Connection *c)
{
    c->request += c->socket->readAll();
    // A head split over several reads waits here; bytes after the first answered request are
    // ignored.
    if (c->answered || !c->request.contains("\r\n\r\n"))
        return;
    c->answered = true;
    const QList<QByteArray> words = c->request.left(c->request.indexOf("\r\n")).split(' ');
    const QByteArray target = words.value(1);
    m_targets << QString::fromLatin1(target);
    // "/a%20b.txt" becomes "a b.txt"; a query string stays part of the path.
    const QString path = QUrl::fromPercentEncoding(target.mid(target.startsWith('/') ? 1 : 0));

    HttpResponse r = words.value(0) == "GET" ? answerFor(path) : HttpResponse::notFound();
    qint64 sent = r.body.size();
    if (r.closeAfter >= 0)
        sent = qMin(sent, r.closeAfter);
    if (r.stallAfter >= 0)
        sent = qMin(sent, r.stallAfter);
    // A stall keeps the socket open even if closeAfter is set too. With a body of 100, closeAfter
    // 40 and stallAfter 60, 40 bytes go out and nothing closes.
    c->closeWhenSent = r.stallAfter < 0;
    c->reset = r.resetAtEnd;
    const bool whole = sent == r.body.size() && c->closeWhenSent;

    QByteArray head = "HTTP/1.1 " + QByteArray::number(r.status) + ' ' + reasonFor(r.status)
                      + "\r\nConnection: close\r\n";
    // Chunked answers state no length. Otherwise -1 states the full body size, even if fewer bytes
    // are sent, and -2 leaves the header out.
    if (r.chunked)
        head += "Transfer-Encoding: chunked\r\n";
    else if (r.declaredLength != -2)
        head += "Content-Length: "
                + QByteArray::number(r.declaredLength == -1 ? r.body.size() : r.declaredLength)
                + "\r\n";
    for (const auto &[name, value] : r.headers)
        head += name + ": " + value + "\r\n";
    head += "\r\n";
    c->pieces << head;

    const QByteArray body = r.body.left(sent);
    const qsizetype step = r.pieceBytes > 0 ? r.pieceBytes : qMax<qsizetype>(1, body.size());
    for (qsizetype at = 0; at < body.size(); at += step) {
        const QByteArray piece = body.mid(at, step);
        c->pieces << (r.chunked ? chunkOf(piece) : piece);
    }
    // A cut or stalled body gets no end chunk, so the client can tell it is incomplete.
    if (r.chunked && whole)
        c->pieces << "0\r\n\r\n";

    // The head goes out at once and each tick sends one piece: 10 bytes with pieceBytes 4 leave as
    // 4, 4 and 2.
    if (r.pieceBytes > 0 && r.intervalMs > 0) {
        c->timer = new QTimer(c->socket);
        connect(c->timer, &QTimer::timeout, this, [this, c] { sendNextPiece(c); });
        c->socket->write(c->pieces.value(c->next++));
        c->timer->start(r.intervalMs);
    } else {
        while (c->next < c->pieces.size())
            sendNextPiece(c);
    }
}

void HttpServer::sendNextPiece(Connection *c)
{
    // With an empty body the first tick finds nothing left to send and goes straight on to
    // closing.
    if (c->next < c->pieces.size()) {
        c->socket->write(c->pieces.at(c->next++));
        if (c->next < c->pieces.size())
            return;
    }
    if (c->timer)
        c->timer->stop();
    if (c->closeWhenSent && c->reset) {
        // A linger time of 0 makes the close a reset; what was written is out first.
        c->socket->flush();
        const linger abortive{1, 0};
        ::setsockopt(int(c->socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
        c->socket->abort();
    } else if (c->closeWhenSent) {
        // Unlike abort, this lets buffered bytes go out before closing.
        c->socket->disconnectFromHost();
    }
}

} // namespace qv::test
