#include "net/download.h"

#include "httpserver.h"
#include "tempfolder.h"

#include <QDir>
#include <QSignalSpy>
#include <QTcpServer>
#include <gtest/gtest.h>

using qv::net::Download;
using qv::test::HttpResponse;
using qv::test::HttpServer;
using qv::test::TempFolder;

namespace {

QByteArray bytes(int n)
{
    QByteArray b(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i)
        b[i] = char('a' + i % 26);
    return b;
}

// A port on which nothing listens any more.
quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

class DownloadTest : public ::testing::Test
{
protected:
    DownloadTest() { download.setFolder(folder.path()); }

    bool fetch(const QString &path, int totalLimitMs = 10000)
    {
        download.setAddress(server.baseUrl() + path);
        return download.downloadAndWait(totalLimitMs);
    }

    // Names in the target folder, so stray temporary files show up.
    QStringList folderEntries() const
    {
        return QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                             QDir::Name);
    }

    HttpServer server;
    TempFolder folder;
    Download download;
};

TEST_F(DownloadTest, shouldSaveWholeFileUnderLastSegmentOfAddressAndReportEachStep)
{
    // Given a server holding a 200 KB archive
    const QByteArray archive = bytes(200 * 1024);
    server.serve("files/price.rar", archive);
    QStringList events;
    double lastFraction = -1;
    QObject::connect(&download, &Download::started, [&] { events << "started"; });
    QObject::connect(&download, &Download::connecting,
                     [&](const QString &host) { events << "connecting " + host; });
    QObject::connect(&download, &Download::progress, [&](double fraction, qint64, qint64 total) {
        lastFraction = fraction;
        if (events.last() != "progress")
            events << "progress";
        EXPECT_EQ(total, archive.size());
    });
    QObject::connect(&download, &Download::ended,
                     [&](qint64 size) { events << "ended " + QString::number(size); });

    // When it is downloaded
    const bool ok = fetch("files/price.rar");

    // Then the file lies in the folder under its own name with the whole body, and nothing else
    ASSERT_TRUE(ok) << download.errorText().toStdString();
    EXPECT_EQ(download.state(), Download::State::Ended);
    EXPECT_EQ(download.targetPath(), folder.file("price.rar"));
    EXPECT_EQ(folder.read("price.rar"), archive);
    EXPECT_EQ(folderEntries(), QStringList{"price.rar"});
    EXPECT_EQ(events.join('|'), QString("started|connecting 127.0.0.1|progress|ended %1")
                                    .arg(archive.size()));
    EXPECT_DOUBLE_EQ(lastFraction, 1.0);
}

TEST_F(DownloadTest, shouldAcceptChunkedAndCloseDelimitedBodiesReceivedWhole)
{
    const QByteArray body = bytes(50000);
    HttpResponse chunked = HttpResponse::ok(body);
    chunked.chunked = true;
    chunked.pieceBytes = 7000;
    HttpResponse untilClose = HttpResponse::ok(body);
    untilClose.declaredLength = -2;
    for (const HttpResponse &r : {chunked, untilClose}) {
        SCOPED_TRACE(r.chunked ? "chunked" : "until close");
        folder.write("price.rar", "GOOD OLD FILE");
        server.serve("price.rar", r);
        ASSERT_TRUE(fetch("price.rar")) << download.errorText().toStdString();
        EXPECT_EQ(folder.read("price.rar"), body);
    }
}

TEST_F(DownloadTest, shouldReportFailureAndKeepOldFileForEveryBrokenAnswer)
{
    struct Case
    {
        const char *name;
        HttpResponse response;
        int code;
    };
    const QByteArray body = bytes(64 * 1024);
    auto with = [&](auto change) {
        HttpResponse r = HttpResponse::ok(body);
        change(r);
        return r;
    };
    const Case cases[] = {
        {"404", HttpResponse::notFound(), Download::NotDownloadable},
        {"500 with a body", with([](HttpResponse &r) { r.status = 500; }), Download::NotDownloadable},
        {"redirect", with([](HttpResponse &r) {
             r.status = 302;
             r.headers = {{"Location", "http://127.0.0.1:1/elsewhere.rar"}};
         }),
         Download::Redirected},
        {"empty body", HttpResponse::ok({}), Download::NoBytes},
        {"204 no content", with([](HttpResponse &r) {
             r.status = 204;
             r.body.clear();
         }),
         Download::NoBytes},
        {"closed mid-body", with([](HttpResponse &r) { r.closeAfter = 1000; }), Download::Unknown},
        {"Content-Length above the body", with([](HttpResponse &r) {
             r.declaredLength = r.body.size() + 10;
         }),
         Download::Unknown},
        {"chunked body closed before its last chunk", with([](HttpResponse &r) {
             r.chunked = true;
             r.pieceBytes = 4096;
             r.closeAfter = 20000;
         }),
         Download::Unknown},
        {"reset without Content-Length", with([](HttpResponse &r) {
             r.declaredLength = -2;
             r.closeAfter = 233;
             r.resetAtEnd = true;
         }),
         Download::Unknown},
        {"Content-Length above the size limit", with([](HttpResponse &r) { r.body = bytes(200 * 1024); }),
         Download::NotDownloadable},
        {"body without Content-Length growing past the size limit", with([](HttpResponse &r) {
             r.body = bytes(200 * 1024);
             r.declaredLength = -2;
             r.pieceBytes = 8192;
         }),
         Download::NotDownloadable},
    };
    // (a limit that only the two cases above meet)
    download.setSizeLimit(100 * 1024);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Given a good older copy of the file in the folder
        folder.write("price.rar", "GOOD OLD FILE");
        server.serve("price.rar", c.response);
        QSignalSpy ended(&download, &Download::ended);

        // When the download meets the broken answer
        const bool ok = fetch("price.rar");

        // Then it fails with the code of the fault and the old file stays as it was
        EXPECT_FALSE(ok);
        EXPECT_EQ(download.state(), Download::State::Failed);
        EXPECT_EQ(download.errorCode(), c.code) << download.errorText().toStdString();
        EXPECT_EQ(ended.count(), 0);
        EXPECT_EQ(folder.read("price.rar"), QByteArray("GOOD OLD FILE"));
        EXPECT_EQ(folderEntries(), QStringList{"price.rar"});
    }
}

