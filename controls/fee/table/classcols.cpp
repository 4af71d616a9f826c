// The project-class rate columns: a class added after the others or inserted before the one
// under the cursor, with its name from the class dialog, or deleted with its rates in the fee
// list shown; and a class column filled with the rates of another class.
#include "fytableprivate.h"

#include "fytablemessages.h"

#include "feedialog.h"
#include "frmclass.h"
#include "frmcolvalue.h"

#include "com/olecolor.h"
#include "dao/recordset.h"
#include "dao/text.h"
#include "dao/transaction.h"
#include "foundation/keyinfo.h"
#include "foundation/numbers.h"
#include "grid/grid.h"
#include "ui/dialogservice.h"

namespace qv::fytable {

using qv::grid::CellProperty;

namespace {

constexpr int kRateColWidth = 800;
constexpr int kRateKeyShade = qv::com::rgb(245, 245, 245);

// Rounds half to even, so 2.5 gives 2 and 3.5 gives 4. Null, as MAX returns for an empty table,
// gives 0.
int wholeNumber(const QVariant &p_Value) { return int(qv::RoundHalfEven(qv::Val(qv::dao::text(p_Value)), 0)); }

// Restores the flag however the change of columns ends.
struct AddingCols
{
    // While the flag is set, the grid's row and column handler returns at once, since cell moves
    // caused by the rebuild are not the user's. The destructor writes false, not the earlier
    // value, so these objects must not be nested.
    explicit AddingCols(bool &p_Flag) : flag(p_Flag) { flag = true; }
    ~AddingCols() { flag = false; }
    bool &flag;
};

} // namespace

bool FYTablePrivate::inClassColumns(int p_Col) const
{
    // The first test matters when there are no class columns: both bounds are then 0 and column 0
    // would otherwise pass.
    return m_ClassColFirst >= 1 && p_Col >= m_ClassColFirst && p_Col <= m_ClassColLast;
}

QString FYTablePrivate::askClassName()
{
    auto &dialog = qv::fee::SharedDialog<qv::fee::frmClass>();
    dialog.SetWorkFileName(m_WorkDBFullName);
    dialog.ShowModal();
    // Any other state of the dialog counts as cancelled; the callers treat "" as nothing to do, so
    // an empty name ends the same way.
    return dialog.UnloadState() == 1 ? dialog.GetText() : QString();
}

void FYTablePrivate::insertClassColumn(int p_At, const QString &p_Name)
{
    // The open edit is finished before columns move, while its column number still holds. The
    // class bounds must be updated before shiftClassColumns, which derives the later column
    // numbers from them. With the first class at column 5, first and last become 5, and the
    // description moves to 6 and the amount to 7.
    const AddingCols adding(m_AddingCols);
    F->finishEdit();
    placeClassColumn(p_At, p_Name);
    // The first class column of a grid that had none stands right after the rate column.
    if (m_ClassColFirst < 1)
        m_ClassColFirst = m_ClassColLast = p_At;
    else
        ++m_ClassColLast;
    shiftClassColumns();
    m_ClassMode = 2;
    if (m_NodeID == 0) {
        // Runs after the shift because m_Col.flKey must already point to the column's new place.
        // Rows with a stored rate that ends in neither "*" nor "%" are shaded across the grid.
        for (int r = 1; r <= lastRow(); ++r) {
            const QString stored = F->textMatrix(r, m_Col.flKey);
            if (!stored.isEmpty() && !stored.endsWith(QLatin1Char('*')) && !stored.endsWith(QLatin1Char('%')))
                F->setCell(CellProperty::BackColor, r, 1, r, F->cols() - 1, kRateKeyShade);
        }
    }
    F->setFocus();
    emit q->EditClass();
}

void FYTablePrivate::shiftClassColumns()
{
    // Deleting the only class column, 5, leaves first at 5 and last at 4, which is how an empty
    // range is recognised.
    if (m_ClassColFirst < 1 || m_ClassColLast < m_ClassColFirst) {
        // No class column is left: the layout without classes, its rate column shown again.
        m_ClassColFirst = m_ClassColLast = 0;
        m_Col = FeeColumns::plain();
        F->setColWidth(m_Col.fl, kRateColWidth);
    } else {
        m_Col.shiftAfter(m_ClassColLast);
        // With class columns present, the rates stand there and the single rate column is hidden.
        F->setColWidth(m_Col.fl, 0);
    }
    // The hidden columns have new numbers after a shift, so their zero width has to be set again.
    for (int c : {m_Col.id, m_Col.qfClass, m_Col.flKey, m_Col.calcKey})
        F->setColWidth(c, 0);
    applyHiddenColumns();
}

void FYTablePrivate::AddItemCol()
{
    const QString name = askClassName();
    if (name.isEmpty())
        return;
    const qv::dao::Database work = qv::OpenDB(m_WorkDBFullName);
    {
        qv::dao::Transaction writes(work);
        // The highest code is taken over the whole Class table, so the new class sorts after every
        // stored one; in an empty table it gets 1.
        const int highest = wholeNumber(work.openRecordset(QStringLiteral("SELECT MAX(OCode) FROM Class")).value(0));
        work.execute(QStringLiteral("INSERT INTO Class (Name, WorkID, OCode) VALUES (?, ?, ?)"),
                     {name, m_WorkID, highest + 1});
        writes.commit();
    }
    // m_Col.sm is the column right after the last class, or after the rate column when there is
    // none. The grid changes only after the commit, so a write that throws leaves it as it was.
    insertClassColumn(m_Col.sm, name);
}

void FYTablePrivate::InsertItemCol()
{
    const int col = F->col();
    if (!inClassColumns(col)) {
        qv::ui::warn(QStringLiteral("请先用光标选择“工程类别”列，再重试该操作！"), kPromptTitle, q);
        return;
    }
    const QString name = askClassName();
    if (name.isEmpty())
        return;
    const QString selected = columnClass(col);
    const qv::dao::Database work = qv::OpenDB(m_WorkDBFullName);
    {
        qv::dao::Transaction writes(work);
        const qv::dao::Recordset at =
            work.openRecordset(QStringLiteral("SELECT OCode FROM Class WHERE Name=? ORDER BY rowid LIMIT 1"), {selected});
        // A column name without a Class row gives 0, which places the new class before all codes
        // from 0 up.
        const int ocode = at.eof() ? 0 : wholeNumber(at.value(0));
        // Makes room before the insert: with codes 1, 2, 3 and the cursor on 2, the old rows
        // become 1, 3, 4 and the new one takes 2. In the other order the new row would be moved up
        // as well.
        work.execute(QStringLiteral("UPDATE Class SET OCode=OCode+1 WHERE OCode>=?"), {ocode});
        work.execute(QStringLiteral("INSERT INTO Class (Name, WorkID, OCode) VALUES (?, ?, ?)"), {name, m_WorkID, ocode});
        writes.commit();
    }
    insertClassColumn(col, name);
}

void FYTablePrivate::DeleteItemCol()
{
    const int col = F->col();
    // The name is read before the column test, so a grid without a current column (-1) must not
    // reach columnClass.
    const QString name = col >= 0 ? columnClass(col) : QString();
    if (!inClassColumns(col)) {
        qv::ui::warn(QStringLiteral("请选择“工程类别”列，再重试该操作！"), kPromptTitle, q);
        return;
    }
    if (qv::ui::message(QStringLiteral("确信要删除[%1]吗？").arg(name), kPromptTitle, qv::ui::Buttons::YesNo,
                        qv::ui::Icon::Critical, qv::ui::Button::No, q)
        != qv::ui::Button::Yes) {
        F->setFocus();
        return;
    }
    const qv::dao::Database work = qv::OpenDB(m_WorkDBFullName);
    {
        qv::dao::Transaction writes(work);
        work.execute(QStringLiteral("DELETE FROM Class WHERE Name=? AND WorkID=?"), {name, m_WorkID});
        // Only the rates of the fee class now shown are deleted; those stored for other fee
        // classes stay.
        work.execute(QStringLiteral("DELETE FROM FY_FL WHERE WorkID=? AND Class=? AND QFClass=?"),
                     {m_WorkID, name, m_CurQFClass});
        writes.commit();
    }
    {
        const AddingCols adding(m_AddingCols);
        F->finishEdit();
        // Reducing the column count cuts off the last column, so the deleted one is first moved to
        // the end and the others close up.
        F->setColPosition(col, F->cols() - 1);
        F->setCols(F->cols() - 1);
        --m_ClassColLast;
        shiftClassColumns();
    }
    // Mode 1 stands for an empty Class table, 2 for one with rows.
    m_ClassMode = work.openRecordset(QStringLiteral("SELECT 1 FROM Class LIMIT 1")).eof() ? 1 : 2;
    emit q->EditClass();
}

void FYTablePrivate::FillClassColFromClass()
{
    if (lastRow() < 1 || m_NodeID != 0 || !inClassColumns(F->col()))
        return;
    const QString target = columnClass(F->col());
    auto &dialog = qv::fee::SharedDialog<qv::fee::frmColValue>();
    dialog.WorkFullName(m_WorkDBFullName);
    dialog.WorkID(m_WorkID);
    dialog.ShowModal();
    const QString source = dialog.GetProjectClass();
    if (source.isEmpty())
        return;
    if (qv::ui::message(QStringLiteral("确信以【%1】的费率替换【%2】的费率值吗？").arg(source, target), kPromptTitle,
                        qv::ui::Buttons::YesNo, qv::ui::Icon::Exclamation, qv::ui::Button::Yes, q)
        != qv::ui::Button::Yes)
        return;
    const WaitCursor wait;
    int from = 0;
    for (int c = m_ClassColFirst; c <= m_ClassColLast && from == 0; ++c)
        if (columnClass(c) == source)
            from = c;
    // The chosen class may have no column in this grid; then nothing has been changed yet.
    if (from == 0)
        return;
    QList<int> rows;
    for (int r = 1; r <= lastRow(); ++r) {
        F->setTextMatrix(r, F->col(), F->textMatrix(r, from));
        rows.append(r);
    }
    const qv::dao::Database work = qv::OpenDB(m_WorkDBFullName);
    qv::dao::Transaction writes(work);
    // The copied texts are saved from the grid, all rows under one transaction.
    SaveFYRows(work, rows);
    writes.commit();
}

} // namespace qv::fytable
