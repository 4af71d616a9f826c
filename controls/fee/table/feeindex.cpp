// The fee-class index grid: one row per fee class of the work with the class's total, and a
// last row with the sum; its rows are filled by loading every class once.
#include "fytableprivate.h"

#include "bar/bar.h"
#include "com/olecolor.h"
#include "foundation/keyinfo.h"
#include "foundation/numbers.h"
#include "foundation/workdb.h"
#include "grid/grid.h"

namespace qv::fytable {

using qv::grid::CellProperty;

namespace {

constexpr int kIndexRowHeight = 300;
// Column 3 holds the fee class of a row; the marker (row data) is 1 once the rows are filled.
constexpr int kClassCol = 3;

QString amountText(double p_Value) { return qv::FormatNumber(p_Value, u"0.00"); }

} // namespace

std::optional<double> FYTablePrivate::priceByCalcKey(const QString &p_Key) const
{
    for (int r = 1; r <= lastRow(); ++r)
        if (F->textMatrix(r, m_Col.calcKey) == p_Key)
            return qv::Val(F->textMatrix(r, m_Col.price));
    return std::nullopt;
}

double FYTablePrivate::classTotal() const
{
    const double total = priceByCalcKey(QStringLiteral("总合计")).value_or(0);
    if (total != 0)
        return total;
    return priceByCalcKey(QStringLiteral("综合合价")).value_or(0);
}

bool FYTablePrivate::IsQFIndexTableOn(const qv::dao::Database &p_Work)
{
    const qv::dao::Database config = qv::OpenDB(m_AppPath + QStringLiteral("System/Config.mdb"));
    const QString key = QStringLiteral("ShowQFIndexTable_") + qv::GetEditKind(p_Work);
    return qv::Val(qv::GetKeyInfo(config, key)) == 1;
}

bool FYTablePrivate::LoadQFIndex(const qv::dao::Database &p_Work)
{
    if (m_NodeID != 0)
        return false;
    qv::bar::Tool &kind = bar->band(QStringLiteral("Main")).tool(QStringLiteral("Edit_Kind"));
    const QStringList classes = kind.entries();
    const int n = int(classes.size());
    const bool on = IsQFIndexTableOn(p_Work);
    if (!(m_QFKind == 0 && on && n > 1)) {
        FIndex->hide();
        Resize();
        return false;
    }

    FIndex->show();
    FIndex->setFixedRows(0);
    FIndex->setFixedCols(0);
    FIndex->setCols(4);
    FIndex->setRows(n + 1);
    const int widths[] = {3000, 3000, 300, 0};
    for (int c = 0; c < 4; ++c)
        FIndex->setColWidth(c, widths[c]);
    FIndex->setColAlignment(0, qv::grid::RightCenter);
    FIndex->setColAlignment(1, qv::grid::RightCenter);
    FIndex->setRowHeightMin(kIndexRowHeight);
    m_IndexHeight = (kIndexRowHeight + 10) * (n + 1);
    for (int r = 0; r <= n; ++r) {
        FIndex->setRowData(r, 0);
        for (int c = 0; c < 4; ++c)
            FIndex->setTextMatrix(r, c, QString());
    }

    double sum = 0;
    for (int i = 0; i < n; ++i) {
        FIndex->setRowData(i, 0);
        m_CurQFClass = classes[i];
        FIndex->setRow(i);
        // The class first, so the calculation of the load finds its row for the total.
        FIndex->setTextMatrix(i, kClassCol, classes[i]);
        LoadFYList(m_CurQFClass, p_Work);
        FIndex->setTextMatrix(i, 0, QStringLiteral("[%1]费用合计").arg(classes[i]));
        FIndex->setTextMatrix(i, 1, amountText(classTotal()));
        sum += qv::Val(FIndex->textMatrix(i, 1));
    }
    FIndex->setTextMatrix(n, 0, QStringLiteral("合  计"));
    FIndex->setTextMatrix(n, 1, amountText(sum));
    FIndex->setCell(CellProperty::FontBold, 0, 0, n, 3, true);
    FIndex->setCell(CellProperty::BackColor, 0, 0, n, 0, int(qv::com::rgb(240, 240, 240)));
    FIndex->setCell(CellProperty::BackColor, 0, 1, n, 1, int(qv::com::rgb(230, 240, 240)));
    FIndex->setCell(CellProperty::BackColor, 0, 2, n, 2, int(qv::com::rgb(240, 240, 240)));
    Resize();

    for (int i = 0; i < n; ++i) {
        if (FIndex->textMatrix(i, kClassCol) == m_QFClass) {
            FIndex->setRow(i);
            break;
        }
    }
    for (int r = 0; r <= n; ++r)
        FIndex->setRowData(r, 1);
    m_CurQFClass = m_QFClass;
    LoadFYList(m_CurQFClass, p_Work);
    return true;
}

bool FYTablePrivate::UpdateQFIndexTotal()
{
    // The index holds the classes of the whole work: a node's list leaves it as it is.
    if (FIndex->isHidden() || m_NodeID != 0)
        return false;
    const int total = FIndex->rows() - 1;
    // The total goes to the row of the class shown; a class the index does not list has none.
    for (int r = 0; r < total; ++r) {
        if (FIndex->textMatrix(r, kClassCol) == m_CurQFClass) {
            FIndex->setTextMatrix(r, 1, amountText(classTotal()));
            break;
        }
    }
    double sum = 0;
    for (int r = 0; r < total; ++r)
        sum += qv::Val(FIndex->textMatrix(r, 1));
    if (total >= 0)
        FIndex->setTextMatrix(total, 1, amountText(sum));
    emit q->ReCalc(sum);
    return true;
}

} // namespace qv::fytable
