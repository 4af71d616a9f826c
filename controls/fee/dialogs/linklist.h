#pragma once
// The update link list of the fee files: an XML document whose root "Update" holds one element
// per row, each with the attributes Name, From, To and Level. Read with an XML parser; nothing
// here fetches, resolves or checks the addresses and targets it holds.
#include <QByteArray>
#include <QList>
#include <QString>

namespace qv::fee {

struct LinkRow
{
    QString name;  // as written; the list shows GetFileNameNoExt of it
    QString from;  // "" for a heading row
    QString to;
    int level = 0; // outline level, from 0 to kMaxLinkLevel
};

inline constexpr int kMaxLinkLevel = 32;

// The rows of the list in document order: every child element of the root "Update". An attribute
// a row lacks reads "" (Level 0); Level is read as a number rounded to a whole one (halves to
// even) and kept within 0 to kMaxLinkLevel. A document that is not well-formed XML, has another
// root, or a root without children gives no rows. Never fails.
QList<LinkRow> ParseLinkList(const QByteArray &p_Xml);
// ParseLinkList of the file; a missing or unreadable file gives no rows. Never fails.
QList<LinkRow> ReadLinkList(const QString &p_File);

} // namespace qv::fee
