#include "samplelocation.h"

#include <QDir>
#include <QFileInfo>

namespace qv::demo {

QString DefaultSampleRoot()
{
    const QString name = QStringLiteral("QvControls示例");
    const QFileInfo home(QDir::homePath());
    const QString base = home.isDir() && home.isWritable() ? home.absoluteFilePath() : QDir::tempPath();
    return base + QLatin1Char('/') + name + QLatin1Char('/');
}

QString SchemaDir()
{
    const QString fromEnvironment = qEnvironmentVariable("QV_SCHEMA_DIR");
    return fromEnvironment.isEmpty() ? QStringLiteral(QV_SCHEMA_DIR) : fromEnvironment;
}

sample::SampleFolders OpenOrBuildSample(const QString &p_Root)
{
    if (sample::HasSample(p_Root))
        return sample::SampleLayout(p_Root);
    return sample::BuildSample(p_Root, SchemaDir());
}

} // namespace qv::demo
