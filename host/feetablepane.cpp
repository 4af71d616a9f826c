/*
 * Hosts the fee table control late-bound and shows its class and total in a label below it.
 * setWork passes the sample's paths, the work and its default fee class to the control as
 * properties, then calls LoadFY. The control answers through ChangeQFClass and ReCalc, whose
 * handlers store the values in m_class and m_sum and redraw the label through showTotal. If the
 * control cannot be placed, a greyed text stands in its place and setWork does nothing.
 */
#include "feetablepane.h"

#include "eventlog.h"

#include "com/dispatch.h"
#include "com/eventrelay.h"
#include "dao/recordset.h"
#include "dao/text.h"
#include "foundation/keyinfo.h"
#include "foundation/numbers.h"
#include "ui/dialogservice.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qv::demo {

namespace {

using com::InvokeKind;

const QString kFeeTable = QStringLiteral("QvFYTable.Qv_FYTable");
void put(QWidget *p_Control, const char *p_Member, const QVariant &p_Value)
{
    com::invoke(p_Control, QString::fromLatin1(p_Member), InvokeKind::PropertyPut, {p_Value});
}

} // namespace

FeeTablePane::FeeTablePane(const sample::SampleFolders &p_Sample, EventLog *p_Log, const Placer &p_Place, QWidget *parent)
    : QWidget(parent), m_sample(p_Sample), m_log(p_Log), m_total(new QLabel(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_table = p_Place(kFeeTable, QStringLiteral("fyTable"), this);
    if (m_table) {
        m_table->setMinimumHeight(200);
        put(m_table, "ShowBorder", true);
        layout->addWidget(m_table, 1);
        // As a host does: the shown class and the total the table hands out.
        com::connectEvent(m_table, QStringLiteral("ChangeQFClass"), this, [this](QVariantList &args) {
            // value(0) gives an invalid variant when the event brings no argument. The class is
            // then empty, and the label says there is no fee table.
            m_class = args.value(0).toString();
            showTotal();
        });
        com::connectEvent(m_table, QStringLiteral("ReCalc"), this, [this](QVariantList &args) {
            m_sum = args.value(0).toDouble();
            showTotal();
        });
        // The tool bar carries the commands: the fee-file tools shown, "导入" (rates from another
        // work, which this host does not offer) hidden.
        for (const auto &[member, state] : {std::pair{"SetToolState_OpenFY", true}, {"SetToolState_SaveFY", true},
                                            {"SetToolState_CallFL", false}}) {
            QVariantList args{state};
            com::invoke(m_table, QString::fromLatin1(member), InvokeKind::Method, args);
        }
    } else {
        auto *absent = new QLabel(QStringLiteral("费用表控件 QvFYTable.Qv_FYTable 尚不可用"), this);
        absent->setAlignment(Qt::AlignCenter);
        absent->setEnabled(false);
        layout->addWidget(absent, 1);
    }
    m_total->setObjectName(QStringLiteral("lblFeeTotal"));
    layout->addWidget(m_total);
}

void FeeTablePane::setWork(short p_WorkID)
{
    if (!m_table)
        return;
    // Cleared before the load, so values the events deliver during it are kept, and a failed load
    // does not leave the previous work's total on show.
    m_sum = 0;
    m_class.clear();
    try {
        const dao::Database work = OpenDB(m_sample.workDBFullName);
        const dao::Recordset rs =
            work.openRecordset(QStringLiteral("SELECT DefaultQFClass FROM WorkStruct WHERE ID=?"), {p_WorkID});
        put(m_table, "SetAppPath", m_sample.appPath);
        put(m_table, "SetDataPath", m_sample.dataPath);
        put(m_table, "SetWorkDBFullName", m_sample.workDBFullName);
        put(m_table, "SetWorkID", p_WorkID);
        put(m_table, "SetNodeID", 0);
        // A work without a row in WorkStruct gets an empty class. Like the paths and the work
        // number, the class must be set before LoadFY is called.
        put(m_table, "SetQFClass", rs.eof() ? QString() : dao::text(rs.value(0)));
        com::invoke(m_table, QStringLiteral("LoadFY"), InvokeKind::Method);
    } catch (const std::exception &e) {
        // The log gets the error's own text, the user a short message with the work's number; the
        // label is refreshed after either outcome.
        m_log->note(QStringLiteral("LoadFY 失败: %1").arg(QString::fromUtf8(e.what())));
        ui::warn(QStringLiteral("载入工作 %1 的费用表失败。").arg(p_WorkID));
    }
    showTotal();
}

void FeeTablePane::showTotal()
{
    // An empty class hides the sum, whatever it is. Otherwise the sum has grouped thousands and
    // two decimals: 1234.5 shows as 1,234.50.
    m_total->setText(m_class.isEmpty() ? QStringLiteral("没有费用表")
                                       : QStringLiteral("专业类别：%1    费用合计：%2")
                                             .arg(m_class, FormatNumber(m_sum, u"#,##0.00")));
}

} // namespace qv::demo
