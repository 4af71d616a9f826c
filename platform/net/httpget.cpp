/*
 * Speaks the client side of one HTTP/1.x GET over a plain or TLS socket and hands out the body
 * block by block. start() connects and sends the request; arriving data then runs onReadyRead(),
 * which moves m_stage from status line and headers to a body bounded by length, by chunks or by
 * the close of the connection. onDisconnected() decides what a close means at the stage reached.
 * The results meet in finish(), which lets only the first one count, drops the socket and reports
 * finished. Receivers may call abort() from within a signal, so the parser checks m_stage again
 * after emitting.
 */
#include "net/httpget.h"

#include <QSslSocket>
#include <QTcpSocket>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qv::net {

namespace {

// Bounds on what a response may send before its body, so a broken server cannot grow the
// buffer without end.
constexpr qsizetype kMaxLine = 16 * 1024;
constexpr int kMaxHeaders = 200;

} // namespace

HttpGet::HttpGet(QObject *parent) : QObject(parent) {}

HttpGet::~HttpGet()
{
    releaseWatch();
    if (m_socket) {
        QObject::disconnect(m_socket, nullptr, this, nullptr);
        m_socket->abort();
    }
}

void HttpGet::start(const QUrl &url)
{
    const bool secure = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    m_stage = Stage::StatusLine;
    if (secure && !QSslSocket::supportsSsl()) {
        // Queued so that finished does not come from inside start(); if abort() comes first,
        // finish() ignores this later result.
        QMetaObject::invokeMethod(
            this, [this] { finish(Failure::Network, QStringLiteral("本机不支持 HTTPS 连接")); },
            Qt::QueuedConnection);
        return;
    }

    // QUrl gives an IPv6 host without its brackets, which the Host header needs: "::1" on port
    // 8080 becomes "[::1]:8080". A default port is left out.
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    const int defaultPort = secure ? 443 : 80;
    if (url.port() != -1 && url.port() != defaultPort)
        host += ':' + QByteArray::number(url.port());
    QByteArray target =
        url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (target.isEmpty())
        target = "/";
    // identity asks for the bytes unpacked, as nothing here decompresses them; close limits the
    // connection to this request, so that its end can mark the end of the body.
    const QByteArray request = "GET " + target + " HTTP/1.1\r\nHost: " + host
                               + "\r\nAccept: */*\r\nAccept-Encoding: identity\r\n"
                                 "Connection: close\r\n\r\n";

    auto send = [this, request] {
        // Qt reads a reset as the end of the data, as a close; the kernel still knows which it
        // was once Qt has let go of its own descriptor.
        if (m_watch < 0 && m_socket->socketDescriptor() >= 0)
            m_watch = ::dup(int(m_socket->socketDescriptor()));
        m_socket->write(request);
        emit connected();
    };
    if (secure) {
        auto *ssl = new QSslSocket(this);
        m_socket = ssl;
        connect(ssl, &QSslSocket::encrypted, this, send);
    } else {
        m_socket = new QTcpSocket(this);
        connect(m_socket, &QTcpSocket::connected, this, send);
    }
    connect(m_socket, &QTcpSocket::readyRead, this, &HttpGet::onReadyRead);
    connect(m_socket, &QTcpSocket::disconnected, this, &HttpGet::onDisconnected);
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) {
        // A close by the server is judged in onDisconnected, after the last bytes are read.
        if (e != QAbstractSocket::RemoteHostClosedError)
            finish(Failure::Network, m_socket->errorString());
    });
    const quint16 port = quint16(url.port(defaultPort));
    // finish() may run inside the connect call and clear m_socket, so nothing after that call may
    // use the pointer.
    m_starting = true;
    if (secure)
        static_cast<QSslSocket *>(m_socket)->connectToHostEncrypted(url.host(), port);
    else
        m_socket->connectToHost(url.host(), port);
    m_starting = false;
}

void HttpGet::abort()
{
    if (m_stage != Stage::Done)
        finish(Failure::Aborted, QStringLiteral("已取消"));
}

int HttpGet::status() const { return m_status; }
QByteArray HttpGet::reason() const { return m_reason; }

