#pragma once
// Keys, values and reads of the in-memory lookups of a load. Text columns of the databases
// compare without regard to ASCII letter case (COLLATE NOCASE), so the texts of a key are folded
// the same way; an ID list is handed to SQL as one bound JSON array; a read number is taken as
// stored, a text by its leading number.
#include "dao/rowreader.h"
#include "dao/text.h"
#include "foundation/numbers.h"
#include "foundation/wholenumber.h"

#include <QHash>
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

// The texts of a column that takes few values (keys, units, kinds): the last few distinct texts
// are kept, and a row that repeats one of them gets it shared instead of a copy of its own.
class RepeatedTexts
{
public:
    // The column's text in the current row; valid until the next call.
    const QString &at(const dao::RowReader &r, int column)
    {
        if (m_last < m_texts.size() && r.textEquals(column, m_texts[m_last]))
            return m_texts[m_last];
        for (size_t i = 0; i < m_texts.size(); ++i)
            if (i != m_last && r.textEquals(column, m_texts[i]))
                return m_texts[m_last = i];
        if (m_texts.size() < kKept) {
            m_last = m_texts.size();
            m_texts.push_back(r.text(column));
        } else {
            m_last = m_next;
            m_next = (m_next + 1) % kKept;
            m_texts[m_last] = r.text(column);
        }
        return m_texts[m_last];
    }

private:
    static constexpr size_t kKept = 8;
    std::vector<QString> m_texts;
    size_t m_last = 0; // the text given last
    size_t m_next = 0; // the one replaced next once all are taken
};

// Numbers for the folded texts of a key column, so that keys of many rows compare as integers.
class KeyNumbers
{
public:
    // The number of the text, a new one when no text folded the same came before.
    int add(const QString &text)
    {
        if (repeatsLast(text))
            return m_lastNumber;
        const QString folded = foldKey(text);
        auto it = m_numbers.constFind(folded);
        if (it == m_numbers.constEnd())
            it = m_numbers.insert(folded, int(m_numbers.size()));
        return remember(text, *it);
    }
    // The number of the text, -1 when it was never added.
    int find(const QString &text)
    {
        return repeatsLast(text) ? m_lastNumber : remember(text, m_numbers.value(foldKey(text), -1));
    }

private:
    // The text asked last is kept, so its characters stay its own and a text at the same place is
    // the same text (the keys of a run of rows are one shared string).
    bool repeatsLast(const QString &text) const
    {
        return m_lastNumber != kNone && text.constData() == m_last.constData() && text.size() == m_last.size();
    }
    int remember(const QString &text, int number)
    {
        m_last = text;
        m_lastNumber = number;
        return number;
    }

    static constexpr int kNone = -2;
    QHash<QString, int> m_numbers;
    QString m_last;
    int m_lastNumber = kNone;
};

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
