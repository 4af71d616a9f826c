#pragma once
// Late-bound calls by dispatch ID: each class's table maps dispatch IDs to its members.
// Tables are registered per meta-object, so any QObject class can carry one (controls, the grid).
// A lookup walks the class chain, derived class first. The table knows no host and no registry.
//
// Declaring a table, in the source file that defines the class's members (so it is always linked):
//
//   namespace {
//   const qv::com::DispatchRegistration registration(&QvText::staticMetaObject, [] {
//       return qv::com::DispatchBuilder<QvText>()
//           .property(0x68030000, "Text", &QvText::Text, &QvText::setText)   // get and let
//           .putRef(0x68030004, "Picture", &QvText::setPicture)              // set (objects)
//           .method(0x6003000B, "SelText", &QvText::SelText)
//           .method(0x6003000F, "LoadTree", &QvTree::LoadTree)               // (QString &, QString &)
//           .property(120, "ColWidth", &Grid::colWidth, &Grid::setColWidth)  // indexed: (int col[, int w])
//           .event(2, "KeyDown", &QvText::KeyDown)                           // signal (short &, short &)
//           .table();
//   });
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

#include "com/comerror.h"

#include <QByteArray>
#include <QHash>
#include <QMetaMethod>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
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

class DispatchTable
{
public:
    using Handler = std::function<QVariant(QObject &, QVariantList &)>;

    struct Member
    {
        int dispid = 0;
        QString name;
        Handler method;
        Handler get;
        Handler put;
        Handler putRef;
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

    const Member *member(int dispid) const;
    const Member *member(const QString &name) const;   // without regard to case
    const Event *event(int dispid) const;
    const Event *event(const QString &name) const;     // without regard to case
    QList<int> dispids() const { return m_order; }     // in declaration order

    // The table registered for exactly this meta-object, or nullptr.
    static const DispatchTable *find(const QMetaObject *meta);
    static void registerFor(const QMetaObject *meta, DispatchTable table);

private:
    Member &slot(int dispid, const QString &name);

    QHash<int, Member> m_members;
    QHash<QString, int> m_names;
    QList<int> m_order;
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

} // namespace detail

// Typed construction of a table for class C from member function pointers.
template <class C> class DispatchBuilder
{
public:
    // A Sub or Function; defaults fill left-out trailing (optional) parameters.
    template <class F> DispatchBuilder &method(int dispid, const QString &name, F fn, QVariantList defaults = {})
    {
        m_table.addMethod(dispid, name, detail::bindMember<C>(fn, std::move(defaults)));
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
    template <class G> DispatchBuilder &get(int dispid, const QString &name, G getter)
    {
        m_table.addGet(dispid, name, detail::bindMember<C>(getter, {}));
        return *this;
    }
    template <class S> DispatchBuilder &put(int dispid, const QString &name, S setter)
    {
        m_table.addPut(dispid, name, detail::bindMember<C>(setter, {}));
        return *this;
    }
    // The Set of an object property (a picture).
    template <class S> DispatchBuilder &putRef(int dispid, const QString &name, S setter)
    {
        m_table.addPutRef(dispid, name, detail::bindMember<C>(setter, {}));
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
        return *this;
    }
    template <class S> DispatchBuilder &event(int dispid, const QString &name, S signal)
    {
        m_table.addEvent(dispid, name, QMetaMethod::fromSignal(signal));
        return *this;
    }
    DispatchTable table() { return std::move(m_table); }

private:
    DispatchTable m_table;
};

} // namespace qv::com
