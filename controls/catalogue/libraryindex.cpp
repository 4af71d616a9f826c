/*
 * Brings an index database in line with the library files lying beside it. For each file found,
 * the display name is read from the library itself, and the file name then decides between
 * renaming an existing index row and adding one. Trouble with a single library only puts it on the
 * returned list, whereas trouble with the index leaves by exception before the commit.
 */
#include "libraryindex.h"

#include "dao/daoerror.h"
#include "dao/recordset.h"
#include "dao/text.h"
#include "dao/transaction.h"
#include "file/folderpath.h"
#include "foundation/keyinfo.h"
#include "foundation/numbers.h"
#include "foundation/paths.h"

#include <QtDebug>

#include <optional>

namespace qv::view {

namespace {

// The library's KeyInfo "Name"; none when it has no such row.
std::optional<QString> libraryName(const QString &p_File)
{
    const dao::Database library = OpenDB(p_File);
    const dao::Recordset rs =
        library.openRecordset(QStringLiteral("SELECT WithCode FROM KeyInfo WHERE Code=?"), {QStringLiteral("Name")});
    if (rs.eof())
        return std::nullopt;
    return dao::text(rs.value(0));
}

} // namespace

QList<SkippedLibrary> RegisterLibraryFiles(const QString &p_DBName, const QString &p_Folder, const QString &p_Extension)
{
    const QString folder = file::folderPath(p_Folder);
    const dao::Database index = OpenDB(folder + p_DBName);
    const QString table = index.quoteTable(QStringLiteral("Index"));
    QList<SkippedLibrary> skipped;

    dao::Transaction transaction(index);
    // New rows count on from the highest code: with 12 in the table the first added file gets 13.
    // Only an insert advances the counter, so skipped and already listed files use up no number.
    qint64 running = 0;
    {
        const dao::Recordset rs = index.openRecordset(QStringLiteral("SELECT MAX(OCode) FROM %1").arg(table));
        if (!rs.eof())
            running = qint64(Val(dao::text(rs.value(0))));
    }
    for (const QString &path : listFiles(folder, p_Extension)) {
        const QString name = GetFileName(path);
        std::optional<QString> shown;
        // Only reading the library is guarded. The index statements further down stay outside the
        // try on purpose of scope: their errors must end the whole run, not pass as a bad library.
        try {
            shown = libraryName(path);
        } catch (const dao::DaoError &e) {
            qWarning().noquote() << "RegisterLibraryFiles: skipped:" << e.message();
            skipped.append({name, QStringLiteral("文件已损坏或不是数据库")});
            continue;
        }
        if (!shown) {
            skipped.append({name, QStringLiteral("没有名称（KeyInfo \"Name\"）")});
            continue;
        }
        // Ordered by ID so that, where a file is listed more than once, the row with the lowest ID
        // is the one renamed.
        const dao::Recordset listed = index.openRecordset(
            QStringLiteral("SELECT ID FROM %1 WHERE WithFileName=? ORDER BY ID").arg(table), {name});
        if (!listed.eof()) {
            index.execute(QStringLiteral("UPDATE %1 SET Name=? WHERE ID=?").arg(table), {*shown, listed.value(0)});
            continue;
        }
        // Looked up per new file, as an earlier insert can change the answer: with no top-level
        // row yet, the first file goes in with ParentID 0 and is what the next lookup finds.
        qint64 parent = 0;
        const dao::Recordset top =
            index.openRecordset(QStringLiteral("SELECT ID FROM %1 WHERE ParentID=0 ORDER BY ID").arg(table));
        if (!top.eof())
            parent = top.value(0).toLongLong();
        index.execute(QStringLiteral("INSERT INTO %1 (ParentID, OCode, Name, WithFileName) VALUES (?, ?, ?, ?)").arg(table),
                      {parent, ++running, *shown, name});
    }
    transaction.commit();
    return skipped;
}

} // namespace qv::view
