#pragma once
// Late-bound calls by dispatch ID: each class's table maps dispatch IDs to its members.
// Tables are registered per meta-object, so any QObject class can carry one (controls, the grid).
// A lookup walks the class chain, derived class first. The table knows no host and no registry.
//
// A member is declared once, as one row of its class's table: its dispatch ID, name and kind,
// and for a persisted property its bag key, default, whether the default is written, and its
// change notification. Control derives reading and writing its property bag from the rows.
//
// Declaring a table, in the source file that defines the class's members (so it is always linked).
// A control declares `static qv::com::DispatchTable dispatchTable();`, so that its rows may reach
// its private state. Rows from several classes:
//
//   qv::com::DispatchTable QvText::dispatchTable()
//   {
//       return qv::com::DispatchBuilder<QvText>()
//           .property(0x68030003, "BackColor", &QvText::BackColor, &QvText::setBackColor)
//               .persist(SystemColor::Window, Write::Always)                  // written at its default too
//           .property(0x68030000, "Text", &QvText::Text, &QvText::setText)
//               .persist(QString(), Write::Always)
//               .save([](const QvText &c) { return c.d->text; })              // not the getter
//           .property(0x6803000D, "HideBoder", &QvButton::HideBoder, &QvButton::setHideBoder)
//               .persist(false).key("HideBorder")                             // the bag spells it so
//           .property(0x68030004, "ColWidth1", &UserTable::ColWidth1, &UserTable::setColWidth1)
//               .persist(short(1600)).silent()                                // a let sends no notice
//           .putRef(0x68030004, "Picture", &QvText::setPicture)               // set (objects)
//           .method(0x6003000B, "SelText", &QvText::SelText)
//           .method(0x6003000F, "LoadTree", &QvTree::LoadTree)               // (QString &, QString &)
//           .property(120, "ColWidth", &Grid::colWidth, &Grid::setColWidth)  // indexed: (int col[, int w])
//           .event(2, "KeyDown", &QvText::KeyDown)                           // signal (short &, short &)
//           .table();
//   }
//   namespace {
//   const qv::com::DispatchRegistration registration(&QvText::staticMetaObject, &QvText::dispatchTable);
//   }
//
// Calling it, as a host in another library does:
//
//   QVariantList args{QStringLiteral("a.mdb"), QStringLiteral("Index")};
//   qv::com::invoke(tree, 0x6003000F, qv::com::InvokeKind::Method, args);
//   qv::com::invoke(grid, 120, qv::com::InvokeKind::PropertyPut, {QVariant(1), QVariant(900)});
//   QVariant text = qv::com::invoke(text, "Text", qv::com::InvokeKind::PropertyGet);
//
// Parameters declared as non-const references are by-reference: the value the member leaves in
// them is written back into args. A property put passes the index arguments, then the value.
// Trailing parameters may be left out when the table gives their defaults (optional parameters).
// Arguments convert as QVariant converts; an invalid QVariant (Empty) gives the type's zero value.
//
// Persisted rows: persist() makes the property part of the bag under its name, read with the
// setter (the put) and written from the getter, in the order the rows are declared, which is the
// bag's key order. Its modifiers follow it: key() for a bag key that differs from the name,
// load() and save() where the bag is read or written otherwise than through the setter or getter,
// keepIfAbsent() where a missing key leaves the value the control has, silent() for a property
// whose let sends no notification. A persisted property notifies the
// container under its name (propertyChanged) after every successful put through invoke; reading
// a bag notifies nothing. Bag values convert by BagValue (com/bagvalue.h).

#include "com/bagvalue.h"
#include "com/comerror.h"

#include <QByteArray>
#include <QHash>
#include <QMetaMethod>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <limits>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

