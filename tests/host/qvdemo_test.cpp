// The qvdemo program's commands, run as a user runs them: building a sample and printing the
// usage without a display, refusing a bad command line or a folder without a sample, and a
// headless screenshot.
#include "samplebuilder.h"

#include "tempfolder.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QSet>

#include <gtest/gtest.h>

namespace {

struct DemoRun
{
    int exitCode = -1;
    QString output;
    QString errors;
};

enum class Display { Offscreen, None };

// Runs qvdemo with the home folder at p_Home (where the default sample folder lies).
DemoRun runDemo(const QStringList &args, Display display, const QString &p_Home)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    if (display == Display::Offscreen)
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), p_Home);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(QVDEMO_EXE), args);
    if (!p.waitForFinished(120000))
        p.kill();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// The folders and files below p_Folder, "/"-separated and sorted.
QStringList contentOf(const QString &p_Folder)
{
    QStringList names;
    QDir dir(p_Folder);
    for (const QFileInfo &info : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        names << info.fileName();
    names.sort();
    return names;
}

class QvDemoProgram : public ::testing::Test
{
protected:
    qv::test::TempFolder home;
};

} // namespace

TEST_F(QvDemoProgram, shouldBuildTheSampleAndPrintTheUsageWithoutADisplay)
{
    // Given no display at all, when the sample is built
    const QString root = home.file(QStringLiteral("示例"));
    const DemoRun built = runDemo({QStringLiteral("--sample"), root}, Display::None, home.path());
    // Then it is there, and nothing else was made
    EXPECT_EQ(built.exitCode, 0) << built.errors.toStdString();
    EXPECT_TRUE(qv::sample::HasSample(root));
    EXPECT_EQ(contentOf(home.path()), QStringList{QStringLiteral("示例")});

    // And the usage is printed in Chinese, also without a display
    const DemoRun help = runDemo({QStringLiteral("--help")}, Display::None, home.path());
    EXPECT_EQ(help.exitCode, 0) << help.errors.toStdString();
    EXPECT_TRUE(help.output.startsWith(QStringLiteral("用法："))) << help.output.toStdString();
    EXPECT_TRUE(help.output.contains(QStringLiteral("--sample 文件夹"))) << help.output.toStdString();
}

TEST_F(QvDemoProgram, shouldRefuseABadCommandLineWithAChineseUsageAndBuildNothing)
{
    const struct
    {
        QStringList args;
        QString says;
    } cases[] = {
        {{QStringLiteral("--bogus")}, QStringLiteral("无法识别的选项“--bogus”")},
        {{QString()}, QStringLiteral("示例文件夹的名称不能为空")},
        {{QStringLiteral("--sample")}, QStringLiteral("选项 --sample 后面缺少文件夹")},
        {{QStringLiteral("--sample"), QString()}, QStringLiteral("选项 --sample 的文件夹不能为空")},
        {{QStringLiteral("--sample=")}, QStringLiteral("选项 --sample 的文件夹不能为空")},
        {{QStringLiteral("--screenshot")}, QStringLiteral("选项 --screenshot 后面缺少图片文件名")},
        {{QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("只能给出一个示例文件夹")},
        {{QStringLiteral("--sample"), QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("只能给出一个示例文件夹")},
        {{QStringLiteral("--help"), QStringLiteral("--sample"), QStringLiteral("a")}, QStringLiteral("一次只能执行一个命令")},
    };
    for (const auto &c : cases) {
        const DemoRun run = runDemo(c.args, Display::None, home.path());
        const std::string args = c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(run.exitCode, 2) << args;
        EXPECT_TRUE(run.errors.startsWith(QStringLiteral("qvdemo：") + c.says)) << args << ": " << run.errors.toStdString();
        EXPECT_TRUE(run.errors.contains(QStringLiteral("用法："))) << args;
    }
    EXPECT_TRUE(contentOf(home.path()).isEmpty()) << contentOf(home.path()).join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(qv::sample::HasSample(QStringLiteral("/")));
}

TEST_F(QvDemoProgram, shouldRefuseToOpenAFolderWithoutASampleAndBuildNoneThere)
{
    // Given a mistyped folder, an empty folder and a file
    const QString missing = home.file(QStringLiteral("实例"));
    const QString empty = home.file(QStringLiteral("空文件夹"));
    ASSERT_TRUE(QDir().mkpath(empty));
    const QString file = home.write(QStringLiteral("文件"), "a file");
    const struct
    {
        QString folder;
        QString says;
    } cases[] = {
        {missing, QStringLiteral("文件夹“%1”不存在。").arg(missing)},
        {empty, QStringLiteral("文件夹“%1”中没有示例工程。").arg(empty)},
        {file, QStringLiteral("“%1”不是文件夹。").arg(file)},
    };
    for (const auto &c : cases) {
        // When the window is asked for over it (no display: the folder is checked first)
        const DemoRun run = runDemo({c.folder}, Display::None, home.path());
        // Then it is refused with the folder named, and no sample appears
        EXPECT_EQ(run.exitCode, 1) << c.folder.toStdString();
        EXPECT_TRUE(run.errors.startsWith(QStringLiteral("qvdemo：") + c.says)) << run.errors.toStdString();
        EXPECT_FALSE(qv::sample::HasSample(c.folder));
    }
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_TRUE(contentOf(empty).isEmpty());
    // A folder that is missing is named with the command that builds a sample there
    const DemoRun run = runDemo({missing}, Display::None, home.path());
    EXPECT_TRUE(run.errors.contains(QStringLiteral("qvdemo --sample %1").arg(missing))) << run.errors.toStdString();
}

TEST_F(QvDemoProgram, shouldFailWithAChineseMessageWhenTheSampleFolderCannotBeMade)
{
    const QString blocked = home.write(QStringLiteral("占用"), "a file");
    const DemoRun run = runDemo({QStringLiteral("--sample"), blocked + QStringLiteral("/示例")}, Display::None, home.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.errors.startsWith(QStringLiteral("qvdemo：建立示例工程失败。"))) << run.errors.toStdString();
}

TEST_F(QvDemoProgram, shouldRenderTheWindowToANonBlankPngHeadlesslyOverTheDefaultSample)
{
    // Given a home folder without a sample, when the screenshot is taken without naming a folder
    const QString png = home.file(QStringLiteral("qvdemo.png"));
    const DemoRun run = runDemo({QStringLiteral("--screenshot"), png}, Display::None, home.path());
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    // Then the sample was built in the default folder and the picture shows a window with
    // content, not one flat colour
    EXPECT_TRUE(qv::sample::HasSample(home.file(QStringLiteral("QvControls示例"))));
    const QImage image(png);
    ASSERT_FALSE(image.isNull());
    EXPECT_GE(image.width(), 800);
    EXPECT_GE(image.height(), 600);
    QSet<QRgb> colours;
    qint64 unlikeCentre = 0;
    const QRgb centre = image.pixel(image.width() / 2, image.height() / 2);
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            const QRgb c = image.pixel(x, y);
            colours.insert(c);
            unlikeCentre += c != centre;
        }
    EXPECT_GT(colours.size(), 16);
    EXPECT_GT(unlikeCentre, qint64(image.width()) * image.height() / 4 / 50) << "at least 2 % of the picture drawn";
}
