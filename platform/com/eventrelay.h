#pragma once
// Late-bound event handling: a host handles a control's event by its dispatch ID or name,
// receiving the arguments as variants. By-reference arguments the handler changes are written
// back into the control's own variables before the signal returns, as a direct connection would.
// It does not queue: events run synchronously on the control's thread.

#include <QMetaMethod>
#include <QMetaObject>
#include <QObject>
#include <QVariantList>

#include <functional>

namespace qv::com {

using EventHandler = std::function<void(QVariantList &args)>;

// Connects handler to the event; the connection ends with control or with context. A handler
// that throws is logged and its argument changes are dropped; the control goes on.
// An event name not in the control's table is looked up among its signals by name.
// Throws ComError (UnknownMember) when the control has no such event.
QMetaObject::Connection connectEvent(QObject *control, int eventDispid, QObject *context, EventHandler handler);
QMetaObject::Connection connectEvent(QObject *control, const QString &eventName, QObject *context, EventHandler handler);

// Receives one signal through the meta-object call path (as a signal spy does) and hands it on.
class EventRelay : public QObject
{
public:
    EventRelay(QObject *control, const QMetaMethod &signal, EventHandler handler, QObject *parent);

    QMetaObject::Connection connection() const { return m_connection; }
    int qt_metacall(QMetaObject::Call call, int id, void **argv) override;

private:
    void deliver(void **argv);

    QMetaMethod m_signal;
    EventHandler m_handler;
    QMetaObject::Connection m_connection;
};

} // namespace qv::com
