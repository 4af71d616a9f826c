#include "zip/unzip.h"

#include "file/folderpath.h"
#include "ui/dialogservice.h"

#include <QDir>
#include <QFileInfo>

namespace qv::zip {

namespace {

// Unpacks the entries extract() chooses, with UnZipFile's rules for the folder.
template <typename Extract>
bool unpack(const QString &zipFile, QString &folder, Extract extract)
{
    if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    try {
        const QString dir = file::folderPath(folder);
        if (!QFileInfo(dir).isDir() && !QDir().mkdir(dir))
            return false;
        Archive archive(zipFile);
        return extract(archive, dir);
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace

bool UnZipFile(const QString &zipFile, QString &folder, const ReplaceQuestion &ask)
{
    return unpack(zipFile, folder, [&](Archive &archive, const QString &dir) { return archive.extractAll(dir, ask); });
}

bool UnZipEntry(const QString &zipFile, const QString &entryName, QString &folder, const ReplaceQuestion &ask)
{
    return unpack(zipFile, folder,
                  [&](Archive &archive, const QString &dir) { return archive.extractOne(entryName, dir, ask); });
}

bool UnZipFile(const QString &zipFile, QString &folder)
{
    return UnZipFile(zipFile, folder, askReplace);
}

Replace askReplace(const QString &existingFile)
{
    const ui::Button answer =
        ui::message(QStringLiteral("Overwrite %1?").arg(existingFile),
                    QStringLiteral("VBUnzip - File already exists"), ui::Buttons::YesNoCancel,
                    ui::Icon::None, ui::Button::Yes);
    switch (answer) {
    case ui::Button::Yes:
        return Replace::Yes;
    case ui::Button::No:
        return Replace::No;
    default:
        return Replace::Cancel;
    }
}

} // namespace qv::zip
