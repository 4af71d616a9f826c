/*
 * Lists the other-cost fee items of one work and drives a single calculation-mode control for the
 * selected item. setWork fills the list from the work database and gives an item a starting mode
 * the first time its ID is met. Selecting a row pushes that item's context and remembered outlay
 * into the control, and the control's event writes changes back into the same in-memory table.
 * m_node joins the two directions, since it names the item an incoming event is booked to.
 */
#include "calcmodepane.h"

#include "eventlog.h"

#include "com/dispatch.h"
#include "com/eventrelay.h"
#include "dao/recordset.h"
#include "dao/text.h"
#include "foundation/keyinfo.h"
#include "ui/dialogservice.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace qv::demo {

namespace {

using com::InvokeKind;

const QString kCalcMode = QStringLiteral("QvCalcMode.QvCalcMode");
// Indexed directly by the event's state number, 1 to 4, so slot 0 is only a filler. kModeNames has
// to keep the same order.
const char *const kModes[] = {"", "DE", "GS", "QD", "BZ"};
const char *const kModeNames[] = {"", "定额组价", "公式计算或输入金额", "输入费用明细", "特殊计费项"};

// There is no null test here, so callers check the control first.
void put(QWidget *p_Control, const char *p_Member, const QVariant &p_Value)
{
    com::invoke(p_Control, QString::fromLatin1(p_Member), InvokeKind::PropertyPut, {p_Value});
}

} // namespace

