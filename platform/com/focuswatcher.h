#pragma once
// Tells when the focus enters or leaves a widget and its children as a whole.
// Backs the container's GotFocus event and a control's LostFocus; it moves no focus itself.

#include <QObject>
#include <QPointer>

class QWidget;

namespace qv::com {

class FocusWatcher : public QObject
{
    Q_OBJECT
public:
    // The watcher of widget, created on first use as its child.
    static FocusWatcher *of(QWidget *widget);

signals:
    void GotFocus();
    void LostFocus();

private:
    explicit FocusWatcher(QWidget *widget);
    void focusChanged(QWidget *old, QWidget *now);

    QPointer<QWidget> m_widget;
};

} // namespace qv::com
