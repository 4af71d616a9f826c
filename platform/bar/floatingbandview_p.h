#pragma once
// The window of a floating band: shows the widgets of the band's widget tools, one under another.
// Hands the hosted widgets back unparented when it drops them; it never deletes them.
#include "bar/band.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace qv::bar {

class BarPrivate;

class FloatingBandView : public QWidget
{
    Q_OBJECT

public:
    FloatingBandView(BarPrivate &owner, Band &band, QWidget *parent);
    ~FloatingBandView() override;

    Band &band() const { return m_band; }
    // Follows the band's caption, visibility, geometry and widget tools.
    void sync();

protected:
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void releaseWidgets();

    BarPrivate &m_owner;
    Band &m_band;
    QVBoxLayout *m_layout;
    QList<QPointer<QWidget>> m_hosted;
    bool m_syncing = false;
};

} // namespace qv::bar