CalcModePane::CalcModePane(const sample::SampleFolders &p_Sample, EventLog *p_Log, const Placer &p_Place, QWidget *parent)
    : QWidget(parent), m_sample(p_Sample), m_log(p_Log), m_items(new QListWidget(this)), m_outlay(new QLabel(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_items->setObjectName(QStringLiteral("lstFeeItems"));
    m_items->setFixedWidth(240);
    layout->addWidget(m_items);
    auto *right = new QVBoxLayout;
    m_panel = p_Place(kCalcMode, QStringLiteral("calcMode"), this);
    if (m_panel) {
        m_panel->setMinimumHeight(170);
        right->addWidget(m_panel, 1);
        put(m_panel, "ShowCol_FY", true);
        // A missing argument reads as state 0 or an empty string, and outlayChanged drops state 0.
        com::connectEvent(m_panel, QStringLiteral("ChangeOutlayState"), this,
                          [this](QVariantList &args) { outlayChanged(args.value(0).toInt(), args.value(1).toString()); });
    } else {
        auto *absent = new QLabel(QStringLiteral("计算方式控件 QvCalcMode.QvCalcMode 尚不可用"), this);
        absent->setAlignment(Qt::AlignCenter);
        absent->setEnabled(false);
        right->addWidget(absent, 1);
    }
    m_outlay->setObjectName(QStringLiteral("lblOutlay"));
    right->addWidget(m_outlay);
    layout->addLayout(right, 1);
    connect(m_items, &QListWidget::currentRowChanged, this, &CalcModePane::selectItem);
}

void CalcModePane::setWork(short p_WorkID)
{
    m_work = p_WorkID;
    // With no item chosen yet, an event from the panel is ignored instead of being booked to an
    // item of the previous work.
    m_node = 0;
    m_items->blockSignals(true);
    m_items->clear();
    m_items->blockSignals(false);
    try {
        const dao::Database work = OpenDB(m_sample.workDBFullName);
        for (dao::Recordset rs = work.openRecordset(
                 QStringLiteral("SELECT ID, Code, Name, Trait FROM Items WHERE WorkID=? AND TableClass='2' AND Level=2 "
                                "ORDER BY OCode"),
                 {p_WorkID});
             !rs.eof(); rs.moveNext()) {
            const qint32 id = rs.value(0).toInt();
            auto *item = new QListWidgetItem(dao::text(rs.value(1)) + QLatin1Char(' ') + dao::text(rs.value(2)), m_items);
            item->setData(Qt::UserRole, id);
            // An ID already in the table keeps its remembered mode, so coming back to a work does
            // not reset earlier choices.
            if (m_outlays.contains(id))
                continue;
            // The modes the host starts the sample's items in: a calculator for a trait, the
            // detail list where one is stored, a formula otherwise.
            const bool detail =
                work.openRecordset(QStringLiteral("SELECT count(*) FROM CalcMode WHERE WorkID=? AND NodeID=?"), {p_WorkID, id})
                    .value(0)
                    .toInt()
                > 0;
            // A trait wins over stored detail rows: with a trait and 3 rows the mode is BZ,
            // without a trait 3 rows give QD, and 0 rows give GS with the default formula.
            if (!dao::text(rs.value(3)).isEmpty())
                m_outlays.insert(id, {QStringLiteral("BZ"), {}, {}});
            else
                m_outlays.insert(id, detail ? Outlay{QStringLiteral("QD"), {}, {}}
                                            : Outlay{QStringLiteral("GS"), QStringLiteral("$JAF$*{费率}"), {}});
        }
    } catch (const std::exception &e) {
        m_log->note(QStringLiteral("读取其他费用项失败: %1").arg(QString::fromUtf8(e.what())));
        ui::warn(QStringLiteral("读取其他费用项失败。"));
    }
    // Also reached after a failed read, in which case the items added before the failure stay
    // listed.
    if (m_items->count() == 0) {
        m_outlay->setText(QStringLiteral("当前工作没有其他费用项"));
        if (m_panel)
            m_panel->setEnabled(false);
        return;
    }
    if (m_panel)
        m_panel->setEnabled(true);
    // Clearing left no current row, so this counts as a change and runs selectItem for the first
    // item.
    m_items->setCurrentRow(0);
}

void CalcModePane::selectItem(int p_Row)
{
    QListWidgetItem *item = m_items->item(p_Row);
    if (!item || !m_panel)
        return;
    // Set before the panel is touched, so that an event raised while it loads is booked to the new
    // item.
    m_node = item->data(Qt::UserRole).toInt();
    const Outlay outlay = m_outlays.value(m_node);
    try {
        // The context and the remembered mode go in before LoadData is invoked. An exception at
        // one step skips the remaining ones.
        put(m_panel, "WorkFileName", m_sample.workDBFullName);
        put(m_panel, "DataPath", m_sample.appPath);
        put(m_panel, "WorkID", m_work);
        put(m_panel, "NodeID", m_node);
        put(m_panel, "CalcMode", outlay.mode);
        put(m_panel, "SetWffs", outlay.formula);
        put(m_panel, "SetFLKey", QString());
        com::invoke(m_panel, QStringLiteral("LoadData"), InvokeKind::Method);
    } catch (const std::exception &e) {
        m_log->note(QStringLiteral("LoadData 失败: %1").arg(QString::fromUtf8(e.what())));
        ui::warn(QStringLiteral("载入费用项“%1”的计算方式失败。").arg(item->text()));
    }
    showOutlay();
}

void CalcModePane::outlayChanged(int p_State, const QString &p_Value)
{
    // The range test also guards the kModes index below.
    if (p_State < 1 || p_State > 4 || m_node == 0)
        return;
    Outlay &outlay = m_outlays[m_node];
    outlay.mode = QString::fromLatin1(kModes[p_State]);
    // Only state 2 carries a formula. The other states leave the stored one alone, so it is still
    // there if the item returns to GS.
    if (p_State == 2)
        outlay.formula = p_Value;
    outlay.value = p_Value;
    showOutlay();
}

void CalcModePane::showOutlay()
{
    const Outlay outlay = m_outlays.value(m_node);
    int state = 0;
    // Maps the mode back to its state number. A mode that matches none leaves 0, which blanks the
    // label.
    for (int i = 1; i <= 4; ++i)
        if (outlay.mode == QLatin1String(kModes[i]))
            state = i;
    const QString value = state == 1   ? QString()
                          : state == 2 ? QStringLiteral("公式：%1").arg(outlay.formula)
                                       : QStringLiteral("金额：%1").arg(outlay.value);
    m_outlay->setText(state == 0 ? QString()
                                 : QStringLiteral("计算方式：%1    %2").arg(QString::fromUtf8(kModeNames[state]), value));
}

} // namespace qv::demo
