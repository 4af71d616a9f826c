/*
 * Turns the signals of a hosted control into timestamped lines in a read-only text view. attach
 * walks the control's meta-objects and connects the signals it finds by name to a handler, which
 * formats the arguments through eventLine and valueText. Those lines and the host's own notes both
 * end in append, which adds the time. The scroll bar's signals maintain m_following, which decides
 * whether the view moves on to a new line.
 */
#include "eventlog.h"

#include "com/comerror.h"
#include "com/control.h"
#include "com/eventrelay.h"

#include <QFontDatabase>
#include <QMetaMethod>
#include <QScrollBar>
#include <QSet>
#include <QTime>

namespace qv::demo {

namespace {

QString valueText(const QVariant &v)
{
    if (!v.isValid())
        return QStringLiteral("Empty");
    if (v.metaType().id() == QMetaType::QString)
        return QLatin1Char('"') + v.toString() + QLatin1Char('"');
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    const QString text = v.toString();
    // An object pointer, for instance, has no text form, so its type name is logged instead of a
    // blank. An empty string never gets here: it was quoted above and shows as "".
    return text.isEmpty() ? QString::fromUtf8(v.typeName()) : text;
}

} // namespace

EventLog::EventLog(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setObjectName(QStringLiteral("eventLog"));
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // Past 5000 lines the oldest are dropped, which bounds the memory of a long session.
    setMaximumBlockCount(5000);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(9);
    setFont(font);
    // At the end the log follows each new line, also through a resize; scrolled back, it stays
    // on the lines the user is reading.
    QScrollBar *bar = verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) { m_following = value >= bar->maximum(); });
    // A new line raises the maximum while m_following still holds the state from before, so that
    // state decides whether to scroll.
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int maximum) {
        if (m_following)
            bar->setValue(maximum);
    });
}

bool EventLog::following() const
{
    return m_following;
}

QString EventLog::eventLine(const QString &name, const QString &event, const QStringList &parameters,
                            const QVariantList &args)
{
    QStringList parts;
    for (int i = 0; i < args.size(); ++i) {
        // Values without a matching name are logged bare: arguments 3 and "a" with the single name
        // Row give Row=3, "a".
        const QString label = i < parameters.size() && !parameters[i].isEmpty() ? parameters[i] + QLatin1Char('=') : QString();
        parts << label + valueText(args[i]);
    }
    return name + QLatin1Char('.') + event + QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

int EventLog::attach(QWidget *control, const QString &name)
{
    int connected = 0;
    QSet<QByteArray> seen;
    // The events of the control's own classes; the control base's change notice is for the
    // container's persistence, and QWidget's signals are the toolkit's.
    for (const QMetaObject *meta = control->metaObject();
         meta && meta != &com::Control::staticMetaObject && meta != &QWidget::staticMetaObject;
         meta = meta->superClass()) {
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            const QMetaMethod m = meta->method(i);
            // The names seen are kept across all class levels, so an overload or a base signal of
            // the same name is connected once, at the most derived class.
            if (m.methodType() != QMetaMethod::Signal || seen.contains(m.name()))
                continue;
            seen.insert(m.name());
            const QString event = QString::fromLatin1(m.name());
            QStringList parameters;
            for (const QByteArray &p : m.parameterNames())
                parameters << QString::fromLatin1(p);
            try {
                com::connectEvent(control, event, this, [this, name, event, parameters](QVariantList &args) {
                    append(eventLine(name, event, parameters, args));
                });
                ++connected;
            } catch (const com::ComError &e) {
                // One failed event is noted and left out of the count, and the loop goes on with
                // the rest.
                note(QStringLiteral("%1.%2 未能连接: %3").arg(name, event, QString::fromUtf8(e.what())));
            }
        }
    }
    return connected;
}

void EventLog::note(const QString &text)
{
    append(QStringLiteral("— ") + text);
}

void EventLog::append(const QString &line)
{
    appendPlainText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("  ") + line);
}

} // namespace qv::demo
