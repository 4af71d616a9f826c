#pragma once
// What a layout or a load left out and why, in the words a user reads (Chinese). Each note is
// kept once, in the order it arose. The grid still shows everything else.
#include <QString>
#include <QStringList>

namespace qv::mate {

class LoadNotes
{
public:
    void add(const QString &note)
    {
        if (!m_notes.contains(note))
            m_notes << note;
    }
    void add(const LoadNotes &other)
    {
        for (const QString &note : other.m_notes)
            add(note);
    }
    bool isEmpty() const { return m_notes.isEmpty(); }
    const QStringList &notes() const { return m_notes; }

private:
    QStringList m_notes;
};

} // namespace qv::mate
