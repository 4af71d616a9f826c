// Fee files (".KXFY"): a ready-made fee list imported into a fee class, from the fee-file browser,
// again from the file last imported, or by name; the work's fee lists saved as a layout file of
// the user's and one fee class loaded back from it. A file is read whole before anything of the
// work changes, and the work's rows are replaced in one transaction.
#include "fytableprivate.h"

#include "feefileio.h"
#include "fytablemessages.h"

#include "dbutils.h"
#include "feedialog.h"
#include "frmexplorer.h"

#include "bar/bar.h"
#include "dao/recordset.h"
#include "dao/text.h"
#include "dao/transaction.h"
#include "file/folderpath.h"
#include "foundation/keyinfo.h"
#include "foundation/numbers.h"
#include "foundation/plainname.h"
#include "ui/dialogservice.h"

#include <QFileInfo>
#include <QScopeGuard>

namespace qv::fytable {

namespace {

const QString kFeeFileFilter = QStringLiteral("费用文件(*.KXFY)|*.KXFY");
const QString kRateFileFilter = QStringLiteral("费率文件(*.SFL)|*.SFL");
const QString kFeeFolder = QStringLiteral("费用文件/");
const QString kUserFeeFolder = QStringLiteral("用户数据/我的费用文件/");

// The columns of a fee row as a fee file holds them, in the order they are written to FY.
const QStringList kFeeColumns{"Code", "Key", "Name", "FL", "SM", "Wffs", "CalcKey"};

QString storedText(const QVariant &p_Value) { return qv::dao::text(p_Value); }

// Adds one FY row of the work, fee class and node 0 with the fee columns of p_Row (in the order
// of kFeeColumns) and, when p_Level is given, its outline level.
void addFeeRow(const qv::dao::Database &p_Work, short p_WorkID, const QString &p_QFClass, const QVariantList &p_Row,
                  const std::optional<QVariant> &p_Level)
{
    QVariantList values{p_WorkID, p_QFClass};
    values << p_Row.mid(0, kFeeColumns.size());
    QString sql = QStringLiteral(
        "INSERT INTO FY (WorkID, QFClass, NodeID, Code, \"Key\", Name, FL, SM, Wffs, CalcKey%1) VALUES (?, ?, 0, ?, ?, ?, ?, ?, ?, ?%2)");
    if (p_Level) {
        values << *p_Level;
        sql = sql.arg(QStringLiteral(", \"Level\""), QStringLiteral(", ?"));
    } else {
        sql = sql.arg(QString(), QString());
    }
    p_Work.execute(sql, values);
}

} // namespace

void FYTablePrivate::SaveFLFileName(const qv::dao::Database &p_Work, const QString &p_FileName, short p_WorkID,
                                    const QString &p_QFClass) const
{
    const qv::dao::Recordset row = p_Work.openRecordset(
        QStringLiteral("SELECT rowid FROM FY_FLFileName WHERE WorkID=? AND QFClass=? ORDER BY rowid LIMIT 1"),
        {p_WorkID, p_QFClass});
    if (row.eof())
        p_Work.execute(QStringLiteral("INSERT INTO FY_FLFileName (WorkID, QFClass, FL_FileName) VALUES (?, ?, ?)"),
                       {p_WorkID, p_QFClass, p_FileName});
    else
        p_Work.execute(QStringLiteral("UPDATE FY_FLFileName SET FL_FileName=? WHERE rowid=?"), {p_FileName, row.value(0)});
}

void FYTablePrivate::reloadList(const QString &p_QFClass, const qv::dao::Database &p_Work)
{
    const WaitCursor wait;
    if (p_QFClass != m_CurQFClass) {
        qv::bar::Tool &kind = bar->band(QStringLiteral("Main")).tool(QStringLiteral("Edit_Kind"));
        const int i = kind.entries().indexOf(p_QFClass);
        if (i >= 0) {
            m_Filling = true;
            const auto filled = qScopeGuard([this] { m_Filling = false; });
            kind.setListIndex(i);
        }
        m_CurQFClass = p_QFClass;
    }
    LoadFYList(p_QFClass, p_Work);
}

void FYTablePrivate::CallOtherFY()
{
    auto &browser = qv::fee::SharedDialog<qv::fee::frmExplorer>();
    browser.SetAppPath(m_AppPath);
    browser.SetDataPath(m_DataPath);
    browser.ShowModal();
    if (browser.GetUnloadState() != 0)
        return;
    CallOtherFY_ByFileName(browser.GetNodeFullPath(), m_CurQFClass);
    emit q->AfterEdit();
}

void FYTablePrivate::CallDefaultFY()
{
    QString file;
    {
        const qv::dao::Database work = qv::OpenDB(m_WorkDBFullName);
        const qv::dao::Recordset row = work.openRecordset(
            QStringLiteral("SELECT * FROM FY_FLFileName WHERE WorkID=? AND QFClass=? ORDER BY rowid LIMIT 1"),
            {m_WorkID, m_CurQFClass});
        if (row.eof() || !row.hasField(QStringLiteral("FY_FileName")))
            return;
        // A recorded name leads only to a file below the fee-file folder.
        file = PathInFolder(qv::file::folderPath(m_DataPath) + kFeeFolder, storedText(row.value(QStringLiteral("FY_FileName"))));
    }
    if (!file.isEmpty() && QFileInfo(file).isFile())
        CallOtherFY_ByFileName(file, m_CurQFClass);
}

void FYTablePrivate::CallOtherFY_ByFileName(const QString &p_FileName, const QString &p_QFClass)
{
    // The file is read whole before anything of the work changes.
    std::optional<qv::dao::Database> source = OpenSourceFile(p_FileName);
    const std::optional<QList<QVariantList>> rows =
        source ? ReadSourceTable(*source, QStringLiteral("FY"), kFeeColumns, {QStringLiteral("Level")}) : std::nullopt;
    if (!rows) {
        qv::ui::warn(kInvalidFormat, kTitle, q);
        return;
    }
    bool hasLevel = false;
    {
        const qv::dao::Recordset probe = source->openRecordset(QStringLiteral("SELECT * FROM FY LIMIT 0"));
        hasLevel = probe.hasField(QStringLiteral("Level"));
    }
    QString standard = m_FLFileName;
    if (qv::fee::TableExists(*source, QStringLiteral("KeyInfo"))) {
        const std::optional<QList<QVariantList>> info =
            ReadSourceTable(*source, QStringLiteral("KeyInfo"), {QStringLiteral("Key"), QStringLiteral("Value")});
        // A KeyInfo of another layout holds no entry "FileName".
        for (const QVariantList &entry : info.value_or(QList<QVariantList>())) {
            if (SameStoredText(entry[0], QStringLiteral("FileName"))) {
                standard = storedText(entry[1]);
                break;
            }
        }
        // The rate standard is looked for in the data folder's "System/" by this name alone.
        if (standard != m_FLFileName && !qv::IsPlainName(standard)) {
            qv::ui::warn(QStringLiteral("费用文件指定的费率标准“%1”不是一个文件名，未导入该费用文件。").arg(standard), kTitle, q);
            return;
        }
    }
    source->close();
    bool removeRates = false;
    {
        const qv::dao::Database config = qv::OpenDB(qv::file::folderPath(m_AppPath) + QStringLiteral("System/Config.mdb"));
        removeRates = qv::GetKeyInfo(config, QStringLiteral("ChangeFYAutoDelFL")) == QLatin1String("1");
    }

    const qv::dao::Database work = qv::OpenDB(m_WorkDBFullName);
    qv::dao::Transaction writes(work);
    work.execute(QStringLiteral("DELETE FROM FY WHERE WorkID=? AND QFClass=?"), {m_WorkID, p_QFClass});
    if (removeRates)
        work.execute(QStringLiteral("DELETE FROM FY_FL WHERE WorkID=? AND QFClass=?"), {m_WorkID, p_QFClass});
    QList<QVariantList> ordered = *rows;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const QVariantList &a, const QVariantList &b) { return qv::Val(storedText(a[0])) < qv::Val(storedText(b[0])); });
    for (QVariantList &row : ordered) {
        for (int i = 1; i < kFeeColumns.size(); ++i)
            row[i] = storedText(row[i]);
        addFeeRow(work, m_WorkID, p_QFClass, row,
                     hasLevel ? std::optional<QVariant>(qv::Val(storedText(row[kFeeColumns.size()]))) : std::nullopt);
    }
    m_FLFileName = standard;
    SaveFLFileName(work, m_FLFileName, m_WorkID, p_QFClass);
    if (work.openRecordset(QStringLiteral("SELECT * FROM FY_FLFileName LIMIT 0")).hasField(QStringLiteral("FY_FileName"))) {
        // A file of the fee-file folder is recorded by its path below it, parts joined by "\".
        QString recorded = QString(p_FileName).replace(QLatin1Char('\\'), QLatin1Char('/'));
        const QString folder = qv::file::folderPath(m_DataPath) + kFeeFolder;
        if (recorded.startsWith(folder))
            recorded = recorded.mid(folder.size()).replace(QLatin1Char('/'), QLatin1Char('\\'));
        work.execute(QStringLiteral("UPDATE FY_FLFileName SET FY_FileName=? WHERE WorkID=? AND QFClass=?"),
                     {recorded, m_WorkID, p_QFClass});
    }
    writes.commit();
    reloadList(p_QFClass, work);
}

