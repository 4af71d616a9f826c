/*
 * Downloads a quota library's update archive, unpacks it in a staging folder and installs what its
 * Update.xml lists. UpdateDELibrary runs the sequence: check the name, clear leftovers, offer the
 * version information, fetch, unpack, then hand over to ApplyUpdateList. That function resolves
 * each target, turns down program files, creates folders and installs the files one by one.
 * Outcomes collect in a DEUpdateReport, which describeUpdate turns into text for the user. Folder
 * paths are kept with a trailing "/" throughout, because names are appended to them directly.
 */
#include "deupdate.h"

#include "frmnet_updatedeinfo.h"
#include "updatelist.h"

#include "dao/daoerror.h"
#include "dao/engine.h"
#include "file/folderpath.h"
#include "file/temporaries.h"
#include "file/wholefile.h"
#include "foundation/frmpub_download.h"
#include "foundation/keyinfo.h"
#include "foundation/numbers.h"
#include "foundation/paths.h"
#include "foundation/plainname.h"
#include "zip/archive.h"
#include "zip/entryname.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>

#include <optional>

namespace qv::view {

namespace {

// An update archive may unpack to at most this much, and to no more than the disk holds.
constexpr qint64 kMaxUnpackedBytes = qint64(1) << 30;
// Checked against the archive's entry list before anything is written.
constexpr int kMaxEntries = 10000;

const QString kServerFolder = QStringLiteral("更新数据\\定额库\\");
const QString kDataFolderName = QStringLiteral("造价资料");

QString native(const QString &p_Path) { return QDir::toNativeSeparators(p_Path); }

// A program or component of any platform: never installed by an update.
bool isProgramFile(const QString &p_Name)
{
    static const QStringList kProgramKinds = {
        QStringLiteral("exe"), QStringLiteral("dll"), QStringLiteral("ocx"), QStringLiteral("sys"), QStringLiteral("com"),
        QStringLiteral("bat"), QStringLiteral("cmd"), QStringLiteral("msi"), QStringLiteral("scr"), QStringLiteral("cpl"),
        QStringLiteral("vbs"), QStringLiteral("js"),  QStringLiteral("ps1"), QStringLiteral("sh"),  QStringLiteral("py"),
        QStringLiteral("so"),  QStringLiteral("dylib")};
    // The added slash gives GetFileName a separator to find even when the path is a bare name.
    const QString name = GetFileName(QStringLiteral("/") + p_Name).toLower();
    // Versioned shared libraries such as libx.so.1 end in a number, so the extension test below
    // would miss them.
    if (name.contains(QStringLiteral(".so.")))
        return true;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && kProgramKinds.contains(name.mid(dot + 1));
}

// Where an entry's file goes: a folder of the application and the path below it.
struct Target
{
    // Ends in "/", as relative is appended to it without a separator.
    QString root;
    QString relative; // "/"-separated, not empty
};

// Resolves a list's target within the application and data folders; none, with why, otherwise.
std::optional<Target> resolveTarget(const QString &p_Target, const QString &p_App, const QString &p_Data, QString &p_Why)
{
    // Three dots stand for the application folder; mid(4) drops them and the separator that
    // follows. So ".../System/a.mdb" gives the application root with "System/a.mdb".
    if (p_Target.startsWith(QLatin1String("..."))) {
        const std::optional<QString> below = zip::safeRelativePath(p_Target.mid(4));
        if (!below || below->isEmpty()) {
            p_Why = QStringLiteral("目标路径离开了程序文件夹");
            return std::nullopt;
        }
        // The data folder is the one the host gave, wherever it lies.
        const QString first = below->section(QLatin1Char('/'), 0, 0);
        // The first folder name decides the root: ".../造价资料/定额库/A.KXDE" goes to the data root as
        // "定额库/A.KXDE", even if that root lies outside the application folder.
        if (first.compare(kDataFolderName, Qt::CaseInsensitive) == 0) {
            const QString rest = below->section(QLatin1Char('/'), 1);
            if (rest.isEmpty()) {
                p_Why = QStringLiteral("目标不是文件");
                return std::nullopt;
            }
            return Target{p_Data, rest};
        }
        return Target{p_App, *below};
    }
    if (p_Target.left(5).compare(QLatin1String("<SYS>"), Qt::CaseInsensitive) == 0) {
        p_Why = QStringLiteral("目标在系统文件夹中，本平台不安装");
        return std::nullopt;
    }
    // An absolute target. Cleaning resolves ".." before the comparison, so a path that climbs out
    // of a root no longer starts with it.
    const QString full = QDir::cleanPath(QString(p_Target).replace(QLatin1Char('\\'), QLatin1Char('/')));
    for (const QString &root : {p_App, p_Data}) {
        // The closing slash keeps /opt/app from matching /opt/app2/x.
        const QString home = QDir::cleanPath(root) + QLatin1Char('/');
        // An empty root has to be excluded, because its home would be "/" and match any absolute
        // path.
        if (!root.isEmpty() && full.startsWith(home) && full.size() > home.size())
            return Target{root, full.mid(home.size())};
    }
    p_Why = QStringLiteral("目标位置不在程序或数据文件夹内");
    return std::nullopt;
}

// Creates the folders of p_Parts below p_Root one level at a time, never through a link.
bool makeFolders(const QString &p_Root, const QStringList &p_Parts, QString &p_Why)
{
    // The root itself is not checked or created here; the parts are joined below it, so it must
    // end in "/".
    QString at = p_Root;
    for (const QString &part : p_Parts) {
        at += part;
        // The path has no trailing slash at this point, so the test sees a link itself and not the
        // folder it leads to. Writing through a link could end up outside the root.
        const QFileInfo info(at);
        if (info.isSymLink() || (info.exists() && !info.isDir())) {
            p_Why = QStringLiteral("路径“%1”不是文件夹").arg(native(at));
            return false;
        }
        // Creates a single level, which works because the level above was handled in the previous
        // round.
        if (!info.exists() && !QDir().mkdir(at)) {
            p_Why = QStringLiteral("无法建立文件夹“%1”").arg(native(at));
            return false;
        }
        at += QLatin1Char('/');
    }
    return true;
}

// One transfer through the download dialog into the staging folder.
struct Fetched
{
    // Starts as not finished; UpdateDELibrary takes 0 alone as a completed archive download.
    int unloadState = 1;
    bool complete = false;
};

// Both results are read right after Show, so Show must not return before the dialog is closed.
Fetched fetch(const QString &p_Address, const QString &p_Title, const QString &p_Staging)
{
    frmPub_DownLoad dialog;
    dialog.SetAutoDownLoad(true);
    dialog.SetCompleteClose(true);
    dialog.SetURL(p_Address);
    dialog.SetTitle(p_Title);
    dialog.SetSaveAsFullName(p_Staging);
    dialog.Show();
    return {dialog.GetUnloadState(), dialog.GetCompleteDownLoad()};
}

// Removes what an earlier run left in the folder an archive is unpacked into.
bool clearFolder(const QString &p_Folder)
{
    QString folder = p_Folder;
    // Without its trailing slash the path names a link itself, so the link is removed and its
    // target is left alone.
    folder.chop(1);
    const QFileInfo info(folder);
    if (info.isSymLink() || (info.exists() && !info.isDir()))
        return QFile::remove(folder);
    // A folder that does not exist counts as cleared.
    return !info.exists() || QDir(folder).removeRecursively();
}

// Unpacks the archive into a fresh p_Folder; false with why. The archive refuses itself whole,
// before writing, for an entry leaving the folder or sizes beyond the limit or the free space.
bool unpack(const QString &p_Archive, const QString &p_Folder, QString &p_Why)
{
    try {
        zip::Archive archive(p_Archive);
        const QList<zip::Entry> &entries = archive.entries();
        if (entries.size() > kMaxEntries) {
            p_Why = QStringLiteral("更新包中的文件过多");
            return false;
        }
        // One refused entry rejects the whole archive. This comes before the folder is cleared, so
        // a rejected archive changes nothing on disk.
        for (const zip::Entry &e : entries) {
            if (e.refused) {
                p_Why = QStringLiteral("更新包中的“%1”会离开解压文件夹，整个更新包已拒绝").arg(e.name);
                return false;
            }
        }
        // mkdir fails on an existing folder, so success here also shows that the old content is
        // gone.
        if (!clearFolder(p_Folder) || !QDir().mkdir(p_Folder)) {
            p_Why = QStringLiteral("无法建立解压文件夹“%1”").arg(native(p_Folder));
            return false;
        }
        // Has to be set before extraction starts.
        archive.setSizeLimit(kMaxUnpackedBytes);
        // The folder is new, so a name can be taken already only if the archive repeats it; the
        // answer then is not to replace.
        if (!archive.extractAll(p_Folder, [](const QString &) { return zip::Replace::No; })) {
            qWarning().noquote() << "UpdateDELibrary:" << archive.problems().join(QStringLiteral("; "));
            p_Why = archive.outOfSpace() ? QStringLiteral("磁盘空间不足，无法解压更新包")
                                         : QStringLiteral("更新包已损坏，或解压后过大");
            return false;
        }
        return true;
    } catch (const zip::ZipError &e) {
        qWarning().noquote() << "UpdateDELibrary:" << e.what();
        p_Why = QStringLiteral("更新包已损坏或不是压缩文件");
        return false;
    }
}

// The kinds of database file an update brings, and the tables each must have.
std::optional<QStringList> databaseTables(const QString &p_Name)
{
    // The extension comes with its dot and is raised to upper case, so "a.kxde" is recognised as
    // well.
    const QString kind = GetFileExt(p_Name).toUpper();
    if (kind == QLatin1String(".KXDE"))
        return QStringList{QStringLiteral("KeyInfo"), QStringLiteral("DMIndex"), QStringLiteral("DM")};
    if (kind == QLatin1String(".KXHS"))
        return QStringList{QStringLiteral("HS")};
    static const QStringList kDatabases = {QStringLiteral(".KXWD"), QStringLiteral(".KXCJ"), QStringLiteral(".KXJG"),
                                           QStringLiteral(".KXQD"), QStringLiteral(".KXFL"), QStringLiteral(".MDB"),
                                           QStringLiteral(".JG")};
    if (kDatabases.contains(kind))
        return QStringList();
    return std::nullopt;
}

// Puts a whole copy of p_Source at p_Target: a database file only as a checked database in
// rollback-journal mode and never over a file another handle holds. False, with why, otherwise.
bool install(const QString &p_Source, const QString &p_Target, const QString &p_Root, QString &p_Why)
{
    try {
        // The target's name decides how the file is treated, not the source's, since the list may
        // install it under another name.
        if (const std::optional<QStringList> tables = databaseTables(p_Target))
            m_DBEngine().copyDatabase(p_Source, p_Target, {p_Root, *tables, true});
        else
            file::replaceFileWithCopy(p_Source, p_Target, p_Root);
        return true;
    } catch (const dao::DaoError &e) {
        qWarning().noquote() << "ApplyUpdateList:" << e.message();
        using Reason = dao::DaoError::Reason;
        // The reason picks the message: a file in use can be tried again later, a bad file cannot,
        // and a full disk is named as such.
        switch (e.reason()) {
        case Reason::Busy:
        case Reason::Locked:
            p_Why = QStringLiteral("“%1”正在使用中，无法更新").arg(native(p_Target));
            break;
        case Reason::NotADatabase:
        case Reason::Damaged:
        case Reason::TooBig:
            p_Why = QStringLiteral("不是有效的数据文件，未安装");
            break;
        case Reason::Full:
            p_Why = QStringLiteral("磁盘空间不足，无法写入“%1”").arg(native(p_Target));
            break;
        default:
            p_Why = QStringLiteral("无法写入“%1”").arg(native(p_Target));
            break;
        }
    } catch (const file::WholeFileError &e) {
        qWarning().noquote() << "ApplyUpdateList:" << e.message();
        p_Why = e.failure() == file::WholeFileError::Failure::Full
                    ? QStringLiteral("磁盘空间不足，无法写入“%1”").arg(native(p_Target))
                    : QStringLiteral("无法写入“%1”").arg(native(p_Target));
    }
    // Reached from either handler, with p_Why already filled in.
    return false;
}

} // namespace

// Gives an empty string when there is no configuration database; UpdateDELibrary then stops before
// any download.
QString UpdateServerAddress(const QString &p_AppPath)
{
    const QString config = file::folderPath(p_AppPath) + QStringLiteral("System/Config.mdb");
    if (!QFileInfo(config).isFile())
        return QString();
    return GetKeyInfo(OpenDB(config), QStringLiteral("UpdateURL"));
}

int UpdateDELibrary(const QString &p_Name, const QString &p_AppPath, const QString &p_DataPath, DEUpdateReport *p_Report)
{
    DEUpdateReport local;
    // The report is optional for the caller; writing through this reference spares a null test at
    // each use.
    DEUpdateReport &report = p_Report ? *p_Report : local;
    report = DEUpdateReport();
    const QString app = file::folderPath(p_AppPath);
    const QString data = p_DataPath.isEmpty() ? app + kDataFolderName + QLatin1Char('/') : file::folderPath(p_DataPath);
    // Folder and extension are dropped, so "定额库/A.KXDE" leaves "A", from which the .xml, .rar and
    // .KXDE names are built.
    const QString name = GetFileNameNoExt(p_Name);
    if (app.isEmpty()) {
        report.failure = QStringLiteral("没有程序文件夹，无法暂存更新");
        return DEUpdateNotDownloaded;
    }
    // The name comes from an index database: it must stay one name in the folders it joins.
    if (!IsPlainName(name)) {
        report.failure = QStringLiteral("定额库文件名“%1”无效").arg(p_Name);
        return DEUpdateNotApplied;
    }
    const QString staging = app + QStringLiteral("Temp/升级/定额库/");
    CreatePath(staging);
    // What a killed run left of our own writing.
    file::removeStaleTemporaries(staging);
    // Uses the resolved data folder, the same one the update is later installed into.
    file::removeStaleTemporaries(data + QStringLiteral("定额库/"));
    const QString server = UpdateServerAddress(app);
    if (server.isEmpty()) {
        report.failure = QStringLiteral("没有设置更新服务器的地址（程序文件夹 System/Config.mdb 中的 UpdateURL）");
        return DEUpdateNotDownloaded;
    }

    const QString installed = data + QStringLiteral("定额库/") + name + QStringLiteral(".KXDE");
    // The version question makes sense only for a library that is already there; a new one goes
    // straight to the archive.
    if (QFileInfo::exists(installed)) {
        const QString versions = staging + name + QStringLiteral(".xml");
        // Removed first, so the information dialog cannot show the list of an earlier run.
        QFile::remove(versions);
        // If the version list does not arrive, the update goes on without asking.
        if (fetch(server + kServerFolder + name + QStringLiteral(".xml"), QString(), staging).complete) {
            frmNet_UpdateDEInfo &info = frmNet_UpdateDEInfo::shared();
            info.SetDBFullName(installed);
            info.SetUpdateFile(versions);
            info.Show();
            // The user declined in the dialog; this is a result of its own and leaves no failure
            // text.
            if (info.GetUnloadState() != 0)
                return DEUpdateDeclined;
        }
    }

    const QString archive = staging + name + QStringLiteral(".rar");
    // An archive left by an earlier run is never taken for this one.
    QFile::remove(archive);
    if (fetch(server + kServerFolder + name + QStringLiteral(".rar"), QStringLiteral("下载更新定额库"), staging).unloadState != 0) {
        report.failure = QStringLiteral("更新包没有下载完成");
        return DEUpdateNotDownloaded;
    }
    // The dialog can close normally without a file having been saved, so the file itself is
    // checked too.
    if (!QFileInfo(archive).isFile()) {
        report.failure = QStringLiteral("没有收到更新包“%1”").arg(name + QStringLiteral(".rar"));
        return DEUpdateNotDownloaded;
    }
    QString why;
    const QString unpacked = staging + name + QLatin1Char('/');
    const bool ok = unpack(archive, unpacked, why);
    // Deleted whether or not unpacking worked; after a failure the next run downloads it anew.
    QFile::remove(archive);
    if (!ok) {
        report.failure = why;
        return DEUpdateNotUnpacked;
    }
    return ApplyUpdateList(unpacked + QStringLiteral("Update.xml"), app, data, &report) ? DEUpdateDone : DEUpdateNotApplied;
}

// Installs the entries of one update list and returns true when each file that was found is also
// installed. One bad entry does not stop the rest. Files already installed stay in place when a
// later entry fails. Unlike UpdateDELibrary, it adds to the given report without resetting it.
bool ApplyUpdateList(const QString &p_ListFile, const QString &p_AppPath, const QString &p_DataPath, DEUpdateReport *p_Report)
{
    DEUpdateReport local;
    DEUpdateReport &report = p_Report ? *p_Report : local;
    const QString list = QString(p_ListFile).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!QFileInfo(list).isFile()) {
        report.failure = QStringLiteral("更新包中没有更新列表 Update.xml");
        return false;
    }
    const std::optional<XmlElement> root = ReadXmlList(list);
    if (!root || root->name != QLatin1String("Update")) {
        report.failure = QStringLiteral("更新列表 Update.xml 无法读取");
        return false;
    }
    const QString app = file::folderPath(p_AppPath);
    // Without a data folder of its own the application's is the conventional one.
    const QString data = p_DataPath.isEmpty() ? app + kDataFolderName + QLatin1Char('/') : file::folderPath(p_DataPath);
    if (app.isEmpty()) {
        report.failure = QStringLiteral("没有程序文件夹，更新列表无法安装");
        return false;
    }
    // Source names in the list are relative to the folder the list lies in.
    const QString listFolder = GetFilePath(list);
    // Entries that should be installed are counted here and those that were in done; the two
    // decide the result.
    int found = 0;
    int done = 0;
    for (const XmlElement &entry : root->children) {
        // The attributes are read by position: file name, target and the component flag. A shorter
        // entry is ignored and not counted.
        if (entry.attributes.size() < 3)
            continue;
        const QString &fileName = entry.attributes.at(0);
        const QString &target = entry.attributes.at(1);
        const QString shown = fileName.isEmpty() ? target : fileName;
        // A component of the original platform: neither installed nor registered here.
        if (Val(entry.attributes.at(2)) == 1) {
            // Listed for the user but left out of found, so a component alone does not make the
            // update fail.
            report.skipped << shown;
            continue;
        }
        const std::optional<QString> source = zip::safeRelativePath(fileName);
        if (!source || source->isEmpty()) {
            // Counted as found without being done, so a refused name makes the whole result false.
            ++found;
            report.refused << QStringLiteral("%1：文件名离开了更新文件夹").arg(shown);
            continue;
        }
        const QFileInfo sourceInfo(listFolder + *source);
        // An entry whose file is not in the package is passed over and does not count against the
        // result.
        if (!sourceInfo.isFile() || sourceInfo.isSymLink())
            continue;
        ++found;
        QString why;
        const std::optional<Target> place = resolveTarget(target, app, data, why);
        if (!place) {
            report.refused << QStringLiteral("%1：%2（%3）").arg(shown, why, target);
            continue;
        }
        // Tested on the resolved path, so the name the file would really get is the one judged.
        if (isProgramFile(place->relative)) {
            report.refused << QStringLiteral("%1：程序文件，本平台不安装").arg(shown);
            continue;
        }
        QStringList folders = place->relative.split(QLatin1Char('/'));
        // The last part is the file name: "定额库/A.KXDE" leaves just "定额库" to be created.
        folders.removeLast();
        if (!makeFolders(place->root, folders, why)) {
            report.failed << QStringLiteral("%1：%2").arg(shown, why);
            continue;
        }
        const QString destination = place->root + place->relative;
        if (!install(listFolder + *source, destination, place->root, why)) {
            report.failed << QStringLiteral("%1：%2").arg(shown, why);
            continue;
        }
        ++done;
        report.installed << destination;
        // An installed source is removed, so running the same list again passes over it and tries
        // just the files still left.
        QFile::remove(listFolder + *source);
    }
    // With five entries of which one is a component, four are found; if three of them install, the
    // result is false and the list stays for another run. A list with nothing to install gives 0
    // and 0, which counts as success.
    if (found != done)
        return false;
    QFile::remove(list);
    return true;
}

// Joins the failure and the three lists of entries that were not installed, each under its own
// heading. Installed files are not mentioned, so a run without problems gives an empty text.
QString describeUpdate(const DEUpdateReport &p_Report)
{
    QStringList lines;
    if (!p_Report.failure.isEmpty())
        lines << p_Report.failure + QStringLiteral("。");
    if (!p_Report.refused.isEmpty())
        lines << QStringLiteral("未安装：") << p_Report.refused;
    if (!p_Report.failed.isEmpty())
        lines << QStringLiteral("安装失败：") << p_Report.failed;
    if (!p_Report.skipped.isEmpty())
        lines << QStringLiteral("以下组件需要注册，本平台不安装也不运行：") << p_Report.skipped;
    return lines.join(QLatin1Char('\n'));
}

} // namespace qv::view
