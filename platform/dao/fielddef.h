#pragma once
// The definition of one column of a table, as the schema declares it.
// It describes; it does not change the table.
#include "dao/fieldtype.h"

#include <QString>

namespace qv::dao {

struct FieldDef
{
    QString name;
    QString declaredType;    // as written in the DDL, e.g. "TEXT(50)"
    FieldType type = FieldType::Other;
    int size = 0;            // the n of "TEXT(n)"; 0 for other types
    bool required = false;   // NOT NULL
    QString defaultValue;    // the DEFAULT expression as SQL text, "" when none
    QString collation;       // "NOCASE" for text columns of the DDL, "BINARY" when none is declared
    bool primaryKey = false;
    bool autoIncrement = false;
};

} // namespace qv::dao
