#pragma once
// Price files (".KXJG", read by MateID), user price files (".JG", read and written by the whole
// resource key), the index databases with table "Index" and their empty templates in "System/",
// and the registration of an imported price file in its folder's index.
// Every name taken from a database or a caller (MateKey, WithFileName, DefaultPriceMDB) joins its
// folder only as one plain name, so no path built here leaves that folder.
#include "dao/database.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace qv {

// Folder under the data folder that holds one price folder per material library.
inline const QString kPriceRootName = QStringLiteral("材料价格文件/");
// The price index database of every price folder.
inline const QString kPriceIndexName = QStringLiteral("MatePriceIndex.mdb");
// The index databases whose empty templates lie in "System/".
inline const QStringList kIndexNames = {kPriceIndexName, QStringLiteral("MateIndex.mdb"),
                                        QStringLiteral("DEIndex.mdb")};

// Whether a name from a server's index names a price file of a price folder: a plain name, also
// once percent-decoded, ending in ".KXJG" (any letter case), and not the index's own name or one
// whose archive would be the index archive ("MatePriceIndex.*"). Never fails.
bool IsPriceFileName(const QString &p_Name);

// p_Folder + p_Name. Errors: PriceError naming both when p_Name is not a plain name.
QString ListedFile(const QString &p_Folder, const QString &p_Name);
// The price folder of a material library: p_PriceRoot + p_MateKey + "/"; an empty key gives the
// root itself. Errors: PriceError when the key is not empty and not a plain name.
QString PriceFolder(const QString &p_PriceRoot, const QString &p_MateKey);

// Price of the first Price row with that MateID, whatever its MateKey and DEKey (a library price
// file prices one library); none when the file has no row. Errors: DaoError.
std::optional<double> ReadLibraryPrice(const dao::Database &p_PriceFile, qint32 p_MateID);
// Price of the first Price row with that MateID, MateKey and DEKey (a user price file); none when
// there is no such row. Errors: DaoError.
std::optional<double> ReadUserPrice(const dao::Database &p_PriceFile, qint32 p_MateID, const QString &p_MateKey,
                                    const QString &p_DEKey);
// Adds the resource's row or sets the price of its first row. Errors: DaoError.
void WriteUserPrice(const dao::Database &p_PriceFile, qint32 p_MateID, const QString &p_MateKey,
                    const QString &p_DEKey, double p_Price);
// Makes p_FullName an empty user price file: a copy of p_AppPath + "System/JG.mdb" by the journal
// rule of dao::Engine, replacing a file of that name only once the copy is complete.
// Errors: PriceError naming the file (missing template, a link standing in the target's place, a
// target that cannot be written or is held by another handle; an existing file then stays as it
// was).
void CreateUserPriceFile(const QString &p_AppPath, const QString &p_FullName);

// Copies the empty template p_AppPath + "System/" + p_IndexName into p_Folder when the folder
// holds no index of that name; an existing index is left alone. The folder is not created.
// Errors: PriceError (the name is not plain, the folder or the template is missing, a link stands
// in the index's place, even one to nowhere: nothing is written through it; the copy fails).
void EnsureIndexDatabase(const QString &p_Folder, const QString &p_IndexName, const QString &p_AppPath);

// Registers a price file already copied into p_Folder in the folder's price index, directly after
// the selected row and under the same parent. p_AddNextNode asks the tree to add the node (text
// p_NodeText) after the selected one and returns the tree's selected ID afterwards. Returns the
// new row's ID; 0 when the selected row does not exist, and then nothing is changed.
// Errors: PriceError when p_FileName is not a plain name or the tree added no new row (nothing is
// written then); DaoError for the index database.
qint32 RegisterPriceFile(const QString &p_Folder, qint32 p_SelectedID, const QString &p_FileName,
                         const QString &p_NodeText, const std::function<qint32(const QString &)> &p_AddNextNode);

// "SELECT <columns> FROM "Index"" naming each of p_Columns, as NULL where the table lacks it: a
// server's index may lack the published columns, and a downloaded file is read only by the
// columns the code uses, never with SELECT *. Errors: DaoError when there is no table "Index".
QString SelectIndexColumns(const dao::Database &p_Index, const QStringList &p_Columns);

// The DDL files, in order, of each kind of database built here, from the schema folder.
QStringList PriceFileSchema(const QString &p_SchemaDir);
QStringList UserPriceFileSchema(const QString &p_SchemaDir);
QStringList IndexDatabaseSchema(const QString &p_SchemaDir);
// Builds the templates of an application folder from the DDL: "System/JG.mdb" and the three empty
// index databases, creating "System/" when missing and replacing templates that exist.
// Errors: DaoError of the database layer (unreadable DDL, unwritable folder); PriceError.
void CreatePriceTemplates(const QString &p_AppPath, const QString &p_SchemaDir);

} // namespace qv
