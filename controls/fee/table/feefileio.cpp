/*
 * Brings tables of database files from outside into memory and puts finished database files at
 * their targets. OpenSourceFile yields the handle that ReadSourceTable copies rows from, so a
 * caller can close it before changing its own data. WriteDatabaseWhole leaves the content to its
 * callback and handles only the temporary file and the final copy.
 */
#include "feefileio.h"

#include "fytablemessages.h"

#include "storedvalue.h"

#include "dao/daoerror.h"
#include "dao/recordset.h"
#include "dbutils.h"
#include "file/folderpath.h"
#include "file/temporaries.h"
#include "foundation/keyinfo.h"
#include "foundation/plainname.h"
#include "ui/dialogservice.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace qv::fytable {

std::optional<qv::dao::Database> OpenSourceFile(const QString &p_FullName)
{
    if (!QFileInfo(p_FullName).isFile())
        return std::nullopt;
    try {
        return qv::OpenUntrustedDB(p_FullName);
    } catch (const qv::dao::DaoError &e) {
        using Reason = qv::dao::DaoError::Reason;
        // Only these three reasons count as a wrong file; any other failure goes on to the caller
        // as the same exception.
        if (e.reason() == Reason::Missing || e.reason() == Reason::NotADatabase || e.reason() == Reason::Damaged)
            return std::nullopt;
        throw;
    }
}

std::optional<QList<QVariantList>> ReadSourceTable(const qv::dao::Database &p_DB, const QString &p_Table,
                                                   const QStringList &p_Columns, const QStringList &p_Optional)
{
    if (!qv::fee::TableExists(p_DB, p_Table))
        return std::nullopt;
    // The name is the caller's own constant, checked against the file's tables above.
    qv::dao::Recordset rs = p_DB.openRecordset(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(p_Table));
    QList<int> fields;
    for (const QString &column : p_Columns) {
        const int i = rs.fieldIndex(column);
        if (i < 0)
            return std::nullopt;
        fields << i;
    }
    // A missing optional column keeps its negative index, so its place in the row is filled with a
    // null and later values do not shift.
    for (const QString &column : p_Optional)
        fields << rs.fieldIndex(column);
    QList<QVariantList> rows;
    for (; !rs.eof(); rs.moveNext()) {
        QVariantList row;
        row.reserve(fields.size());
        for (int i : fields)
            row << (i < 0 ? QVariant() : rs.value(i));
        rows << row;
    }
    return rows;
}

bool SameStoredText(const QVariant &p_Stored, const QString &p_Text)
{
    // Without the null test a null would turn into an empty string and equal an empty p_Text.
    return !p_Stored.isNull() && qv::fee::NoCaseKey(p_Stored.toString()) == qv::fee::NoCaseKey(p_Text);
}

void WriteDatabaseWhole(const QString &p_Target, const std::function<void(const QString &)> &p_Fill)
{
    const QString temporary = qv::file::temporaryNameFor(p_Target);
    // Set up before p_Fill runs, so a half-built file is removed too when p_Fill or the copy
    // throws.
    struct Remove
    {
        QString path;
        ~Remove() { qv::file::removeTemporary(path); }
    } remove{temporary};
    p_Fill(temporary);
    qv::m_DBEngine().copyDatabase(temporary, p_Target);
}

bool MayReplace(const QString &p_Target, QWidget *p_Parent)
{
    if (!QFileInfo::exists(p_Target))
        return true;
    return qv::ui::message(QStringLiteral("该文件已经存在，确信替换吗？"), kPromptTitle, qv::ui::Buttons::YesNo,
                           qv::ui::Icon::Exclamation, qv::ui::Button::No, p_Parent) == qv::ui::Button::Yes;
}

QString PathInFolder(const QString &p_Folder, const QString &p_Relative)
{
    // The split keeps empty parts, so an empty p_Relative gives one empty part, which the loop
    // turns down.
    const QStringList parts = p_Relative.split(QRegularExpression(QStringLiteral("[\\\\/]")));
    for (const QString &part : parts)
        if (!qv::IsPlainName(part))
            return QString();
    return qv::file::folderPath(p_Folder) + parts.join(QLatin1Char('/'));
}

} // namespace qv::fytable
