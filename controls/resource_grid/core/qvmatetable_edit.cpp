// QvMateTable's handlers of its grid and tool bar: the after-edit commit, the editing switch and
// the row events as the current cell moves, the floating band following the row, the header
// double-click, and the right-click menu "Pop". No handler lets an error reach the grid or Qt:
// each failure is said in a box, and the grid shows what the work database holds.
#include "qvmatetable.h"

#include "celledit.h"
#include "matecommit.h"
#include "qvmatetable_p.h"

#include "bar/bar.h"
#include "com/twips.h"
#include "foundation/failure.h"
#include "foundation/gridsetup.h"
#include "foundation/keyinfo.h"
#include "foundation/numbers.h"
#include "grid/grid.h"
#include "ui/dialogservice.h"

#include <QApplication>
#include <QDebug>

namespace qv::mate {

namespace {

const QString kPopBand = QStringLiteral("Pop");
const QString kFloatBand = QStringLiteral("FloatForm");

// A failure in the user's words, with the system's own detail after it.
QString failureText(const QString &what, const std::exception &e)
{
    return what + QLatin1Char('\n') + FailureCause(e);
}

bool isSubtotal(RowKind kind)
{
    return kind == RowKind::SubtotalLabour || kind == RowKind::SubtotalMaterial || kind == RowKind::SubtotalMachinery;
}

} // namespace

void QvMateTablePrivate::connectHandlers()
{
    using grid::Grid;
    QObject::connect(grid, &Grid::afterEdit, q, [this](int row, int col) { afterEdit(row, col); });
    QObject::connect(grid, &Grid::afterRowColChange, q,
                     [this](int oldRow, int oldCol, int newRow, int newCol) { afterRowColChange(oldRow, oldCol, newRow, newCol); });
    QObject::connect(grid, &Grid::rowColChange, q, [this] { rowColChange(); });
    QObject::connect(grid, &Grid::dblClick, q, [this] { dblClick(); });
    QObject::connect(grid, &Grid::mouseDown, q, [this](int button, int, double x, double y) { mouseDown(button, x, y); });
    QObject::connect(bar, &bar::Bar::toolClick, q, [this](bar::Tool *tool) { toolClick(tool); });
}

void QvMateTablePrivate::setEditable(bool editable)
{
    SetGridEditable(editable, *grid);
}

void QvMateTablePrivate::raise(const char *event, const std::function<void()> &emitEvent)
{
    try {
        emitEvent();
    } catch (const std::exception &e) {
        // A host's failure is the host's: said here, never carried back through the grid and Qt.
        try {
            ui::warn(failureText(QStringLiteral("宿主程序处理工料机表的事件 %1 时出错。").arg(QString::fromLatin1(event)), e),
                     QStringLiteral("提示"), q);
        } catch (...) {
        }
    }
}

void QvMateTablePrivate::afterEdit(int row, int col)
{
    if (loading || row < 1 || row > sheet.rowCount() || col < 1 || col >= sheet.layout().cols())
        return;
    // A tick box holds no text: its tick is the edit.
    const QString text = sheet.layout().columns[size_t(col)].checkBox
                             ? (grid->cell(grid::CellProperty::Checked, row, col).toInt() == int(grid::Tick::Checked)
                                    ? QStringLiteral("1")
                                    : QString())
                             : grid->textMatrix(row, col);
    commitEdit(row, col, text);
}

void QvMateTablePrivate::commitEdit(int row, int col, const QString &text)
{
    CommitOutcome outcome;
    try {
        MateCommit commit(sheet, session, ctx, features.get());
        CommitBatch one(commit);
        outcome = one.setAndCommit(row, col, text);
        one.finish();
    } catch (const EditRefused &e) {
        showRows({row}, false);
        sayAfterEdit(e.message());
        return;
    } catch (const std::exception &e) {
        showRows({row}, false);
        sayAfterEdit(failureText(QStringLiteral("保存失败: 无法写入工程数据库 “%1”, 单元格仍显示保存的值。").arg(ctx.workDBFullName), e));
        return;
    }
    showRows({row}, outcome.recomputed);
    if (outcome.changeNotT)
        raise("ChangeNotT", [this] { emit q->ChangeNotT(); });
    if (outcome.aferEditPrice) {
        CommitOutcome::AggregatePrice p = *outcome.aferEditPrice;
        raise("AferEditPrice", [&] { emit q->AferEditPrice(p.code, p.name, p.unit, p.kind, p.price); });
    }
}

void QvMateTablePrivate::sayAfterEdit(const QString &text)
{
    // The grid's editor closes once the edit handler returns; the box follows, over the cell as stored.
    QMetaObject::invokeMethod(
        q,
        [this, text] {
            try {
                ui::warn(text, QStringLiteral("提示"), q);
            } catch (const std::exception &e) {
                qWarning().noquote() << "QvMateTable: a message could not be shown:" << e.what() << text;
            }
        },
        Qt::QueuedConnection);
}

void QvMateTablePrivate::showRows(const std::vector<int> &rows, bool subtotals)
{
    try {
        for (int row : rows)
            refreshRow(*grid, sheet, row, pictures);
        if (subtotals)
            for (int r = 1; r <= sheet.rowCount(); ++r)
                if (isSubtotal(sheet.kind(r)))
                    refreshRow(*grid, sheet, r, pictures);
    } catch (const std::exception &e) {
        tellOnce(failureText(QStringLiteral("工料机表的显示未能更新。"), e));
    }
}

void QvMateTablePrivate::afterRowColChange(int oldRow, int, int newRow, int newCol)
{
    if (loading)
        return;
    try {
        if (!canEdit) {
            setEditable(false);
            return;
        }
        setEditable(CellEditable(sheet, newRow, newCol, ctx.nodeID));
        if (newRow == oldRow || newRow < 1 || newRow > sheet.rowCount() || sheet.mateID(newRow) == 0)
            return;
        const MateLayout &l = sheet.layout();
        qint32 mateID = sheet.mateID(newRow);
        QString mateKey = sheet.text(newRow, l.m_Col_MateKey), deKey = sheet.text(newRow, l.m_Col_DEKey);
        QString file = machines.forRow(session.db(), ctx, mateKey, deKey);
        raise("ChangeWithFile", [&] { emit q->ChangeWithFile(file); });
        raise("RowChange", [&] { emit q->RowChange(mateID, mateKey, deKey); });
    } catch (const std::exception &e) {
        tellOnce(failureText(QStringLiteral("未能确定当前行的默认养路费车船税标准, 未通知宿主程序行的改变。"), e));
    }
}

void QvMateTablePrivate::rowColChange()
{
    if (loading)
        return;
    // The floating band of the machine-mix panel follows the current row while it is shown.
    bar::Band *band = bar->findBand(kFloatBand);
    const int row = grid->row();
    if (!band || !band->isVisible() || row < 1 || row > sheet.rowCount() || sheet.mateKind(row).isEmpty())
        return;
    band->setCaption(sheet.text(row, Col_Name));
    loadMachMixForm();
}

void QvMateTablePrivate::dblClick()
{
    try {
        const int row = grid->mouseRow(), col = grid->mouseCol();
        const MateLayout &l = sheet.layout();
        if (row == 0 && col >= 0 && col < grid->cols()) {
            if ((col == l.m_Col_SH || col == l.m_Col_JG) && col + 1 < grid->cols()) {
                // The quantity column right of the box ("商砼量", "甲购量") shows or hides.
                grid->setColWidth(col + 1, grid->colWidth(col + 1) > 0 ? 0 : 1000);
            } else if (col != l.m_Col_SH && col != l.m_Col_JG) {
                // The columns up to the one clicked stay in place; one column is always left to scroll.
                grid->setFixedCols(std::min(col + 1, grid->cols() - 1));
            }
        }
        const int current = grid->row();
        if (current < 1 || current > sheet.rowCount())
            return;
        qint32 mateID = sheet.mateID(current);
        QString mateKey = sheet.text(current, l.m_Col_MateKey), deKey = sheet.text(current, l.m_Col_DEKey);
        raise("DoubleClickMate", [&] { emit q->DoubleClickMate(mateID, mateKey, deKey); });
    } catch (const std::exception &e) {
        tellOnce(failureText(QStringLiteral("工料机表未能处理双击。"), e));
    }
}

void QvMateTablePrivate::mouseDown(int button, double x, double y)
{
    if (button != 2)
        return;
    try {
        bar::Band &pop = bar->band(kPopBand);
        {
            // Once hidden by its switch, a tool stays hidden while the control lives.
            const dao::Database config = OpenDB(ctx.appPath + QStringLiteral("System/Config.mdb"));
            if (Val(GetKeyInfo(config, QStringLiteral("Mate_HideTool_MateFY"))) == 1)
                pop.tool(QStringLiteral("Pop_MateFY")).setVisible(false);
            if (Val(GetKeyInfo(config, QStringLiteral("Mate_HideTool_ExternFile"))) == 1)
                pop.tool(QStringLiteral("Pop_ExternFile")).setVisible(false);
        }
        // A right click on a data row makes it current, unless it lies in a selection of rows.
        if (grid->rowSel() == grid->row() && grid->mouseRow() >= 1)
            grid->setRow(grid->mouseRow());
        const int row = grid->row();
        const QString kind = row >= 1 && row <= sheet.rowCount() ? sheet.mateKind(row) : QString();
        pop.tool(QStringLiteral("Pop_TMS")).setVisible(kind == QLatin1String("CC"));
        pop.tool(QStringLiteral("Pop_MachMix")).setVisible(kind == QLatin1String("CC") || kind == QLatin1String("J"));
        pop.tool(QStringLiteral("Pop_FillPrice")).setVisible(sheet.layout().m_Col_SC > 0 && grid->col() == sheet.layout().m_Col_SC);
        const QPoint at(int(com::pixelsFromTwips(x)), int(com::pixelsFromTwips(y)));
        bar->popupMenu(kPopBand, grid->mapToGlobal(at));
    } catch (const std::exception &e) {
        tellOnce(failureText(QStringLiteral("工料机表的右键菜单未能打开。"), e));
    }
}

void QvMateTablePrivate::toolClick(bar::Tool *tool)
{
    const QString name = tool->name();
    if (machineryTool(name))
        return;
    const QString caption = tool->caption();
    // The operations on many rows and their dialogs.
    const std::pair<const char *, void (QvMateTable::*)()> commands[] = {
        {"Pop_ShowOrHideHJCol", &QvMateTable::ShowOrHideHJCol}, {"Pop_CallFile", &QvMateTable::CallOtherPrice},
        {"Pop_CallSaveAsPrice", &QvMateTable::CallSaveAsPrice}, {"Pop_SaveAsPrice", &QvMateTable::SaveAsPrice},
        {"Pop_TPrice", &QvMateTable::TPrice},                   {"Pop_FillPrice", &QvMateTable::FillPrice},
        {"Pop_DelItems", &QvMateTable::DelMateCalcItems},       {"Pop_MateFY", &QvMateTable::CallMateFY},
    };
    for (const auto &[command, member] : commands)
        if (name == QLatin1String(command)) {
            runCommand(caption, [this, member] { (q->*member)(); });
            return;
        }
    if (name == QLatin1String("Pop_ShowMateCalcCol")) {
        // Checked, the tool shows the calculation-item columns; cleared, it hides them.
        runCommand(caption, [this, tool] {
            tool->setChecked(!tool->isChecked());
            bool hide = !tool->isChecked();
            q->ShowOrHideMateCalcCol(hide);
        });
        return;
    }
    try {
        const MateLayout &l = sheet.layout();
        if (name == QLatin1String("Pop_ShowRealNumCol")) {
            ctx.realNumColState = true;
            if (l.m_Col_RealNum > 0) {
                sheet.layout().columns[size_t(l.m_Col_RealNum)].hidden = false;
                grid->setColHidden(l.m_Col_RealNum, false);
            }
        } else if (name == QLatin1String("Pop_CallPriceFromExcel")) {
            q->CallPriceFromExcel();
        } else if (name == QLatin1String("Pop_CalcPrice")) {
            const int row = grid->row();
            if (row < 1 || row > sheet.rowCount())
                return;
            qint32 mateID = sheet.mateID(row);
            QString mateKey = sheet.text(row, l.m_Col_MateKey), deKey = sheet.text(row, l.m_Col_DEKey);
            raise("CalcOneMate", [&] { emit q->CalcOneMate(mateID, mateKey, deKey); });
        }
    } catch (const std::exception &e) {
        tellOnce(failureText(QStringLiteral("菜单命令 “%1” 未能完成。").arg(tool->caption()), e));
    }
}

} // namespace qv::mate
