/*
 * Hosts a fee table control that works directly on the work database, and makes its writes
 * undoable with a snapshot. formLoad copies the sheet's rows into m_before, creates and sets up
 * the control and may import a default file; sure fetches the price and sets m_unloadState to 0;
 * formUnload then drops the snapshot or has restoreSheet write it back. m_unloadState is thus the
 * switch between keeping and undoing. The paths, IDs and key must be set before formLoad, which
 * reads them.
 */
#include "frmmatefy.h"

#include "dialogbuttons.h"
#include "mateerror.h"

#include "com/dispatch.h"
#include "com/registry.h"
#include "com/twips.h"
#include "dao/rowreader.h"
#include "dao/tablerows.h"
#include "dao/transaction.h"
#include "foundation/failure.h"
#include "foundation/keyinfo.h"
#include "foundation/plainname.h"
#include "ui/dialogservice.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace qv::mate {

namespace {

using com::InvokeKind;

// The fee table's members, by the dispatch IDs of its interface.
constexpr int kSetAppPath = 0x6803038F;
constexpr int kSetDataPath = 0x6803038E;
constexpr int kSetNodeID = 0x68030394;
constexpr int kSetWorkDBFullName = 0x68030397;
constexpr int kSetWorkID = 0x68030398;
constexpr int kSetTableClass = 0x68030391;
constexpr int kShowBar = 0x68030390;
constexpr int kShowBorder = 0x68030392;
constexpr int kSetQFClass = 0x68030396;
constexpr int kSetQFKind = 0x68030395;
constexpr int kHideToolButton_MateFY = 0x600303F5;
constexpr int kLoadFY = 0x600303B0;
constexpr int kCallOtherFY_ByFileName = 0x600303A9;
constexpr int kGetPriceByKey = 0x600303A0;

// A fee file named by the configuration, inside the data folder's "费用文件/": each part of the
// name a plain name. Errors: MateTableError naming the file otherwise.
QString feeFile(const QString &p_DataPath, const QString &p_Name)
{
    // Both slash kinds separate parts, and empty parts are kept and tested too, so "a//b" puts an
    // empty name to IsPlainName. With the data path "D:/data/" and the name "x\y", if both parts
    // pass, the result is "D:/data/费用文件/x/y". The data path must end in a separator, because the
    // folder name is appended directly.
    const QStringList parts = p_Name.split(QRegularExpression(QStringLiteral("[/\\\\]")));
    for (const QString &part : parts)
        if (!IsPlainName(part))
            throw MateTableError(
                QStringLiteral("默认费用文件名 “%1” 不在“费用文件”文件夹中, 未导入。").arg(p_Name));
    return p_DataPath + QStringLiteral("费用文件/") + parts.join(QLatin1Char('/'));
}

// The tables in which the fee table keeps a fee list, each row under WorkID and QFClass.
const char *const kFeeListTables[] = {"FY", "FY_FL", "FY_Mark", "FY_FLFileName"};

} // namespace

// Takes one entry per table of kFeeListTables, in that order, even where the table has no rows for
// the sheet. The table name is formatted into the SQL because a placeholder can stand for a value
// but not for a table; the work ID and fee class are bound.
QList<dao::TableRows> frmMateFY::readSheet() const
{
    QList<dao::TableRows> sheet;
    const dao::Database work = OpenDB(m_workDB);
    for (const char *table : kFeeListTables) {
        dao::TableRows rows{QString::fromLatin1(table), {}, {}};
        dao::RowReader reader(work, QStringLiteral("SELECT * FROM %1 WHERE WorkID=? AND QFClass=?").arg(rows.table),
                              {m_workID, feeClass()});
        while (reader.next()) {
            // Column names are taken once, at the first row, so a table without rows keeps an
            // empty column list. restoreSheet depends on this when it leaves such tables out.
            if (rows.columns.isEmpty())
                for (int i = 0; i < reader.fieldCount(); ++i)
                    rows.columns << reader.fieldName(i);
            QVariantList values;
            for (int i = 0; i < reader.fieldCount(); ++i)
                values << reader.value(i);
            rows.rows << values;
        }
        sheet << rows;
    }
    return sheet;
}

