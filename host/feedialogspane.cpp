/*
 * Builds a grid of buttons, each tied to a command that opens one fee dialog over the sample's
 * files and the current work. The commands pass through run, which turns a failure into a log note
 * and a warning. Within it a command sets the dialog's inputs, shows it modally, then reads the
 * result back from the same object and logs it. The particular-rates panel differs: it lives in a
 * floating band created with the pane and is refilled at each opening. The work set by setWork and
 * the rate key in the combo box are read when a command runs, so a change applies from the next
 * click.
 */
#include "feedialogspane.h"

#include "eventlog.h"

#include "bar/band.h"
#include "bar/bar.h"
#include "com/dispatch.h"
#include "com/eventrelay.h"
#include "com/twips.h"
#include "dao/recordset.h"
#include "dao/text.h"
#include "dialogfailure.h"
#include "feedialog.h"
#include "feeupdate.h"
#include "foundation/keyinfo.h"
#include "foundation/workdb.h"
#include "frmclass.h"
#include "frmcolvalue.h"
#include "frmexplorer.h"
#include "frmfl_modelindex.h"
#include "frmfl_particular.h"
#include "frmfl_sel.h"
#include "frmfy_additems.h"
#include "frmnet_updatebylinkfile.h"
#include "hostedcontrols.h"
#include "ratestandard.h"
#include "samplefeefiles.h"
#include "ui/dialogservice.h"
#include "ui/scripteddialogs.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QVBoxLayout>

