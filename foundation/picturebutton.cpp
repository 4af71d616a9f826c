/*
 * Creates the hosted button with its caption and frame colours already in a property bag, then
 * names and sizes the finished widget.
 */
#include "foundation/picturebutton.h"

#include "com/propertybag.h"
#include "com/registry.h"

#include <QWidget>

namespace qv {

QWidget *PlacePictureButton(QWidget *p_Parent, const QString &p_Name, const QString &p_Caption, int p_MinWidth)
{
    com::PropertyBag bag;
    // The three bytes are equal, so the grey does not depend on colour byte order.
    bag.writeProperty(QStringLiteral("BorderColor1"), qint32(0x808080));
    bag.writeProperty(QStringLiteral("BorderColor2"), qint32(0x808080));
    bag.writeProperty(QStringLiteral("Caption"), p_Caption);
    QWidget *button = com::ControlRegistry::instance().create(QStringLiteral("Qv_Picture.QvPicture"), p_Parent, &bag);
    button->setObjectName(p_Name);
    button->setMinimumSize(p_MinWidth, 26);
    return button;
}

} // namespace qv
