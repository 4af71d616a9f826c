#include "feetablepane.h"

#include "eventlog.h"

#include "com/dispatch.h"
#include "com/eventrelay.h"
#include "dao/recordset.h"
#include "dao/text.h"
#include "foundation/keyinfo.h"
#include "foundation/numbers.h"
#include "ui/dialogservice.h"
#include "ui/scripteddialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace qv::demo {

namespace {

using com::InvokeKind;

const QString kFeeTable = QStringLiteral("QvFYTable.Qv_FYTable");
const QString kPicture = QStringLiteral("Qv_Picture.QvPicture");

// The members of the fee table a host offers beside it, by button: name, caption, member.
struct Command
{
    const char *name;
    const char *caption;
    const char *member;
};
const Command kCommands[] = {
    {"cmdFYAddRow", "添项", "AddRow"},
    {"cmdFYDelRow", "删项", "DelRow"},
    {"cmdFYStandardItems", "标准费用项…", "AddStandarItems"},
    {"cmdFYFillText", "填充文本", "FillSelText"},
    {"cmdFYClearText", "清空文本", "ClearSelText"},
    {"cmdFYAddClass", "追加类别…", "AddItemCol"},
    {"cmdFYInsertClass", "插入类别…", "InsertItemCol"},
    {"cmdFYDelClass", "删除类别", "DeleteItemCol"},
};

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
            m_class = args.value(0).toString();
            showTotal();
        });
        com::connectEvent(m_table, QStringLiteral("ReCalc"), this, [this](QVariantList &args) {
            m_sum = args.value(0).toDouble();
            showTotal();
        });
        addCommands(p_Place, layout);
    } else {
        auto *absent = new QLabel(QStringLiteral("费用表控件 QvFYTable.Qv_FYTable 尚不可用"), this);
        absent->setAlignment(Qt::AlignCenter);
        absent->setEnabled(false);
        layout->addWidget(absent, 1);
    }
    m_total->setObjectName(QStringLiteral("lblFeeTotal"));
    layout->addWidget(m_total);
}

void FeeTablePane::addCommands(const Placer &p_Place, QVBoxLayout *p_Layout)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(4);
    for (const Command &c : kCommands) {
        QWidget *button = p_Place(kPicture, QString::fromLatin1(c.name), this);
        if (!button)
            continue;
        const QString caption = QString::fromUtf8(c.caption);
        button->setFixedHeight(24);
        button->setMinimumWidth(button->fontMetrics().horizontalAdvance(caption) + 24);
        com::invoke(button, QStringLiteral("Caption"), InvokeKind::PropertyPut, {caption});
        com::connectEvent(button, QStringLiteral("Click"), this, [this, c](QVariantList &) {
            run(QString::fromLatin1(c.member), QString::fromUtf8(c.caption));
        });
        row->addWidget(button);
    }
    row->addStretch(1);
    p_Layout->addLayout(row);
}

void FeeTablePane::run(const QString &p_Member, const QString &p_Caption)
{
    try {
        com::invoke(m_table, p_Member, InvokeKind::Method);
        m_log->note(QStringLiteral("费用表: %1").arg(p_Member));
    } catch (const ui::UnscriptedDialogError &) {
        throw;
    } catch (const std::exception &e) {
        m_log->note(QStringLiteral("%1 失败: %2").arg(p_Member, QString::fromUtf8(e.what())));
        ui::warn(QStringLiteral("“%1”失败，请检查工程文件后重试。").arg(QString(p_Caption).remove(QChar(0x2026))));
    }
}

void FeeTablePane::setWork(short p_WorkID)
{
    if (!m_table)
        return;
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
        put(m_table, "SetQFClass", rs.eof() ? QString() : dao::text(rs.value(0)));
        com::invoke(m_table, QStringLiteral("LoadFY"), InvokeKind::Method);
    } catch (const std::exception &e) {
        m_log->note(QStringLiteral("LoadFY 失败: %1").arg(QString::fromUtf8(e.what())));
        ui::warn(QStringLiteral("载入工作 %1 的费用表失败。").arg(p_WorkID));
    }
    showTotal();
}

void FeeTablePane::showTotal()
{
    m_total->setText(m_class.isEmpty() ? QStringLiteral("没有费用表")
                                       : QStringLiteral("专业类别：%1    费用合计：%2")
                                             .arg(m_class, FormatNumber(m_sum, u"#,##0.00")));
}

} // namespace qv::demo
