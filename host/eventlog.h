#pragma once
// The demo's log pane: one line per event a hosted control raises, with its arguments, and the
// host's own notes. It handles events late-bound, as a host of another library would; it never
// changes an argument a control passes by reference. It follows the newest line unless the
// user scrolled back to read.
#include <QPlainTextEdit>
#include <QString>
#include <QVariantList>

namespace qv::demo {

class EventLog : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit EventLog(QWidget *parent = nullptr);

    // Logs every event of the control's classes (their signals, from its class up to the
    // control base) under the name given. Returns the number of events connected. Never fails:
    // an event that cannot be connected is logged instead.
    int attach(QWidget *control, const QString &name);

    // A line of the host's own.
    void note(const QString &text);

    // Whether the view keeps to the last line: true until the user scrolls back, and again once
    // the user scrolls to the end.
    bool following() const;

    // "Name.Event(arg=value, ...)" for one event, as logged. Texts are quoted.
    static QString eventLine(const QString &name, const QString &event, const QStringList &parameters,
                             const QVariantList &args);

private:
    void append(const QString &line);

    bool m_following = true;
};

} // namespace qv::demo
