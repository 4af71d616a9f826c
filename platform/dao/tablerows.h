#pragma once
// Rows handed in as data for new databases (test fixtures, the sample generator): each table's
// columns named once, the rows as values in that order. It builds no schema and checks no row.
#include "dao/database.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace qv::dao {

// Rows for one table: the columns named, one QVariantList per row in that column order.
struct TableRows
{
    QString table;
    QStringList columns;
    QList<QVariantList> rows;
};

// Inserts the rows table by table in one transaction: all of them or none. Table and column
// names are checked against the database's own before they enter SQL; values are bound.
// Errors: DaoError naming the file and the table (unknown table or column, a failing insert).
void insertRows(const Database &db, const QList<TableRows> &rows);

} // namespace qv::dao
