/*
 * Turns stored name bytes into text, and checks and normalises such text as a relative path,
 * without touching the disk.
 */
#include "zip/entryname.h"

#include <QStringDecoder>
#include <QStringList>

namespace qv::zip {

QString decodeEntryName(const QByteArray &stored, bool utf8Flag)
{
    if (utf8Flag)
        return QString::fromUtf8(stored);
    QStringDecoder gbk("GB18030");
    // Latin-1 gives every byte a character, so a Qt without the GB18030 codec still yields a name.
    return gbk.isValid() ? QString(gbk(stored)) : QString::fromLatin1(stored);
}

std::optional<QString> safeRelativePath(const QString &name)
{
    QString path = name;
    // Comes before the checks, so that "\x" and "a\..\b" are caught as well.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.startsWith(QLatin1Char('/')))
        return std::nullopt;
    if (path.size() >= 2 && path.at(1) == QLatin1Char(':') && path.at(0).unicode() < 0x80 && path.at(0).isLetter())
        return std::nullopt;
    QStringList kept;
    for (const QString &part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".."))
            return std::nullopt;
        if (part != QLatin1String("."))
            kept << part;
    }
    return kept.join(QLatin1Char('/'));
}

} // namespace qv::zip
