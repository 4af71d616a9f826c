// The qvdemo program's commands, run as a user runs them: building a sample and a headless screenshot.
#include "samplebuilder.h"

#include "tempfolder.h"

#include <QImage>
#include <QProcess>
#include <QSet>

#include <gtest/gtest.h>

namespace {

struct DemoRun
{
    int exitCode = -1;
    QString errors;
};

DemoRun runDemo(const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(QVDEMO_EXE), args);
    if (!p.waitForFinished(120000))
        p.kill();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

TEST(QvDemoProgram, shouldOnlyBuildTheSampleFolderWithTheSampleOption)
{
    qv::test::TempFolder folder;
    const QString root = folder.file(QStringLiteral("示例"));
    const DemoRun run = runDemo({QStringLiteral("--sample"), root});
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_TRUE(qv::sample::HasSample(root));
}

TEST(QvDemoProgram, shouldFailWithAMessageWhenTheSampleFolderCannotBeMade)
{
    qv::test::TempFolder folder;
    const QString blocked = folder.write(QStringLiteral("占用"), "a file");
    const DemoRun run = runDemo({QStringLiteral("--sample"), blocked + QStringLiteral("/示例")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.errors.contains(QStringLiteral("qvdemo: "))) << run.errors.toStdString();
}

TEST(QvDemoProgram, shouldRenderTheWindowToANonBlankPngHeadlessly)
{
    // Given a folder without a sample, when the screenshot is taken over it
    qv::test::TempFolder folder;
    const QString png = folder.file(QStringLiteral("qvdemo.png"));
    const DemoRun run = runDemo({QStringLiteral("--screenshot"), png, folder.file(QStringLiteral("示例"))});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    // Then the sample was built and the picture shows a window with content, not one flat colour
    EXPECT_TRUE(qv::sample::HasSample(folder.file(QStringLiteral("示例"))));
    const QImage image(png);
    ASSERT_FALSE(image.isNull());
    EXPECT_GE(image.width(), 800);
    EXPECT_GE(image.height(), 600);
    QSet<QRgb> colours;
    qint64 unlikeCorner = 0;
    const QRgb corner = image.pixel(image.width() / 2, image.height() / 2);
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            const QRgb c = image.pixel(x, y);
            colours.insert(c);
            unlikeCorner += c != corner;
        }
    EXPECT_GT(colours.size(), 16);
    EXPECT_GT(unlikeCorner, qint64(image.width()) * image.height() / 4 / 50) << "at least 2 % of the picture drawn";
}
