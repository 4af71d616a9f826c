/*
 * Finds the sample project's folder and opens it. The two ways in treat an outdated sample
 * differently: the default folder is rebuilt in place, while a folder the user named is refused
 * with the command to run, so nothing there is replaced unasked.
 */
#include "samplelocation.h"

#include "commandline.h"

#include <QDir>
#include <QFileInfo>

namespace qv::demo {

// A home folder /home/a gives /home/a/QvControls示例/, with the closing slash included.
QString DefaultSampleRoot()
{
    const QString name = QStringLiteral("QvControls示例");
    const QFileInfo home(QDir::homePath());
    const QString base = home.isDir() && home.isWritable() ? home.absoluteFilePath() : QDir::tempPath();
    return base + QLatin1Char('/') + name + QLatin1Char('/');
}

// A variable that is set but empty counts as unset, and the path compiled in is used.
QString SchemaDir()
{
    const QString fromEnvironment = qEnvironmentVariable("QV_SCHEMA_DIR");
    return fromEnvironment.isEmpty() ? QStringLiteral(QV_SCHEMA_DIR) : fromEnvironment;
}

sample::SampleFolders OpenOrBuildSample(const QString &p_Root)
{
    // A sample that an older build left there is built again in its place.
    if (sample::SampleIsCurrent(p_Root))
        return sample::SampleLayout(p_Root);
    return sample::BuildSample(p_Root, SchemaDir());
}

sample::SampleFolders OpenSample(const QString &p_Folder)
{
    if (p_Folder.isEmpty())
        return OpenOrBuildSample(DefaultSampleRoot());
    const QString shown = QDir::toNativeSeparators(p_Folder);
    const QString build = QStringLiteral("要在那里建立示例工程，请运行：qvdemo --sample %1").arg(shown);
    const QFileInfo folder(p_Folder);
    // The checks go from general to particular, so the message names the first thing that is
    // wrong.
    if (!folder.exists())
        throw UsageError(QStringLiteral("文件夹“%1”不存在。%2").arg(shown, build));
    if (!folder.isDir())
        throw UsageError(QStringLiteral("“%1”不是文件夹。").arg(shown));
    if (!sample::HasSample(p_Folder))
        throw UsageError(QStringLiteral("文件夹“%1”中没有示例工程。%2").arg(shown, build));
    if (!sample::SampleIsCurrent(p_Folder))
        throw UsageError(QStringLiteral("文件夹“%1”中的示例工程由较早的版本建立，与本程序不符。要重新建立，请运行：qvdemo --sample %1")
                             .arg(shown));
    return sample::SampleLayout(p_Folder);
}

} // namespace qv::demo
