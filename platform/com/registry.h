#pragma once
// The control classes of the process by programmatic identifier ("Qv_Picture.QvPicture").
// Control libraries register their classes when they load; hosts create controls only here and
// call them late-bound. It does not unload libraries.
//
// A control library declares its classes once, in one of its source files:
//
//   QV_COM_CONTROL_LIBRARY(registry)
//   {
//       registry.registerClass<QvPicture>(QStringLiteral("Qv_Picture.QvPicture"));
//   }
//
// The registration runs when the library loads, whether a host links it or loadLibrary opens it;
// the library also exports it as qv_com_register_controls for loadLibrary to call.

#include "com/propertybag.h"

#include <QHash>
#include <QMetaObject>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace qv::com {

class ControlRegistry
{
public:
    using Factory = std::function<QWidget *(QWidget *parent)>;

    static ControlRegistry &instance();

    // Registers (or registers again, harmlessly) a class under progId.
    void registerClass(const QString &progId, const QMetaObject *meta, Factory factory);
    template <class C> void registerClass(const QString &progId)
    {
        registerClass(progId, &C::staticMetaObject, [](QWidget *parent) -> QWidget * { return new C(parent); });
    }

    bool isRegistered(const QString &progId) const;
    QStringList progIds() const;
    // The class registered under progId, or nullptr.
    const QMetaObject *metaObject(const QString &progId) const;

    // Creates a control: Initialize, then InitProperties (no saved state) or ReadProperties (from
    // saved), then its first Resize. An identifier not yet registered makes the registry load the
    // library its first part names ("Qv_Picture" as is, then without underscores: "QvPicture").
    // Throws ComError (NotRegistered) when no library registers progId.
    QWidget *create(const QString &progId, QWidget *parent = nullptr, const PropertyBag *saved = nullptr);

    // Loads a control library by name ("QvPicture") or path and runs its registration. Looks in
    // the application's folder, its "../lib" folder, the added search folders, the Qt library
    // paths, then the system's. Throws ComError (LibraryNotLoaded) when no such library loads or
    // it registers no controls.
    void loadLibrary(const QString &name);
    void addSearchFolder(const QString &folder);

private:
    struct Entry
    {
        const QMetaObject *meta;
        Factory factory;
    };
    ControlRegistry() = default;
    QStringList candidates(const QString &name) const;

    QHash<QString, Entry> m_classes; // keys folded: identifiers compare without case
    QStringList m_searchFolders;
};

// Saves a hosted control's persisted properties: its WriteProperties into a fresh bag.
// A widget that is no control saves an empty bag.
PropertyBag saveProperties(QWidget *control);

} // namespace qv::com

#define QV_COM_CONTROL_LIBRARY(registryName)                                                        \
    static void qvComRegisterControls(qv::com::ControlRegistry &registryName);                      \
    extern "C" Q_DECL_EXPORT void qv_com_register_controls()                                         \
    {                                                                                                \
        qvComRegisterControls(qv::com::ControlRegistry::instance());                                 \
    }                                                                                                \
    namespace {                                                                                      \
    [[maybe_unused]] const bool qvComRegisteredAtLoad =                                              \
        (qvComRegisterControls(qv::com::ControlRegistry::instance()), true);                         \
    }                                                                                                \
    static void qvComRegisterControls(qv::com::ControlRegistry &registryName)
