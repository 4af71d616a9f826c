/*
 * Reads and writes prices, registers price files in a folder's index and builds the empty
 * databases these start from. CreatePriceTemplates makes the templates from DDL files;
 * CreateUserPriceFile and EnsureIndexDatabase copy them and so need them in place first. Folders
 * other than the schema folder are joined to names as plain text and must end in a separator.
 * Failed template copies surface as PriceError, while query errors pass through as they are.
 */
#include "foundation/pricefiles.h"

#include "dao/daoerror.h"
#include "dao/recordset.h"
#include "dao/text.h"
#include "dao/transaction.h"
#include "foundation/keyinfo.h"
#include "foundation/numbers.h"
#include "foundation/paths.h"
#include "foundation/plainname.h"
#include "foundation/priceerror.h"
#include "file/folderpath.h"
#include "foundation/wholenumber.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace qv {

namespace {

const QString kSystemFolder = QStringLiteral("System/");
const QString kUserPriceTemplate = QStringLiteral("JG.mdb");

// No row gives nullopt, but a row whose text does not begin with a number gives 0 through Val, so
// a missing price stays distinct from a zero one.
std::optional<double> firstPrice(const dao::Recordset &rs)
{
    if (rs.eof())
        return std::nullopt;
    return Val(dao::text(rs.value(QStringLiteral("Price"))));
}

// Puts a whole copy of the database source at target by the journal rule; a failure leaves a
// file that was there as it was.
void copyTemplate(const QString &source, const QString &target, const QString &table, const QString &folder = QString())
{
    // Translated so that callers of the template functions meet one error type; only the message
    // is kept.
    try {
        m_DBEngine().copyDatabase(source, target, {folder, {table}, false});
    } catch (const dao::DaoError &e) {
        throw PriceError(e.message());
    }
}

QStringList schemaFiles(const QString &schemaDir, std::initializer_list<const char *> names)
{
    QStringList files;
    const QString dir = file::folderPath(schemaDir);
    for (const char *name : names)
        files << dir + QString::fromLatin1(name) + QStringLiteral(".sql");
    return files;
}

} // namespace

bool IsPriceFileName(const QString &p_Name)
{
    // Both forms are tested because "a%2Fb.KXJG" is plain as written but decodes to "a/b.KXJG",
    // which is refused.
    const QString decoded = QUrl::fromPercentEncoding(p_Name.toUtf8());
    // Names are compared up to their first ".", as DownloadPriceFile forms the archive name that
    // way: "MatePriceIndex.x.KXJG" would ask for "MatePriceIndex.rar", the index archive.
    return IsPlainName(p_Name) && IsPlainName(decoded) && p_Name.endsWith(QLatin1String(".KXJG"), Qt::CaseInsensitive)
           && GetFileNameNoExt(p_Name).compare(GetFileNameNoExt(kPriceIndexName), Qt::CaseInsensitive) != 0
           && GetFileNameNoExt(decoded).compare(GetFileNameNoExt(kPriceIndexName), Qt::CaseInsensitive) != 0;
}

QString ListedFile(const QString &p_Folder, const QString &p_Name)
{
    if (!IsPlainName(p_Name))
        throw PriceError(QStringLiteral("%1: \"%2\" is not a plain file name of the folder").arg(p_Folder, p_Name));
    return p_Folder + p_Name;
}

QString PriceFolder(const QString &p_PriceRoot, const QString &p_MateKey)
{
    // IsPlainName refuses empty text, so the empty key has to be let through before it is asked.
    if (!p_MateKey.isEmpty() && !IsPlainName(p_MateKey))
        throw PriceError(
            QStringLiteral("%1: the material key \"%2\" is not a plain folder name").arg(p_PriceRoot, p_MateKey));
    return p_PriceRoot + p_MateKey + QLatin1Char('/');
}

std::optional<double> ReadLibraryPrice(const dao::Database &p_PriceFile, qint32 p_MateID)
{
    // Only the column read: a price file may come from the update server.
    return firstPrice(p_PriceFile.openRecordset(QStringLiteral("SELECT Price FROM Price WHERE MateID=?"), {p_MateID}));
}

std::optional<double> ReadUserPrice(const dao::Database &p_PriceFile, qint32 p_MateID, const QString &p_MateKey,
                                    const QString &p_DEKey)
{
    return firstPrice(p_PriceFile.openRecordset(
        QStringLiteral("SELECT Price FROM Price WHERE MateID=? AND MateKey=? AND DEKey=?"), {p_MateID, p_MateKey, p_DEKey}));
}

void WriteUserPrice(const dao::Database &p_PriceFile, qint32 p_MateID, const QString &p_MateKey,
                    const QString &p_DEKey, double p_Price)
{
    dao::Recordset row = p_PriceFile.openRecordset(
        QStringLiteral("SELECT * FROM Price WHERE MateID=? AND MateKey=? AND DEKey=?"), {p_MateID, p_MateKey, p_DEKey});
    if (row.eof())
        row.addNew();
    else
        row.edit();
    // The key is set on both branches: a new row needs it for ReadUserPrice to find it, and an
    // existing row gets back the values it was matched by.
    row.setValue(QStringLiteral("MateID"), p_MateID);
    row.setValue(QStringLiteral("DEKey"), p_DEKey);
    row.setValue(QStringLiteral("MateKey"), p_MateKey);
    row.setValue(QStringLiteral("Price"), p_Price);
    row.update();
}