namespace qv::com {

// The invoke flags of the original platform; Method | PropertyGet is what a late-bound read of
// a member that may be either sends.
enum class InvokeKind : unsigned { Method = 1, PropertyGet = 2, PropertyPut = 4, PropertyPutRef = 8 };
constexpr InvokeKind operator|(InvokeKind a, InvokeKind b) { return InvokeKind(unsigned(a) | unsigned(b)); }
constexpr bool hasKind(InvokeKind set, InvokeKind k) { return (unsigned(set) & unsigned(k)) != 0; }

// Whether a persisted property's value goes into the bag.
enum class Write {
    UnlessDefault, // left out while it equals its default
    Always,        // written at its default too
    Never          // read from a bag, never written
};

class DispatchTable
{
public:
    using Handler = std::function<QVariant(QObject &, QVariantList &)>;

    // How a persisted property meets the bag; values in their stored form (BagValue).
    struct Bag
    {
        QString key;
        QVariant defaultValue;
        Write write = Write::UnlessDefault;
        // An absent key leaves the property as it is, instead of reading the default.
        bool keepIfAbsent = false;
        std::function<void(QObject &, const QVariant &)> load;
        std::function<QVariant(QObject &)> save;
    };

    struct Member
    {
        int dispid = 0;
        QString name;
        Handler method;
        Handler get;
        Handler put;
        Handler putRef;
        // Sent as propertyChanged(notification) after a successful put; empty: none.
        QString notification;
        // An empty key: not persisted.
        Bag bag;
        bool persisted() const { return !bag.key.isEmpty(); }
    };

    struct Event
    {
        int dispid = 0;
        QString name;
        QMetaMethod signal;
    };

    // Each adds to (or completes) the member with that dispatch ID.
    void addMethod(int dispid, const QString &name, Handler h);
    void addGet(int dispid, const QString &name, Handler h);
    void addPut(int dispid, const QString &name, Handler h);
    void addPutRef(int dispid, const QString &name, Handler h);
    void addEvent(int dispid, const QString &name, const QMetaMethod &signal);
    // Makes the member persisted (appended to the bag order) or changes how; notifies under the
    // member's name until setNotification says otherwise.
    void setBag(int dispid, Bag bag);
    void setNotification(int dispid, const QString &notification);

    const Member *member(int dispid) const;
    const Member *member(const QString &name) const;   // without regard to case
    const Event *event(int dispid) const;
    const Event *event(const QString &name) const;     // without regard to case
    QList<int> dispids() const { return m_order; }     // in declaration order
    QList<const Member *> persisted() const;           // in bag order

    // The table registered for exactly this meta-object, or nullptr.
    static const DispatchTable *find(const QMetaObject *meta);
    static void registerFor(const QMetaObject *meta, DispatchTable table);

private:
    Member &slot(int dispid, const QString &name);

