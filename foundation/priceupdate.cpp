#include "foundation/priceupdate.h"

#include "dao/daoerror.h"
#include "dao/database.h"
#include "dao/engine.h"
#include "dao/recordset.h"
#include "dao/text.h"
#include "dao/transaction.h"
#include "foundation/frmpub_download.h"
#include "foundation/frmpub_download_price.h"
#include "foundation/keyinfo.h"
#include "foundation/paths.h"
#include "foundation/plainname.h"
#include "foundation/priceerror.h"
#include "foundation/pricefiles.h"
#include "foundation/updateurl.h"
#include "file/folderpath.h"
#include "file/temporaries.h"
#include "file/wholefile.h"
#include "ui/dialogservice.h"
#include "zip/archive.h"
#include "zip/unzip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <optional>
#include <stdexcept>

namespace qv {

namespace {

void checkMateKey(const QString &mateKey)
{
    if (!IsPlainName(mateKey))
        throw PriceError(QStringLiteral("price update: the material library key \"%1\" is not a plain folder name")
                             .arg(mateKey));
}

// The server folder of a library's prices, as the server spells it.
QString serverFolder(const QString &mateKey)
{
    return UpdateURL() + QStringLiteral("更新数据\\材料价格\\") + mateKey + QLatin1Char('\\');
}

// "Temp/升级" and "Temp/升级/材料价格", one level each: the application's "Temp/" must exist.
void createStagingLevels(const QString &appPath)
{
    const QString app = file::folderPath(appPath);
    for (const QString &level : {QStringLiteral("Temp/升级"), QStringLiteral("Temp/升级/材料价格")}) {
        const QString folder = app + level;
        if (!QFileInfo::exists(folder) && !QDir().mkdir(folder))
            throw std::runtime_error(QStringLiteral("%1: cannot create the folder").arg(folder).toStdString());
    }
}

// One transfer through the download dialog into the staging folder; true only for a whole file.
bool fetch(const QString &address, const QString &title, const QString &staging)
{
    frmPub_DownLoad dialog;
    dialog.SetURL(address);
    dialog.SetTitle(title);
    dialog.SetSaveAsFullName(staging);
    dialog.SetAutoDownLoad(true);
    dialog.SetCompleteClose(true);
    dialog.Show();
    return dialog.GetCompleteDownLoad();
}

// Unpacks the archive's entry name into folder (nothing else of a server's archive lands beside
// the files in use) and tells whether folder + name now comes from this archive: a file that was
// there before counts only when the user let it be replaced and the unpacking succeeded, so a
// file left from an earlier run is never taken for the new one. A disk too full for the entry
// is said; any other failure ends silently, as the update's failures do.
bool unpackFresh(const QString &archive, const QString &folder, const QString &name)
{
    const QString dir = file::folderPath(folder);
    const QString unpacked = dir + name;
    // A log or journal left beside an earlier unpacked file would be read into this one.
    for (const char *side : {"-wal", "-shm", "-journal"})
        QFile::remove(unpacked + QLatin1String(side));
    const bool existed = QFileInfo::exists(unpacked);
    bool replaced = false;
    const auto ask = [&](const QString &existing) {
        const zip::Replace answer = zip::askReplace(existing);
        if (answer == zip::Replace::Yes && QFileInfo(existing) == QFileInfo(unpacked))
            replaced = true;
        return answer;
    };
    bool done = false;
    if (QFileInfo(dir).isDir() || QDir().mkdir(dir)) {
        try {
            zip::Archive zip(archive);
            done = zip.extractOne(name, dir, ask);
            if (!done && zip.outOfSpace())
                ui::warn(name + QStringLiteral("无法解压：磁盘空间不足！\n") + zip.problems().join(QLatin1Char('\n')));
        } catch (const zip::ZipError &) {
            return false;
        }
    }
    if (!QFileInfo(unpacked).isFile())
        return false;
    return !existed || (replaced && done);
}

// Temporaries our writers left in the update's folders when a run was killed.
void sweep(const QStringList &folders)
{
    for (const QString &folder : folders)
        file::removeStaleTemporaries(folder);
}

// The tables of every price file; a file without them is none, whatever its name.
const QStringList kPriceFileTables = {QStringLiteral("Price"), QStringLiteral("KeyInfo")};

// Replaces the price file by a checked copy of the unpacked one in rollback-journal mode (see
// dao::Engine); false, with the old file kept, when the copy is no price file, the old one is in
// use or cannot be replaced. The user is told why, but for a link standing in the file's place.
bool install(const QString &unpacked, const QString &folder, const QString &fileName)
{
    const QString target = folder + fileName;
    const QString inUse = fileName + QStringLiteral("正在使用中，无法更新！");
    try {
        file::checkTarget(target, folder);
    } catch (const file::WholeFileError &) {
        return false;
    }
    // A file that may not be written counts as in use, as where the system keeps it from being replaced.
    const QFileInfo old(target);
    if (old.exists() && !old.isWritable()) {
        ui::warn(inUse);
        return false;
    }
    try {
        m_DBEngine().copyDatabase(unpacked, target, {folder, kPriceFileTables, true});
        return true;
    } catch (const dao::DaoError &e) {
        using Reason = dao::DaoError::Reason;
        switch (e.reason()) {
        case Reason::Busy:
        case Reason::Locked:
            ui::warn(inUse);
            break;
        case Reason::NotADatabase:
        case Reason::Damaged:
        case Reason::TooBig:
            ui::warn(fileName + QStringLiteral("不是有效的价格文件，未安装！\n") + e.message());
            break;
        case Reason::Full:
            ui::warn(fileName + QStringLiteral("无法安装：磁盘空间不足！\n") + e.message());
            break;
        default:
            ui::warn(fileName + QStringLiteral("无法安装！\n") + e.message());
            break;
        }
        return false;
    }
}

// Removes the unpacked index however the update ends.
class RemoveOnExit
{
public:
    explicit RemoveOnExit(QString file) : m_file(std::move(file)) {}
    ~RemoveOnExit() { QFile::remove(m_file); }
    RemoveOnExit(const RemoveOnExit &) = delete;
    RemoveOnExit &operator=(const RemoveOnExit &) = delete;

private:
    QString m_file;
};

const QString kIndexArchive = QStringLiteral("MatePriceIndex.rar");

} // namespace

QString PriceStagingFolder(const QString &p_AppPath)
{
    return file::folderPath(p_AppPath) + QStringLiteral("Temp/升级/材料价格/");
}

bool DownloadPriceFile(const QString &p_MateKey, const QString &p_AppPath, const QString &p_DataPath,
                       const QString &p_FileName)
{
    checkMateKey(p_MateKey);
    // A name from the server's index that names another folder, the index itself or no price
    // file is never fetched or installed.
    if (!IsPriceFileName(p_FileName))
        return false;
    const QString archiveName = GetFileNameNoExt(p_FileName) + QStringLiteral(".rar");
    const QString staging = PriceStagingFolder(p_AppPath);
    const QString unpackFolder = staging + p_MateKey + QLatin1Char('/');
    const QString priceFolder = PriceFolder(file::folderPath(p_DataPath) + kPriceRootName, p_MateKey);

    createStagingLevels(p_AppPath);
    sweep({staging, unpackFolder, priceFolder});
    if (!fetch(serverFolder(p_MateKey) + archiveName, QStringLiteral("下载 ") + p_FileName, staging))
        return false;
    const QString archive = staging + archiveName;
    if (!QFileInfo(archive).isFile())
        return false;
    const bool fresh = unpackFresh(archive, unpackFolder, p_FileName);
    QFile::remove(archive);
    if (!fresh)
        return false;
    if (!install(unpackFolder + p_FileName, priceFolder, p_FileName))
        return false;
    return QFile::remove(unpackFolder + p_FileName);
}

void UpdatePriceFiles(const QString &p_MateKey, const QString &p_AppPath, const QString &p_DataPath)
{
    checkMateKey(p_MateKey);
    const QString staging = PriceStagingFolder(p_AppPath);
    const QString unpackFolder = staging + p_MateKey + QLatin1Char('/');
    const QString unpackedIndex = unpackFolder + kPriceIndexName;
    const QString localIndex =
        PriceFolder(file::folderPath(p_DataPath) + kPriceRootName, p_MateKey) + kPriceIndexName;

    createStagingLevels(p_AppPath);
    sweep({staging, unpackFolder, file::folderPath(GetFilePath(localIndex))});
    if (!fetch(serverFolder(p_MateKey) + kIndexArchive, QStringLiteral("下载价格目录"), staging))
        return;
    const QString archive = staging + kIndexArchive;
    if (!QFileInfo(archive).isFile())
        return;
    if (!unpackFresh(archive, unpackFolder, kPriceIndexName))
        return;
    const RemoveOnExit removeIndex(unpackedIndex);
    if (!QFile::remove(archive))
        throw std::runtime_error(QStringLiteral("%1: cannot delete the archive").arg(archive).toStdString());

    frmPub_DownLoad_Price list;
    list.SetDataPath(p_DataPath);
    list.SetMateKey(p_MateKey);
    list.SetFileFullName(unpackedIndex);
    list.Show();

    QStringList installed;
    QSet<QString> fetched;
    for (int i = 1; i <= list.GetUpdateCount(); ++i) {
        const QString name = list.GetUpdateName(i);
        // A file the index lists twice (letter case aside, as the index compares names) is one file.
        if (fetched.contains(name.toCaseFolded()))
            continue;
        fetched.insert(name.toCaseFolded());
        if (DownloadPriceFile(p_MateKey, p_AppPath, p_DataPath, name))
            installed.append(name);
    }
    if (!installed.isEmpty()) {
        try {
            MergeUpdatedIndex(OpenUntrustedDB(unpackedIndex), OpenDB(localIndex), installed);
        } catch (const dao::DaoError &e) {
            // The files are in place; their rows are not, and the user is told why.
            ui::warn(QStringLiteral("价格目录未能更新，已安装的价格文件在目录中没有列出！\n") + e.message());
        }
    }
    ui::warn(QStringLiteral("完成[ %1 ]个价格文件的更新").arg(installed.size()));
}

namespace {

const QStringList kCopiedColumns = {QStringLiteral("Name"), QStringLiteral("CreatDate"),
                                    QStringLiteral("ModifyDate"), QStringLiteral("SM")};

QVariant valueOf(const dao::Recordset &rs, const QString &field)
{
    return rs.hasField(field) ? rs.value(field) : QVariant();
}

// The names of the groups above a server row, top first; the walk stops at a missing parent, a
// parent seen before, or after kMaxLevel steps.
QVariantList groupChain(const dao::Database &server, QVariant parentID)
{
    const QString select = SelectIndexColumns(server, {QStringLiteral("Name"), QStringLiteral("ParentID")});
    QVariantList chain;
    QSet<QString> seen;
    while (chain.size() < frmPub_DownLoad_Price::kMaxLevel && !seen.contains(dao::text(parentID))) {
        seen.insert(dao::text(parentID));
        const dao::Recordset parent = server.openRecordset(select + QStringLiteral(" WHERE ID=?"), {parentID});
        if (parent.eof())
            break;
        chain.prepend(valueOf(parent, QStringLiteral("Name")));
        parentID = valueOf(parent, QStringLiteral("ParentID"));
    }
    return chain;
}

qint64 nextOCode(const dao::Database &local, const QString &table)
{
    const dao::Recordset rs = local.openRecordset(QStringLiteral("SELECT max(OCode) FROM %1").arg(table));
    return rs.value(0).toLongLong() + 1;
}

qint64 lastInsertedID(const dao::Database &local)
{
    return local.openRecordset(QStringLiteral("SELECT last_insert_rowid()")).value(0).toLongLong();
}

} // namespace

int MergeUpdatedIndex(const dao::Database &p_ServerIndex, const dao::Database &p_LocalIndex,
                      const QStringList &p_UpdatedFiles)
{
    const QString index = QStringLiteral("Index");
    // Only the columns taken over are read from the server's index.
    const QString serverRow = SelectIndexColumns(p_ServerIndex, QStringList{QStringLiteral("ParentID")} + kCopiedColumns);
    const QString localTable = p_LocalIndex.quoteTable(index);
    QStringList columns; // the copied columns the local index has, quoted
    for (const QString &column : kCopiedColumns) {
        if (p_LocalIndex.hasField(index, column))
            columns.append(p_LocalIndex.quoteField(index, column));
    }

    dao::Transaction transaction(p_LocalIndex);
    int written = 0;
    QSet<QString> done;
    for (const QString &name : p_UpdatedFiles) {
        if (name.isEmpty() || done.contains(name.toCaseFolded()))
            continue;
        done.insert(name.toCaseFolded());
        const dao::Recordset row = p_ServerIndex.openRecordset(serverRow + QStringLiteral(" WHERE WithFileName=?"), {name});
        if (row.eof())
            continue;
        QVariantList values;
        for (const QString &column : kCopiedColumns) {
            if (p_LocalIndex.hasField(index, column))
                values.append(valueOf(row, column));
        }

        const bool listed = !p_LocalIndex
                                 .openRecordset(QStringLiteral("SELECT ID FROM %1 WHERE WithFileName=?").arg(localTable),
                                                {name})
                                 .eof();
        if (listed) {
            if (!columns.isEmpty()) {
                p_LocalIndex.execute(QStringLiteral("UPDATE %1 SET %2=? WHERE WithFileName=?")
                                         .arg(localTable, columns.join(QStringLiteral("=?, "))),
                                     values + QVariantList{name});
            }
            ++written;
            continue;
        }

        qint64 parent = 0;
        for (const QVariant &group : groupChain(p_ServerIndex, valueOf(row, QStringLiteral("ParentID")))) {
            const dao::Recordset found = p_LocalIndex.openRecordset(
                QStringLiteral("SELECT ID FROM %1 WHERE ParentID=? AND Name=? AND (WithFileName IS NULL OR WithFileName='')")
                    .arg(localTable),
                {parent, group});
            if (!found.eof()) {
                parent = found.value(0).toLongLong();
                continue;
            }
            p_LocalIndex.execute(
                QStringLiteral("INSERT INTO %1 (ParentID, OCode, Name, WithFileName) VALUES (?, ?, ?, '')").arg(localTable),
                {parent, nextOCode(p_LocalIndex, localTable), group});
            parent = lastInsertedID(p_LocalIndex);
            ++written;
        }
        QStringList insertColumns = {QStringLiteral("ParentID"), QStringLiteral("OCode"), QStringLiteral("WithFileName")};
        insertColumns += columns;
        QVariantList insertValues = {parent, nextOCode(p_LocalIndex, localTable), name};
        insertValues += values;
        p_LocalIndex.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (?%3)")
                                 .arg(localTable, insertColumns.join(QStringLiteral(", ")),
                                      QStringLiteral(", ?").repeated(insertColumns.size() - 1)),
                             insertValues);
        ++written;
    }
    transaction.commit();
    return written;
}

} // namespace qv
