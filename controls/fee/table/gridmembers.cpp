// The members that change the fee grid's rows or a block of its cells for the host and the
// popup: filling and clearing the selected cells, adding a row and deleting one with the
// references to it, each stored at once.
#include "fytableprivate.h"

#include "fytablemessages.h"

#include "wffsrange.h"
#include "wffstext.h"

#include "dao/transaction.h"
#include "foundation/keyinfo.h"
#include "grid/grid.h"
#include "ui/dialogservice.h"

namespace qv::fytable {

namespace {

const QString kClearQuestion = QStringLiteral("确信要清除选择单元格的文本吗？");
const QString kDeleteQuestion = QStringLiteral("确信要删除当前行吗！");

// p_Formula without its first operand p_Code written right after p_Sign ("+B1"), sign and all;
// the operand must be the whole code, so "+10" is no term of the code 1.
QString withoutTerm(const QString &p_Formula, QChar p_Sign, const QString &p_Code)
{
    for (const qv::fee::WffsOperand &o : qv::fee::SplitWffsOperands(p_Formula)) {
        if (o.start < 1 || p_Formula.at(o.start - 1) != p_Sign || QStringView(p_Formula).mid(o.start, o.length) != p_Code)
            continue;
        // A trailing ")" taken off the operand belongs to the formula's brackets, not to the term.
        QString rest = p_Formula;
        return rest.remove(o.start - 1, o.length + 1);
    }
    return p_Formula;
}

bool refersTo(const QString &p_Formula, const QString &p_Code)
{
    return qv::fee::ReferenceOperands(qv::fee::ExpandWffsRange(p_Formula)).contains(p_Code);
}

} // namespace

void FYTablePrivate::fillSelection(const QString &p_Text)
{
    const int row = F->row();
    const int col = F->col();
    const bool formulaRates = MarkFormulaFL();
    QList<int> rows;
    for (int r = row; r <= F->rowSel(); ++r) {
        if (!F->textMatrix(r, m_Col.flKey).endsWith(QLatin1Char('*')))
            for (int c = col; c <= F->colSel(); ++c)
                F->setTextMatrix(r, c, p_Text);
        rows.append(r);
    }
    // The formula rates are computed before the rows are stored, so they are stored computed.
    if (formulaRates)
        CalcFormulaFL();
    const qv::dao::Database work = qv::OpenDB(m_WorkDBFullName);
    qv::dao::Transaction writes(work);
    SaveFYRows(work, rows);
    writes.commit();
    if (amountsShown() && !rows.isEmpty())
        CalcFY();
}

bool FYTablePrivate::amountsShown() const { return m_ClassMode != 2 || m_NodeID != 0; }

void FYTablePrivate::FillSelText()
{
    if (F->row() < 1)
        return;
    fillSelection(F->textMatrix(F->row(), F->col()));
    emit q->AfterEdit();
}

void FYTablePrivate::ClearSelText()
{
    if (F->row() < 1)
        return;
    if (qv::ui::message(kClearQuestion, kPromptTitle, qv::ui::Buttons::YesNo, qv::ui::Icon::Critical, qv::ui::Button::No,
                        q)
        != qv::ui::Button::Yes)
        return;
    fillSelection(QString());
    emit q->AfterEdit();
}

void FYTablePrivate::insertFeeRow(int p_Row)
{
    F->finishEdit();
    F->addItem(QString(), p_Row);
    F->setIsSubtotal(p_Row, true);
    if (p_Row < lastRow()) {
        F->setRowOutlineLevel(p_Row, F->rowOutlineLevel(p_Row + 1));
        F->setTextMatrix(p_Row, m_Col.qfClass, F->textMatrix(p_Row + 1, m_Col.qfClass));
    } else {
        if (p_Row > 1)
            F->setRowOutlineLevel(p_Row, F->rowOutlineLevel(p_Row - 1));
        F->setTextMatrix(p_Row, m_Col.qfClass, m_CurQFClass);
    }
}

void FYTablePrivate::AddRow()
{
    const int r = F->row();
    // A list without rows gets its first one; otherwise the row goes above the current one.
    if (lastRow() < 1) {
        insertFeeRow(1);
        F->setRow(1);
    } else if (r >= 1) {
        insertFeeRow(r);
    } else {
        return;
    }
    SaveFYList();
}

void FYTablePrivate::DelRow()
{
    const int r = F->row();
    if (r < 1)
        return;
    if (qv::ui::message(kDeleteQuestion, kTitle, qv::ui::Buttons::YesNo, qv::ui::Icon::Exclamation, qv::ui::Button::Yes,
                        q)
        == qv::ui::Button::Yes) {
        const QString code = F->textMatrix(r, m_Col.code);
        F->finishEdit();
        F->removeItem(r);
        QStringList referring;
        if (!code.isEmpty()) {
            for (int row = 1; row <= lastRow(); ++row) {
                const QString formula = F->textMatrix(row, m_Col.wffs);
                const QString kept = withoutTerm(withoutTerm(formula, QLatin1Char('+'), code), QLatin1Char('-'), code);
                if (kept != formula)
                    F->setTextMatrix(row, m_Col.wffs, kept);
                if (refersTo(kept, code))
                    referring << QStringLiteral("第%1行  %2 %3：%4")
                                     .arg(row)
                                     .arg(F->textMatrix(row, m_Col.code), F->textMatrix(row, m_Col.name), kept);
            }
        }
        const WaitCursor wait;
        CalcFY_One(1, lastRow());
        SaveFYList();
        if (!referring.isEmpty())
            qv::ui::warn(QStringLiteral("已删除的费用项“%1”仍被以下费用项的计算公式引用，请修改这些计算公式：\n%2")
                             .arg(code, referring.join(QLatin1Char('\n'))),
                         kTitle, q);
        emit q->AfterEdit();
    }
    F->setFocus();
}

} // namespace qv::fytable
