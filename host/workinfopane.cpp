/*
 * Hosts the work-information sheet with two buttons under it and passes the work to show on to it.
 * The constructor gives the sheet its paths and options but loads nothing; setWork does that, so
 * it has to be called before there is anything to see. Loading and both button commands go through
 * one wrapper that reports failures.
 */
#include "workinfopane.h"

#include "eventlog.h"
#include "sampleworkinfo.h"

#include "com/dispatch.h"
#include "com/eventrelay.h"
#include "ui/dialogservice.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv::demo {

namespace {

using com::InvokeKind;

const QString kWorkInfo = QStringLiteral("Qv_WorkInfo.QvWorkInfo");

} // namespace

WorkInfoPane::WorkInfoPane(const sample::SampleFolders &p_Sample, EventLog *p_Log, const Placer &p_Place, QWidget *parent)
    : QWidget(parent), m_sample(p_Sample), m_log(p_Log)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_sheet = p_Place(kWorkInfo, QStringLiteral("workInfo"), this);
    // Without the sheet the constructor stops here. The buttons are therefore made only when the
    // sheet exists, and their handlers use m_sheet without a check.
    if (!m_sheet) {
        auto *absent = new QLabel(QStringLiteral("工程信息控件 Qv_WorkInfo.QvWorkInfo 尚不可用"), this);
        absent->setAlignment(Qt::AlignCenter);
        absent->setEnabled(false);
        layout->addWidget(absent, 1);
        return;
    }
    layout->addWidget(m_sheet, 1);
    com::invoke(m_sheet, QStringLiteral("SetAppPath"), InvokeKind::PropertyPut, {m_sample.appPath});
    com::invoke(m_sheet, QStringLiteral("SetDataPath"), InvokeKind::PropertyPut, {m_sample.dataPath});
    com::invoke(m_sheet, QStringLiteral("AllowEdit"), InvokeKind::PropertyPut, {true});
    // The cast fixes the type held in the variant as short; a bare 1300 would travel as an int.
    com::invoke(m_sheet, QStringLiteral("ColWidth0"), InvokeKind::PropertyPut, {short(1300)});
    // The other controls read DEIndex afresh when they load next; the demo only says so.
    com::connectEvent(m_sheet, QStringLiteral("ChangeWithPrice"), this, [this](QVariantList &args) {
        m_log->note(QStringLiteral("定额库 %1 的价格文件已更换，重新装载工料机与费用时生效").arg(args.value(0).toString()));
    });

    auto *commands = new QWidget(this);
    auto *row = new QHBoxLayout(commands);
    row->setContentsMargins(0, 0, 0, 0);
    auto *link = new QPushButton(QStringLiteral("参考信息…"), commands);
    link->setObjectName(QStringLiteral("cmdLinkWorkInfo"));
    auto *refresh = new QPushButton(QStringLiteral("按模板刷新"), commands);
    refresh->setObjectName(QStringLiteral("cmdRefreshWorkInfo"));
    row->addWidget(link);
    row->addWidget(refresh);
    row->addStretch(1);
    layout->addWidget(commands);
    connect(link, &QPushButton::clicked, this, [this] {
        run(QStringLiteral("编辑参考信息"), [this] { com::invoke(m_sheet, QStringLiteral("EditLinkWorkInfo"), InvokeKind::Method); });
    });
    connect(refresh, &QPushButton::clicked, this, [this] {
        // A refusal ends the handler before the sheet is touched.
        if (!ui::confirm(QStringLiteral("按信息模板重建当前工作的工程信息？已填写的内容将保留。")))
            return;
        run(QStringLiteral("刷新工程信息"), [this] { com::invoke(m_sheet, QStringLiteral("RefreshWorkInfo"), InvokeKind::Method); });
    });
}

// Logs the failure with its cause, while the box names only the command. Nothing is passed on, so
// callers carry on as after a success.
void WorkInfoPane::run(const QString &p_What, const std::function<void()> &p_Call)
{
    try {
        p_Call();
    } catch (const std::exception &e) {
        m_log->note(QStringLiteral("%1失败: %2").arg(p_What, QString::fromUtf8(e.what())));
        ui::warn(QStringLiteral("%1失败。").arg(p_What));
    }
}

void WorkInfoPane::setWork(short p_WorkID)
{
    // The number is kept even when there is no sheet to load it into.
    m_work = p_WorkID;
    if (!m_sheet)
        return;
    // The call carries database, work, template and class together, so a change of work needs no
    // other property set first. The template path is worked out again at each load.
    run(QStringLiteral("装载工程信息"), [this] {
        com::invoke(m_sheet, QStringLiteral("LoadWorkInfo"), InvokeKind::Method,
                    {m_sample.workDBFullName, m_work, sample::WorkInfoTemplate(m_sample), sample::kWorkInfoClass});
    });
}

} // namespace qv::demo
