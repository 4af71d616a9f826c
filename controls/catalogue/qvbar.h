#pragma once
// The catalogue view's tool bar: one band of named tools whose clicks become one event each, three
// of which its host may hide or show. It reads no data and persists nothing.
#include "com/control.h"
#include "qvview_export.h"

#include <memory>

namespace qv::bar {
class Bar;
}

namespace qv::view {

class QVVIEW_EXPORT QvBar : public qv::com::Control
{
    Q_OBJECT
    Q_CLASSINFO("ClassID", "{5C0E2B71-6A43-4E8B-9D51-3F7A2C84E1B6}")
    Q_CLASSINFO("InterfaceID", "{9B7D4E20-1F3C-4A65-8E92-6D0B5A3C7F18}")
    Q_CLASSINFO("EventsID", "{E3A61F58-0C2D-47B9-A8E4-2B95D7C03A6F}")

public:
    explicit QvBar(QWidget *parent = nullptr);
    ~QvBar() override;

    // Hide or show a tool of band "Band1" and lay the bar out again. Errors: bar::BarError when
    // the band or the tool is missing.
    void HideTool_Index();
    void HideTool_WithPrice();
    void ShowTool_Index();
    void ShowTool_WithPrice();
    void HideTool_Link();
    void ShowTool_Link();

    // The tool bar, for tests that click its tools as a user would.
    qv::bar::Bar *bar() const;

    static qv::com::DispatchTable dispatchTable();

signals:
    void CloseMe();
    void ToolClickMateIndex();
    void ToolClickWithPrice();
    void ToolClickFind();
    void ToolClickCall();
    void ToolClickLink();
    void ToolClickExExtend();
    void ToolClickExClose();

protected:
    void resizeControl() override;

private:
    void setToolVisible(const QString &name, bool visible);
    void toolClicked(const QString &name);

    qv::bar::Bar *m_bar;
};

} // namespace qv::view