// Requires m_before to hold a snapshot; formUnload checks that before calling.
void frmMateFY::restoreSheet()
{
    const dao::Database work = OpenDB(m_workDB);
    // Deleting and reinserting share one transaction, so an error before the commit cannot leave
    // the sheet emptied or half filled.
    dao::Transaction unit(work);
    for (const char *table : kFeeListTables)
        work.execute(QStringLiteral("DELETE FROM %1 WHERE WorkID=? AND QFClass=?").arg(QString::fromLatin1(table)),
                     {m_workID, feeClass()});
    // Tables that were empty at the start have no column names to insert under. They are still
    // cleared above, which removes rows added while the form was open.
    QList<dao::TableRows> kept;
    for (const dao::TableRows &rows : *m_before)
        if (!rows.rows.isEmpty())
            kept << rows;
    dao::insertRows(work, kept);
    unit.commit();
}

frmMateFY::frmMateFY(QWidget *parent) : MateForm(parent), m_host(new QWidget(this)), box(new QFrame(this))
{
    auto *host = new QVBoxLayout(m_host);
    host->setContentsMargins(0, 0, 0, 0);
    setWindowTitle(QStringLiteral("单价计算"));
    box->setObjectName(QStringLiteral("box"));
    cmdSure = placeDialogButton(box, QStringLiteral("cmdSure"), QStringLiteral("确定"), false, [this] { sure(); });
    cmdCancel = placeDialogButton(box, QStringLiteral("cmdCancel"), QStringLiteral("取消"), true, [this] { reject(); });
    auto *buttons = new QHBoxLayout(box);
    buttons->setContentsMargins(0, 0, 0, 0);
    for (QWidget *b : {cmdSure, cmdCancel}) {
        // The buttons come with their intended size; fixing it stops the layout from stretching or
        // shrinking them.
        b->setFixedSize(b->size());
        buttons->addWidget(b);
    }
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(box);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_host, 1);
    layout->addLayout(row);
    resize(com::pixelFromTwips(12000), com::pixelFromTwips(7200));
}

frmMateFY::~frmMateFY() = default;

// The key that ties the sheet's rows to the material: for ID 57 it is "材料费用57". Reading,
// restoring, loading and importing all use it, so a change here would no longer find sheets
// already stored.
QString frmMateFY::feeClass() const
{
    return QStringLiteral("材料费用%1").arg(m_mateID);
}

