// qvdemo: the demo host. Opens (or builds) a sample project and shows the controls over it.
//   qvdemo [DIR]                 open the sample in DIR, building it when DIR holds none
//   qvdemo --sample DIR          only build the sample folder DIR, then exit
//   qvdemo --screenshot FILE     render the window offscreen to the PNG FILE, then exit
#include "demowindow.h"
#include "samplelocation.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTextStream>
#include <QTranslator>

#include <cstring>
#include <exception>

namespace {

bool wantsScreenshot(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--screenshot", 12) == 0)
            return true;
    return false;
}

int fail(const QString &message)
{
    QTextStream(stderr) << "qvdemo: " << message << Qt::endl;
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    // A screenshot needs no display: the offscreen platform renders it, unless one was chosen.
    if (wantsScreenshot(argc, argv) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qvdemo"));
    // Qt's own widgets (the file dialog's columns, the editors' context menus) in Chinese too.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("QvControls demo host"));
    parser.addHelpOption();
    const QCommandLineOption sampleOption(QStringLiteral("sample"), QStringLiteral("Build the sample folder DIR and exit."),
                                          QStringLiteral("DIR"));
    const QCommandLineOption shotOption(QStringLiteral("screenshot"),
                                        QStringLiteral("Render the window to the PNG FILE and exit."), QStringLiteral("FILE"));
    parser.addOption(sampleOption);
    parser.addOption(shotOption);
    parser.addPositionalArgument(QStringLiteral("DIR"), QStringLiteral("Sample folder to open (default: ~/QvControls示例)."));
    parser.process(app);

    try {
        if (parser.isSet(sampleOption)) {
            const auto sample = qv::sample::BuildSample(parser.value(sampleOption), qv::demo::SchemaDir());
            QTextStream(stdout) << QDir::toNativeSeparators(sample.root) << Qt::endl;
            return 0;
        }
        const QStringList positional = parser.positionalArguments();
        const QString root = positional.isEmpty() ? qv::demo::DefaultSampleRoot() : positional.first();
        qv::demo::DemoWindow window(qv::demo::OpenOrBuildSample(root));
        window.resize(1560, 960);
        if (parser.isSet(shotOption)) {
            window.show();
            QApplication::processEvents();
            if (!window.grab().save(parser.value(shotOption), "PNG"))
                return fail(QStringLiteral("cannot write %1").arg(parser.value(shotOption)));
            return 0;
        }
        window.show();
        return app.exec();
    } catch (const std::exception &e) {
        return fail(QString::fromUtf8(e.what()));
    }
}
