#pragma once
// A ready-made locator tool bar: one band of catalogue tools filling the control, every click
// handed to the host by tool name. It decides nothing itself and keeps no state.
#include "com/control.h"
#include "qvlocatbar_export.h"

namespace qv::bar {
class Bar;
}

namespace qv::locatbar {

class QVLOCATBAR_EXPORT QvLocatBar : public qv::com::Control
{
    Q_OBJECT
    Q_CLASSINFO("ClassID", "{A099C7AE-D8D8-403D-91B3-9AC171110FDF}")
    Q_CLASSINFO("InterfaceID", "{67B433B5-4ECB-4415-8327-6A676733AA5B}")
    Q_CLASSINFO("EventsID", "{674B2A56-DFA8-450B-AC7F-30904E4EBAD8}")

public:
    explicit QvLocatBar(QWidget *parent = nullptr);
    ~QvLocatBar() override;

    // The tool bar, for hosts and tests that drive it as a user would.
    qv::bar::Bar *bar() const { return m_bar; }

    static qv::com::DispatchTable dispatchTable();

signals:
    void ToolClick(const QString &ButtonName);

protected:
    void resizeControl() override;

private:
    qv::bar::Bar *m_bar;
};

} // namespace qv::locatbar
