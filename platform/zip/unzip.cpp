/*
 * Completes the folder text, makes the folder if it is missing and leaves the extraction to
 * Archive, turning standard exceptions into false.
 */
#include "zip/unzip.h"

#include "file/folderpath.h"
#include "ui/dialogservice.h"

#include <QDir>
#include <QFileInfo>

namespace qv::zip {

bool UnZipFile(const QString &zipFile, QString &folder, const ReplaceQuestion &ask)
{
    if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    try {
        const QString dir = file::folderPath(folder);
        // The folder must exist before extractAll, which refuses a missing one; mkdir makes a
        // single level, so "a/b" fails without "a".
        if (!QFileInfo(dir).isDir() && !QDir().mkdir(dir))
            return false;
        Archive archive(zipFile);
        return archive.extractAll(dir, ask);
    } catch (const std::exception &) {
        return false;
    }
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
    // An answer other than Yes or No counts as Cancel, so nothing is replaced without a Yes.
    default:
        return Replace::Cancel;
    }
}

} // namespace qv::zip