TEST_F(DownloadTest, shouldLeaveOldFileWhenCancelledMidTransfer)
{
    // Given a slow server and an older copy of the file
    folder.write("price.rar", "GOOD OLD FILE");
    HttpResponse slow = HttpResponse::ok(bytes(1024 * 1024));
    slow.pieceBytes = 1024;
    slow.intervalMs = 5;
    server.serve("price.rar", slow);
    qint64 receivedAtCancel = 0;
    QObject::connect(&download, &Download::progress, [&](double, qint64 received, qint64) {
        if (received > 0 && receivedAtCancel == 0) {
            receivedAtCancel = received;
            download.cancel();
        }
    });
    QSignalSpy cancelled(&download, &Download::cancelled);
    QSignalSpy failed(&download, &Download::error);

    // When the user cancels once the first bytes arrived
    const bool ok = fetch("price.rar");

    // Then the download reports cancel, not failure, and the old file is untouched
    EXPECT_FALSE(ok);
    EXPECT_GT(receivedAtCancel, 0);
    EXPECT_EQ(cancelled.count(), 1);
    EXPECT_EQ(failed.count(), 0);
    EXPECT_EQ(download.state(), Download::State::Cancelled);
    EXPECT_EQ(folder.read("price.rar"), QByteArray("GOOD OLD FILE"));
    EXPECT_EQ(folderEntries(), QStringList{"price.rar"});
}

TEST_F(DownloadTest, shouldSendNoRequestWhenCancelledAsItStarts)
{
    folder.write("price.rar", "GOOD OLD FILE");
    server.serve("price.rar", "NEW");
    QObject::connect(&download, &Download::started, [&] { download.cancel(); });
    QSignalSpy cancelled(&download, &Download::cancelled);

    EXPECT_FALSE(fetch("price.rar"));

    EXPECT_EQ(cancelled.count(), 1);
    EXPECT_TRUE(server.requestTargets().isEmpty());
    EXPECT_EQ(folder.read("price.rar"), QByteArray("GOOD OLD FILE"));
    EXPECT_EQ(folderEntries(), QStringList{"price.rar"});
}

TEST_F(DownloadTest, shouldEndStalledOrOverlongTransferAsFailureWithinItsBound)
{
    folder.write("price.rar", "GOOD OLD FILE");

    // Given a server that sends half the file and then nothing while keeping the connection
    HttpResponse stalled = HttpResponse::ok(bytes(64 * 1024));
    stalled.stallAfter = 32 * 1024;
    server.serve("price.rar", stalled);
    download.setTimeout(200);
    // When nothing arrives for longer than the timeout, then the download fails
    EXPECT_FALSE(fetch("price.rar", 0));
    EXPECT_EQ(download.errorCode(), Download::Unknown);
    EXPECT_TRUE(download.errorText().contains("超时")) << download.errorText().toStdString();

    // Given a server that keeps sending, but too slowly for the caller's overall limit
    HttpResponse slow = HttpResponse::ok(bytes(1024 * 1024));
    slow.pieceBytes = 512;
    slow.intervalMs = 5;
    server.serve("price.rar", slow);
    download.setTimeout(5000);
    // When the overall limit passes, then the wait ends with a failure
    EXPECT_FALSE(fetch("price.rar", 150));
    EXPECT_EQ(download.errorText(), QString("下载超时"));

    EXPECT_EQ(folder.read("price.rar"), QByteArray("GOOD OLD FILE"));
    EXPECT_EQ(folderEntries(), QStringList{"price.rar"});
}

