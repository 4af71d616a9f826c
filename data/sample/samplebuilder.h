#pragma once
// Builds a sample application folder, data folder and work database from the DDL of data/schema:
// a small material library, a quota library naming it, a price folder with its index and two
// price files, a user price file, the system databases and a work database with three works.
// The content is fixed, so two builds hold the same rows. It shows nothing and starts no control.
#include "dao/tablerows.h"

#include <QString>
#include <QStringList>

namespace qv::sample {

// Keys of the sample's libraries; the MateKey is also the name of the price folder.
inline const QString kMateKey = QStringLiteral("QV2024CJ");
inline const QString kDEKey = QStringLiteral("QV2024DE");
// The project kind ("EditKind") of the sample work database.
inline const QString kEditKind = QStringLiteral("GCLQD");

// Where the parts of a sample lie under its root folder; every folder ends with "/".
struct SampleFolders
{
    QString root;
    QString appPath;          // the application folder ("System/", "用户数据/", "Temp/")
    QString dataPath;         // the data folder ("材料库/", "定额库/", "材料价格文件/")
    QString workDBFullName;   // the work database
    QString mateLibrary;      // the material library file
    QString deLibrary;        // the quota library file
    QString priceFolder;      // the price folder of the material library
    QString basePriceFile;    // bare names of the two price files in the price folder
    QString marketPriceFile;
    QString userPriceFile;    // full path of the user price file
};

// The layout of a sample under p_Root ("\" or "/" separated; a missing final separator is
// supplied). Touches no file. Never fails.
SampleFolders SampleLayout(const QString &p_Root);

// True when p_Root holds the databases a host opens: the work database, "System/Config.mdb"
// and the material library. Never fails.
bool HasSample(const QString &p_Root);

// True when the sample under p_Root was built by this build's sample generator (the file
// "示例工程版本.txt" of p_Root holds its edition); false for a sample an older build left, or
// none. Never fails.
bool SampleIsCurrent(const QString &p_Root);

// Builds the sample under p_Root, creating the folders; files of the sample that exist are
// replaced, other files of the folder stay. p_SchemaDir is the folder of the DDL files.
// Errors: dao::DaoError (an unreadable DDL file, a folder that cannot be written), PriceError of
// the foundation (a template copy that fails), std::runtime_error naming a folder that cannot
// be created or a file that cannot be replaced, or an empty p_Root.
SampleFolders BuildSample(const QString &p_Root, const QString &p_SchemaDir);

// For the parts of the sample in files of their own: the DDL files p_Names ("keyinfo", ...) of
// p_SchemaDir, and a database built from DDL files and rows in place of an older file of that
// name. Errors: as BuildSample.
QStringList SampleSchemaFiles(const QString &p_SchemaDir, const QStringList &p_Names);
void BuildSampleDatabase(const QString &p_FullName, const QStringList &p_Schema, const QList<dao::TableRows> &p_Rows);

} // namespace qv::sample
