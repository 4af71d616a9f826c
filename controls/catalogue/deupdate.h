#pragma once
// The quota-library update: installs a library that is not present, or brings an installed one
// up to date, from the update server. The archive ("更新数据/定额库/<name>.rar", a ZIP archive)
// is fetched into "Temp/升级/定额库/" of the application folder, unpacked there, and the files
// its list "Update.xml" names are copied to their places. Nothing downloaded is ever run or
// registered: targets lie below the application or data folder, program files are not installed,
// and an entry that asks for component registration is left out and named in the report.
#include "qvview_export.h"

#include <QString>
#include <QStringList>

namespace qv::view {

// Results of UpdateDELibrary.
enum DEUpdateResult : int {
    DEUpdateDone = 0,
    DEUpdateNotDownloaded = 1, // no address, the archive did not arrive whole, or not at all
    DEUpdateNotUnpacked = 2,   // damaged, oversized or hostile archive
    DEUpdateNotApplied = 3,    // an entry of the list was refused or not copied, or there is no list
    DEUpdateDeclined = 4,      // the user declined in the version dialog
};

// What an update did, for the messages of its caller; every text is Chinese.
struct DEUpdateReport
{
    QString failure;        // why the update ended before its list was applied; "" otherwise
    QStringList installed;  // the files copied, as full paths
    QStringList refused;    // "<file>：<why>" entries whose target or name is not allowed here
    QStringList failed;     // "<file>：<why>" entries that could not be copied
    QStringList skipped;    // "<file>" program components asking for registration, left out
};

// The base address of the update server: KeyInfo "UpdateURL" of p_AppPath + "System/Config.mdb",
// as stored (ending in its own separator); "" when the file or the code is missing.
// Errors: dao::DaoError when Config.mdb exists but cannot be read.
QVVIEW_EXPORT QString UpdateServerAddress(const QString &p_AppPath);

// Installs or updates library p_Name (a file name; only its part before the first "." counts)
// of the data folder's "定额库/": for an installed library the version list is fetched first and
// shown in frmNet_UpdateDEInfo, where the user may decline; then the archive is fetched through
// the download dialog, checked (declared sizes within bounds and the free space, no entry leaving
// its folder) and unpacked into a fresh folder "Temp/升级/定额库/<name>/", and its list applied.
// The archive is deleted afterwards; the unpacked folder stays. Returns a DEUpdateResult;
// p_Report, when given, says what was done and why the update failed.
// Errors: std::runtime_error naming a staging folder that cannot be created; dao::DaoError when
// Config.mdb cannot be read; those of the dialog service.
QVVIEW_EXPORT int UpdateDELibrary(const QString &p_Name, const QString &p_AppPath, const QString &p_DataPath,
                                  DEUpdateReport *p_Report = nullptr);

// Applies the update list p_ListFile: each child element of its document element "Update" is one
// entry of three attributes by position (file name beside the list, target, register flag);
// others are passed over. A target "...\<path>" lies below p_AppPath, "...\造价资料\<path>" below
// the data folder p_DataPath, a full path must lie below one of them; "<SYS>" targets, paths
// leaving their folder, links on the way and program files are refused. A file found is copied
// whole over its target (a failure leaves the old file) and then removed from beside the list.
// An entry with register flag 1 is left out and named in p_Report->skipped; it is no failure.
// An empty p_DataPath stands for p_AppPath + "造价资料/". True when every entry whose file lies
// beside the list was copied; the list is then deleted. False also for a missing, oversized or
// malformed list, and without an application folder. Never fails.
QVVIEW_EXPORT bool ApplyUpdateList(const QString &p_ListFile, const QString &p_AppPath, const QString &p_DataPath,
                                   DEUpdateReport *p_Report = nullptr);

// The report as lines a message box shows after its first line; "" when there is nothing to say.
QString describeUpdate(const DEUpdateReport &p_Report);

} // namespace qv::view
