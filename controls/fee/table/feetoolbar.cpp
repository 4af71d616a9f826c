// The tool bar of the fee table and the handlers of its children: the fee-class box, the rate
// mark boxes, the coefficient box, the tool "导入", the floating band and the index grid's row
// change. Every handler runs guarded: a failure is shown to the user and goes no further.
#include "fytableprivate.h"

#include "fytablemessages.h"
#include "markrates.h"

#include "bar/bar.h"
#include "foundation/keyinfo.h"
#include "grid/grid.h"

#include <QApplication>
#include <QDebug>

namespace qv::fytable {

using qv::bar::Tool;

namespace {

const QString kMain = QStringLiteral("Main");

// The fixed tools of band "Main", left to right; the rate tools stand behind them.
struct ToolDesign
{
    const char *name;
    Tool::Kind kind;
    const char *caption;
    const char *description;
};
const ToolDesign kMainTools[] = {
    {"Edit_Kind", Tool::Kind::Combo, "专业类别：", ""},
    {"Edit_Coe", Tool::Kind::Text, "系数：", "输入\"调整系数\"按 \"回车键\" 进行调整"},
    {"|", Tool::Kind::Separator, "", ""},
    {"Edit_CallFL", Tool::Kind::Button, "导入", "从其他工程中导入费率"},
};
constexpr int kFixedTools = int(std::size(kMainTools));

} // namespace

WaitCursor::WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
WaitCursor::~WaitCursor() { QApplication::restoreOverrideCursor(); }

void FYTablePrivate::guarded(const QString &p_What, const std::function<void()> &p_Handler)
{
    try {
        p_Handler();
    } catch (const std::exception &e) {
        ShowHandlerFailure(p_What, e, q);
    } catch (...) {
        const std::runtime_error unknown("unknown error");
        ShowHandlerFailure(p_What, unknown, q);
    }
}

void FYTablePrivate::buildToolBar()
{
    qv::bar::Band &main = bar->addBand(kMain, qv::bar::Band::Kind::Docked);
    for (const ToolDesign &t : kMainTools) {
        Tool &tool = main.addTool(QString::fromLatin1(t.name), t.kind, QString::fromUtf8(t.caption));
        tool.setDescription(QString::fromUtf8(t.description));
    }
    main.tool(QStringLiteral("Edit_Coe")).setWidth(60);
    bar->addBand(kFloatBand, qv::bar::Band::Kind::Floating, QStringLiteral("费率设置"))
        .addTool(kFloatTool, Tool::Kind::Widget);

    QObject::connect(bar, &qv::bar::Bar::comboChange, q, [this](Tool *tool) { comboChange(tool); });
    QObject::connect(bar, &qv::bar::Bar::toolClick, q, [this](Tool *tool) { toolClick(tool); });
    // The customisation band is never opened.
    QObject::connect(
        bar, &qv::bar::Bar::bandOpen, q,
        [](qv::bar::Band *band, bool &cancel) {
            if (band && band->name() == qv::bar::Bar::CustomizeBand)
                cancel = true;
        },
        Qt::DirectConnection);
    QObject::connect(bar, &qv::bar::Bar::textKeyDown, q, [this](Tool *tool, int keyCode, int) {
        if (tool && tool->name() == QLatin1String("Edit_Coe") && keyCode == 13)
            guarded(QStringLiteral("按系数调整费率"), [this, tool] { coeEntered(tool); });
    });
    QObject::connect(bar, &qv::bar::Bar::bandClose, q, [this](qv::bar::Band *band) { floatBandClosed(band); });
    QObject::connect(FIndex, &qv::grid::Grid::afterRowColChange, q,
                     [this](int oldRow, int, int newRow, int) { indexRowChanged(oldRow, newRow); });
    connectGridHandlers();
}

void FYTablePrivate::hideFloatForm()
{
    qv::bar::Band *band = bar->findBand(kFloatBand);
    if (band && band->isVisible()) {
        band->setVisible(false);
        bar->recalcLayout();
    }
}

void FYTablePrivate::removeRateTools()
{
    hideFloatForm();
    qv::bar::Band &main = bar->band(kMain);
    while (main.count() > kFixedTools)
        main.removeTool(main.count() - 1);
}

int FYTablePrivate::GetTextWidth(const QString &p_Text)
{
    int width = 0;
    for (const QChar ch : p_Text)
        width += ch.unicode() > 0x7F ? 2 : 1;
    return width;
}

int FYTablePrivate::GetComboWidth(int p_Width) { return std::max(1200, 100 * p_Width + 300); }

void FYTablePrivate::comboChange(Tool *p_Tool)
{
    if (m_Filling || !p_Tool)
        return;
    if (p_Tool->name() == QLatin1String("Edit_Kind"))
        guarded(QStringLiteral("载入专业类别“%1”的费用").arg(p_Tool->text()), [this, p_Tool] { kindChosen(p_Tool); });
    else
        guarded(QStringLiteral("按费率标志调整费率"), [this] { markChosen(); });
}

void FYTablePrivate::toolClick(Tool *p_Tool)
{
    if (!p_Tool)
        return;
    if (p_Tool->name() == QLatin1String("Edit_CallFL")) {
        emit q->CallFL();
        emit q->AfterEdit();
    } else if (p_Tool->name() == kPatFLButton) {
        guarded(QStringLiteral("打开费率设置"), [this] { ShowPatFLForm(); });
    }
}

void FYTablePrivate::kindChosen(Tool *p_Tool)
{
    const WaitCursor wait;
    m_CurQFClass = p_Tool->text();
    m_MarkKeys.clear();
    const int i = p_Tool->listIndex();
    if (!FIndex->isHidden() && i >= 0 && i < FIndex->rows() - 1) {
        FIndex->setRowData(i, 0);
        FIndex->setRow(i);
        FIndex->setRowData(i, 1);
    }
    LoadFYList(p_Tool->text());
}

void FYTablePrivate::markChosen()
{
    const WaitCursor wait;
    const qv::dao::Database work = qv::OpenDB(m_WorkDBFullName);
    SaveFYMark(work);
    {
        const std::unique_ptr<MarkRates> rates = openMarkRates(work);
        ApplyMarkFL(*rates);
    }
    if (m_ClassMode == 2) {
        if (MarkFormulaFL())
            CalcFormulaFL();
        if (F->row() >= 1)
            SaveFYRow(F->row());
        if (m_NodeID != 0)
            CalcFY();
    } else {
        CalcFY();
        if (lastRow() > 1)
            SaveFY_One(1, lastRow(), m_CurQFClass, work);
    }
    if (F->isVisible())
        F->setFocus();
    emit q->AfterEdit();
}

void FYTablePrivate::indexRowChanged(int p_OldRow, int p_NewRow)
{
    if (p_NewRow == p_OldRow || p_NewRow < 0 || p_NewRow >= FIndex->rows() - 1)
        return;
    if (FIndex->rowData(p_NewRow).toInt() != 1)
        return;
    guarded(QStringLiteral("切换专业类别"), [this, p_NewRow] {
        Tool &kind = bar->band(kMain).tool(QStringLiteral("Edit_Kind"));
        if (p_NewRow < kind.entries().size())
            kind.setListIndex(p_NewRow);
    });
}

} // namespace qv::fytable
