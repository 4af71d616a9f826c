#pragma once
// Column types of the stored databases and their declared SQLite spelling.
// The mapping is fixed so a field's type can be read back from the schema and a table def copied.
//
//   Jet type     declared type                        affinity  note
//   Yes/No       YESNO                                NUMERIC   0/1
//   Integer      SMALLINT                             INTEGER   16-bit by convention
//   Long         LONG                                 NUMERIC
//   Counter      INTEGER PRIMARY KEY AUTOINCREMENT    INTEGER   the rowid; numbers never reused
//   Single       SINGLE                               NUMERIC
//   Double       DOUBLE                               REAL
//   Currency     CURRENCY                             NUMERIC
//   Date         DATETIME                             NUMERIC   ISO text "yyyy-MM-dd HH:mm:ss"
//   Text(n)      TEXT(n) COLLATE NOCASE               TEXT
//   Memo         LONGTEXT COLLATE NOCASE              TEXT      not "MEMO": that would be NUMERIC
//                                                               and turn "007" into 7
//   Binary       BINARY                               NUMERIC   bytes are stored unchanged
//   Long binary  LONGBLOB                             BLOB
//
// Reading back also accepts the plain SQLite spellings (INTEGER, INT, TEXT, VARCHAR, REAL, BLOB, ...).
#include <QString>

namespace qv::dao {

enum class FieldType {
    Other, // a declared type outside the mapping (or none)
    Boolean,
    Integer,
    Long,
    Counter,
    Single,
    Double,
    Currency,
    Date,
    Text,
    Memo,
    Binary,
    LongBinary,
};

// The declared type for a column of this type, without collation ("TEXT(50)", "LONG", ...).
// Text takes size (50 when size is 0 or less); Counter gives "INTEGER PRIMARY KEY AUTOINCREMENT".
// Other gives "". Never fails.
QString declaredType(FieldType type, int size = 0);

// The type of a column from its declared type; primaryKeyRowid tells whether the column is the
// table's INTEGER PRIMARY KEY (then it is a Counter). Unknown spellings give Other.
FieldType fieldTypeOf(const QString &declared, bool primaryKeyRowid = false);

// The size in a declared type such as "TEXT(50)"; 0 when there is none.
int declaredSize(const QString &declared);

} // namespace qv::dao
