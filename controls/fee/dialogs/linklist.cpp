/*
 * Turns the XML update list into rows. ReadLinkList only supplies the bytes and ParseLinkList does
 * the rest, so a bad file and bad content both end as an empty list.
 */
#include "linklist.h"

#include "foundation/numbers.h"

#include <QDomDocument>
#include <QDomElement>
#include <QFile>

#include <algorithm>

namespace qv::fee {

QList<LinkRow> ParseLinkList(const QByteArray &p_Xml)
{
    QDomDocument document;
    if (!document.setContent(p_Xml))
        return {};
    const QDomElement root = document.documentElement();
    if (root.isNull() || root.tagName() != QLatin1String("Update"))
        return {};
    QList<LinkRow> rows;
    // The tag names of the children are not tested, and elements nested deeper are not visited.
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        LinkRow row;
        row.name = e.attribute(QStringLiteral("Name"));
        row.from = e.attribute(QStringLiteral("From"));
        row.to = e.attribute(QStringLiteral("To"));
        // "2.5" gives 2, "3.5" gives 4, "-1" gives 0 and "40" gives 32. The clamp works on the
        // double, before the cast, because a number outside the range of int must not be
        // converted.
        const double level = RoundHalfEven(Val(e.attribute(QStringLiteral("Level"))), 0);
        row.level = int(std::clamp(level, 0.0, double(kMaxLinkLevel)));
        rows.append(row);
    }
    return rows;
}

QList<LinkRow> ReadLinkList(const QString &p_File)
{
    QFile file(p_File);
    if (p_File.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    return ParseLinkList(file.readAll());
}

} // namespace qv::fee
