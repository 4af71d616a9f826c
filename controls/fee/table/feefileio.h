#pragma once
// What the fee table's own files share: reading a table of a file from outside, whole and
// checked, before anything of the work changes; writing a new database file beside its target
// and putting it in place only when complete; and the names such files hold, kept inside their
// folder. Internal header; exported only for the library's tests.
#include "dao/database.h"
#include "qvfytable_export.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

class QWidget;

namespace qv::fytable {

// The text shown for a file that is no database of the kind asked for.
inline const QString kInvalidFormat = QStringLiteral("无效文件格式");

// The file p_FullName opened as a file from outside; none when it is missing or no database (the
// caller says "无效文件格式"). Errors: dao::DaoError for any other failure to open it.
QVFYTABLE_EXPORT std::optional<qv::dao::Database> OpenSourceFile(const QString &p_FullName);

// Every row of table p_Table, in its stored order, as the values of p_Columns and then of
// p_Optional (Null for an optional column the table lacks); none when the table or one of
// p_Columns is missing. Errors: dao::DaoError (a value beyond the handle's limits, read errors).
QVFYTABLE_EXPORT std::optional<QList<QVariantList>> ReadSourceTable(const qv::dao::Database &p_DB, const QString &p_Table,
                                                                    const QStringList &p_Columns,
                                                                    const QStringList &p_Optional = {});

// Whether a stored text equals p_Text as the database compares them (ASCII letters without
// regard to case). Never fails.
QVFYTABLE_EXPORT bool SameStoredText(const QVariant &p_Stored, const QString &p_Text);

// Builds a new database with p_Fill at a temporary path beside p_Target, then puts a complete
// copy in p_Target's place (replacing a file there); the temporary file is removed however it
// ends, and a failure leaves p_Target as it was. Errors: dao::DaoError naming the file at fault;
// those of p_Fill.
QVFYTABLE_EXPORT void WriteDatabaseWhole(const QString &p_Target, const std::function<void(const QString &)> &p_Fill);

// When p_Target exists, asks "该文件已经存在，确信替换吗？" (No preselected); true when there is
// no such file or the user chose Yes. Errors: those of the dialog service.
bool MayReplace(const QString &p_Target, QWidget *p_Parent);

// p_Folder joined with p_Relative ("\" or "/" between its parts), or "" when p_Relative is empty
// or one of its parts is no plain name, so the path never leaves the folder. Never fails.
QVFYTABLE_EXPORT QString PathInFolder(const QString &p_Folder, const QString &p_Relative);

} // namespace qv::fytable
