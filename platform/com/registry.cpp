/*
 * Keeps a table from case-folded identifier to meta object and factory, and builds controls from
 * it. create first makes sure the class is known, loading a library named after the identifier if
 * it is not; loadLibrary walks the paths from candidates and calls the library's exported
 * function, which fills the same table through instance(). Only then does create run the factory,
 * load or initialise the properties and deliver the first resize, in that order. saveProperties is
 * the counterpart that writes a control's state into a bag.
 */
#include "com/registry.h"

#include "com/comerror.h"
#include "com/control.h"
#include "com/extender.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QRegularExpression>
#include <QWidget>

namespace qv::com {

ControlRegistry &ControlRegistry::instance()
{
    // Built on the first call, since libraries register from static initialisers, whose order
    // across source files is not fixed.
    static ControlRegistry registry;
    return registry;
}

void ControlRegistry::registerClass(const QString &progId, const QMetaObject *meta, Factory factory)
{
    // A second registration replaces the entry; loadLibrary causes one when a library has already
    // registered while loading.
    m_classes.insert(progId.toCaseFolded(), Entry{meta, std::move(factory)});
}

bool ControlRegistry::isRegistered(const QString &progId) const
{
    return m_classes.contains(progId.toCaseFolded());
}

QStringList ControlRegistry::progIds() const
{
    QStringList ids;
    for (auto it = m_classes.constBegin(); it != m_classes.constEnd(); ++it)
        ids.append(it.key());
    // The hash has no fixed order. The identifiers come out case-folded, not as registered.
    ids.sort();
    return ids;
}

const QMetaObject *ControlRegistry::metaObject(const QString &progId) const
{
    const auto it = m_classes.constFind(progId.toCaseFolded());
    return it == m_classes.constEnd() ? nullptr : it->meta;
}

QWidget *ControlRegistry::create(const QString &progId, QWidget *parent, const PropertyBag *saved)
{
    if (!isRegistered(progId)) {
        const QString typeLibrary = progId.section(QLatin1Char('.'), 0, 0);
        // Only a plain library name is looked up, never a path taken from an identifier.
        static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9_]+$"));
        const bool plain = plainName.match(typeLibrary).hasMatch();
        for (const QString &name : {typeLibrary, QString(typeLibrary).remove(QLatin1Char('_'))}) {
            // A library that loads without registering progId does not end the search, so the
            // second spelling still gets its turn.
            if (!plain || isRegistered(progId))
                break;
            try {
                loadLibrary(name);
            } catch (const ComError &) {
                // the next spelling may name the library
            }
        }
    }
    const auto it = m_classes.constFind(progId.toCaseFolded());
    if (it == m_classes.constEnd())
        throw ComError(ComError::Code::NotRegistered, QStringLiteral("no control class registered as %1").arg(progId));
    QWidget *widget = it->factory(parent);
    if (auto *control = qobject_cast<Control *>(widget)) {
        try {
            if (saved)
                control->readProperties(*saved);
            else
                control->initProperties();
        } catch (...) {
            // The caller has no pointer yet, so a control whose properties fail must be deleted
            // here.
            delete widget;
            throw;
        }
    }
    widget->setAttribute(Qt::WA_PendingResizeEvent, true);
    deliverPendingResize(widget);
    return widget;
}

void ControlRegistry::addSearchFolder(const QString &folder)
{
    if (!m_searchFolders.contains(folder))
        m_searchFolders.append(folder);
}

QStringList ControlRegistry::candidates(const QString &name) const
{
    // A name with a separator is a path and is tried alone, without the folder search.
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return {QDir::fromNativeSeparators(name)};
    QStringList folders;
    // applicationDirPath needs an application object, which may not exist yet.
    if (QCoreApplication::instance()) {
        const QString appDir = QCoreApplication::applicationDirPath();
        folders << appDir << QDir::cleanPath(appDir + QStringLiteral("/../lib"));
    }
    folders << m_searchFolders << QCoreApplication::libraryPaths();
    QStringList paths;
    for (const QString &folder : folders)
        paths.append(folder + QLatin1Char('/') + name);
    paths.append(name); // the system's own search
    return paths;
}

void ControlRegistry::loadLibrary(const QString &name)
{
    QStringList errors;
    for (const QString &path : candidates(name)) {
        // Destroying a QLibrary object does not unload the library, so factories and meta objects
        // in the table stay valid after the loop.
        QLibrary library(path);
        if (!library.load()) {
            errors.append(library.errorString());
            continue;
        }
        using Register = void (*)();
        const auto reg = reinterpret_cast<Register>(library.resolve("qv_com_register_controls"));
        if (!reg)
            throw ComError(ComError::Code::LibraryNotLoaded, QStringLiteral("%1 is not a control library").arg(library.fileName()));
        reg();
        return;
    }
    throw ComError(ComError::Code::LibraryNotLoaded,
                   QStringLiteral("control library %1 not found: %2").arg(name, errors.join(QStringLiteral("; "))));
}

PropertyBag saveProperties(QWidget *control)
{
    PropertyBag bag;
    if (auto *c = qobject_cast<Control *>(control))
        c->writeProperties(bag);
    return bag;
}

} // namespace qv::com
