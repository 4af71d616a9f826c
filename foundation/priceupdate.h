#pragma once
// The price-data update: the server's price index and the chosen price files of one price
// folder, fetched through the download dialog, unpacked and installed.
// The server's index is taken into the local one only for the files that were installed; rows
// the user registered by import, and files that failed, stay as they were.
#include <QString>
#include <QStringList>

namespace qv::dao {
class Database;
}

namespace qv {

// The staging folder below the application folder: p_AppPath + "Temp/升级/材料价格/".
QString PriceStagingFolder(const QString &p_AppPath);

// Fetches the server's index for p_MateKey, lets the user choose price files in the update list
// dialog, fetches each with DownloadPriceFile (a name ticked twice, letter case aside, once),
// takes the rows of the installed files into the local price index, and shows
// "完成[ n ]个价格文件的更新" once the list was shown (n = files installed). Ends silently when
// the index was not fetched or its archive holds no fresh "MatePriceIndex.mdb". The unpacked
// index is removed in every case, and temporaries a killed run left in the staging and price
// folders are removed first. The server's index is read under the limits of a file from outside
// (OpenUntrustedDB). When the local index cannot take the rows of the installed files (a full
// disk, say), the user is told why before the final message, and the local index is unchanged.
// Errors: PriceError when p_MateKey is not a plain name; std::runtime_error naming the folder when
// a staging folder cannot be created; dao::DaoError naming the file when either index cannot be
// read while the list loads; those of the dialog service.
void UpdatePriceFiles(const QString &p_MateKey, const QString &p_AppPath, const QString &p_DataPath);

// Fetches, unpacks and installs one price file into the price folder. True only when the file
// from this download now lies there. False without a message, before any request, when the name
// is no price file name (IsPriceFileName: another folder, the index itself, another kind);
// without a message when the download, the archive or its entry failed (a stale unpacked file
// is never taken) or a link stands in the file's place in the price folder (nothing is written
// through it). A file that is no price database (checked whole, with tables Price and KeyInfo),
// or that cannot be unpacked or installed for want of room, is not installed and the user is told
// why. When the installed file is held by another handle (one in write-ahead-log mode included,
// asked without waiting) or may not be written, shows p_FileName + "正在使用中，无法更新！",
// keeps the old file and returns false. The old file is replaced only by a complete copy in
// rollback-journal mode, by the journal rule of dao::Engine. Errors: PriceError when p_MateKey is not a
// plain name; std::runtime_error naming the folder when a staging folder cannot be created;
// those of the dialog service.
bool DownloadPriceFile(const QString &p_MateKey, const QString &p_AppPath, const QString &p_DataPath,
                       const QString &p_FileName);

// Takes the rows of p_UpdatedFiles from the server's index into the local one, in one
// transaction: a local row of the same WithFileName gets the server's Name, CreatDate,
// ModifyDate and SM and keeps its place; a file the local index lacks is added under the groups
// the server lists it in (found by name, or added), after every other row. Other local rows are
// not touched. Server values enter SQL only as bound values; the walk up the server's groups is
// bounded, so a cyclic index ends. Returns the rows written.
// Errors: dao::DaoError naming the file when either database has no table "Index" or the local
// one cannot be written (then nothing is changed).
int MergeUpdatedIndex(const dao::Database &p_ServerIndex, const dao::Database &p_LocalIndex,
                      const QStringList &p_UpdatedFiles);

} // namespace qv
