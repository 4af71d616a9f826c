#pragma once
// Databases of the benchmarks built from the DDL of data/schema, as the system builds its own.
// Every benchmark target defines QV_SCHEMA_DIR (bench/CMakeLists.txt).
#include "dao/engine.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <initializer_list>

namespace qv::bench {

// The DDL file "<name>.sql" of the schema folder.
inline QString schemaFile(const char *name)
{
    return QStringLiteral(QV_SCHEMA_DIR "/") + QString::fromLatin1(name) + QStringLiteral(".sql");
}

// A new database file from the DDL files names, its folder made first.
inline dao::Database createFromSchemas(const QString &file, std::initializer_list<const char *> names)
{
    QStringList files;
    for (const char *n : names)
        files << schemaFile(n);
    QDir().mkpath(QFileInfo(file).absolutePath());
    return dao::Engine().createDatabaseFromFiles(file, files);
}

} // namespace qv::bench
