/*
 * Keeps a table of members and events per class and routes calls by dispatch ID or name to the
 * handlers in it. Tables are registered under the class's meta-object in one registry guarded by a
 * mutex. Lookups for an object start at its own class and climb to the base classes, and the first
 * match wins, so a derived class can replace a member of its base. A call by name is turned into
 * an ID first and then takes the same path as a call by ID.
 */
#include "com/dispatch.h"

#include <QMutex>

#include <stdexcept>

namespace qv::com {

namespace {

struct TableRegistry
{
    // Guards the hash only. find returns a bare pointer that outlives the lock; the shared pointer
    // keeps the table's address steady when the hash grows, but registering the same class again
    // replaces the table and ends such pointers.
    QMutex mutex;
    QHash<const QMetaObject *, std::shared_ptr<const DispatchTable>> tables;
};

TableRegistry &tableRegistry()
{
    // Built at the first call, so registrations made by static objects work whatever order those
    // are initialised in.
    static TableRegistry registry;
    return registry;
}

QString folded(const QString &name)
{
    // Both storing and looking up go through this, which makes member names independent of case.
    return name.toCaseFolded();
}

QString dispidText(int dispid)
{
    // 104 stays "104", while 70000 becomes "0x00011170" and -1 becomes "0xffffffff"; the cast to
    // unsigned shows a negative ID by its 32 bits.
    return dispid < 0 || dispid > 0xFFFF ? QStringLiteral("0x%1").arg(quint32(dispid), 8, 16, QLatin1Char('0'))
                                         : QString::number(dispid);
}

template <class Find>
auto walk(const QObject *object, Find find) -> decltype(find(static_cast<const DispatchTable *>(nullptr)))
{
    // Classes without a table are passed over. Because the climb stops at the first result, find
    // must return a null pointer for "not here".
    for (const QMetaObject *meta = object->metaObject(); meta; meta = meta->superClass()) {
        if (const DispatchTable *table = DispatchTable::find(meta)) {
            if (auto found = find(table))
                return found;
        }
    }
    return nullptr;
}

QString className(const QObject *object)
{
    return QString::fromLatin1(object->metaObject()->className());
}

const DispatchTable::Member &requireMember(const QObject *object, int dispid)
{
    const DispatchTable::Member *m = walk(object, [dispid](const DispatchTable *t) { return t->member(dispid); });
    if (!m) {
        throw ComError(ComError::Code::UnknownMember,
                       QStringLiteral("%1: no member with dispatch ID %2").arg(className(object), dispidText(dispid)));
    }
    return *m;
}

} // namespace

DispatchTable::Member &DispatchTable::slot(int dispid, const QString &name)
{
    // The first declaration of an ID fixes its name and its place in the order. A later addPut for
    // the same ID fills the same member, and the name it passes is ignored.
    auto it = m_members.find(dispid);
    if (it == m_members.end()) {
        Member m;
        m.dispid = dispid;
        m.name = name;
        it = m_members.insert(dispid, std::move(m));
        m_order.append(dispid);
        m_names.insert(folded(name), dispid);
    }
    return *it;
}

void DispatchTable::addMethod(int dispid, const QString &name, Handler h) { slot(dispid, name).method = std::move(h); }
void DispatchTable::addGet(int dispid, const QString &name, Handler h) { slot(dispid, name).get = std::move(h); }
void DispatchTable::addPut(int dispid, const QString &name, Handler h) { slot(dispid, name).put = std::move(h); }
void DispatchTable::addPutRef(int dispid, const QString &name, Handler h) { slot(dispid, name).putRef = std::move(h); }

void DispatchTable::addEvent(int dispid, const QString &name, const QMetaMethod &signal)
{
    // Events are kept apart from members, so an event may use the same ID as a method or property.
    m_events.append(Event{dispid, name, signal});
}

void DispatchTable::setBag(int dispid, Bag bag)
{
    // The member has to be declared before its bag row: the empty name passed here is only used
    // when the ID is new.
    Member &m = slot(dispid, QString());
    // Done once per member, so a replaced bag row keeps its place in the saving order and its
    // notification.
    if (!m.persisted()) {
        m_persisted.append(dispid);
        m.notification = m.name;
    }
    m.bag = std::move(bag);
}

void DispatchTable::setNotification(int dispid, const QString &notification)
{
    // Call this after setBag, whose first call for a member overwrites the notification with the
    // member's name. An empty text makes invoke send no notice.
    slot(dispid, QString()).notification = notification;
}

QList<const DispatchTable::Member *> DispatchTable::persisted() const
{
    QList<const Member *> members;
    // The result points into this table, so it is valid only as long as the table is.
    for (int dispid : m_persisted)
        members.append(member(dispid));
    return members;
}

const DispatchTable::Member *DispatchTable::member(int dispid) const
{
    const auto it = m_members.constFind(dispid);
    return it == m_members.constEnd() ? nullptr : &*it;
}

const DispatchTable::Member *DispatchTable::member(const QString &name) const
{
    const auto it = m_names.constFind(folded(name));
    return it == m_names.constEnd() ? nullptr : member(*it);
}

const DispatchTable::Event *DispatchTable::event(int dispid) const
{
    // With a duplicate ID the event declared first is found.
    for (const Event &e : m_events) {
        if (e.dispid == dispid)
            return &e;
    }
    return nullptr;
}

const DispatchTable::Event *DispatchTable::event(const QString &name) const
{
    for (const Event &e : m_events) {
        if (e.name.compare(name, Qt::CaseInsensitive) == 0)
            return &e;
    }
    return nullptr;
}

const DispatchTable *DispatchTable::find(const QMetaObject *meta)
{
    TableRegistry &r = tableRegistry();
    QMutexLocker lock(&r.mutex);
    // Looks at exactly this class; climbing to the base classes is left to walk.
    const auto it = r.tables.constFind(meta);
    return it == r.tables.constEnd() ? nullptr : it->get();
}

void DispatchTable::registerFor(const QMetaObject *meta, DispatchTable table)
{
    TableRegistry &r = tableRegistry();
    QMutexLocker lock(&r.mutex);
    r.tables.insert(meta, std::make_shared<const DispatchTable>(std::move(table)));
}

DispatchRegistration::DispatchRegistration(const QMetaObject *meta, const std::function<DispatchTable()> &build)
{
    // build runs before registerFor takes the lock, so it may look up other tables itself; the
    // mutex is not recursive.
    DispatchTable::registerFor(meta, build());
}

QVariant invoke(QObject *object, int dispid, InvokeKind kind, QVariantList &args)
{
    const DispatchTable::Member &m = requireMember(object, dispid);
    const DispatchTable::Handler *h = nullptr;
    // The order decides when kind carries several flags: Method with PropertyGet runs the method
    // if there is one, else the getter. A put without a put handler falls back to putRef last.
    if (hasKind(kind, InvokeKind::Method) && m.method)
        h = &m.method;
    else if (hasKind(kind, InvokeKind::PropertyGet) && m.get)
        h = &m.get;
    else if (hasKind(kind, InvokeKind::PropertyPut) && m.put)
        h = &m.put;
    else if (hasKind(kind, InvokeKind::PropertyPutRef) && m.putRef)
        h = &m.putRef;
    else if (hasKind(kind, InvokeKind::PropertyPut) && m.putRef)
        h = &m.putRef; // a plain assignment of an object is taken as its Set
    if (!h) {
        throw ComError(ComError::Code::WrongKind,
                       QStringLiteral("%1.%2 does not support this kind of call").arg(className(object), m.name));
    }
    // The notice further down is sent only once the handler has returned, so a put that throws
    // announces nothing. Being a direct call, it finishes before invoke returns.
    QVariant result;
    try {
        result = (*h)(*object, args);
    } catch (const ComError &e) {
        // These two kinds of error are raised by helpers that know the argument but not the
        // member, so class and member name are put in front. Other errors pass unchanged.
        if (e.code() == ComError::Code::BadArgumentCount || e.code() == ComError::Code::TypeMismatch)
            throw ComError(e.code(), QStringLiteral("%1.%2: %3").arg(className(object), m.name, QString::fromStdString(e.what())));
        throw;
    }
    // The container's notice that a persisted property changed.
    if ((h == &m.put || h == &m.putRef) && !m.notification.isEmpty())
        QMetaObject::invokeMethod(object, "propertyChanged", Qt::DirectConnection, Q_ARG(QString, m.notification));
    return result;
}

QVariant invoke(QObject *object, int dispid, InvokeKind kind, QVariantList &&args)
{
    // A named parameter is an lvalue, so this picks the other overload and does not call itself.
    // Anything written back into the list is lost to the caller.
    return invoke(object, dispid, kind, args);
}

QVariant invoke(QObject *object, const QString &name, InvokeKind kind, QVariantList &args)
{
    // The ID is looked up again from the object's own class, so a handler that a derived class
    // declares under that ID runs even if the name was found in a base table.
    return invoke(object, dispidOf(object, name), kind, args);
}

QVariant invoke(QObject *object, const QString &name, InvokeKind kind, QVariantList &&args)
{
    return invoke(object, dispidOf(object, name), kind, args);
}

int dispidOf(const QObject *object, const QString &name)
{
    const DispatchTable::Member *m = walk(object, [&name](const DispatchTable *t) { return t->member(name); });
    if (!m)
        throw ComError(ComError::Code::UnknownMember, QStringLiteral("%1: no member named %2").arg(className(object), name));
    return m->dispid;
}

QList<const DispatchTable::Member *> persistedMembers(const QObject *object)
{
    QList<const QMetaObject *> chain;
    for (const QMetaObject *meta = object->metaObject(); meta; meta = meta->superClass())
        chain.prepend(meta);
    QList<const DispatchTable::Member *> members;
    for (const QMetaObject *meta : std::as_const(chain)) {
        if (const DispatchTable *table = DispatchTable::find(meta))
            members += table->persisted();
    }
    return members;
}

const DispatchTable::Event *findEvent(const QObject *object, int dispid)
{
    // An unknown event gives null, where an unknown member in invoke throws.
    return walk(object, [dispid](const DispatchTable *t) { return t->event(dispid); });
}

const DispatchTable::Event *findEvent(const QObject *object, const QString &name)
{
    return walk(object, [&name](const DispatchTable *t) { return t->event(name); });
}

namespace detail {

void throwTypeMismatch(const QVariant &value, QMetaType target, int position)
{
    // The three texts go into a single arg call, so a "%1" inside the value is not taken for a
    // placeholder.
    throw ComError(ComError::Code::TypeMismatch, QStringLiteral("argument %1: cannot convert %2 \"%3\" to %4")
                                                     .arg(position)
                                                     .arg(QString::fromLatin1(value.metaType().name()), value.toString(),
                                                          QString::fromLatin1(target.name())));
}

void throwArgumentCount(int given, int expected, int optional)
{
    // With 3 expected and 1 of them optional the text reads "2 to 3 expected"; with none optional,
    // "3 expected".
    throw ComError(ComError::Code::BadArgumentCount, QStringLiteral("%1 arguments given, %2 expected")
                                                         .arg(given)
                                                         .arg(optional ? QStringLiteral("%1 to %2").arg(expected - optional).arg(expected)
                                                                       : QString::number(expected)));
}

void throwNotPersistable(const QString &member, const char *why)
{
    // A fault of the table's declaration, met when its library loads.
    throw std::logic_error(QStringLiteral("dispatch table: %1 %2").arg(member, QLatin1String(why)).toStdString());
}

void throwWrongClass(const QObject &object, const QMetaObject &expected)
{
    throw ComError(ComError::Code::WrongKind, QStringLiteral("%1 is not a %2")
                                                  .arg(className(&object), QString::fromLatin1(expected.className())));
}

} // namespace detail

} // namespace qv::com