QByteArray HttpGet::header(const QByteArray &name) const
{
    for (const auto &[key, value] : m_headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

qint64 HttpGet::declaredLength() const { return m_framing == Framing::Length ? m_declared : -1; }
qint64 HttpGet::received() const { return m_received; }
HttpGet::Failure HttpGet::failure() const { return m_failure; }
QString HttpGet::failureText() const { return m_failureText; }

// Takes one line off the buffer, without its LF or CRLF. False means either that the line is still
// incomplete or that the request was just finished as failed; the callers return in both cases.
bool HttpGet::readLine(QByteArray &line)
{
    const qsizetype end = m_buffer.indexOf('\n');
    if (end < 0) {
        if (m_buffer.size() > kMaxLine)
            finish(Failure::BadResponse, QStringLiteral("服务器的回答中有过长的一行"));
        return false;
    }
    line = m_buffer.left(end);
    if (line.endsWith('\r'))
        line.chop(1);
    m_buffer.remove(0, end + 1);
    return true;
}

bool HttpGet::parseStatusLine(const QByteArray &line)
{
    // "HTTP/1.1 200 OK"
    if (!line.startsWith("HTTP/1."))
        return false;
    const qsizetype space = line.indexOf(' ');
    if (space < 0)
        return false;
    // "HTTP/1.1 404 Not Found" leaves "404 Not Found", thus status 404 and reason "Not Found";
    // "2000" fails on its fourth character, and a bare "200" has an empty reason.
    const QByteArray rest = line.mid(space + 1);
    bool ok = false;
    m_status = rest.left(3).toInt(&ok);
    if (!ok || m_status < 100 || m_status > 999 || (rest.size() > 3 && rest.at(3) != ' '))
        return false;
    m_reason = rest.mid(4).trimmed();
    m_headers.clear();
    return true;
}

void HttpGet::beginBody()
{
    const QByteArray transfer = header("Transfer-Encoding").toLower();
    const QByteArray length = header("Content-Length").trimmed();
    // The order matters: 204 and 304 have no body whatever their headers say, and chunked framing
    // overrides a Content-Length.
    if (m_status == 204 || m_status == 304) {
        m_framing = Framing::None;
    } else if (transfer.contains("chunked")) {
        m_framing = Framing::Chunked;
    } else if (!length.isEmpty()) {
        bool ok = false;
        m_declared = length.toLongLong(&ok);
        if (!ok || m_declared < 0) {
            finish(Failure::BadResponse, QStringLiteral("服务器给出的文件长度无效"));
            return;
        }
        m_framing = Framing::Length;
    } else {
        m_framing = Framing::UntilClose;
    }
    // Set before the signal, so that an abort() by a receiver leaves Done in place instead of
    // being overwritten.
    m_stage = m_framing == Framing::Chunked ? Stage::ChunkSize : Stage::Body;
    emit responseStarted();
    if (m_stage == Stage::Done)
        return;
    if (m_framing == Framing::None || (m_framing == Framing::Length && m_declared == 0))
        finish(Failure::None);
}

void HttpGet::deliver(qint64 count)
{
    const QByteArray data = m_buffer.left(count);
    m_buffer.remove(0, count);
    m_received += count;
    emit bodyData(data);
}

// Works through the buffer until a stage needs more than it holds; the rest stays in m_buffer, so
// a line or a chunk may be split between reads at any byte.
void HttpGet::onReadyRead()
{
    if (m_stage == Stage::Done || !m_socket)
        return;
    m_buffer += m_socket->readAll();
    QByteArray line;
    while (m_stage != Stage::Done) {
        switch (m_stage) {
        case Stage::StatusLine:
            if (!readLine(line))
                return;
            if (!parseStatusLine(line)) {
                finish(Failure::BadResponse, QStringLiteral("服务器的回答不是 HTTP"));
                return;
            }
            m_stage = Stage::Headers;
            break;
        case Stage::Headers: {
            if (!readLine(line))
                return;
            if (line.isEmpty()) {
                // A 1xx answer is followed by the real one.
                if (m_status < 200)
                    m_stage = Stage::StatusLine;
                else
                    beginBody();
                break;
            }
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0 || m_headers.size() >= kMaxHeaders) {
                finish(Failure::BadResponse, QStringLiteral("服务器的回答头无法识别"));
                return;
            }
            m_headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
            break;
        }
        case Stage::Body:
            if (m_buffer.isEmpty())
                return;
            if (m_framing == Framing::UntilClose) {
                deliver(m_buffer.size());
            } else {
                // Bytes beyond the declared length are not delivered: with 10 declared, 8 received
                // and 5 buffered, 2 go out and the request ends.
                deliver(qMin<qint64>(m_buffer.size(), m_declared - m_received));
                if (m_stage != Stage::Done && m_received == m_declared)
                    finish(Failure::None);
            }
            break;
        case Stage::ChunkSize: {
            if (!readLine(line))
                return;
            const qsizetype semicolon = line.indexOf(';');
            bool ok = false;
            // The size is hexadecimal and may carry an extension: "1a;x=1" means 26 bytes. Size 0
            // marks the last chunk.
            m_chunkLeft = (semicolon < 0 ? line : line.left(semicolon)).trimmed().toLongLong(&ok, 16);
            if (!ok || m_chunkLeft < 0) {
                finish(Failure::BadResponse, QStringLiteral("服务器的分块数据无法识别"));
                return;
            }
            m_stage = m_chunkLeft == 0 ? Stage::Trailers : Stage::ChunkData;
            break;
        }
        case Stage::ChunkData: {
            if (m_buffer.isEmpty())
                return;
            const qint64 n = qMin<qint64>(m_buffer.size(), m_chunkLeft);
            m_chunkLeft -= n;
            if (m_chunkLeft == 0)
                m_stage = Stage::ChunkEnd;
            deliver(n); // last: a receiver may abort, which ends the stage
            break;
        }
        case Stage::ChunkEnd:
            if (!readLine(line))
                return;
            if (!line.isEmpty()) {
                finish(Failure::BadResponse, QStringLiteral("服务器的分块数据无法识别"));
                return;
            }
            m_stage = Stage::ChunkSize;
            break;
        case Stage::Trailers:
            if (!readLine(line))
                return;
            if (line.isEmpty())
                finish(Failure::None);
            break;
        case Stage::Idle:
        case Stage::Done:
            return;
        }
    }
}

void HttpGet::onDisconnected()
{
    // Bytes may arrive together with the close and may complete the response, so they are parsed
    // before it is judged.
    onReadyRead();
    if (m_stage == Stage::Done)
        return;
    // Without a length or chunks the close is the regular end, unless it was a reset.
    // endedInReset() has to be asked before finish(), which closes the watched descriptor.
    if (m_stage == Stage::Body && m_framing == Framing::UntilClose && endedInReset())
        finish(Failure::Truncated, QStringLiteral("连接被重置，收到 %1 字节").arg(m_received));
    else if (m_stage == Stage::Body && m_framing == Framing::UntilClose)
        finish(Failure::None);
    else if (m_stage == Stage::StatusLine && m_buffer.isEmpty() && m_received == 0)
        finish(Failure::Network, QStringLiteral("服务器关闭了连接，没有回答"));
    else
        finish(Failure::Truncated,
               QStringLiteral("连接在文件结束前断开，收到 %1 字节").arg(m_received));
}

bool HttpGet::endedInReset() const
{
    if (m_watch < 0)
        return false;
    // Reading SO_ERROR clears it, and Qt's own descriptor shares the same socket, so the error may
    // already be used up; the TCP state below can still show the reset.
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(m_watch, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == ECONNRESET)
        return true;
#ifdef TCP_INFO
    // After the server's close the connection waits for ours (CLOSE_WAIT); a reset closed it.
    tcp_info info{};
    length = sizeof info;
    if (::getsockopt(m_watch, IPPROTO_TCP, TCP_INFO, &info, &length) == 0)
        return info.tcpi_state == TCP_CLOSE;
#endif
    return false;
}

// The duplicate keeps the kernel's socket open after Qt has closed its own descriptor, so each end
// of the request has to pass here; -1 makes a second call harmless.
void HttpGet::releaseWatch() noexcept
{
    if (m_watch >= 0)
        ::close(m_watch);
    m_watch = -1;
}

void HttpGet::finish(Failure failure, const QString &text)
{
    if (m_stage == Stage::Done)
        return;
    releaseWatch();
    // Done is set before the socket is touched and before finished goes out, so an abort() from a
    // receiver does nothing.
    m_stage = Stage::Done;
    m_failure = failure;
    m_failureText = text;
    if (m_socket) {
        QObject::disconnect(m_socket, nullptr, this, nullptr);
        m_socket->abort();
        // Not deleted at once, as this may run inside one of the socket's own signals.
        m_socket->deleteLater();
        m_socket = nullptr;
    }
    // A socket may fail inside connectToHost(); the caller still hears of it from the event loop.
    if (m_starting)
        QMetaObject::invokeMethod(this, &HttpGet::finished, Qt::QueuedConnection);
    else
        emit finished();
}

} // namespace qv::net
