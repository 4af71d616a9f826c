// qvdemo: the demo host. Opens the sample project and shows the controls over it.
//   qvdemo                         open the sample of the default folder, building it there first
//   qvdemo DIR                     open the sample in DIR, which must hold one
//   qvdemo --sample DIR            only build the sample folder DIR, then exit
//   qvdemo --screenshot FILE [DIR] render the window offscreen to the PNG FILE, then exit
//   qvdemo --help                  print the usage
// The commands that show no window need no display: no widget is made before them.
#include "commandline.h"
#include "demowindow.h"
#include "samplelocation.h"
#include "translations.h"

#include "foundation/failure.h"

#include <QApplication>
#include <QDir>
#include <QTextStream>

#include <exception>
#include <memory>

namespace {

using qv::demo::DemoCommand;

int fail(const QString &message)
{
    QTextStream(stderr) << QStringLiteral("qvdemo：") << message << Qt::endl;
    return 1;
}

QStringList arguments(int argc, char **argv)
{
    QStringList list;
    for (int i = 1; i < argc; ++i)
        list << QString::fromLocal8Bit(argv[i]);
    return list;
}

int buildSample(int argc, char **argv, const QString &p_Folder)
{
    QCoreApplication app(argc, argv);
    const auto sample = qv::sample::BuildSample(p_Folder, qv::demo::SchemaDir());
    QTextStream(stdout) << QDir::toNativeSeparators(sample.root) << Qt::endl;
    return 0;
}

int showWindow(int argc, char **argv, const DemoCommand &p_Command)
{
    // A screenshot needs no display: the offscreen platform renders it, unless one was chosen.
    if (p_Command.kind == DemoCommand::Kind::Screenshot && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The folder is checked before the display is opened, so a mistyped one is said at once.
    const qv::sample::SampleFolders sample = qv::demo::OpenSample(p_Command.folderGiven ? p_Command.folder : QString());
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qvdemo"));
    qv::demo::LoadQtTranslations(app);
    qv::demo::DemoWindow window(sample);
    window.resize(1560, 960);
    if (p_Command.kind == DemoCommand::Kind::Screenshot) {
        window.show();
        QApplication::processEvents();
        if (!window.grab().save(p_Command.image, "PNG"))
            return fail(QStringLiteral("无法写入图片文件“%1”。").arg(QDir::toNativeSeparators(p_Command.image)));
        return 0;
    }
    window.show();
    return app.exec();
}

} // namespace

int main(int argc, char **argv)
{
    DemoCommand command;
    try {
        command = qv::demo::ParseDemoCommand(arguments(argc, argv));
    } catch (const qv::demo::UsageError &e) {
        QTextStream(stderr) << QStringLiteral("qvdemo：") << e.message() << "\n\n" << qv::demo::DemoUsage();
        return 2;
    }
    try {
        switch (command.kind) {
        case DemoCommand::Kind::Help:
            QTextStream(stdout) << qv::demo::DemoUsage();
            return 0;
        case DemoCommand::Kind::Sample:
            return buildSample(argc, argv, command.folder);
        case DemoCommand::Kind::Open:
        case DemoCommand::Kind::Screenshot:
            return showWindow(argc, argv, command);
        }
    } catch (const qv::demo::UsageError &e) {
        return fail(e.message());
    } catch (const std::exception &e) {
        return fail(qv::FailureText(command.kind == DemoCommand::Kind::Sample ? QStringLiteral("建立示例工程")
                                                                             : QStringLiteral("打开示例工程"),
                                    e));
    }
    return 0;
}
