#pragma once
// Base class of every hosted control: the life cycle the container drives and the twips model.
// Construction is Initialize; then initProperties or readProperties; resizeControl at every resize;
// lostFocus; writeProperties when the container saves. It loads no data and knows no host.
//
// A control declares its members once, in its dispatch table (com/dispatch.h):
//   static qv::com::DispatchTable dispatchTable();
// readProperties and writeProperties follow the table's persisted rows.

#include "com/olecolor.h"
#include "com/propertybag.h"
#include "com/twipslayout.h"

#include <QAnyStringView>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <optional>

class QKeyEvent;

namespace qv::com {

class DispatchTable;
class FrameOverlay;

class Control : public QWidget
{
    Q_OBJECT
public:
    explicit Control(QWidget *parent = nullptr);
    ~Control() override;

    // An instance without saved state. The default does nothing.
    virtual void initProperties();
    // An instance loaded from saved state: every persisted row of the dispatch table in its order,
    // its default where the bag lacks the key. A key that fails is skipped (and logged).
    virtual void readProperties(const PropertyBag &bag);
    // Saves the persisted rows in their order, each as its row says. A key that fails is skipped.
    virtual void writeProperties(PropertyBag &bag);

    // Inner width and height in twips.
    double scaleWidth() const;
    double scaleHeight() const;

    // The line objects and child boxes in twips, as the last layout left them.
    const TwipsLayout &twipsModel() const { return m_model; }

signals:
    // The container's notice that a persisted property changed (the property's name), sent by
    // a put through the dispatch table.
    void propertyChanged(const QString &name);

protected:
    // Resize: lays the control out from scaleWidth and scaleHeight.
    virtual void resizeControl();
    // LostFocus: the focus left the control and all its children.
    virtual void lostFocus();

    TwipsLayout &model() { return m_model; }
    // Declares the four line objects of a one-pixel frame: left, top, right, bottom.
    void declareFrame(const QString &left, const QString &top, const QString &right, const QString &bottom,
                      OleColor color = 0);
    // Moves the declared frame lines to the frame of the current inner size, in that order.
    void layoutFrame();
    // Declares the four corner labels "Angle1" to "Angle4" (top left, top right, bottom right,
    // bottom left), 20 x 20 twips in the control's back colour, letting the mouse through.
    void declareCorners();
    // Moves the declared corners to the corners of the current inner size, above the children.
    void layoutCorners();
    // Colours the named line objects, in that order. Throws ComError (InvalidPropertyValue) for an
    // invalid colour, leaving them as they were.
    void colorLines(std::initializer_list<QString> names, OleColor color);
    // Repaints the line objects after a change of their position, colour or visibility.
    void updateLines();
    // Paints the control's own back colour.
    void setOwnBackColor(OleColor color);
    static void paintBackground(QWidget *widget, OleColor color);

    // Makes the control reachable from the keyboard (p_On) or not: Tab stops at it and a dotted
    // frame is drawn around focusFrame() while it has the focus. With p_Click, Enter, Return and
    // Space do what a click does; the control's other keys stay its own (keyPressEvent).
    void takeKeyboard(bool p_On, std::function<void()> p_Click = {});
    // Where the focus frame is drawn, in the control's pixels: by default just inside its edges.
    virtual QRect focusFrame() const;
    // The entry of a row of p_Count entries that a key moves the selection p_Current to: Left and
    // Up the one before, Right and Down the one after, Home the first, End the last; nullopt for
    // another key, a key with Ctrl, Alt or Shift, or a move past either end.
    static std::optional<int> entryMovedTo(const QKeyEvent &p_Key, int p_Current, int p_Count);

    // Runs one step of a handler that must not fail as a whole: a failure is logged with the
    // control's class and the step's name, then ignored. Returns whether the step succeeded.
    template <class F> bool step(QAnyStringView what, F &&f) noexcept
    {
        try {
            f();
            return true;
        } catch (const std::exception &e) {
            logSkipped(what, e.what());
        } catch (...) {
            logSkipped(what, "unknown error");
        }
        return false;
    }

    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void logSkipped(QAnyStringView what, const char *why) const noexcept;

    TwipsLayout m_model;
    FrameOverlay *m_overlay;
    QStringList m_frame;
    QList<QWidget *> m_corners;
    bool m_keyboard = false;
    std::function<void()> m_click;
};

} // namespace qv::com
