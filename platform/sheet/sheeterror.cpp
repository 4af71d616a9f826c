/*
 * Builds the user's message for a SheetError before the exception base is constructed, falling
 * back to a standard reason for the kind when none is given.
 */
#include "sheet/sheeterror.h"

#include <QDir>

namespace qv::sheet {

namespace {

QString defaultReason(SheetError::Kind kind)
{
    switch (kind) {
    case SheetError::Kind::CannotOpen: return QStringLiteral("文件不存在或无法打开。");
    case SheetError::Kind::Empty: return QStringLiteral("文件是空的。");
    case SheetError::Kind::NotWorkbook:
        return QStringLiteral("不是可以读取的工作簿，只能读取.xlsx、.xls和.csv文件。");
    case SheetError::Kind::Damaged: return QStringLiteral("文件已损坏。");
    case SheetError::Kind::Encrypted:
        return QStringLiteral("文件设有打开密码，请先在电子表格程序中取消密码再读取。");
    case SheetError::Kind::TooLarge: return QStringLiteral("文件内容过多，无法读取。");
    }
    return {};
}

// Both values go into one arg() call, so a "%2" inside a file name is not taken for a placeholder.
// The UTF-8 result is what message() decodes again.
std::string compose(const QString &fileName, const QString &reason, const QString &detail)
{
    QString text = QStringLiteral("无法读取文件“%1”：%2").arg(QDir::toNativeSeparators(fileName), reason);
    if (!detail.isEmpty())
        text += QStringLiteral("（%1）").arg(detail);
    return text.toStdString();
}

} // namespace

// The fallback is worked out twice because the base is initialised before m_reason exists.
SheetError::SheetError(Kind kind, const QString &fileName, const QString &reason, const QString &detail)
    : std::runtime_error(compose(fileName, reason.isEmpty() ? defaultReason(kind) : reason, detail)),
      m_kind(kind), m_fileName(fileName), m_reason(reason.isEmpty() ? defaultReason(kind) : reason),
      m_detail(detail)
{
}

} // namespace qv::sheet