void CreateUserPriceFile(const QString &p_AppPath, const QString &p_FullName)
{
    const QString source = p_AppPath + kSystemFolder + kUserPriceTemplate;
    if (!QFileInfo::exists(source))
        throw PriceError(QStringLiteral("%1: the user price file template is missing").arg(source));
    copyTemplate(source, p_FullName, QStringLiteral("Price"));
}

void EnsureIndexDatabase(const QString &p_Folder, const QString &p_IndexName, const QString &p_AppPath)
{
    const QString target = ListedFile(p_Folder, p_IndexName);
    // exists() follows links, so a link to nowhere counts as absent here and is left for the copy
    // to refuse.
    if (QFileInfo::exists(target))
        return;
    if (!QFileInfo(p_Folder).isDir())
        throw PriceError(QStringLiteral("%1: the folder of the index database is missing").arg(p_Folder));
    const QString source = ListedFile(p_AppPath + kSystemFolder, p_IndexName);
    if (!QFileInfo::exists(source))
        throw PriceError(QStringLiteral("%1: the empty index template is missing").arg(source));
    copyTemplate(source, target, QStringLiteral("Index"), p_Folder);
}

qint32 RegisterPriceFile(const QString &p_Folder, qint32 p_SelectedID, const QString &p_FileName,
                         const QString &p_NodeText, const std::function<qint32(const QString &)> &p_AddNextNode)
{
    const QString indexFile = p_Folder + kPriceIndexName;
    // Called only for its check, before the database is opened or the tree is asked for a node.
    ListedFile(p_Folder, p_FileName);
    const dao::Database index = OpenDB(indexFile);
    const dao::Recordset selected =
        index.openRecordset(QStringLiteral("SELECT ParentID, OCode FROM \"Index\" WHERE ID=?"), {p_SelectedID});
    if (selected.eof())
        return 0;
    // A Null in either column reads as 0: a top row, first in order.
    const qint32 parentID = WholeNumber<qint32>(Val(dao::text(selected.value(0))));
    const qint32 oCode = WholeNumber<qint32>(Val(dao::text(selected.value(1))));
    // Must be read before p_AddNextNode runs, or the new row could not be told from the old ones.
    const dao::Recordset last = index.openRecordset(QStringLiteral("SELECT max(ID) FROM \"Index\""));
    const qint64 lastID = last.value(0).toLongLong();

    // The tree reports failure by leaving its selection where it was; a row that was not added
    // after the last one is not the new row, and writing to it would overwrite another entry.
    const qint32 newID = p_AddNextNode(p_NodeText);
    // With 7 as the last ID, a returned 7 or less is refused, and 8 counts only when its row
    // exists.
    const bool added =
        newID > lastID
        && !index.openRecordset(QStringLiteral("SELECT ID FROM \"Index\" WHERE ID=?"), {newID}).eof();
    if (!added)
        throw PriceError(QStringLiteral("%1: no index row was added for \"%2\"").arg(indexFile, p_FileName));

    dao::Transaction unit(index);
    // With the selected row at OCode 3, rows at 4 and 5 move to 5 and 6 and the new row takes 4.
    // The shift covers the whole table and must come first; run second, it would push the new row
    // on to 5.
    index.execute(QStringLiteral("UPDATE \"Index\" SET OCode=OCode+1 WHERE OCode>?"), {oCode});
    index.execute(QStringLiteral("UPDATE \"Index\" SET WithFileName=?, OCode=?, ParentID=? WHERE ID=?"),
                  {p_FileName, oCode + 1, parentID, newID});
    unit.commit();
    return newID;
}

QString SelectIndexColumns(const dao::Database &p_Index, const QStringList &p_Columns)
{
    const QString table = QStringLiteral("Index");
    const QString quoted = p_Index.quoteTable(table);
    QStringList present;
    for (const dao::FieldDef &field : p_Index.fields(table))
        present << field.name.toLower();
    QStringList columns;
    for (const QString &column : p_Columns) {
        const QString name = QLatin1Char('"') + QString(column).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
        // A table without ParentID gives SELECT "Name", NULL AS "ParentID", so the result has the
        // requested columns in the requested order whatever the table holds.
        columns << (present.contains(column.toLower()) ? name : QStringLiteral("NULL AS ") + name);
    }
    // Both texts go in with one arg call, so a "%2" inside a column name is not taken for a
    // placeholder.
    return QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), quoted);
}

QStringList PriceFileSchema(const QString &p_SchemaDir)
{
    return schemaFiles(p_SchemaDir, {"keyinfo", "pricefile"});
}

QStringList UserPriceFileSchema(const QString &p_SchemaDir)
{
    // The schema of a library price file with one more DDL file, which comes last.
    return schemaFiles(p_SchemaDir, {"keyinfo", "pricefile", "jg"});
}

QStringList IndexDatabaseSchema(const QString &p_SchemaDir)
{
    return schemaFiles(p_SchemaDir, {"keyinfo", "index"});
}

void CreatePriceTemplates(const QString &p_AppPath, const QString &p_SchemaDir)
{
    const QString system = p_AppPath + kSystemFolder;
    CreatePath(system);
    // Each built once, in its place: a build that fails leaves the template that was there.
    const auto build = [](const QString &target, const QStringList &ddlFiles) {
        // Closed at once, so that no handle stays open on a template that is copied later.
        m_DBEngine().createDatabaseFromFiles(target, ddlFiles, dao::Engine::Existing::Replace).close();
    };
    build(system + kUserPriceTemplate, UserPriceFileSchema(p_SchemaDir));
    // The index templates share one schema and differ only in file name.
    for (const QString &name : kIndexNames)
        build(system + name, IndexDatabaseSchema(p_SchemaDir));
}

} // namespace qv
