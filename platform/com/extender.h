#pragma once
// The container's own members of a hosted control: position and size in twips, visibility,
// focus and z-order. Works on any widget; it wraps the pointer and owns nothing.

#include <QMetaObject>

#include <functional>
#include <optional>

class QObject;
class QWidget;

namespace qv::com {

class Extender
{
public:
    explicit Extender(QWidget *control) : m_control(control) {}

    // Positions read back as the screen placed them: whole pixels, in twips.
    double Left() const;
    double Top() const;
    double Width() const;
    double Height() const;
    bool Visible() const;

    // Each setter raises the control's Resize when its size changes, shown or not.
    // Throws ComError (InvalidPropertyValue) for a negative width or height.
    void setLeft(double twips);
    void setTop(double twips);
    void setWidth(double twips);
    void setHeight(double twips);
    void setVisible(bool visible);
    void Move(double left, std::optional<double> top = {}, std::optional<double> width = {},
              std::optional<double> height = {});
    void SetFocus();
    // 0 brings the control to the front of its siblings, 1 sends it to the back.
    void ZOrder(int position = 0);

    // The container's GotFocus event: focus entered the control or one of its children.
    QMetaObject::Connection onGotFocus(QObject *context, std::function<void()> handler);

private:
    void setGeometryTwips(double left, double top, double width, double height);

    QWidget *m_control;
};

// Delivers a resize the widget has pending (a hidden widget gets none until shown), so that
// a control lays itself out whenever its container sizes it.
void deliverPendingResize(QWidget *widget);

} // namespace qv::com
