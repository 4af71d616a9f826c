/*
 * Turns controls known only by programmatic identifier into ordinary widgets. Each Place function
 * gets an instance from the control registry and sets its object name, with any initial settings
 * passed along in a property bag. From then on the text and the click are reached by dispatch ID,
 * and a click ends in RunCommand.
 */
#include "hostedcontrols.h"

#include "dialogfailure.h"

#include "com/dispatch.h"
#include "com/eventrelay.h"
#include "com/propertybag.h"
#include "com/registry.h"

#include <QWidget>

namespace qv::fee {

using com::InvokeKind;

QWidget *PlaceButton(QWidget *p_Parent, const QString &p_Name, const QString &p_Caption, const QString &p_What,
                     std::function<void()> p_Click)
{
    com::PropertyBag bag;
    bag.writeProperty(QStringLiteral("BorderColor1"), qint32(0x808080));
    bag.writeProperty(QStringLiteral("BorderColor2"), qint32(0x808080));
    bag.writeProperty(QStringLiteral("Caption"), p_Caption);
    QWidget *button = com::ControlRegistry::instance().create(QStringLiteral("Qv_Picture.QvPicture"), p_Parent, &bag);
    button->setObjectName(p_Name);
    button->setMinimumSize(80, 26);
    // The handler owns its copies of p_What and of the moved p_Click, so the caller's arguments
    // may end when this function returns. p_Parent is captured as a bare pointer, which does not
    // keep the parent alive.
    com::connectEvent(button, dispatchid::kButtonClick, p_Parent,
                      [p_What, p_Parent, click = std::move(p_Click)](QVariantList &) { RunCommand(p_What, click, p_Parent); });
    return button;
}

QWidget *PlaceTextField(QWidget *p_Parent, const QString &p_Name)
{
    QWidget *field = com::ControlRegistry::instance().create(QStringLiteral("Qv_Text.QvText"), p_Parent);
    field->setObjectName(p_Name);
    field->setMinimumHeight(22);
    return field;
}

QWidget *PlaceTree(QWidget *p_Parent, const QString &p_Name)
{
    com::PropertyBag bag;
    bag.writeProperty(QStringLiteral("EditEnble"), false);
    bag.writeProperty(QStringLiteral("PopupMenu"), false);
    QWidget *tree = com::ControlRegistry::instance().create(QStringLiteral("Qv_Tree.QvTree"), p_Parent, &bag);
    tree->setObjectName(p_Name);
    return tree;
}

QString FieldText(QWidget *p_Field)
{
    // An invalid variant converts to "", so a text field without a value reads as empty.
    return com::invoke(p_Field, dispatchid::kTextText, InvokeKind::PropertyGet).toString();
}

void SetFieldText(QWidget *p_Field, const QString &p_Text)
{
    com::invoke(p_Field, dispatchid::kTextText, InvokeKind::PropertyPut, {p_Text});
}

} // namespace qv::fee
