#pragma once
// Keys of the in-memory lookups of a load. Text columns of the databases compare without regard
// to ASCII letter case (COLLATE NOCASE), so the texts of a key are folded the same way before
// they are joined; an ID list is handed to SQL as one bound JSON array.
#include <QString>
#include <QStringList>
#include <vector>

namespace qv::mate {

// ASCII letters lowered, every other character kept, as the database's NOCASE compares.
inline QString foldKey(const QString &text)
{
    QString folded = text;
    for (QChar &c : folded)
        if (c.unicode() >= 'A' && c.unicode() <= 'Z')
            c = QChar(c.unicode() + ('a' - 'A'));
    return folded;
}

// One lookup key of a number and texts, each text folded.
inline QString lookupKey(qint64 id, std::initializer_list<QString> texts)
{
    QString key = QString::number(id);
    for (const QString &t : texts) {
        key += QChar(0x1f);
        key += foldKey(t);
    }
    return key;
}

// "[1,2,3]": the IDs for "IN (SELECT value FROM json_each(?))", which binds any number of them as
// one value, so no statement grows with the list.
template <typename Id> QString jsonIdList(const std::vector<Id> &ids)
{
    QString json = QStringLiteral("[");
    for (size_t i = 0; i < ids.size(); ++i) {
        if (i)
            json += QLatin1Char(',');
        json += QString::number(ids[i]);
    }
    return json + QLatin1Char(']');
}

} // namespace qv::mate
