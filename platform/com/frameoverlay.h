#pragma once
// Paints a control's line objects from its twips model, over the control's children.
// Lets every mouse event through; it holds no geometry of its own.

#include <QWidget>

namespace qv::com {

class TwipsLayout;

class FrameOverlay : public QWidget
{
public:
    FrameOverlay(const TwipsLayout &model, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const TwipsLayout &m_model;
};

} // namespace qv::com