void frmMateFY::formLoad()
{
    // The state goes to 1 before formUnload runs, so a snapshot left by a load that did not finish
    // is written back rather than dropped as if OK had been pressed. With no snapshot left,
    // formUnload just deletes any old control.
    m_unloadState = 1;
    formUnload();
    // What the fee table writes while the form is open is kept only on OK.
    m_before = readSheet();
    // Created after the snapshot is taken, so that nothing the control writes can get into
    // m_before.
    m_table = com::ControlRegistry::instance().create(QStringLiteral("QvFYTable.Qv_FYTable"), m_host);
    m_table->setObjectName(QStringLiteral("Qv_FYTable"));
    m_host->layout()->addWidget(m_table);

    const QString feeClass = this->feeClass();
    const auto put = [this](int dispid, const QVariant &value) {
        com::invoke(m_table, dispid, InvokeKind::PropertyPut, {value});
    };
    // The paths, node, work and fee class are put before kLoadFY is invoked, as the load has to
    // know which sheet it is for. Material 57 uses node -57.
    put(kSetAppPath, m_appPath);
    put(kSetDataPath, m_dataPath);
    put(kSetNodeID, -m_mateID);
    put(kSetWorkDBFullName, m_workDB);
    put(kSetWorkID, m_workID);
    put(kSetTableClass, QStringLiteral("1"));
    put(kShowBar, true);
    put(kShowBorder, true);
    // One fixed fee list: the fee-class box offers the sheet's class alone, not the work's.
    put(kSetQFKind, 1);
    put(kSetQFClass, feeClass);
    com::invoke(m_table, kHideToolButton_MateFY, InvokeKind::Method);
    com::invoke(m_table, kLoadFY, InvokeKind::Method);

    // Decides whether the sheet needs its default file: one row with NodeID 0 under this work and
    // fee class is enough to count it as present. The inner blocks end the reader and its database
    // object before the next step.
    bool held = false;
    {
        const dao::Database work = OpenDB(m_workDB);
        dao::RowReader rows(work, QStringLiteral("SELECT 1 FROM FY WHERE WorkID=? AND QFClass=? AND NodeID=0 LIMIT 1"),
                            {m_workID, feeClass});
        held = rows.next();
    }
    if (!held) {
        // Whether a row was found is kept apart from its text: a material not listed starts with
        // no message, while a listed one goes to importDefault whatever its file name is.
        QString withFile;
        bool listed = false;
        {
            const dao::Database config = OpenDB(m_appPath + QStringLiteral("System/Config.mdb"));
            dao::RowReader row(config, QStringLiteral("SELECT WithFileName FROM MateFY WHERE MateID=? AND MateKey=?"),
                               {m_mateID, m_mateKey});
            if (row.next()) {
                listed = true;
                withFile = row.text(0);
            }
        }
        if (listed)
            importDefault(withFile);
    }
    m_unloadState = 1;
}

void frmMateFY::importDefault(const QString &p_WithFileName)
{
    // Starts as the configured name so that the warning can quote it when feeFile refuses it; once
    // feeFile succeeds, a failing import is reported with the full path. Neither failure leaves
    // this method, so the form still opens.
    QString file = p_WithFileName;
    try {
        file = feeFile(m_dataPath, p_WithFileName);
        QString fyClass = feeClass();
        com::invoke(m_table, kCallOtherFY_ByFileName, InvokeKind::Method, {file, fyClass});
    } catch (const std::exception &e) {
        ui::warn(QStringLiteral("默认费用文件 “%1” 未能导入, 单价计算表从空表开始。\n%2").arg(file, FailureCause(e)),
                 QStringLiteral("提示"), this);
    }
}

// Ends a showing and may be called again without harm: the control pointer is nulled and the
// snapshot is reset on each path.
void frmMateFY::formUnload() noexcept
{
    // The control goes first, so it is no longer there to write rows once the old ones are
    // restored.
    delete m_table;
    m_table = nullptr;
    if (!m_before || m_unloadState == 0) {
        m_before.reset();
        return;
    }
    try {
        restoreSheet();
    } catch (const std::exception &e) {
        // The warning has its own try block because an exception leaving a noexcept function would
        // end the program.
        try {
            ui::warn(QStringLiteral("单价计算表已取消, 但其费用行未能恢复为打开前的内容。\n%1").arg(FailureCause(e)),
                     QStringLiteral("提示"), this);
        } catch (...) {
        }
    }
    m_before.reset();
}

// The price is assigned only after the call has returned, so a failure keeps the earlier m_price.
// The state must be 0 before accept, since formUnload would otherwise take the sheet back.
void frmMateFY::sure()
{
    try {
        QVariantList args{QStringLiteral("DJ")};
        m_price = com::invoke(m_table, kGetPriceByKey, InvokeKind::Method, args).toDouble();
    } catch (const std::exception &e) {
        ui::warn(QStringLiteral("单价计算表未能给出单价 (DJ), 单价未取回。\n%1").arg(FailureCause(e)),
                 QStringLiteral("提示"), this);
        return;
    }
    m_unloadState = 0;
    accept();
}

} // namespace qv::mate
