#pragma once
// Paints a control's line objects from its twips model, over the control's children, and the
// dotted frame of the keyboard focus. Lets every mouse event through; it holds no geometry of
// its own.

#include <QWidget>

#include <functional>

namespace qv::com {

class TwipsLayout;

class FrameOverlay : public QWidget
{
public:
    FrameOverlay(const TwipsLayout &model, QWidget *parent);
    // Where the focus frame goes, in the overlay's pixels; an empty rectangle draws none.
    void setFocusFrame(std::function<QRect()> frame) { m_focusFrame = std::move(frame); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const TwipsLayout &m_model;
    std::function<QRect()> m_focusFrame;
};

} // namespace qv::com
