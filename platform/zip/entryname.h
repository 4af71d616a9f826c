#pragma once
// Turns the stored name of an archive entry into text and into a path relative to a folder.
// Decides nothing about existing files; the folder check at write time is the archive's.
#include <QByteArray>
#include <QString>
#include <optional>

namespace qv::zip {

// Stored names without the UTF-8 flag are in the code page of the machine that packed them,
// which for the update archives is GBK; GB18030 decodes every GBK name and plain ASCII alike.
QString decodeEntryName(const QByteArray &stored, bool utf8Flag);

// The entry's path below the target folder with "/" separators, "\" read as a separator too,
// "." and empty parts dropped, and no trailing "/"; "" for the folder itself ("./").
// None when the name could leave the folder: absolute ("/x", "\x"), with a drive letter
// ("C:x"), or with a ".." part.
std::optional<QString> safeRelativePath(const QString &name);

} // namespace qv::zip
