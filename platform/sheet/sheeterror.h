#pragma once
// The one error of the spreadsheet reader: a workbook that cannot be read, with a message a user
// can be shown. It carries no code of the libraries below.
#include <QString>
#include <stdexcept>

namespace qv::sheet {

class SheetError : public std::runtime_error
{
public:
    enum class Kind {
        CannotOpen,  // missing, a folder, or not readable
        Empty,       // no bytes, or a workbook without sheets
        NotWorkbook, // none of the kinds the reader knows
        Damaged,     // of a known kind but broken
        Encrypted,   // protected by a password
        TooLarge,    // beyond the reader's limits (a zip bomb, too many rows, cells or text)
    };

    // reason: what is wrong, for the user; "" gives the kind's own. detail: the system's words.
    SheetError(Kind kind, const QString &fileName, const QString &reason = {}, const QString &detail = {});

    Kind kind() const { return m_kind; }
    QString fileName() const { return m_fileName; }
    QString reason() const { return m_reason; }
    QString detail() const { return m_detail; }
    // "无法读取文件“<file>”：<reason>", then the detail in brackets when there is one.
    QString message() const { return QString::fromUtf8(what()); }

private:
    Kind m_kind;
    QString m_fileName;
    QString m_reason;
    QString m_detail;
};

} // namespace qv::sheet