namespace qv::demo {

namespace {

using com::InvokeKind;

// The fee table as the particular-rates panel calls it back: the demo only logs the figures.
class FeeTableStandIn : public QObject
{
    Q_OBJECT
public:
    explicit FeeTableStandIn(EventLog *p_Log, QObject *parent) : QObject(parent), m_log(p_Log) {}
    void AnalyzInterPolating(QString &p_Text, QString &p_Class, short &p_Row, QString &p_ListText)
    {
        m_log->note(QStringLiteral("费率插值: AnalyzInterPolating(%1, %2, %3, %4)").arg(p_Text, p_Class).arg(p_Row).arg(p_ListText));
    }
    void AnalyzeGFLCoe(QString &p_Text, QString &p_Class, short &p_ChkTag)
    {
        m_log->note(QStringLiteral("系数费率: AnalyzeGFLCoe(%1, %2, %3)").arg(p_Text, p_Class).arg(p_ChkTag));
    }
    // Maps the two methods to the dispatch identifiers and names under which the panel can call
    // them late-bound, without knowing this class.
    static com::DispatchTable dispatchTable()
    {
        return com::DispatchBuilder<FeeTableStandIn>()
            .method(fee::dispatchid::kFeeTableAnalyzInterPolating, QStringLiteral("AnalyzInterPolating"),
                    &FeeTableStandIn::AnalyzInterPolating)
            .method(fee::dispatchid::kFeeTableAnalyzeGFLCoe, QStringLiteral("AnalyzeGFLCoe"), &FeeTableStandIn::AnalyzeGFLCoe)
            .table();
    }

private:
    EventLog *m_log;
};
const com::DispatchRegistration registration(&FeeTableStandIn::staticMetaObject, &FeeTableStandIn::dispatchTable);

const QString kPicture = QStringLiteral("Qv_Picture.QvPicture");

struct RateKey
{
    const char *key;
    const char *caption;
};
// The key is stored as the combo item's data and goes to the panel; the caption is only shown.
// Captions are UTF-8, keys plain Latin-1.
const RateKey kRateKeys[] = {{"FL_ZFSBT_GL", "主副食运费补贴"}, {"FL_GDZY_GL", "工地转移费"}, {"FL_GLF_GL", "企业管理费"}};

} // namespace

FeeDialogsPane::FeeDialogsPane(const sample::SampleFolders &p_Sample, EventLog *p_Log, const Placer &p_Place, QWidget *parent)
    : QWidget(parent), m_sample(p_Sample), m_log(p_Log), m_feeTable(new FeeTableStandIn(p_Log, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *grid = new QGridLayout;
    grid->setSpacing(6);
    // The order here is the order in the grid, filled row by row in two columns: the fourth entry
    // (i = 3) lands in row 1, column 1.
    const struct { const char *name; const char *caption; void (FeeDialogsPane::*open)(); } buttons[] = {
        {"cmdRateStandard", "费率标准…", &FeeDialogsPane::chooseRateStandard},
        {"cmdRateTemplate", "费率模板…", &FeeDialogsPane::chooseRateTemplate},
        {"cmdFeeFile", "费用文件…", &FeeDialogsPane::chooseFeeFile},
        {"cmdUpdateList", "更新费用文件…", &FeeDialogsPane::showUpdateList},
        {"cmdProjectClass", "新工程类别…", &FeeDialogsPane::askProjectClass},
        {"cmdClassColumn", "工程类别列…", &FeeDialogsPane::chooseProjectClass},
        {"cmdStandardItems", "标准费用项…", &FeeDialogsPane::addStandardItems},
        {"cmdParticular", "特殊费率…", &FeeDialogsPane::showParticularRates},
    };
    int i = 0;
    for (const auto &b : buttons) {
        QWidget *button = p_Place(kPicture, QString::fromLatin1(b.name), this);
        // A button that could not be placed does not advance i, so the next one takes its cell and
        // no gap appears.
        if (!button)
            continue;
        button->setFixedHeight(26);
        com::invoke(button, QStringLiteral("Caption"), InvokeKind::PropertyPut, {QString::fromUtf8(b.caption)});
        // The member pointer is copied into the handler because the buttons array is gone once the
        // constructor returns.
        com::connectEvent(button, QStringLiteral("Click"), this, [this, open = b.open](QVariantList &) { (this->*open)(); });
        grid->addWidget(button, i / 2, i % 2);
        ++i;
    }
    m_rateKey = new QComboBox(this);
    m_rateKey->setObjectName(QStringLiteral("cmbRateKey"));
    for (const RateKey &k : kRateKeys)
        m_rateKey->addItem(QString::fromUtf8(k.caption), QString::fromLatin1(k.key));
    // Takes the cell after the last button placed: with all eight, i is 8 and the box starts row
    // 4; with seven it fills row 3, column 1.
    grid->addWidget(m_rateKey, i / 2, i % 2);
    layout->addLayout(grid);

    // The floating band the fee table shows the particular rates in.
    m_bar = new bar::Bar(this);
    m_bar->setObjectName(QStringLiteral("barFee"));
    // The bar only carries the floating band, so it is given no height and takes no room of its
    // own in the pane.
    m_bar->setFixedHeight(0);
    bar::Band &band = m_bar->addBand(QStringLiteral("FloatForm"), bar::Band::Kind::Floating, QStringLiteral("特殊费率设置"));
    try {
        // If this constructor throws, m_particular stays null, the rest of the pane is still
        // built, and showParticularRates returns at once.
        m_particular = new fee::frmFL_Particular;
        band.addTool(QStringLiteral("frmFloat"), bar::Tool::Kind::Widget).setWidget(m_particular);
    } catch (const std::exception &e) {
        m_log->note(QStringLiteral("特殊费率设置不可用: %1").arg(QString::fromUtf8(e.what())));
    }
    layout->addWidget(m_bar);
    layout->addStretch(1); // the buttons stay at the top of a tall pane
}

// This body runs before QWidget's destructor deletes the child bar, so the panel goes first.
// Deleting a null pointer, left when the panel could not be made, does nothing.
FeeDialogsPane::~FeeDialogsPane() { delete m_particular; }

void FeeDialogsPane::run(const QString &p_What, const std::function<void()> &p_Command)
{
    // A failure is logged as well as shown, so the demo's log tells the whole story.
    try {
        p_Command();
    } catch (const ui::UnscriptedDialogError &) {
        // Rethrown ahead of the general handler, so this error leaves run without a log note and
        // without another dialog being opened for it.
        throw;
    } catch (const std::exception &e) {
        m_log->note(QStringLiteral("%1失败: %2").arg(p_What, QString::fromUtf8(e.what())));
        ui::warn(fee::FailureText(p_What, e), fee::kDialogTitle, this);
    }
}

// Reads the default fee class of the current work afresh at each call, and gives an empty string
// when WorkStruct has no row for it. It does not catch database errors, so call it inside a
// command given to run.
QString FeeDialogsPane::feeClass() const
{
    const dao::Database work = OpenDB(m_sample.workDBFullName);
    const dao::Recordset rs = work.openRecordset(QStringLiteral("SELECT DefaultQFClass FROM WorkStruct WHERE ID=?"), {m_work});
    return rs.eof() ? QString() : dao::text(rs.value(0));
}

void FeeDialogsPane::chooseRateStandard()
{
    run(QStringLiteral("选择费率文件"), [this] {
        QString current;
        {
            // The inner block ends the life of the database object before the modal dialog opens,
            // so it is not held while the user decides.
            const dao::Database work = OpenDB(m_sample.workDBFullName);
            current = fee::GetFLFileName(work, m_work, feeClass());
        }
        fee::frmFL_Sel &picker = fee::SharedDialog<fee::frmFL_Sel>();
        picker.DataPath(m_sample.dataPath);
        picker.SetFLShortName(current);
        picker.ShowModal();
        // State 0 is read as a choice made; with any other state the log repeats the file that was
        // current before.
        m_log->note(picker.UnloadState() == 0 ? QStringLiteral("选择了费率标准 %1").arg(picker.GetShortName())
                                              : QStringLiteral("费率标准未改变 (%1)").arg(current));
    });
}

void FeeDialogsPane::chooseRateTemplate()
{
    run(QStringLiteral("选择费率模板"), [this] {
        // The parts are joined as they are, so dataPath and appPath must end in a separator. The
        // index file's name comes from the configuration database, under a key that ends in
        // kDEKey.
        const QString index = m_sample.dataPath + QStringLiteral("费率模板/")
                              + GetKeyInfo(OpenDB(m_sample.appPath + QStringLiteral("System/Config.mdb")),
                                           QStringLiteral("FLModelIndex_") + sample::kDEKey);
        // Should the configured name be empty, the path is just the folder, and isFile rejects
        // that too, so the picker opens only on an existing file.
        if (!QFileInfo(index).isFile()) {
            m_log->note(QStringLiteral("没有费率模板目录 %1").arg(index));
            return;
        }
        fee::frmFL_ModelIndex &picker = fee::SharedDialog<fee::frmFL_ModelIndex>();
        picker.SetDBFullName(index);
        picker.ShowModal();
        m_log->note(picker.GetCallFile().isEmpty() ? QStringLiteral("未选择费率模板")
                                                   : QStringLiteral("选择了费率模板 %1").arg(picker.GetCallFile()));
    });
}

void FeeDialogsPane::showParticularRates()
{
    if (!m_particular)
        return;
    run(QStringLiteral("特殊费率设置"), [this] {
        m_particular->WorkFileName(m_sample.workDBFullName);
        m_particular->GetFLVar(m_rateKey->currentData().toString());
        m_particular->SetQvControl(m_feeTable);
        m_particular->NodeClass(QString());
        m_particular->SetFLFileName(fee::RateStandardPath(m_sample.dataPath, sample::kHighwayRateStandard));
        m_particular->WorkID(m_work);
        bar::Band &band = m_bar->band(QStringLiteral("FloatForm"));
        // The band floats, so it is placed in screen coordinates with its right edge at the pane's
        // right edge. At 15 twips a pixel 3650 twips are about 243 pixels: with the pane's corner
        // at x = 1000 the band starts near 757.
        const QPoint corner = mapToGlobal(QPoint(width(), 0));
        band.setGeometry(QRect(corner.x() - com::pixelFromTwips(3650), corner.y(), com::pixelFromTwips(3650),
                               com::pixelFromTwips(3700)));
        band.setVisible(true);
        m_particular->LoadData();
        m_log->note(QStringLiteral("特殊费率设置: %1").arg(m_rateKey->currentData().toString()));
    });
}

void FeeDialogsPane::chooseFeeFile()
{
    run(QStringLiteral("选择费用文件"), [this] {
        fee::frmExplorer &explorer = fee::SharedDialog<fee::frmExplorer>();
        explorer.SetAppPath(m_sample.appPath);
        explorer.SetDataPath(m_sample.dataPath);
        explorer.ShowModal();
        m_log->note(explorer.GetUnloadState() == 0 ? QStringLiteral("选择了费用文件 %1").arg(explorer.GetNodeFullPath())
                                                   : QStringLiteral("未选择费用文件"));
    });
}

void FeeDialogsPane::showUpdateList()
{
    run(QStringLiteral("更新费用文件"), [this] {
        // The list a fetch from the update server left in the staging folder.
        const QString list = fee::FeeStagingFolder(m_sample.appPath) + sample::kFeeLinkListName;
        // A local object, unlike the SharedDialog ones, so nothing set here carries over to the
        // next opening. No result is read from it; the note records only that it closed.
        fee::frmNet_UpdateByLinkFile update;
        update.SetAppPath(m_sample.appPath);
        update.SetDataPath(m_sample.dataPath);
        update.SetLinkFile(list);
        update.SetTitle(QStringLiteral("更新费用文件"));
        update.ShowModal();
        m_log->note(QStringLiteral("更新列表已关闭"));
    });
}

void FeeDialogsPane::askProjectClass()
{
    run(QStringLiteral("新工程类别"), [this] {
        fee::frmClass &dialog = fee::SharedDialog<fee::frmClass>();
        dialog.SetWorkFileName(m_sample.workDBFullName);
        dialog.ShowModal();
        // Here state 1 means a class was entered, while the rate picker and the file explorer are
        // read with 0 as the choice. Check the dialog's own code before copying this test.
        m_log->note(dialog.UnloadState() == 1 ? QStringLiteral("新工程类别 %1").arg(dialog.GetText())
                                              : QStringLiteral("未输入工程类别"));
    });
}

void FeeDialogsPane::chooseProjectClass()
{
    run(QStringLiteral("选择工程类别列"), [this] {
        fee::frmColValue &dialog = fee::SharedDialog<fee::frmColValue>();
        dialog.WorkFullName(m_sample.workDBFullName);
        dialog.WorkID(m_work);
        dialog.ShowModal();
        // This dialog is judged by its result, not by a state: an empty class counts as nothing
        // chosen.
        m_log->note(dialog.GetProjectClass().isEmpty() ? QStringLiteral("未选择工程类别")
                                                       : QStringLiteral("选择了工程类别 %1").arg(dialog.GetProjectClass()));
    });
}

void FeeDialogsPane::addStandardItems()
{
    run(QStringLiteral("标准费用项"), [this] {
        // The configuration holds one item list per edit kind, so the work database is asked for
        // its kind first and the kind completes the key. An empty list ends the command before the
        // dialog is touched.
        const QString items = GetKeyInfo(OpenDB(m_sample.appPath + QStringLiteral("System/Config.mdb")),
                                         QStringLiteral("StandarFYItems_") + GetEditKind(OpenDB(m_sample.workDBFullName)));
        if (items.isEmpty()) {
            m_log->note(QStringLiteral("没有标准费用项"));
            return;
        }
        fee::frmFY_AddItems &dialog = fee::SharedDialog<fee::frmFY_AddItems>();
        dialog.SetWorkDBFullName(m_sample.workDBFullName);
        dialog.SetStandarItems(items);
        // The rows are copied out first, so the recordset and database objects of the inner block
        // are gone before the dialog is filled and shown.
        QList<QPair<QString, short>> rows;
        {
            const dao::Database work = OpenDB(m_sample.workDBFullName);
            for (dao::Recordset rs = work.openRecordset(
                     QStringLiteral("SELECT Name, \"Level\" FROM FY WHERE WorkID=? AND QFClass=? ORDER BY Code"), {m_work, feeClass()});
                 !rs.eof(); rs.moveNext())
                rows.append({dao::text(rs.value(0)), short(rs.value(1).toInt())});
        }
        // List positions count from 0, the dialog's rows from 1, and a name is indented by one
        // space per level. A first row "X" at level 2 is passed as "  X" with row 1 and level 2.
        for (short r = 0; r < rows.size(); ++r) {
            QString name = QString(rows[r].second, QLatin1Char(' ')) + rows[r].first;
            short row = short(r + 1), level = rows[r].second;
            dialog.AddFYItems(name, row, level);
        }
        dialog.ShowModal();
        QStringList chosen;
        // The added items count from 1 up to and including GetAddCount. With none added the loop
        // is skipped and the note shows [].
        for (short i = 1; i <= dialog.GetAddCount(); ++i)
            chosen << dialog.GetAddName(i) + QLatin1Char('=') + dialog.GetAddBaseKey(i);
        // The three texts go into one arg call, which replaces in a single pass, so a percent sign
        // with a digit in an item name is not taken for a placeholder.
        m_log->note(QStringLiteral("标准费用项: [%1], 计取行 [%2], 方式 [%3]")
                        .arg(chosen.join(QStringLiteral("; ")), dialog.GetWithRowList(), dialog.GetWithOperate()));
    });
}

} // namespace qv::demo

#include "feedialogspane.moc"
