#pragma once
// The fee-file update from the server: the link list fetched into the staging folder, the
// targets a list may name, and the download, unpacking and installation of one listed file.
// Files land only in the fee-file folders of the data folder ("费用文件/", "System/",
// "费率模板/"), only of the kinds ".KXFY", ".KXFL" and ".SFL", and replace an installed file only
// by a complete copy. A list names its targets below the application folder, where the data
// folder is by convention its "造价资料/"; they go to the data folder the host gave.
#include <QString>

namespace qv::fee {

// The staging folder of fee-file updates: p_AppPath + "Temp/升级/费用/".
QString FeeStagingFolder(const QString &p_AppPath);

// Fetches the link list named by "URL_FY" of "System/Config.mdb" (an address without scheme,
// "http:\\" put before it) through the download dialog into the staging folder, after deleting a
// list of that name left there. Returns its full name once it arrived; "" when the download was
// cancelled or failed (the download dialog showed why), and, each said in a message, when
// "URL_FY" is "" or names no plain file.
// Errors: dao::DaoError when the configuration cannot be read; std::runtime_error naming the
// folder when the staging folder cannot be created or the old list not deleted.
QString FetchLinkList(const QString &p_AppPath);

// p_DataPath as a folder, or the application folder's "造价资料/" when it is "". Never fails.
QString FeeDataFolder(const QString &p_AppPath, const QString &p_DataPath);

// The address of a row's From: every "..." replaced by "http:\\" followed by p_Base. Never fails.
QString LinkSource(const QString &p_Base, const QString &p_From);

// Where a row's To (every "..." standing for the application folder) may be installed: the full
// target ("/"-separated) and the fee-file folder it lies in. A target below the application
// folder's "造价资料/" goes to the same place below p_DataPath ("" for that conventional folder).
// Empty when the target does not lie in a fee-file folder of the data folder ("..", "." parts, a
// drive, another folder), is of another kind, or names a sub-folder of "System/". Never fails.
struct FeeTarget
{
    QString file;
    QString folder;
    bool isEmpty() const { return file.isEmpty(); }
};
FeeTarget LinkTarget(const QString &p_AppPath, const QString &p_DataPath, const QString &p_To);

// Why one listed file was or was not installed.
enum class LinkedFileResult {
    Updated,
    Refused,        // the target or the downloaded name is not allowed; nothing was fetched
    DownloadFailed, // cancelled, an HTTP error, a broken transfer
    ArchiveRefused, // an entry of the archive would leave its folder, or the archive is unreadable
    NotInArchive,   // the archive holds no file of the target's name
    NotUsable,      // the file is no database of its kind; the old file stays
    NotWritten      // the target cannot be written; the old file stays
};
// The user's words for a result other than Updated.
QString LinkedFileProblem(LinkedFileResult p_Result);

// Downloads p_From through the download dialog into the staging folder p_Folder and installs it
// as p_To, which must be a full target in a fee-file folder of the data folder p_DataPath (as
// LinkTarget gives it): an address ending ".RAR" (any
// case) is a ZIP archive holding the target under its own name, refused whole when any entry
// would leave the folder; the unpacked file and the archive are deleted afterwards (a refused
// archive too), a plain
// download stays in the staging folder. Only a database with the table its kind is read by (FY
// for ".KXFY", FY_FL for ".KXFL" and ".SFL") is installed. The target's folders are created as
// needed, inside the fee-file folder only; the old file is replaced only by a complete copy. Errors: those of the
// dialog service; std::runtime_error naming the folder when the staging folder cannot be created.
LinkedFileResult FetchLinkedFile(const QString &p_From, const QString &p_To, const QString &p_Folder,
                                 const QString &p_DataPath);
// True when FetchLinkedFile installed the file.
bool DownloadLinkedFile(const QString &p_From, const QString &p_To, const QString &p_Folder, const QString &p_DataPath);

} // namespace qv::fee
