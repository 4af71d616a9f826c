#pragma once
// The definition of one index of a table, as the schema holds it (primary key and UNIQUE
// constraints included). It describes; it does not change the table.
#include <QString>
#include <QStringList>

namespace qv::dao {

struct IndexDef
{
    QString name;       // engine-made names ("sqlite_autoindex_...") for constraint indexes
    QStringList fields; // in key order
    bool unique = false;
    bool primary = false; // the index of a PRIMARY KEY that is not the rowid
};

} // namespace qv::dao