QString FYTablePrivate::AskOpenFile(bool &p_Ok, int p_Kind)
{
    QString filter;
    QString initial;
    if (p_Kind == 0) {
        filter = kFeeFileFilter;
        initial = qv::file::folderPath(m_AppPath) + kUserFeeFolder;
    } else if (p_Kind == 1) {
        filter = kRateFileFilter;
    }
    const QString file = qv::ui::openFileName(QStringLiteral("打开..."), filter, initial, q);
    if (file.isEmpty())
        return QString();
    p_Ok = true;
    return file;
}

void FYTablePrivate::OutputLayout()
{
    try {
        const QString file = qv::ui::saveFileName(QStringLiteral("另存为..."), kFeeFileFilter,
                                                  qv::file::folderPath(m_AppPath) + kUserFeeFolder, q);
        if (file.isEmpty() || !MayReplace(file, q))
            return;
        const WaitCursor wait;
        const qv::dao::Database work = qv::OpenDB(m_WorkDBFullName);
        WriteDatabaseWhole(file, [&](const QString &p_Temporary) {
            qv::fee::CreateMDB(p_Temporary);
            qv::fee::CopyTableData(work, QStringLiteral("FY"), QStringLiteral("FY"), m_WorkID, p_Temporary);
        });
    } catch (const std::exception &e) {
        ShowHandlerFailure(QStringLiteral("另存费用文件"), e, q);
    }
}

