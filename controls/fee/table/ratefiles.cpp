// Rate data files (".SFL"): the work's project-class rates, chosen marks and particular-rate
// parameters saved to a new file and taken over from one, chosen among the rate templates of the
// work's quota library or through the open dialog; and the choice of the rate standard of the fee
// class shown. A file is read whole before the work's rates are replaced in one transaction.
#include "fytableprivate.h"

#include "feefileio.h"
#include "fytablemessages.h"
#include "projectrates.h"

#include "storedvalue.h"

#include "dbutils.h"
#include "feedialog.h"
#include "frmfl_modelindex.h"
#include "frmfl_sel.h"

#include "dao/recordset.h"
#include "dao/text.h"
#include "dao/transaction.h"
#include "file/folderpath.h"
#include "foundation/keyinfo.h"
#include "foundation/plainname.h"
#include "foundation/workdb.h"
#include "ui/dialogservice.h"

#include <QFileInfo>

#include <algorithm>

namespace qv::fytable {

namespace {

const QString kRateFileFilter = QStringLiteral("费率文件(*.SFL)|*.SFL");

QString storedText(const QVariant &p_Value) { return qv::dao::text(p_Value); }

bool ofWork(const QVariant &p_WorkID, double p_Work) { return qv::fee::StoredNumber(p_WorkID) == p_Work; }

// The rows of a rate data file that CallOtherFL takes, read before anything changes.
struct RateFile
{
    QList<QVariantList> rates;  // WorkID, QFClass, FL, Class, Value
    QList<QVariantList> marks;  // WorkID, MarkKey, Value, QFClass
    QList<QVariantList> params; // WorkID, Key, Value, Coe
    QString standard;           // "WithFLFile" of its KeyInfo, "" when none
};

std::optional<RateFile> readRateFile(const qv::dao::Database &p_File)
{
    RateFile file;
    const auto rates = ReadSourceTable(p_File, QStringLiteral("FY_FL"), {"WorkID", "QFClass", "FL", "Class", "Value"});
    const auto marks = ReadSourceTable(p_File, QStringLiteral("FY_Mark"), {"WorkID", "MarkKey", "Value", "QFClass"});
    const auto params = ReadSourceTable(p_File, QStringLiteral("PatCoe"), {"WorkID", "Key", "Value", "Coe"});
    if (!rates || !marks || !params)
        return std::nullopt;
    file.rates = *rates;
    file.marks = *marks;
    file.params = *params;
    // The table KeyInfo is optional.
    const auto info = ReadSourceTable(p_File, QStringLiteral("KeyInfo"), {"Code", "WithCode"});
    for (const QVariantList &entry : info.value_or(QList<QVariantList>())) {
        if (SameStoredText(entry[0], QStringLiteral("WithFLFile"))) {
            file.standard = storedText(entry[1]);
            break;
        }
    }
    return file;
}

// The work whose rows are taken: p_WorkID, or without it the file's own work, the lowest WorkID
// it holds (a file this system saves holds one work). 0 when the file holds no row.
double sourceWork(const RateFile &p_File, short p_WorkID)
{
    if (p_WorkID != 0)
        return p_WorkID;
    std::optional<double> lowest;
    for (const QList<QVariantList> *table : {&p_File.rates, &p_File.marks, &p_File.params})
        for (const QVariantList &row : *table)
            if (!row[0].isNull())
                lowest = std::min(lowest.value_or(qv::fee::StoredNumber(row[0])), qv::fee::StoredNumber(row[0]));
    return lowest.value_or(0);
}

} // namespace

void FYTablePrivate::OutputFLData()
{
    const QString file = qv::ui::saveFileName(QStringLiteral("另存为..."), kRateFileFilter, QString(), q);
    if (file.isEmpty() || !MayReplace(file, q))
        return;
    const WaitCursor wait;
    const qv::dao::Database work = qv::OpenDB(m_WorkDBFullName);
    WriteDatabaseWhole(file, [&](const QString &p_Temporary) {
        qv::fee::CreateMDB(p_Temporary);
        for (const char *table : {"FY_FL", "FY_Mark", "PatCoe"})
            qv::fee::CopyTableData(work, QLatin1String(table), QLatin1String(table), m_WorkID, p_Temporary);
        qv::dao::Database copy = qv::OpenDB(p_Temporary);
        qv::fee::CopyTableDef(work, copy, QStringLiteral("KeyInfo"), QStringLiteral("KeyInfo"));
        qv::fee::SetKeyInfo(copy, QStringLiteral("WithFLFile"), m_FLFileName);
        copy.close();
    });
}

void FYTablePrivate::InputFLData()
{
    QString index;
    {
        const qv::dao::Database work = qv::OpenDB(m_WorkDBFullName);
        const qv::dao::Database config = qv::OpenDB(qv::file::folderPath(m_AppPath) + QStringLiteral("System/Config.mdb"));
        const QString name = qv::GetKeyInfo(config, QStringLiteral("FLModelIndex_") + qv::GetWithDEKey(work, m_WorkID));
        // Only a file of the template folder is an index; any other name counts as none.
        if (!name.isEmpty() && qv::IsPlainName(name))
            index = qv::file::folderPath(m_DataPath) + QStringLiteral("费率模板/") + name;
    }
    QString file;
    if (!index.isEmpty() && QFileInfo(index).isFile()) {
        auto &picker = qv::fee::SharedDialog<qv::fee::frmFL_ModelIndex>();
        picker.SetDBFullName(index);
        picker.ShowModal();
        file = picker.GetCallFile();
    } else {
        bool ok = false;
        file = AskOpenFile(ok, 1);
    }
    if (file.isEmpty())
        return;
    CallOtherFL(file, 0);
    emit q->AfterEdit();
}

void FYTablePrivate::CallOtherFL(const QString &p_FileName, short p_WorkID)
{
    std::optional<qv::dao::Database> source = OpenSourceFile(p_FileName);
    const std::optional<RateFile> file = source ? readRateFile(*source) : std::nullopt;
    if (!file) {
        qv::ui::warn(kInvalidFormat, kTitle, q);
        return;
    }
    source->close();
    if (!file->standard.isEmpty() && !qv::IsPlainName(file->standard)) {
        qv::ui::warn(QStringLiteral("费率文件指定的费率标准“%1”不是一个文件名，未导入该费率文件。").arg(file->standard), kTitle, q);
        return;
    }
    const double from = sourceWork(*file, p_WorkID);

    const qv::dao::Database work = qv::OpenDB(m_WorkDBFullName);
    {
        qv::dao::Transaction writes(work);
        // The project-class rates of the fee class shown, from that class of the file only.
        work.execute(QStringLiteral("DELETE FROM FY_FL WHERE WorkID=? AND QFClass=?"), {m_WorkID, m_CurQFClass});
        for (const QVariantList &r : file->rates)
            if (ofWork(r[0], from) && SameStoredText(r[1], m_CurQFClass))
                work.execute(QStringLiteral("INSERT INTO FY_FL (WorkID, \"Value\", FL, Class, QFClass) VALUES (?, ?, ?, ?, ?)"),
                             {m_WorkID, r[4], r[2], r[3], m_CurQFClass});
        // The marks and particular-rate parameters of the whole work.
        work.execute(QStringLiteral("DELETE FROM FY_Mark WHERE WorkID=?"), {m_WorkID});
        for (const QVariantList &r : file->marks)
            if (ofWork(r[0], from))
                work.execute(QStringLiteral("INSERT INTO FY_Mark (WorkID, MarkKey, \"Value\", QFClass) VALUES (?, ?, ?, ?)"),
                             {m_WorkID, r[1], r[2], r[3]});
        work.execute(QStringLiteral("DELETE FROM PatCoe WHERE WorkID=?"), {m_WorkID});
        for (const QVariantList &r : file->params)
            if (ofWork(r[0], from))
                work.execute(QStringLiteral("INSERT INTO PatCoe (WorkID, \"Key\", \"Value\", Coe) VALUES (?, ?, ?, ?)"),
                             {m_WorkID, r[1], r[2], r[3]});
        if (!file->standard.isEmpty())
            SaveFLFileName(work, file->standard, m_WorkID, m_CurQFClass);
        writes.commit();
    }
    reloadList(m_CurQFClass, work);
    // The formula rates the reloaded list computed are stored beside the rates they come from.
    const QStringList formulaKeys = GetFormulaFLKeys(work);
    if (!formulaKeys.isEmpty() && m_ClassColFirst >= 1) {
        const WaitCursor wait;
        qv::dao::Transaction writes(work);
        ProjectRates values(work, m_WorkID);
        for (int col = m_ClassColFirst; col <= m_ClassColLast; ++col)
            SaveStarFL(values, formulaKeys, columnClass(col), col);
        writes.commit();
    }
}

void FYTablePrivate::ShowSelFLDialog()
{
    auto &dialog = qv::fee::SharedDialog<qv::fee::frmFL_Sel>();
    dialog.DataPath(m_DataPath);
    dialog.SetFLShortName(m_FLFileName);
    dialog.ShowModal();
    if (dialog.UnloadState() != 0)
        return;
    const qv::dao::Database work = qv::OpenDB(m_WorkDBFullName);
    SaveFLFileName(work, dialog.GetShortName(), m_WorkID, m_CurQFClass);
    reloadList(m_CurQFClass, work);
}

} // namespace qv::fytable
