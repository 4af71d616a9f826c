#pragma once
// The work's own rate values (FY_FL: one value per rate key, project class and fee list) as one
// operation of the fee table reads and writes them: each fee list's rows are read once, on first
// use, and every write goes to the database at once and into what was read. Keys compare as the
// database compares them (ASCII letters without regard to case).
#include "dao/database.h"
#include "qvfytable_export.h"

#include <QHash>
#include <QPair>
#include <QString>

#include <optional>

namespace qv::fytable {

class QVFYTABLE_EXPORT ProjectRates
{
public:
    // Keeps the open work database; it must stay open while this object is used.
    ProjectRates(const qv::dao::Database &p_Work, short p_WorkID);

    // The Value (Null read as "") of the first FY_FL row of the work with that rate key, project
    // class and fee list; none when there is no such row. Errors: dao::DaoError.
    std::optional<QString> value(const QString &p_Key, const QString &p_Class, const QString &p_QFClass);

    // Makes that row hold p_Value: the first such row is edited (all its fields written), or a row
    // is added. The placeholder "..." of a formula rate waiting to be computed is never stored.
    // Errors: dao::DaoError (a write error; what was read stays as the database has it).
    void save(const QString &p_Key, const QString &p_Class, const QString &p_Value, const QString &p_QFClass);

private:
    struct Stored
    {
        qint64 rowid = 0;
        QString value;
    };
    using List = QHash<QPair<QString, QString>, Stored>;
    List &list(const QString &p_QFClass);

    qv::dao::Database m_work;
    short m_workID;
    QHash<QString, List> m_lists;
};

} // namespace qv::fytable
