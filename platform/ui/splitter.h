#pragma once
// A horizontal splitter: an area divided by a draggable bar into an upper and a lower pane.
// It only reports where the panes lie; the owner places its own widgets over them.
#include <QWidget>

namespace qv::ui {

class Splitter : public QWidget
{
    Q_OBJECT
public:
    explicit Splitter(QWidget *parent = nullptr);
    ~Splitter() override;

    // Positions in pixels, relative to the splitter's own top, for its current height: the height
    // of the upper pane, the top of the lower pane (below the bar) and the splitter's bottom.
    // The upper pane keeps its share of the height as the splitter is resized. Never fail.
    int upperHeight() const;
    int lowerTop() const;
    int bottom() const;
    // Thickness of the bar in pixels.
    static constexpr int barThickness = 4;

    // Moves the bar so that the upper pane is pixels high (kept inside the splitter) and
    // reports the change. Never fails.
    void setUpperHeight(int pixels);

signals:
    // The user dragged the bar, or setUpperHeight moved it.
    void changed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool onBar(int y) const;

    double m_share = 0.35; // upper pane height / (height - bar)
    int m_dragOffset = -1; // press position inside the bar while dragging, -1 otherwise
};

} // namespace qv::ui
