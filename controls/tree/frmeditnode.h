#pragma once
// The record edit dialog "编辑节点": one grid row per column of one tree-table record (all but ID,
// ParentID, OCode and Class), edited in place; OK writes the changed values by their column types.
#include "dao/database.h"
#include "qvtree_export.h"

#include <QDialog>
#include <QString>
#include <QVariant>
#include <vector>

class QPushButton;

namespace qv::grid {
class Grid;
}

namespace qv::tree {

class QVTREE_EXPORT FrmEditNode : public QDialog
{
    Q_OBJECT

public:
    explicit FrmEditNode(QWidget *parent = nullptr);
    ~FrmEditNode() override;

    void SetDB(const qv::dao::Database &p_db) { m_db = p_db; }
    void SetTableName(const QString &p_Name) { m_tableName = p_Name; }
    void SetSelectID(qint32 p_ID) { m_selectId = p_ID; }

    // Fills the grid from the record (only the header row when there is none); the caller runs
    // it before the show. Errors: dao::DaoError (no such table, a closed database).
    void load();

    qv::grid::Grid *grid() const { return m_grid; }

private:
    // Writes the edited rows and closes; on a value the column cannot take, or a refused write,
    // says so and stays open with nothing written.
    void sure();

    struct Row
    {
        QString field;
        QVariant original;
        QString shown;
    };

    qv::grid::Grid *m_grid;
    QPushButton *m_sure;
    QPushButton *m_cancel;
    qv::dao::Database m_db;
    QString m_tableName;
    qint32 m_selectId = 0;
    std::vector<Row> m_rows;
};

} // namespace qv::tree
