#pragma once
// The tables the information sheet reads and writes: the work's information rows, the template
// rows of the information template database, its allowed values (WithItem) and the reference
// values (LinkWorkInfo). Every value is a bound parameter; the table name the host gives is
// checked against the database's own tables. Shows nothing; opens and keeps no database.
#include "dao/database.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

namespace qv::workinfo {

// The information table's name checked against p_DB's tables and quoted for SQL.
// Errors: WorkInfoError naming the database and the table when there is no such table.
QString CheckedTable(const dao::Database &p_DB, const QString &p_Table);

// One information row of a work.
struct InfoRow
{
    qint32 id = 0;
    QString code;
    QString title;
    QString text;
    QString kind;
};

// The work's rows in display order (OCode, then ID). Errors: WorkInfoError (no such table),
// dao::DaoError (a missing column, an unreadable file).
std::vector<InfoRow> ReadWorkRows(const dao::Database &p_Work, const QString &p_Table, short p_WorkID);

// One template row.
struct TemplateRow
{
    QString title;
    QString text;
    QString code;
    QString kind;
    QVariant oCode;
};

// The template rows of a class in OCode order. Errors: as ReadWorkRows.
std::vector<TemplateRow> ReadTemplateRows(const dao::Database &p_Template, const QString &p_Table,
                                          const QString &p_Class);

// Where a work without rows is seeded from: class "XM" and the work's name for a work of kind
// "项目", else p_Class and no name. A work without a WorkStruct row counts as another kind.
// Errors: dao::DaoError.
struct SeedSource
{
    QString templateClass;
    QString workName;
};
SeedSource SeedSourceOf(const dao::Database &p_Work, short p_WorkID, const QString &p_Class);

// Adds the template rows to the work in their order; the row coded "M_WorkName" takes p_WorkName
// when that is not empty. The caller holds the transaction. Errors: dao::DaoError.
void AddWorkRows(const dao::Database &p_Work, const QString &p_Table, short p_WorkID,
                 const std::vector<TemplateRow> &p_Rows, const QString &p_WorkName);

// Replaces every row of the work by p_Rows, all in one transaction. When the work's stored
// "M_Coe" text (not Null) differs from the text of the first new "M_Coe" row, or no new row has
// that code, the work's Items lose their AnalyzState in the same transaction.
// Errors: dao::DaoError, WorkInfoError; nothing has changed then.
void ReplaceWorkRows(const dao::Database &p_Work, const QString &p_Table, short p_WorkID,
                     const std::vector<TemplateRow> &p_Rows);

// Stores p_Text as the Text of row p_ID. When the row is coded "M_Coe" and its stored text (not
// Null) differs, every Items row of the work loses its AnalyzState first; both land together.
// Returns false, writing nothing, when the table has no such row. Errors: dao::DaoError.
bool StoreRowText(const dao::Database &p_Work, const QString &p_Table, short p_WorkID, qint32 p_ID,
                  const QString &p_Text);

// The Kind of the work's first row with that code; none when there is no such row.
// Errors: as ReadWorkRows.
std::optional<QString> RowKind(const dao::Database &p_Work, const QString &p_Table, short p_WorkID,
                               const QString &p_Code);

// The WithItem names of a code in table order, markers ("*Date") included. Errors: dao::DaoError
// (no WithItem table).
QStringList WithItemNames(const dao::Database &p_Template, const QString &p_Code);
// The distinct non-empty texts stored for a code, over every work of the database.
// Errors: as ReadWorkRows.
QStringList EarlierTexts(const dao::Database &p_Work, const QString &p_Table, const QString &p_Code);
// The non-empty reference values of a key in the order of their text. Errors: dao::DaoError (no
// LinkWorkInfo table).
QStringList ReferenceValues(const dao::Database &p_Reference, const QString &p_Key);

} // namespace qv::workinfo
