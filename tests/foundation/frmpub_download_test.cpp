// The download dialog: its status texts and outcome members under the start and close settings.
#include "updatefixture.h"

#include "foundation/frmpub_download.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLabel>
#include <QTcpServer>
#include <algorithm>

using namespace qv;
using namespace qv::test;

namespace {

// Serves events until the condition holds or ten seconds passed.
template <class Condition>
bool waitUntil(Condition condition)
{
    const QDeadlineTimer deadline(10000);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return condition();
}

class DownloadDialogTest : public UpdateFixture
{
protected:
    DownloadDialogTest()
    {
        serve(QStringLiteral("a.rar"), QByteArray(1258291, 'a'));
        dialog.SetURL(server.baseUrl() + QStringLiteral("更新数据\\材料价格\\K\\a.rar"));
        dialog.SetSaveAsFullName(tmp.path() + QStringLiteral("new/deeper/"));
    }
    // Shows the dialog under automatic start and close on completion, and returns the status
    // line of the error it stays open with (the dialog is then cancelled).
    QString errorShown()
    {
        dialog.SetAutoDownLoad(true);
        dialog.SetCompleteClose(true);
        QString shown;
        dialogs.answerForm([&](QDialog &) {
            EXPECT_TRUE(waitUntil([&] { return dialog.statusText().startsWith(QStringLiteral("错误")); }));
            shown = dialog.statusText();
            EXPECT_TRUE(dialog.isVisible());
            dialog.cancelDownLoad();
        });
        dialog.Show();
        return shown;
    }

    frmPub_DownLoad dialog;
};

TEST_F(DownloadDialogTest, shouldWaitForStartAndStayOpenShowingSizeWithoutCloseOnCompletion)
{
    // Given manual start, no close on completion, and no title
    dialog.SetAutoDownLoad(false);
    dialog.SetCompleteClose(false);
    QString before, after;
    bool startShown = false;
    dialogs.answerForm([&](QDialog &) {
        before = dialog.statusText();
        startShown = dialog.findChild<QWidget *>(QStringLiteral("cmdStart"))->isVisible();
        // When the user presses start
        dialog.StartDownLoad();
        waitUntil([&] { return dialog.statusText().startsWith(QStringLiteral("完成")); });
        after = dialog.statusText();
        EXPECT_TRUE(dialog.isVisible());
        dialog.reject();
    });
    dialog.Show();

    // Then it waited with the design text, created the missing folders, and stayed open
    EXPECT_EQ(before, QStringLiteral("远程升级"));
    EXPECT_TRUE(startShown);
    EXPECT_EQ(after, QStringLiteral("完成1.2M"));
    EXPECT_TRUE(QFileInfo(tmp.path() + QStringLiteral("new/deeper/a.rar")).isFile());
    EXPECT_FALSE(dialog.GetCompleteDownLoad());
    EXPECT_EQ(dialog.GetUnloadState(), 1);
}

TEST_F(DownloadDialogTest, shouldReportCompletionOnlyUnderCloseOnCompletion)
{
    const struct
    {
        bool completeClose;
        bool completed;
        int unloadState;
    } cases[] = {{true, true, 0}, {false, false, 1}};
    for (const auto &c : cases) {
        dialog.SetAutoDownLoad(true);
        dialog.SetCompleteClose(c.completeClose);
        dialog.SetTitle(QStringLiteral("下载价格目录"));
        answerDownload();
        dialog.Show();
        EXPECT_EQ(dialog.GetCompleteDownLoad(), c.completed) << c.completeClose;
        EXPECT_EQ(dialog.GetUnloadState(), c.unloadState) << c.completeClose;
        EXPECT_EQ(dialog.statusText(), QStringLiteral("完成1.2M"));
    }
}

TEST_F(DownloadDialogTest, shouldStayOpenOnErrorsAndNeverReportThemAsCompleted)
{
    const struct
    {
        HttpResponse response;
        const char *status;
    } cases[] = {{HttpResponse::notFound(), "错误 - 不可下载文件: "},
                 {HttpResponse::ok({}), "错误 - 没有字节返回: "},
                 {[] { HttpResponse r = HttpResponse::ok(QByteArray(4000, 'x')); r.closeAfter = 100; return r; }(),
                  "错误 - 不明错误: "}};
    for (const auto &c : cases) {
        serve(QStringLiteral("a.rar"), c.response);
        const QString shown = errorShown();
        EXPECT_TRUE(shown.startsWith(QString::fromUtf8(c.status))) << shown.toStdString();
        EXPECT_FALSE(dialog.GetCompleteDownLoad());
        EXPECT_EQ(dialog.GetUnloadState(), 1);
        EXPECT_FALSE(QFileInfo::exists(tmp.path() + QStringLiteral("new/deeper/a.rar")));
    }
}

TEST_F(DownloadDialogTest, shouldNameTheServerAndTheFileWhenItCannotConnect)
{
    // Given an address of a server that does not answer (a port where nothing listens)
    quint16 port = 0;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        port = probe.serverPort();
    }
    dialog.SetURL(QStringLiteral("http://127.0.0.1:%1/更新数据\\材料价格\\K\\a.rar").arg(port));

    // When the download starts, Then the error names the server and the file, with the reason
    const QString shown = errorShown();
    EXPECT_TRUE(shown.contains(QStringLiteral("127.0.0.1:%1").arg(port))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("a.rar"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("refused"), Qt::CaseInsensitive)) << shown.toStdString();
}

TEST_F(DownloadDialogTest, shouldShowConnectionAndProgressAsTheTransferGoes)
{
    HttpResponse slow = HttpResponse::ok(QByteArray(1258291, 'a'));
    slow.pieceBytes = 200000;
    slow.intervalMs = 10;
    serve(QStringLiteral("a.rar"), slow);
    dialog.SetAutoDownLoad(true);
    dialog.SetCompleteClose(true);
    QStringList seen;
    dialogs.answerForm([&](QDialog &) {
        waitUntil([&] {
            if (seen.isEmpty() || seen.constLast() != dialog.statusText())
                seen.append(dialog.statusText());
            return !dialog.isVisible();
        });
    });
    dialog.Show();
    EXPECT_TRUE(dialog.GetCompleteDownLoad());
    EXPECT_EQ(seen.constFirst(), QStringLiteral("连接到 127.0.0.1"));
    const bool progressShown = std::any_of(seen.begin(), seen.end(), [](const QString &s) {
        return s.contains(QStringLiteral("% of 1.2M"));
    });
    EXPECT_TRUE(progressShown) << seen.join(QLatin1Char('|')).toStdString();
}

} // namespace
