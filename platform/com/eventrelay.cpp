/*
 * Turns a control's signal into a call of a host's handler, with the arguments as variants, and
 * copies changed by-reference arguments back. connectEvent finds the signal, and connectSignal
 * creates an EventRelay that hooks itself to it in its constructor. An emission then enters
 * qt_metacall, which hands the argument pointers to deliver; the emitter resumes after the
 * write-back.
 */
#include "com/eventrelay.h"

#include "com/comerror.h"
#include "com/dispatch.h"

#include <QDebug>

namespace qv::com {

namespace {

QMetaType parameterType(const QMetaMethod &signal, int i)
{
    QMetaType t = signal.parameterMetaType(i);
    // A reference parameter may have no valid meta-type, so the spelled name is looked up without
    // its ampersand: "short&" is found as short.
    if (!t.isValid()) {
        QByteArray name = signal.parameterTypeName(i);
        name.replace('&', "");
        t = QMetaType::fromName(name);
    }
    return t;
}

bool isByReference(const QMetaMethod &signal, int i)
{
    const QByteArray name = signal.parameterTypeName(i);
    return name.endsWith('&') && !name.startsWith("const ");
}

QMetaObject::Connection connectSignal(QObject *control, const QMetaMethod &signal, QObject *context, EventHandler handler)
{
    auto *relay = new EventRelay(control, signal, std::move(handler), context ? context : control);
    // A relay parented to context dies with it; this link makes it end with the control too.
    // Without a context the control is already the parent.
    if (context && context != control)
        QObject::connect(control, &QObject::destroyed, relay, &QObject::deleteLater);
    return relay->connection();
}

} // namespace

EventRelay::EventRelay(QObject *control, const QMetaMethod &signal, EventHandler handler, QObject *parent)
    : QObject(parent)
    , m_signal(signal)
    , m_handler(std::move(handler))
{
    // EventRelay has no meta-object of its own, so the first index past QObject's methods is free
    // and reaches qt_metacall as id 0. The connection must be direct: argv points at the emitter's
    // variables, which deliver writes to during the emission.
    m_connection = QMetaObject::connect(control, signal.methodIndex(), this, QObject::staticMetaObject.methodCount(),
                                        Qt::DirectConnection, nullptr);
}

int EventRelay::qt_metacall(QMetaObject::Call call, int id, void **argv)
{
    id = QObject::qt_metacall(call, id, argv);
    if (id < 0)
        return id;
    if (call == QMetaObject::InvokeMetaMethod) {
        if (id == 0)
            deliver(argv);
        --id;
    }
    return id;
}

void EventRelay::deliver(void **argv)
{
    const int n = m_signal.parameterCount();
    QVariantList args;
    args.reserve(n);
    // argv[0] is the return slot, so parameter i sits at argv[i + 1]. The variant holds a copy,
    // which is why changes need writing back.
    for (int i = 0; i < n; ++i)
        args.append(QVariant(parameterType(m_signal, i), argv[i + 1]));
    try {
        m_handler(args);
    } catch (const std::exception &e) {
        // A host's failure stays with the host: it must not unwind through the control and Qt.
        qWarning().noquote() << "event" << m_signal.name() << "handler failed:" << e.what();
        return;
    }
    for (int i = 0; i < n && i < args.size(); ++i) {
        if (!isByReference(m_signal, i))
            continue;
        const QMetaType t = parameterType(m_signal, i);
        QVariant v = args[i];
        if (v.metaType() != t && !v.convert(t))
            continue; // a value the argument cannot hold leaves it unchanged
        // Ends the old value before building the new one in the same storage, so nothing it owned
        // leaks.
        t.destruct(argv[i + 1]);
        t.construct(argv[i + 1], v.constData());
    }
}

QMetaObject::Connection connectEvent(QObject *control, int eventDispid, QObject *context, EventHandler handler)
{
    const DispatchTable::Event *e = findEvent(control, eventDispid);
    if (!e) {
        throw ComError(ComError::Code::UnknownMember, QStringLiteral("%1: no event with dispatch ID %2")
                                                          .arg(QString::fromLatin1(control->metaObject()->className()))
                                                          .arg(eventDispid));
    }
    return connectSignal(control, e->signal, context, std::move(handler));
}

QMetaObject::Connection connectEvent(QObject *control, const QString &eventName, QObject *context, EventHandler handler)
{
    if (const DispatchTable::Event *e = findEvent(control, eventName))
        return connectSignal(control, e->signal, context, std::move(handler));
    const QMetaObject *meta = control->metaObject();
    // Indexes start at the base class, so inherited signals are found too, and the lowest index
    // wins among overloads.
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod m = meta->method(i);
        if (m.methodType() == QMetaMethod::Signal && QString::fromLatin1(m.name()).compare(eventName, Qt::CaseInsensitive) == 0)
            return connectSignal(control, m, context, std::move(handler));
    }
    throw ComError(ComError::Code::UnknownMember, QStringLiteral("%1: no event named %2")
                                                      .arg(QString::fromLatin1(meta->className()), eventName));
}

} // namespace qv::com
