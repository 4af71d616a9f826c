#pragma once
// What a host in another library has of a small control: its programmatic identifier, its
// dispatch IDs, its events and the container's members.
#include "com/control.h"
#include "com/dispatch.h"
#include "com/eventrelay.h"
#include "com/registry.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

#include <memory>

namespace latebound {

using qv::com::InvokeKind;

inline std::unique_ptr<QWidget> create(const QString &progId, const qv::com::PropertyBag *saved = nullptr)
{
    return std::unique_ptr<QWidget>(qv::com::ControlRegistry::instance().create(progId, nullptr, saved));
}

inline QVariant get(QWidget *w, int dispid)
{
    return qv::com::invoke(w, dispid, InvokeKind::PropertyGet);
}

inline void put(QWidget *w, int dispid, const QVariant &value)
{
    qv::com::invoke(w, dispid, InvokeKind::PropertyPut, {value});
}

inline const qv::com::TwipsLayout &model(QWidget *w)
{
    auto *control = qobject_cast<qv::com::Control *>(w);
    EXPECT_NE(control, nullptr);
    return control->twipsModel();
}

inline qv::com::TwipsRect box(QWidget *w, const char *child)
{
    return model(w).box(QLatin1String(child));
}

inline qv::com::TwipsLine line(QWidget *w, const char *name)
{
    return model(w).line(QLatin1String(name)).geometry;
}

// Counts the calls of one event.
inline std::shared_ptr<int> count(QWidget *w, const QString &event)
{
    auto calls = std::make_shared<int>(0);
    qv::com::connectEvent(w, event, w, [calls](QVariantList &) { ++*calls; });
    return calls;
}

// The platform's order for a double click: the second press arrives as a double click.
inline void doubleClick(QWidget *target, const QPoint &at)
{
    const QPointF global = target->mapToGlobal(QPointF(at));
    const QEvent::Type sequence[] = {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                     QEvent::MouseButtonRelease};
    for (QEvent::Type type : sequence) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, QPointF(at), global, Qt::LeftButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &e);
    }
}

} // namespace latebound
