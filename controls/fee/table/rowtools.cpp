// The rate tools of the current fee row on band "Main" while the work has project classes: one
// mark box per mark its rate depends on, or for a particular rate the button that opens the
// particular-rate form in the floating band "FloatForm".
#include "fytableprivate.h"

#include "markrates.h"

#include "frmfl_particular.h"

#include "bar/bar.h"
#include "com/twips.h"
#include "dao/recordset.h"
#include "dao/text.h"
#include "foundation/keyinfo.h"
#include "grid/grid.h"

#include <QApplication>
#include <QPointer>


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

// The library's one particular-rate form, made on first use and let go when its band is closed.
QPointer<qv::fee::frmFL_Particular> &particularForm()
{
    static QPointer<qv::fee::frmFL_Particular> form;
    return form;
}

constexpr double kFloatWidth = 3650;  // twips
constexpr double kFloatHeight = 3700; // twips
constexpr double kFloatBelowMain = 320;

} // namespace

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

void FYTablePrivate::ShowPatFLForm()
{
    m_FloatRect = QRect(q->mapToGlobal(QPoint(0, 0)), q->size());
    QPointer<qv::fee::frmFL_Particular> &form = particularForm();
    if (!form)
        form = new qv::fee::frmFL_Particular;
    form->WorkFileName(m_WorkDBFullName);
    form->GetFLVar(F->row() >= 1 ? F->textMatrix(F->row(), m_Col.flKey) : QString());
    form->SetQvControl(q);
    form->NodeClass(GetNodeFLClass());
    form->SetFLFileName(m_FLFullName);
    form->WorkID(m_WorkID);

    qv::bar::Band &band = bar->band(kFloatBand);
    band.tool(kFloatTool).setWidget(form);
    // Its right edge at the control's, its top below band "Main".
    const int width = qv::com::pixelFromTwips(kFloatWidth);
    const int height = qv::com::pixelFromTwips(kFloatHeight);
    const int mainHeight = bar->band(kMain).geometry().height();
    band.setGeometry(QRect(m_FloatRect.x() + m_FloatRect.width() - width,
                           m_FloatRect.y() + mainHeight + qv::com::pixelFromTwips(kFloatBelowMain), width, height));
    band.setVisible(true);
    form->LoadData();
    bar->recalcLayout();
}

void FYTablePrivate::floatBandClosed(qv::bar::Band *p_Band)
{
    if (!p_Band || p_Band->name() != kFloatBand)
        return;
    p_Band->tool(kFloatTool).setWidget(nullptr);
    if (QPointer<qv::fee::frmFL_Particular> &form = particularForm())
        form->deleteLater();
    particularForm() = nullptr;
}

void FYTablePrivate::controlLostFocus()
{
    // The form of the floating band is a window of its own: the focus going there stays with us.
    const QWidget *now = QApplication::focusWidget();
    const QPointer<qv::fee::frmFL_Particular> &form = particularForm();
    if (form && now && (now == form || form->isAncestorOf(now)))
        return;
    hideFloatForm();
    bar->recalcLayout();
}

} // namespace qv::fytable
