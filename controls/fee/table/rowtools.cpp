// The rate tools of the current fee row on band "Main" while the work has project classes: one
// mark box per mark its rate depends on, or for a particular rate the button that opens the
// particular-rate form in the floating band "FloatForm".
#include "fytableprivate.h"

#include "markrates.h"

#include "bar/bar.h"
#include "dao/recordset.h"
#include "dao/text.h"
#include "foundation/keyinfo.h"
#include "grid/grid.h"


namespace qv::fytable {

namespace {

const QString kMain = QStringLiteral("Main");

// Restores the filling flag however a fill ends.
struct Filling
{
    explicit Filling(bool &p_Flag) : flag(p_Flag) { flag = true; }
    ~Filling() { flag = false; }
    bool &flag;
};

} // namespace

bool FYTablePrivate::IsPatFL(const QString &p_Key) const { return MarkRates(m_FLFullName).isParticular(p_Key); }

void FYTablePrivate::ShowRowFLTools(qint64 p_ID)
{
    hideFloatForm();
    MarkRates standard(m_FLFullName);
    if (standard.isParticular(F->textMatrix(F->row(), m_Col.flKey))) {
        removeRateTools();
        qv::bar::Tool &button = bar->band(kMain).addTool(kPatFLButton, qv::bar::Tool::Kind::Button,
                                                          QStringLiteral("费率设置"));
        button.setId(3001);
        button.setPicture(QIcon(m_AppPath + QStringLiteral("Ico/RedBall.bmp")));
        bar->recalcLayout();
        return;
    }

    const Filling filling(m_Filling);
    const qv::dao::Database work = qv::OpenDB(m_WorkDBFullName);
    QString key;
    {
        const qv::dao::Recordset row =
            work.openRecordset(QStringLiteral("SELECT FL FROM FY WHERE ID=? ORDER BY rowid LIMIT 1"), {p_ID});
        if (!row.eof())
            key = qv::dao::text(row.value(0));
    }
    m_MarkKeys.clear();
    for (const QString &mark : standard.marksOf(key))
        if (!m_MarkKeys.contains(mark))
            m_MarkKeys.append(mark);
    // The width grows with the widest entry of every box built so far.
    addMarkBoxes(work, standard, 0);
    bar->recalcLayout();
}

} // namespace qv::fytable