    QHash<int, Member> m_members;
    QHash<QString, int> m_names;
    QList<int> m_order;
    QList<int> m_persisted;
    QList<Event> m_events;
};

// Registers a table for a class when the library that holds the class loads.
class DispatchRegistration
{
public:
    DispatchRegistration(const QMetaObject *meta, const std::function<DispatchTable()> &build);
};

// Calls the member with that dispatch ID (or name) of the object's class or a base class.
// Throws ComError: UnknownMember, WrongKind (the member has no such access), BadArgumentCount,
// TypeMismatch; and whatever the member itself throws, unchanged.
QVariant invoke(QObject *object, int dispid, InvokeKind kind, QVariantList &args);
QVariant invoke(QObject *object, int dispid, InvokeKind kind, QVariantList &&args = {});
QVariant invoke(QObject *object, const QString &name, InvokeKind kind, QVariantList &args);
QVariant invoke(QObject *object, const QString &name, InvokeKind kind, QVariantList &&args = {});

// The dispatch ID of a member name; throws ComError (UnknownMember) when the class has none.
int dispidOf(const QObject *object, const QString &name);

// The persisted members of the object's class chain, base class first, each class in its bag order.
QList<const DispatchTable::Member *> persistedMembers(const QObject *object);

// The event with that dispatch ID (or name) of the object's class; nullptr when none.
const DispatchTable::Event *findEvent(const QObject *object, int dispid);
const DispatchTable::Event *findEvent(const QObject *object, const QString &name);

namespace detail {

template <class T> using Stored = std::remove_cvref_t<T>;
template <class T>
inline constexpr bool isByRef = std::is_lvalue_reference_v<T> && !std::is_const_v<std::remove_reference_t<T>>;

template <class F> struct MemberTraits;
template <class R, class C, class... A> struct MemberTraits<R (C::*)(A...)>
{
    using Result = R;
    using Args = std::tuple<A...>;
};
template <class R, class C, class... A> struct MemberTraits<R (C::*)(A...) const>
{
    using Result = R;
    using Args = std::tuple<A...>;
};

[[noreturn]] void throwTypeMismatch(const QVariant &value, QMetaType target, int position);
[[noreturn]] void throwArgumentCount(int given, int expected, int optional);
[[noreturn]] void throwWrongClass(const QObject &object, const QMetaObject &expected);

template <class T> T fromVariant(const QVariant &v, int position)
{
    if constexpr (std::is_same_v<T, QVariant>) {
        return v;
    } else {
        if (!v.isValid())
            return T{};
        if (v.metaType() == QMetaType::fromType<T>())
            return v.value<T>();
        QVariant c = v;
        if (!c.convert(QMetaType::fromType<T>()))
            throwTypeMismatch(v, QMetaType::fromType<T>(), position);
        return c.value<T>();
    }
}

template <class T> QVariant toVariant(const T &v)
{
    if constexpr (std::is_same_v<T, QVariant>)
        return v;
    else
        return QVariant::fromValue(v);
}

template <class C, class F, class... A, std::size_t... I>
QVariant callMember(C &object, F fn, QVariantList &args, std::tuple<A...> *, std::index_sequence<I...>)
{
    (void)args;
    std::tuple<Stored<A>...> values{fromVariant<Stored<A>>(args[int(I)], int(I) + 1)...};
    QVariant result;
    if constexpr (std::is_void_v<typename MemberTraits<F>::Result>)
        (object.*fn)(std::get<I>(values)...);
    else
        result = toVariant((object.*fn)(std::get<I>(values)...));
    (
        [&] {
            if constexpr (isByRef<A>)
                args[int(I)] = toVariant(std::get<I>(values));
        }(),
        ...);
    return result;
}

template <class C, class F> DispatchTable::Handler bindMember(F fn, QVariantList defaults)
{
    using Args = typename MemberTraits<F>::Args;
    constexpr int arity = int(std::tuple_size_v<Args>);
    return [fn, defaults](QObject &o, QVariantList &args) -> QVariant {
        C *object = qobject_cast<C *>(&o);
        if (!object)
            throwWrongClass(o, C::staticMetaObject);
        const int given = int(args.size());
        const int optional = int(defaults.size());
        if (given > arity || given < arity - optional)
            throwArgumentCount(given, arity, optional);
        for (int i = given; i < arity; ++i)
            args.append(defaults[optional - (arity - i)]);
        QVariant r;
        try {
            r = callMember(*object, fn, args, static_cast<Args *>(nullptr), std::make_index_sequence<arity>());
        } catch (...) {
            args.resize(given);
            throw;
        }
        args.resize(given);
        return r;
    };
}

// The value type a bag loader takes: the second parameter of a callable (C &, T), or the one
// parameter of a member function of C.
template <class F> struct LoadArg : LoadArg<decltype(&F::operator())>
{
};
template <class R, class L, class A, class B> struct LoadArg<R (L::*)(A, B) const>
{
    using type = Stored<B>;
};
template <class R, class L, class A, class B> struct LoadArg<R (L::*)(A, B)>
{
    using type = Stored<B>;
};
template <class R, class L, class B> struct LoadArg<R (L::*)(B)>
{
    using type = Stored<B>;
};
template <class R, class L, class B> struct LoadArg<R (L::*)(B) const>
{
    using type = Stored<B>;
};

// A loader: reads the stored value as T and hands it to fn(object, value).
template <class C, class F> std::function<void(QObject &, const QVariant &)> bagLoader(F fn)
{
    using T = typename LoadArg<F>::type;
    static_assert(Persistable<T>, "a bag cannot hold this type");
    return [fn](QObject &o, const QVariant &stored) { std::invoke(fn, static_cast<C &>(o), BagValue<T>::read(stored)); };
}

// A saver: the stored form of fn(object).
template <class C, class F> std::function<QVariant(QObject &)> bagSaver(F fn)
{
    using T = Stored<std::invoke_result_t<F, C &>>;
    static_assert(Persistable<T>, "a bag cannot hold this type");
    return [fn](QObject &o) { return BagValue<T>::write(std::invoke(fn, static_cast<C &>(o))); };
}

template <class T> QVariant storedDefault(const QVariant &given)
{
    return BagValue<T>::write(fromVariant<T>(given, 1));
}

[[noreturn]] void throwNotPersistable(const QString &member, const char *why);

} // namespace detail

// Typed construction of a table for class C from member function pointers. persist() and its
// modifiers apply to the member declared last.
template <class C> class DispatchBuilder
{
public:
    // A Sub or Function; defaults fill left-out trailing (optional) parameters.
    template <class F> DispatchBuilder &method(int dispid, const QString &name, F fn, QVariantList defaults = {})
    {
        m_table.addMethod(dispid, name, detail::bindMember<C>(fn, std::move(defaults)));
        m_last = dispid;
        return *this;
    }
    // A property with get and let; pass nullptr for a missing half.
    template <class G, class S> DispatchBuilder &property(int dispid, const QString &name, G getter, S setter)
    {
        if constexpr (!std::is_null_pointer_v<G>)
            get(dispid, name, getter);
        if constexpr (!std::is_null_pointer_v<S>)
            put(dispid, name, setter);
        return *this;
    }
    // A property of an object type (a picture): get and Set.
    template <class G, class S> DispatchBuilder &objectProperty(int dispid, const QString &name, G getter, S setter)
    {
        get(dispid, name, getter);
        return putRef(dispid, name, setter);
    }
    template <class G> DispatchBuilder &get(int dispid, const QString &name, G getter)
    {
        m_table.addGet(dispid, name, detail::bindMember<C>(getter, {}));
        using Traits = detail::MemberTraits<G>;
        if constexpr (std::tuple_size_v<typename Traits::Args> == 0) {
            using T = detail::Stored<typename Traits::Result>;
            if constexpr (Persistable<T>) {
                Pending &p = pending(dispid, name);
                p.save = detail::bagSaver<C>(getter);
                if (!p.stored)
                    p.stored = &detail::storedDefault<T>;
            }
        }
        m_last = dispid;
        return *this;
    }
    template <class S> DispatchBuilder &put(int dispid, const QString &name, S setter)
    {
        m_table.addPut(dispid, name, detail::bindMember<C>(setter, {}));
        pendingLoad(dispid, name, setter);
        return *this;
    }
    // The Set of an object property (a picture).
    template <class S> DispatchBuilder &putRef(int dispid, const QString &name, S setter)
    {
        m_table.addPutRef(dispid, name, detail::bindMember<C>(setter, {}));
        pendingLoad(dispid, name, setter);
        return *this;
    }
    // A hand-written member, for the few that do not map onto one C++ function.
    DispatchBuilder &raw(int dispid, const QString &name, InvokeKind kind, std::function<QVariant(C &, QVariantList &)> fn)
    {
        DispatchTable::Handler h = [fn](QObject &o, QVariantList &args) -> QVariant {
            C *object = qobject_cast<C *>(&o);
            if (!object)
                detail::throwWrongClass(o, C::staticMetaObject);
            return fn(*object, args);
        };
        if (hasKind(kind, InvokeKind::Method))
            m_table.addMethod(dispid, name, h);
        if (hasKind(kind, InvokeKind::PropertyGet))
            m_table.addGet(dispid, name, h);
        if (hasKind(kind, InvokeKind::PropertyPut))
            m_table.addPut(dispid, name, h);
        if (hasKind(kind, InvokeKind::PropertyPutRef))
            m_table.addPutRef(dispid, name, h);
        m_last = dispid;
        return *this;
    }
    template <class S> DispatchBuilder &event(int dispid, const QString &name, S signal)
    {
        m_table.addEvent(dispid, name, QMetaMethod::fromSignal(signal));
        m_last = noMember;
        return *this;
    }

    // Persists the member declared last under its name, read through its setter (defaultValue
    // when the key is absent) and written from its getter; it then notifies under its name.
    template <class V> DispatchBuilder &persist(const V &defaultValue, Write write = Write::UnlessDefault)
    {
        const Pending &p = last("persist");
        if (!p.stored)
            detail::throwNotPersistable(p.name, "has no getter or setter of a type a bag holds");
        if (C::staticMetaObject.indexOfSignal("propertyChanged(QString)") < 0)
            detail::throwNotPersistable(p.name, "belongs to a class without propertyChanged(QString)");
        DispatchTable::Bag bag;
        bag.key = p.name;
        bag.defaultValue = p.stored(detail::toVariant(defaultValue));
        bag.write = write;
        bag.load = p.load;
        bag.save = p.save;
        m_bags.insert(m_last, bag);
        m_table.setBag(m_last, std::move(bag));
        return *this;
    }
    // The bag key, where the interface spells it otherwise than the member.
    DispatchBuilder &key(const QString &bagKey)
    {
        return changeBag("key", [&](DispatchTable::Bag &b) { b.key = bagKey; });
    }
    // Reads the bag through fn(C &, T) or a member function of C taking T, instead of the setter.
    template <class F> DispatchBuilder &load(F fn)
    {
        return changeBag("load", [&](DispatchTable::Bag &b) { b.load = detail::bagLoader<C>(fn); });
    }
    // Writes fn(C &) or a member function of C to the bag, instead of the getter.
    template <class F> DispatchBuilder &save(F fn)
    {
        return changeBag("save", [&](DispatchTable::Bag &b) { b.save = detail::bagSaver<C>(fn); });
    }
    // A bag without the key leaves the property as it is; the default then serves writing only.
    DispatchBuilder &keepIfAbsent()
    {
        return changeBag("keepIfAbsent", [](DispatchTable::Bag &b) { b.keepIfAbsent = true; });
    }
    // A let of this persisted property sends no notification.
    DispatchBuilder &silent()
    {
        changeBag("silent", [](DispatchTable::Bag &) {});
        m_table.setNotification(m_last, QString());
        return *this;
    }

    DispatchTable table() { return std::move(m_table); }

private:
    // What persist() needs of a property: its name and typed bag access through its getter and setter.
    struct Pending
    {
        QString name;
        std::function<void(QObject &, const QVariant &)> load;
        std::function<QVariant(QObject &)> save;
        QVariant (*stored)(const QVariant &) = nullptr;
    };

    Pending &pending(int dispid, const QString &name)
    {
        Pending &p = m_pending[dispid];
        p.name = name;
        return p;
    }
    template <class S> void pendingLoad(int dispid, const QString &name, S setter)
    {
        using Args = typename detail::MemberTraits<S>::Args;
        if constexpr (std::tuple_size_v<Args> == 1) {
            using A = std::tuple_element_t<0, Args>;
            using T = detail::Stored<A>;
            if constexpr (Persistable<T> && !detail::isByRef<A>) {
                Pending &p = pending(dispid, name);
                p.load = detail::bagLoader<C>(setter);
                p.stored = &detail::storedDefault<T>;
            }
        }
        m_last = dispid;
    }
    const Pending &last(const char *what) const
    {
        const auto it = m_pending.constFind(m_last);
        if (m_last == noMember || it == m_pending.constEnd())
            detail::throwNotPersistable(QString::fromLatin1(what), "follows no property");
        return *it;
    }
    template <class Change> DispatchBuilder &changeBag(const char *what, Change change)
    {
        const Pending &p = last(what);
        const auto it = m_bags.find(m_last);
        if (it == m_bags.end())
            detail::throwNotPersistable(p.name, "is changed before it is persisted");
        change(*it);
        m_table.setBag(m_last, *it);
        return *this;
    }

    static constexpr int noMember = std::numeric_limits<int>::min();
    DispatchTable m_table;
    QHash<int, Pending> m_pending;
    QHash<int, DispatchTable::Bag> m_bags;
    int m_last = noMember;
};

} // namespace qv::com