TEST_F(DownloadTest, shouldRequestChineseNamesPercentEncodedAndReadBackslashesAsSlashes)
{
    // Given a file below Chinese folder names
    server.serve("更新数据/材料价格/K 01/价格#1.rar", "PK-data");

    // When the caller joins the address with "\" as the original paths do
    const bool ok = fetch("更新数据\\材料价格\\K 01\\价格#1.rar");

    // Then the request is percent-encoded UTF-8 and the file keeps its Chinese name
    ASSERT_TRUE(ok) << download.errorText().toStdString();
    EXPECT_EQ(server.requestTargets(),
              QStringList{"/%E6%9B%B4%E6%96%B0%E6%95%B0%E6%8D%AE/%E6%9D%90%E6%96%99%E4%BB%B7%E6%A0%BC"
                          "/K%2001/%E4%BB%B7%E6%A0%BC%231.rar"});
    EXPECT_EQ(folder.read("价格#1.rar"), QByteArray("PK-data"));
}

TEST_F(DownloadTest, shouldSaveOnlyInsideTargetFolderWhateverTheAddressNames)
{
    // Given a target folder inside a parent and addresses that try to name other folders
    TempFolder parent;
    const QString target = parent.path() + "target/";
    QDir().mkpath(target);
    download.setFolder(target);
    server.serve("evil.rar", "EVIL");
    server.serve("a/..%2F..%2Fevil.rar", "EVIL");
    for (const char *path : {"..\\..\\evil.rar", "a/..%2F..%2Fevil.rar"}) {
        SCOPED_TRACE(path);
        download.setAddress(server.baseUrl() + path);
        // When it is downloaded, then the file lands in the target folder or nowhere
        if (download.downloadAndWait(10000)) {
            EXPECT_TRUE(download.targetPath().startsWith(target));
        }
        EXPECT_EQ(QDir(parent.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList{"target"});
    }
}

TEST_F(DownloadTest, shouldReportUnusableAddressOrFolderFromEventLoopNotFromStart)
{
    struct Case
    {
        QString address;
        QString folder;
        int code;
    };
    const Case cases[] = {
        {"更新数据\\材料价格\\K\\MatePriceIndex.rar", folder.path(), Download::NotDownloadable},
        {"ftp://127.0.0.1/a.rar", folder.path(), Download::NotDownloadable},
        {server.baseUrl() + "folder/", folder.path(), Download::NotDownloadable},
        {server.baseUrl() + "a.rar", folder.path() + "missing/", Download::SaveFailed},
        {QString("http://127.0.0.1:%1/a.rar").arg(closedPort()), folder.path(), Download::Unknown},
    };
    server.serve("a.rar", "data");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        download.setAddress(c.address);
        download.setFolder(c.folder);
        QSignalSpy failed(&download, &Download::error);
        // When the download starts, then start() itself reports nothing
        download.start();
        EXPECT_EQ(failed.count(), 0);
        EXPECT_TRUE(download.isRunning());
        // and the failure follows from the event loop
        ASSERT_TRUE(failed.wait(5000));
        EXPECT_EQ(failed.at(0).at(0).toInt(), c.code);
        EXPECT_EQ(download.state(), Download::State::Failed);
    }
}

TEST_F(DownloadTest, shouldRefuseSecondStartWhileRunningAndAllowNextRunAfterwards)
{
    HttpResponse slow = HttpResponse::ok(bytes(8192));
    slow.pieceBytes = 1024;
    slow.intervalMs = 1;
    server.serve("a.rar", slow);
    server.serve("b.rar", "second");
    download.setAddress(server.baseUrl() + "a.rar");
    download.start();
    EXPECT_THROW(download.start(), qv::net::NetError);
    QSignalSpy ended(&download, &Download::ended);
    ASSERT_TRUE(ended.wait(5000));
    EXPECT_TRUE(fetch("b.rar"));
    EXPECT_EQ(folder.read("b.rar"), QByteArray("second"));
}

TEST(DownloadUrl, shouldBuildHttpUrlsFromTheAddressesCallersJoin)
{
    const std::pair<QString, QString> cases[] = {
        {"http:\\\\srv\\更新数据\\a.rar", "http://srv/%E6%9B%B4%E6%96%B0%E6%95%B0%E6%8D%AE/a.rar"},
        {"HTTP://srv:8080/x/y z.rar", "http://srv:8080/x/y%20z.rar"},
        {"http://srv/100%.rar", "http://srv/100%25.rar"},
        {"http://srv/a?b.rar", "http://srv/a%3Fb.rar"},
        // a "%" is a character of a name, so an encoded separator cannot leave the server folder
        {"http://srv/K/..%2fpct.rar", "http://srv/K/..%252fpct.rar"},
        {"http://srv/K/%2e%2e/a.rar", "http://srv/K/%252e%252e/a.rar"},
        {"", ""},
        {"srv/a.rar", ""},
        {"file:///etc/passwd", ""},
        {"http:///a.rar", ""},
    };
    for (const auto &[address, url] : cases)
        EXPECT_EQ(QString::fromLatin1(Download::toUrl(address).toEncoded()), url)
            << address.toStdString();
}

} // namespace