void FYTablePrivate::InputLayout()
{
    bool ok = false;
    const QString file = AskOpenFile(ok, 0);
    if (!ok)
        return;
    // Read whole before the fee list is replaced: a file that cannot be read changes nothing.
    std::optional<qv::dao::Database> source = OpenSourceFile(file);
    const std::optional<QList<QVariantList>> rows =
        source ? ReadSourceTable(*source, QStringLiteral("FY"), QStringList(kFeeColumns) << QStringLiteral("QFClass"),
                                 {QStringLiteral("Level")})
               : std::nullopt;
    if (!rows) {
        qv::ui::warn(kInvalidFormat, kTitle, q);
        return;
    }
    const bool hasLevel = source->openRecordset(QStringLiteral("SELECT * FROM FY LIMIT 0")).hasField(QStringLiteral("Level"));
    source->close();

    const int classColumn = int(kFeeColumns.size());
    QList<QVariantList> taken;
    for (const QVariantList &row : *rows)
        if (SameStoredText(row[classColumn], m_CurQFClass))
            taken << row;
    // A file of nothing for the class shown would empty its list: only when the user says so.
    if (taken.isEmpty()
        && qv::ui::message(QStringLiteral("该文件中没有专业类别“%1”的费用，调用后当前费用表将被清空。确信调用吗？").arg(m_CurQFClass),
                           kPromptTitle, qv::ui::Buttons::YesNo, qv::ui::Icon::Exclamation, qv::ui::Button::No, q)
               != qv::ui::Button::Yes)
        return;

    const qv::dao::Database work = qv::OpenDB(m_WorkDBFullName);
    qv::dao::Transaction writes(work);
    work.execute(QStringLiteral("DELETE FROM FY WHERE WorkID=? AND QFClass=?"), {m_WorkID, m_CurQFClass});
    for (const QVariantList &row : taken)
        addFeeRow(work, m_WorkID, m_CurQFClass, row, hasLevel ? std::optional<QVariant>(row[classColumn + 1]) : std::nullopt);
    writes.commit();
    // Shown again even when the file held no row, so the grid never shows rows no longer stored.
    reloadList(m_CurQFClass, work);
    emit q->AfterEdit();
}

} // namespace qv::fytable
