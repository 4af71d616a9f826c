/*
 * Keeps the state of one tool and announces its changes. Setters store a value and pass through
 * change(), which emits the general signal; those built on the replace helper stay silent when the
 * value is equal. A new list index emits a second signal, after the general one.
 */
#include "bar/tool.h"

#include "bar/barerror.h"

namespace qv::bar {

namespace {

// Stores value; true when it differs from what was there.
template <class T> bool replace(T &member, const T &value)
{
    if (member == value)
        return false;
    member = value;
    return true;
}

} // namespace

Tool::Tool(const QString &name, Kind kind, const QString &caption, QObject *parent)
    : QObject(parent), m_kind(kind), m_caption(caption)
{
    setObjectName(name);
}

Tool::~Tool() = default;

void Tool::change() { emit changed(); }

void Tool::setId(int id)
{
    // Raises no signal, unlike the other setters.
    m_id = id;
}

void Tool::setCaption(const QString &caption)
{
    if (replace(m_caption, caption))
        change();
}

void Tool::setDescription(const QString &description)
{
    if (replace(m_description, description))
        change();
}

void Tool::setPicture(const QIcon &picture)
{
    // QIcon has no equality operator, so a repeated picture also counts as a change.
    m_picture = picture;
    change();
}

void Tool::setEnabled(bool enabled)
{
    if (replace(m_enabled, enabled))
        change();
}

void Tool::setVisible(bool visible)
{
    if (replace(m_visible, visible))
        change();
}

void Tool::setChecked(bool checked)
{
    if (replace(m_checked, checked))
        change();
}

void Tool::setWidth(int pixels)
{
    // A width of -5 is stored as 0, and nothing is emitted if it was 0 before.
    if (replace(m_width, qMax(0, pixels)))
        change();
}

void Tool::addEntry(const QString &entry)
{
    m_entries << entry;
    change();
}

void Tool::clearEntries()
{
    m_entries.clear();
    // Remembered before the reset, so both signals go out with the list already empty and the
    // index at -1.
    const bool hadChoice = m_listIndex != -1;
    m_listIndex = -1;
    change();
    if (hadChoice)
        emit listIndexChanged();
}

void Tool::setListIndex(int index)
{
    // Three entries allow -1 to 2; an empty list allows only -1.
    if (index < -1 || index >= m_entries.size())
        throw BarError(QStringLiteral("tool \"%1\"").arg(name()),
                       QStringLiteral("list index %1 outside -1 to %2").arg(index).arg(m_entries.size() - 1));
    if (m_listIndex == index)
        return;
    m_listIndex = index;
    change();
    emit listIndexChanged();
}

QString Tool::text() const
{
    switch (m_kind) {
    case Kind::Combo: return m_listIndex >= 0 ? m_entries.at(m_listIndex) : QString();
    case Kind::Text: return m_text;
    default: return m_caption;
    }
}

void Tool::setText(const QString &text)
{
    switch (m_kind) {
    // indexOf returns -1 for an unknown text, which setListIndex accepts: the choice is cleared
    // and nothing is thrown.
    case Kind::Combo: setListIndex(int(m_entries.indexOf(text))); return;
    case Kind::Text:
        if (replace(m_text, text))
            change();
        return;
    default: setCaption(text); return;
    }
}

void Tool::setMenuBand(const QString &bandName)
{
    m_menuBand = bandName;
    change();
}

void Tool::setWidget(QWidget *widget)
{
    // The pointer reads as null once the widget is destroyed, so setting null after that emits
    // nothing.
    if (replace(m_widget, QPointer<QWidget>(widget)))
        change();
}

} // namespace qv::bar
