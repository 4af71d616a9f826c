// The places of the tool bar and the two grids inside the control, the work coefficient, the
// rate standard a fee class is bound to, and the project class of the node shown.
#include "fytableprivate.h"

#include "bar/bar.h"
#include "com/twips.h"
#include "dao/recordset.h"
#include "dao/text.h"
#include "foundation/keyinfo.h"
#include "foundation/numbers.h"
#include "grid/grid.h"

namespace qv::fytable {

using qv::com::TwipsRect;

namespace {
constexpr double kIndexGap = 30;
}

void FYTablePrivate::Resize()
{
    qv::com::TwipsLayout &layout = q->model();
    const double w = q->scaleWidth();
    const double h = q->scaleHeight();
    const bool index = !FIndex->isHidden();
    const double indexHeight = index ? m_IndexHeight : 0;
    double top = 0;
    if (m_ShowBar) {
        const double barHeight = qv::com::twipsFromPixels(bar->sizeHint().height());
        q->step("bar", [&] { layout.place(bar, TwipsRect{0, 0, w, barHeight}); });
        top = barHeight;
    }
    const double gridHeight = index ? h - top - indexHeight - kIndexGap : h - top;
    // A control too small for the index grid keeps the fee grid's size; the index goes below it.
    q->step("F", [&] { layout.place(F, TwipsRect{0, top, w, gridHeight}); });
    if (index) {
        q->step("FIndex", [&] {
            const TwipsRect grid = layout.box(F->objectName());
            layout.place(FIndex, TwipsRect{0, grid.top + grid.height + kIndexGap, w, indexHeight});
        });
    }
    const qv::bar::Band *floating = bar->findBand(kFloatBand);
    if (floating && floating->isVisible())
        q->step("FloatForm", [&] { ShowPatFLForm(); });
}

void FYTablePrivate::LoadFYCoe(const qv::dao::Database &p_Work)
{
    const qv::dao::Recordset rows =
        p_Work.openRecordset(QStringLiteral("SELECT Coe FROM FY_FLFileName WHERE WorkID=? ORDER BY rowid LIMIT 1"), {m_WorkID});
    m_Coe = 1;
    if (!rows.eof()) {
        const double c = qv::Val(qv::dao::text(rows.value(0)));
        if (c - 0.000001 > 0)
            m_Coe = c;
    }
    bar->band(QStringLiteral("Main")).tool(QStringLiteral("Edit_Coe")).setText(qv::NumberText(m_Coe));
}

QString FYTablePrivate::GetClassFLFileName(const qv::dao::Database &p_Work, const QString &p_QFClass) const
{
    const qv::dao::Recordset rows = p_Work.openRecordset(
        QStringLiteral("SELECT FL_FileName FROM FY_FLFileName WHERE WorkID=? AND QFClass=? ORDER BY rowid LIMIT 1"),
        {m_WorkID, p_QFClass});
    return rows.eof() ? QString() : qv::dao::text(rows.value(0));
}

bool FYTablePrivate::ClassUsesFL(const qv::dao::Database &p_Work, const QString &p_QFClass, const QString &p_FL) const
{
    // A class without a binding row reads "" and so never counts, even when its rates come from the
    // default standard.
    if (GetClassFLFileName(p_Work, p_QFClass) != m_FLFileName)
        return false;
    return !p_Work
                .openRecordset(QStringLiteral("SELECT 1 FROM FY WHERE WorkID=? AND QFClass=? AND NodeID=? AND FL=? LIMIT 1"),
                               {m_WorkID, p_QFClass, m_FYNodeID, p_FL})
                .eof();
}

QString FYTablePrivate::GetNodeFLClass(const qv::dao::Database &p_Work) const
{
    const qv::dao::Recordset item = p_Work.openRecordset(
        QStringLiteral("SELECT FLClass FROM Items WHERE ID=? AND WorkID=? ORDER BY rowid LIMIT 1"), {m_NodeID, m_WorkID});
    return item.eof() ? QString() : qv::dao::text(item.value(0));
}

QString FYTablePrivate::GetNodeFLClass() const { return GetNodeFLClass(qv::OpenDB(m_WorkDBFullName)); }

} // namespace qv::fytable
