#pragma once
// The detail list of the calculation-mode panel: grid F over the fee item's rows of CalcMode,
// its columns and numbering, row amounts, subtotal rows and the list total, the commit of a
// cell edit, the right-click commands and Enter moving on. Every change is written at once;
// the list reports each new total through totalChanged. It knows nothing of the panel's other
// controls.
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace qv::grid {
class Grid;
}
namespace qv::bar {
class Bar;
}

namespace qv::calcmode {

struct DetailRecord;

// What the list works on; the panel owns it and its setters change it at any time.
struct DetailContext
{
    QString workFile;
    short workId = 0;
    qint32 nodeId = 0;
    bool showFeeColumns = false;
};

class DetailList : public QObject
{
    Q_OBJECT

public:
    // Grid columns, as the panel's enumeration ColF numbers them.
    enum Col { XH = 0, Name = 1, Unit = 2, Number = 3, Price = 4, Price_YZF = 5, Price_CBF = 6, sumPrice = 7,
               SM = 8, ID = 9, Tag = 10 };

    DetailList(qv::grid::Grid *p_Grid, const DetailContext &p_Context, QWidget *p_Owner);

    // RefreshF: the grid's look, ten rows (nine data rows), the eleven columns.
    void refreshF();
    // LoasSerial: column 0 numbers the data rows from 1.
    void numberRows();
    // LoadData_Vsg: the fee item's rows in OCode order, or nine empty rows. Nothing when the
    // work file name is "". Errors: dao::DaoError naming the work database.
    void load();
    // SaveData_One: writes row p_Row to its record; nothing for a row without one.
    // Errors: dao::DaoError.
    void saveRow(int p_Row);
    // GetListSum: the amounts of the rows that are not subtotals, rounded to cents after each.
    double listSum() const;

    qv::bar::Bar *bar() const { return m_bar; }

signals:
    // After a committed edit and after a row command that changes the rows: the new total.
    void totalChanged(double p_Total);

private:
    DetailRecord recordOf(int p_Row) const;
    qint32 idOf(int p_Row) const;
    bool isDataRow(int p_Row) const;
    // Gives every row without a record one (in its place) before rows are inserted or written.
    void ensureStored();
    void calcRowSum(int p_Row);
    void afterEdit(int p_Row);
    void enterInEditor(int p_Row, int p_Col, int &p_KeyCode);
    void lockSubtotal();
    void setEditable(bool p_Editable);

    // The popup commands. addRow inserts before the current data row (which then names the new
    // row) or appends; it returns the new row.
    void command(const QString &p_Tool);
    int addRow();
    void delRow();
    void copyRow();
    void pasteRow();
    void addSubTotalRow();

    qv::grid::Grid *m_grid;
    const DetailContext &m_context;
    qv::bar::Bar *m_bar;
    QStringList m_copy;
};

} // namespace qv::calcmode
