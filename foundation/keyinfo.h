#pragma once
// The one way databases are opened (through the library's engine) and the KeyInfo lookup.
// Opens nothing it does not close, except the database OpenDB hands to its caller.
#include "dao/database.h"
#include "dao/engine.h"

#include <QString>

namespace qv {

// The library's database engine, created on first use and kept while the library is loaded.
// Never fails.
dao::Engine &m_DBEngine();

// Opens an existing database file shared, for reading and writing; two calls give two handles.
// Errors: dao::DaoError naming the file when it is missing, not a database or cannot be opened.
dao::Database OpenDB(const QString &p_FullName);

// The same for a file that came from outside (a downloaded index or price file): the handle
// refuses values above 1 MB and the other things dao::OpenOptions::untrusted names.
// Errors: as OpenDB.
dao::Database OpenUntrustedDB(const QString &p_FullName);

// The WithCode of the first KeyInfo row whose Code equals p_Code without regard to letter case;
// "" for a missing code and for a null or empty value. The code is a bound value, so any
// character (a single quote included) is looked up literally.
// Errors: dao::DaoError naming the file when the database has no KeyInfo table or is closed.
QString GetKeyInfo(const dao::Database &p_DB, const QString &p_Code);

} // namespace qv
