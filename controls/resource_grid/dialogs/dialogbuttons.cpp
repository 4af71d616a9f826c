/*
 * Creates the dialogs' buttons through the control registry, handles Enter for them and places
 * widgets by twips. A button gets its caption, border colours and Cancel role from a property bag
 * at creation, and its click event is then tied to the caller's function.
 */
#include "dialogbuttons.h"

#include "com/eventrelay.h"
#include "com/propertybag.h"
#include "com/registry.h"
#include "com/twips.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QWidget>

namespace qv::mate {

namespace {
constexpr int kButtonClick = 1;
}

QWidget *placeDialogButton(QWidget *p_Form, const QString &p_Name, const QString &p_Caption, bool p_Cancel,
                           std::function<void()> p_Click)
{
    com::PropertyBag bag;
    bag.writeProperty(QStringLiteral("Caption"), p_Caption);
    bag.writeProperty(QStringLiteral("BorderColor1"), qint32(0x808080));
    bag.writeProperty(QStringLiteral("BorderColor2"), qint32(0x808080));
    bag.writeProperty(QStringLiteral("Cancel"), p_Cancel);
    QWidget *button = com::ControlRegistry::instance().create(QStringLiteral("Qv_Button.QvButton"), p_Form, &bag);
    button->setObjectName(p_Name);
    button->resize(com::pixelFromTwips(kButtonWidth), com::pixelFromTwips(kButtonHeight));
    com::connectEvent(button, kButtonClick, p_Form, [click = std::move(p_Click)](QVariantList &) { click(); });
    return button;
}

bool pressFocusedButton(QKeyEvent *p_Event, const QWidget *p_Form)
{
    if (p_Event->key() != Qt::Key_Return && p_Event->key() != Qt::Key_Enter)
        return false;
    // The cast gives null when nothing has the focus or the focus is on something other than a
    // button; the key is then left to the caller.
    auto *face = qobject_cast<QAbstractButton *>(p_Form->focusWidget());
    if (!face || !p_Form->isAncestorOf(face))
        return false;
    face->click();
    return true;
}

void placeTwips(QWidget *p_Widget, int p_Left, int p_Top, int p_Width, int p_Height)
{
    using com::pixelFromTwips;
    // Edges are converted, not sizes, so boxes meeting at 1100 twips also meet at the same pixel.
    const int left = pixelFromTwips(p_Left), top = pixelFromTwips(p_Top);
    p_Widget->setGeometry(left, top, pixelFromTwips(p_Left + p_Width) - left, pixelFromTwips(p_Top + p_Height) - top);
}

} // namespace qv::mate
