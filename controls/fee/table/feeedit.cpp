// Editing the fee grid in place: an edited cell is checked, normalised, spread over the row's
// class columns, recalculated and saved at once; the formula column stays locked until the user
// agrees to unlock it; moving to another row shows its references and its rate tools.
#include "fytableprivate.h"

#include "fytablemessages.h"

#include "fyrate.h"
#include "wffsrange.h"

#include "bar/bar.h"
#include "foundation/gridsetup.h"
#include "foundation/numbers.h"
#include "grid/grid.h"
#include "ui/dialogservice.h"

namespace qv::fytable {

namespace {

// Compared with the column's class name as a whole, so it must match that name exactly.
const QString kZeroClass = QStringLiteral("0费率");
const QString kLoopMessage = QStringLiteral("计算式中存在重复调用错误，请核对并修改!");
const QString kUnlockQuestion = QStringLiteral("为防止误修改，计算式列默认是锁定的，是否取消锁定？");

} // namespace

void FYTablePrivate::connectGridHandlers()
{
    QObject::connect(F, &qv::grid::Grid::afterEdit, q, [this](int row, int col) {
        guarded(QStringLiteral("保存修改"), [this, row, col] { commitEdit(row, col); });
    });
    // The signal passes its last argument by reference, which needs a direct connection; a queued
    // call could not hand a change back to the grid.
    QObject::connect(
        F, &qv::grid::Grid::beforeEdit, q,
        [this](int, int col, bool &) {
            // The span from rate to formula also covers any class columns, the description and the
            // amount.
            if (col >= m_Col.fl && col <= m_Col.wffs)
                emit q->AfterEdit();
        },
        Qt::DirectConnection);
    QObject::connect(F, &qv::grid::Grid::afterRowColChange, q, [this](int oldRow, int, int newRow, int) {
        // Moves caused by rebuilding columns or loading rows are ignored, as the column numbers or
        // rows may be only half set up.
        if (m_AddingCols || m_Loading)
            return;
        guarded(QStringLiteral("切换当前行"), [this, oldRow, newRow] { cellChanged(oldRow, newRow); });
    });
    QObject::connect(F, &qv::grid::Grid::dblClick, q,
                     [this] { guarded(QStringLiteral("解除计算式列的锁定"), [this] { unlockPrompt(); }); });
    QObject::connect(
        F, &qv::grid::Grid::keyDown, q,
        [this](int &keyCode, int) {
            if (keyCode == 13)
                guarded(QStringLiteral("解除计算式列的锁定"), [this] { unlockPrompt(); });
        },
        Qt::DirectConnection);
}

QString FYTablePrivate::typedRate(int p_Row, const QString &p_Text) const
{
    if (p_Text.isEmpty() || p_Text.endsWith(QLatin1Char('%')))
        return p_Text;
    // A stored rate that is a plain number marks a row whose rate has no "%".
    const QString stored = F->textMatrix(p_Row, m_Col.flKey);
    // With "1.05" stored, a typed "1.1" stays as it is; with "3%", "0" or nothing stored, a typed
    // "4" becomes "4%".
    if (!stored.endsWith(QLatin1Char('%')) && qv::Val(stored) != 0)
        return p_Text;
    return p_Text + QLatin1Char('%');
}

void FYTablePrivate::commitEdit(int p_Row, int p_Col)
{
    const int last = lastRow();
    if (p_Col == m_Col.wffs) {
        QStringList codes, formulas;
        for (int r = 1; r <= last; ++r) {
            codes << F->textMatrix(r, m_Col.code);
            formulas << F->textMatrix(r, m_Col.wffs);
        }
        // The grid already holds the new formula, so the check sees the list as edited. The key
        // argument is empty because the row's own key is in codes. On a loop the method returns
        // before anything is calculated or saved.
        if (!qv::fee::CheckWffsLoop(last, codes, formulas, p_Row, QString())) {
            qv::ui::warn(kLoopMessage, kTitle, q);
            return;
        }
    }
    if (last < 1 || m_FLFullName.isEmpty())
        return;

    // Without class columns the whole list is handled. CalcFY_One reads rates and formulas from
    // the grid, so the typed rate is normalised first, and saving comes last to include the new
    // amounts.
    if (m_ClassMode != 2) {
        if (p_Col == m_Col.fl)
            F->setTextMatrix(p_Row, p_Col, typedRate(p_Row, F->textMatrix(p_Row, p_Col)));
        const WaitCursor wait;
        refreshFormulaRates();
        CalcFY_One(1, last);
        SaveFY_One(1, last, F->textMatrix(1, m_Col.qfClass));
        return;
    }
    const WaitCursor wait;
    if (m_NodeID != 0 || m_ClassColFirst < 1) {
        // One rate column: a node's list, or a work that has no classes of its own.
        if (p_Col == m_Col.fl)
            F->setTextMatrix(p_Row, p_Col, typedRate(p_Row, qv::fee::FormatFL(F->textMatrix(p_Row, p_Col), 3, false)));
        if (m_NodeID != 0)
            CalcFY_One(1, last);
    } else if (p_Col >= m_ClassColFirst && p_Col <= m_ClassColLast) {
        // The edited cell is left out of the test because it already holds the typed text. With
        // classes A, B and "0费率" all blank, a rate typed into A also goes into B but not into
        // "0费率"; once another class has a rate, only the edited cell changes.
        bool othersFilled = false;
        for (int c = m_ClassColFirst; c <= m_ClassColLast; ++c)
            if (c != p_Col && !F->textMatrix(p_Row, c).isEmpty())
                othersFilled = true;
        const QString s = typedRate(p_Row, qv::fee::FormatFL(F->textMatrix(p_Row, p_Col), 3, false));
        // A first rate of the row goes into every class but the zero-rate one.
        if (!othersFilled)
            for (int c = m_ClassColFirst; c <= m_ClassColLast; ++c)
                if (columnClass(c) != kZeroClass)
                    F->setTextMatrix(p_Row, c, s);
        // Written separately so that a rate typed into the zero-rate column itself is normalised
        // and kept.
        F->setTextMatrix(p_Row, p_Col, s);
    }
    refreshFormulaRates();
    SaveFYRow(p_Row);
}

// The lock works by switching the whole grid to read-only while the cursor is in the formula
// column, so it has to be set again on each cell change; otherwise the other columns would stay
// locked after leaving it.
void FYTablePrivate::applyWffsLock() { qv::SetGridEditable(!(F->col() == m_Col.wffs && m_WffsLocked == 1), *F); }

void FYTablePrivate::cellChanged(int p_OldRow, int p_NewRow)
{
    // Comes before the row test because a move within one row can enter or leave the formula
    // column.
    applyWffsLock();
    if (p_NewRow == p_OldRow || p_NewRow < 1)
        return;
    ShowRefMarks(p_NewRow);
    if (m_FLFullName.isEmpty())
        return;
    if (m_ClassMode == 2) {
        // The tools of the row just left must go before those of the new row are added below.
        removeRateTools();
        bar->recalcLayout();
    }
    if (m_ClassMode != 1) {
        // A row without a stored ID has an empty cell here, which reads as 0 and gets no rate
        // tools.
        const qint64 id = qint64(qv::RoundHalfEven(qv::Val(F->textMatrix(p_NewRow, m_Col.id)), 0));
        if (id > 0)
            ShowRowFLTools(id);
    }
}

void FYTablePrivate::unlockPrompt()
{
    // Double click and the key handler both end here from any column, so the question is limited
    // to a locked formula column.
    if (m_WffsLocked != 1 || F->col() != m_Col.wffs)
        return;
    if (qv::ui::message(kUnlockQuestion, kTitle, qv::ui::Buttons::YesNo, qv::ui::Icon::Exclamation,
                        qv::ui::Button::Yes, q)
        != qv::ui::Button::Yes)
        return;
    m_WffsLocked = 0;
    // The cursor does not move, so cellChanged will not run and the grid has to be made editable
    // here.
    qv::SetGridEditable(true, *F);
    F->setFocus();
}

} // namespace qv::fytable
