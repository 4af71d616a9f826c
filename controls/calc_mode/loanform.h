#pragma once
// What the two loan-interest calculators share: the class of their LoanRate rows, the grid F
// with its right-click band (添加行, 删除行, 复制行, 粘贴行), the copy buffer, the total labels,
// and reading and replacing the rows of one work and class. The arithmetic is each one's own.
#include "calcform.h"

#include "dao/recordset.h"

#include <QStringList>

#include <functional>
#include <initializer_list>

class QLabel;

namespace qv::bar {
class Bar;
}
namespace qv::grid {
class Grid;
}

namespace qv::calcmode {

class QVCALCMODE_EXPORT LoanForm : public CalcForm
{
    Q_OBJECT

public:
    void SetClass(const QString &p_Class) { m_class = p_Class; }

    qv::grid::Grid *grid() const { return m_grid; }

protected:
    // A column of the grid: title, width in twips (-1 the grid's default), alignment of its
    // cells and of its title (-1 as the grid set-up leaves it).
    struct Column
    {
        const char *title;
        int width;
        int alignment;
        int titleAlignment;
    };

    // p_CopyLast: the last column the copy command takes (from column 1 on).
    LoanForm(int p_CopyLast, QWidget *parent);

    // The grid set-up with a border and editing, appearance 2, 11 data rows and the columns.
    void layoutGrid(std::initializer_list<Column> p_Columns);
    // Fills the grid from the stored rows of the work and class, one row each through p_Fill,
    // when there are any; otherwise the empty data rows stay. Errors: dao::DaoError.
    void loadStoredRows(const std::function<void(const dao::Recordset &, int)> &p_Fill);
    // The total label, its caption and the buttons on a line from p_Top, across p_Width.
    void placeTotalLine(double p_Top, double p_Width);
    // The numbers of column p_Col of all data rows added up.
    double columnSum(int p_Col) const;

    // Replaces the rows of the work and class by one record per data row, the row filled by
    // p_Fill (row number; WorkID, Class and OCode are set here).
    void replaceRows(const dao::Database &p_DB, const std::function<void(dao::Recordset &, int)> &p_Fill) const;

    int dataRows() const;
    bool isDataRow(int p_Row) const;
    // An empty row at p_Row (the rows from there move down, the current row index stays), or at
    // the end for -1.
    void insertRow(int p_Row);
    void copyCurrentRow();
    bool hasCopy() const { return !m_copy.isEmpty(); }
    // Writes the copy buffer into columns 1 on of p_Row (nothing before the first copy).
    void pasteInto(int p_Row);

    // A popup command by tool key; failures are the command's own.
    virtual void command(const QString &p_Tool) = 0;
    // A key in the cell editor of (row, col); setting the key to 0 consumes it.
    virtual void enterInEditor(int p_Row, int p_Col, int &p_KeyCode) = 0;

    QString m_class;
    qv::grid::Grid *m_grid;
    qv::bar::Bar *m_bar;
    QLabel *m_label1;
    QLabel *m_lblSubTotal;

private:
    int m_copyLast;
    QStringList m_copy;
};

} // namespace qv::calcmode
