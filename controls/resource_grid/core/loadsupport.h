#pragma once
// Keys, values and reads of the in-memory lookups of a load. Text columns of the databases
// compare without regard to ASCII letter case (COLLATE NOCASE), so the texts of a key are folded
// the same way; an ID list is handed to SQL as one bound JSON array; a read number is taken as
// stored, a text by its leading number.
#include "dao/rowreader.h"
#include "dao/text.h"
#include "foundation/numbers.h"
#include "foundation/wholenumber.h"

#include <QHashFunctions>
#include <QString>
#include <QVariant>
#include <cmath>
#include <vector>

namespace qv::mate {

// ASCII letters raised, every other character kept, as the database's NOCASE compares. A text
// without lower-case ASCII letters (the usual key) comes back shared, without a copy.
inline QString foldKey(const QString &text)
{
    const QChar *p = text.constData();
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && !(p[i].unicode() >= 'a' && p[i].unicode() <= 'z'))
        ++i;
    if (i == n)
        return text;
    QString folded = text;
    for (QChar *q = folded.data() + i, *end = folded.data() + n; q != end; ++q)
        if (q->unicode() >= 'a' && q->unicode() <= 'z')
            *q = QChar(q->unicode() - ('a' - 'A'));
    return folded;
}

// A resource (MateID, MateKey, DEKey) with an optional third text (a price key), folded.
struct ResourceKey
{
    ResourceKey(qint32 id, const QString &mateKey, const QString &deKey = QString(), const QString &extra = QString())
        : id(id), mateKey(foldKey(mateKey)), deKey(foldKey(deKey)), extra(foldKey(extra))
    {
    }
    qint32 id;
    QString mateKey, deKey, extra;
    bool operator==(const ResourceKey &o) const
    {
        return id == o.id && mateKey == o.mateKey && deKey == o.deKey && extra == o.extra;
    }
};

inline size_t qHash(const ResourceKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.id, k.mateKey, k.deKey, k.extra);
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

// A column of the reader's row as a number: a stored number as it is, a text by its leading
// number, Null 0.
inline double numberAt(const dao::RowReader &r, int column)
{
    bool isNumber = false;
    const double value = r.number(column, &isNumber);
    return isNumber ? value : Val(r.text(column));
}

// The column's text into `last`, which keeps its shared string when the text repeats the last
// row's (keys and kinds come in runs).
inline const QString &textAt(const dao::RowReader &r, int column, QString &last)
{
    if (!r.textEquals(column, last))
        last = r.text(column);
    return last;
}

// A column as a whole number of 32 bits, halves to even; a stored whole number is taken as it is.
inline qint32 idAt(const dao::RowReader &r, int column)
{
    bool isNumber = false;
    const double value = r.number(column, &isNumber);
    if (isNumber && value == std::trunc(value) && value >= -2147483648.0 && value <= 2147483647.0)
        return qint32(value);
    return WholeNumber<qint32>(isNumber ? value : Val(r.text(column)));
}

// The rows of `columns` of a table of the system whose idColumn is one of the IDs: the whole
// table when it holds not many more rows than IDs are wanted (one scan costs less than as many
// lookups), else the rows of the bound list. The caller passes over rows it does not want.
dao::RowReader readRowsOf(const dao::Database &db, const QString &columns, const QString &table, const QString &idColumn,
                       const std::vector<qint32> &ids);

} // namespace qv::mate
