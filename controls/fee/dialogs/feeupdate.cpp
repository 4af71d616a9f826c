/*
 * Brings fee files from a server into the data folder. FetchLinkList gets the list, LinkSource and
 * LinkTarget turn a row's two texts into an address and a permitted target, and FetchLinkedFile
 * downloads, unpacks if needed, checks and installs. Targets are validated before anything is
 * fetched, and content is validated before the installed file is touched. No state is kept between
 * calls; the steps share only the staging folder on disk.
 */
#include "feeupdate.h"

#include "dbutils.h"
#include "dialogfailure.h"
#include "dialogpaths.h"

#include "file/folderpath.h"
#include "dao/daoerror.h"
#include "foundation/frmpub_download.h"
#include "foundation/keyinfo.h"
#include "foundation/paths.h"
#include "foundation/plainname.h"
#include "foundation/text.h"
#include "file/wholefile.h"
#include "ui/dialogservice.h"
#include "zip/archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace qv::fee {

namespace {

const QString kDataFolder = QStringLiteral("造价资料");
const QStringList kKinds{QStringLiteral(".KXFY"), QStringLiteral(".KXFL"), QStringLiteral(".SFL")};

// A fee-file folder below the application folder; rate standards lie in "System/" itself.
struct FeeFolder
{
    // UTF-8 bytes, which is why the comparison in targetIn goes through fromUtf8.
    const char *name;
    bool subfolders;
};
const FeeFolder kFeeFolders[] = {{"费用文件", true}, {"System", false}, {"费率模板", true}};
// Parts of a target below its fee-file folder, the file included.
constexpr int kMaxDepth = 16;

bool isListedKind(const QString &p_Name)
{
    // The name must be longer than the ending, so a file called just ".SFL" is not listed.
    for (const QString &kind : kKinds) {
        if (p_Name.size() > kind.size() && p_Name.endsWith(kind, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// The fee-file folder of a target below the data folder, or an empty target.
FeeTarget targetIn(const QString &p_DataPath, const QString &p_Target)
{
    // The prefix ends in "/", so a neighbour such as "D:/data2/" does not pass for "D:/data/". The
    // comparison is case-sensitive.
    const QString data = file::folderPath(p_DataPath);
    if (data.isEmpty() || !p_Target.startsWith(data))
        return {};
    // Doubled separators are harmless; every other part must be a plain name.
    const QStringList parts = p_Target.mid(data.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        if (!IsPlainName(part))
            return {};
    }
    // At least two parts are needed: the fee-file folder and the file.
    if (parts.size() < 2 || !isListedKind(parts.last()))
        return {};
    for (const FeeFolder &folder : kFeeFolders) {
        if (parts.first() != QString::fromUtf8(folder.name))
            continue;
        // Counts the parts after the fee-file folder. "System/a.SFL" gives 1 and passes;
        // "System/x/a.SFL" gives 2 and is refused, while "费率模板/x/a.SFL" with the same 2 passes
        // because that folder allows sub-folders.
        const qsizetype below = parts.size() - 1;
        if (below > kMaxDepth || (!folder.subfolders && below != 1))
            return {};
        // Rebuilt from the checked parts, so doubled separators are gone and file always starts
        // with folder, which makeTargetFolders relies on.
        return {data + parts.join(QLatin1Char('/')), data + parts.first() + QLatin1Char('/')};
    }
    return {};
}

// One transfer through the download dialog; true only for a whole file.
bool fetch(const QString &p_Address, const QString &p_Title, const QString &p_Folder)
{
    frmPub_DownLoad dialog;
    dialog.SetURL(p_Address);
    dialog.SetTitle(p_Title);
    dialog.SetSaveAsFullName(p_Folder);
    dialog.SetAutoDownLoad(true);
    dialog.SetCompleteClose(true);
    dialog.Show();
    // The answer is read as soon as Show returns, so Show must last as long as the transfer.
    return dialog.GetCompleteDownLoad();
}

bool insideFolder(const QString &p_Path, const QString &p_Root)
{
    // canonicalFilePath resolves links and gives "" for a path that does not exist, so both paths
    // must exist to pass. The added "/" keeps "/d/fee2" from counting as inside "/d/fee".
    const QString root = QFileInfo(p_Root).canonicalFilePath();
    const QString path = QFileInfo(p_Path).canonicalFilePath();
    return !root.isEmpty() && !path.isEmpty() && (path == root || path.startsWith(root + QLatin1Char('/')));
}

// Creates the folders of the target below its fee-file folder one level at a time; a level that
// exists must be a folder that resolves inside the fee-file folder, so nothing is created through
// a link that leads elsewhere.
bool makeTargetFolders(const FeeTarget &p_Target)
{
    CreatePath(p_Target.folder);
    // Leaves the sub-folders only: for folder "E:/fee/费用文件/" and file "E:/fee/费用文件/a/b/x.KXFL" the
    // loop visits "a" and then "b".
    const QString below = GetFilePath(p_Target.file).mid(p_Target.folder.size());
    QString path = p_Target.folder;
    for (const QString &part : below.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path += part + QLatin1Char('/');
        const QFileInfo level(path);
        // exists() follows links and is false for a dangling one, so isSymLink is asked as well;
        // otherwise such a link would go on to mkdir.
        if (level.exists() || level.isSymLink()) {
            if (!level.isDir() || !insideFolder(path, p_Target.folder))
                return false;
        } else if (!QDir().mkdir(path)) {
            return false;
        }
    }
    return true;
}

// Whether a fetched file is a database with the table its kind is read by.
bool isUsable(const QString &p_File, const QString &p_Target)
{
    // The kind comes from the target's name, because the fetched file may be named differently.
    const QString table = p_Target.endsWith(QLatin1String(".KXFY"), Qt::CaseInsensitive) ? QStringLiteral("FY")
                                                                                         : QStringLiteral("FY_FL");
    try {
        return TableExists(OpenDB(p_File), table);
    } catch (const dao::DaoError &) {
        return false;
    }
}

LinkedFileResult install(const QString &p_Source, const FeeTarget &p_Target)
{
    // Checked before folders are created or the target is replaced, so an unusable download
    // changes nothing in the data folder.
    if (!isUsable(p_Source, p_Target.file))
        return LinkedFileResult::NotUsable;
    try {
        if (!makeTargetFolders(p_Target))
            return LinkedFileResult::NotWritten;
        file::replaceFileWithCopy(p_Source, p_Target.file, p_Target.folder);
    } catch (const file::WholeFileError &e) {
        // Caught ahead of std::runtime_error so that a refusal keeps its own result instead of
        // being reported as a write failure.
        return e.failure() == file::WholeFileError::Failure::Refused ? LinkedFileResult::Refused
                                                                     : LinkedFileResult::NotWritten;
    } catch (const std::runtime_error &) {
        return LinkedFileResult::NotWritten;
    }
    return LinkedFileResult::Updated;
}

// Unpacks the target's entry of the archive into the staging folder and installs it. The archive
// is refused whole when any entry could leave the folder.
LinkedFileResult unpackAndInstall(const QString &p_Archive, const QString &p_Staging, const FeeTarget &p_Target)
{
    const QString entryName = GetFileName(p_Target.file);
    QString unpacked;
    try {
        zip::Archive archive(p_Archive);
        const zip::Entry *entry = nullptr;
        // The loop goes on after a match, since a refused entry further down must still reject the
        // archive. The first match wins among duplicates, and because the whole path is compared,
        // an entry "x/a.KXFY" does not match "a.KXFY".
        for (const zip::Entry &e : archive.entries()) {
            if (e.refused)
                return LinkedFileResult::ArchiveRefused;
            if (!entry && !e.folder && e.path.compare(entryName, Qt::CaseInsensitive) == 0)
                entry = &e;
        }
        if (!entry)
            return LinkedFileResult::NotInArchive;
        // entry points into the archive's list, so it is used only while archive lives; unpacked
        // is declared outside the try block because it is needed afterwards.
        unpacked = p_Staging + entry->path;
        // A file left from an earlier run is never taken for this one.
        if (QFileInfo::exists(unpacked) && !QFile::remove(unpacked))
            return LinkedFileResult::NotWritten;
        if (!archive.extractOne(entry->name, p_Staging, [](const QString &) { return zip::Replace::Yes; }))
            return LinkedFileResult::ArchiveRefused;
    } catch (const zip::ZipError &) {
        return LinkedFileResult::ArchiveRefused;
    }
    const LinkedFileResult result = install(unpacked, p_Target);
    // Runs whatever install returned, so a rejected file does not stay in staging either.
    QFile::remove(unpacked);
    return result;
}

} // namespace

QString FeeStagingFolder(const QString &p_AppPath)
{
    return file::folderPath(p_AppPath) + QStringLiteral("Temp/升级/费用/");
}

QString FetchLinkList(const QString &p_AppPath)
{
    QString url;
    {
        // The inner block ends the configuration object before any message or download dialog
        // opens.
        const dao::Database config = OpenDB(file::folderPath(p_AppPath) + QStringLiteral("System/Config.mdb"));
        url = GetKeyInfo(config, QStringLiteral("URL_FY"));
    }
    if (url.isEmpty()) {
        ui::warn(QStringLiteral("没有设置费用文件的更新地址，无法远程更新！"), kDialogTitle);
        return {};
    }
    const QString listName = GetFileName(url);
    if (!IsPlainName(listName)) {
        ui::warn(QStringLiteral("更新列表的地址[%1]没有指明文件，无法更新！").arg(url), kDialogTitle);
        return {};
    }
    const QString staging = FeeStagingFolder(p_AppPath);
    CreatePath(staging);
    const QString list = staging + listName;
    // With the old list gone, the isFile check after the fetch can only be met by a newly arrived
    // one.
    if (QFileInfo::exists(list) && !QFile::remove(list))
        throw std::runtime_error(QStringLiteral("%1: cannot delete the old list").arg(list).toStdString());
    if (!fetch(QStringLiteral("http:\\\\") + url, QString(), staging) || !QFileInfo(list).isFile())
        return {};
    return list;
}

QString LinkSource(const QString &p_Base, const QString &p_From)
{
    return ReplaceStr(p_From, QStringLiteral("..."), QStringLiteral("http:\\\\") + p_Base);
}

QString FeeDataFolder(const QString &p_AppPath, const QString &p_DataPath)
{
    return p_DataPath.isEmpty() ? file::folderPath(p_AppPath) + kDataFolder + QLatin1Char('/') : file::folderPath(p_DataPath);
}

FeeTarget LinkTarget(const QString &p_AppPath, const QString &p_DataPath, const QString &p_To)
{
    const QString app = file::folderPath(p_AppPath);
    if (app.isEmpty())
        return {};
    const QString conventional = FeeDataFolder(app, QString());
    const QString data = FeeDataFolder(app, p_DataPath);
    QString target = Slashed(ReplaceStr(p_To, QStringLiteral("..."), app));
    // Moves a target from the conventional folder to the host's. With app "D:/qv/" and data
    // "E:/fee/", "...造价资料\费用文件\a.KXFY" becomes "D:/qv/造价资料/费用文件/a.KXFY" and then
    // "E:/fee/费用文件/a.KXFY". The second condition spares a target already below data, which matters
    // when data itself lies inside the conventional folder.
    if (target.startsWith(conventional) && !target.startsWith(data))
        target = data + target.mid(conventional.size());
    return targetIn(data, target);
}

QString LinkedFileProblem(LinkedFileResult p_Result)
{
    // There is no default branch, so a compiler can warn when a new result lacks its text. Updated
    // falls out to the empty text.
    switch (p_Result) {
    case LinkedFileResult::Updated:
        break;
    case LinkedFileResult::Refused:
        return QStringLiteral("目标不是费用文件夹中的费用文件，已拒绝");
    case LinkedFileResult::DownloadFailed:
        return QStringLiteral("下载失败");
    case LinkedFileResult::ArchiveRefused:
        return QStringLiteral("压缩文件无效或含有越出目标文件夹的文件，已拒绝");
    case LinkedFileResult::NotInArchive:
        return QStringLiteral("压缩文件中没有该文件");
    case LinkedFileResult::NotUsable:
        return QStringLiteral("下载的文件不是有效的费用文件，原文件保持不变");
    case LinkedFileResult::NotWritten:
        return QStringLiteral("无法写入目标文件，原文件保持不变");
    }
    return {};
}

LinkedFileResult FetchLinkedFile(const QString &p_From, const QString &p_To, const QString &p_Folder,
                                 const QString &p_DataPath)
{
    // The target is checked again here, so a caller that skipped LinkTarget cannot write outside
    // the fee-file folders.
    const FeeTarget target = targetIn(p_DataPath, Slashed(p_To));
    const QString name = GetFileName(Slashed(p_From));
    if (target.isEmpty() || !IsPlainName(name))
        return LinkedFileResult::Refused;
    const QString staging = file::folderPath(p_Folder);
    CreatePath(staging);
    if (!fetch(p_From, QStringLiteral("下载：") + p_From, staging))
        return LinkedFileResult::DownloadFailed;
    const QString downloaded = staging + name;
    // The dialog's success is not enough: the file must also be there under the name taken from
    // the address.
    if (!QFileInfo(downloaded).isFile())
        return LinkedFileResult::DownloadFailed;
    if (!name.endsWith(QLatin1String(".RAR"), Qt::CaseInsensitive))
        return install(downloaded, target);
    const LinkedFileResult result = unpackAndInstall(downloaded, staging, target);
    // Deleted after its use, a refused one too: nothing of a hostile archive is kept.
    QFile::remove(downloaded);
    return result;
}

bool DownloadLinkedFile(const QString &p_From, const QString &p_To, const QString &p_Folder, const QString &p_DataPath)
{
    return FetchLinkedFile(p_From, p_To, p_Folder, p_DataPath) == LinkedFileResult::Updated;
}

} // namespace qv::fee
