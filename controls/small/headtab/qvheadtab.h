#pragma once
// A row of up to ten page tabs across the top of a page, the selected one under a captioned bar
// and a coloured strip under the row. It keeps no data; the host decides what a tab shows.
#include "com/control.h"
#include "qv_headtab_export.h"

#include <memory>

namespace qv::headtab {

class QV_HEADTAB_EXPORT QvHeadTab : public qv::com::Control
{
    Q_OBJECT
    Q_CLASSINFO("ClassID", "{E196D152-BA16-480B-800A-6A5165606A23}")
    Q_CLASSINFO("InterfaceID", "{CE3E7077-3157-4D02-985B-43C251C07ABC}")
    Q_CLASSINFO("EventsID", "{07E44352-C5F0-41B2-B94C-E5DC22D5E14C}")

public:
    // The row has ten labels and ten separators; no more tabs can be shown.
    static constexpr short maxTabs = 10;

    explicit QvHeadTab(QWidget *parent = nullptr);
    ~QvHeadTab() override;

    // Stores the value, then throws ComError (InvalidPropertyValue) for a value that is no colour.
    qv::com::OleColor BackColor() const;
    void setBackColor(qv::com::OleColor color);
    short TabCount() const;
    // Throws ComError (InvalidPropertyValue) outside 0 to 10, keeping the count it had.
    void setTabCount(short count);
    QString Caption() const;
    void setCaption(const QString &captions);
    QString TabKey() const;
    void setTabKey(const QString &keys);
    short GetSelectIndex() const;
    // Stored for the next Refresh. Throws ComError (InvalidPropertyValue) outside 0 to 9.
    void setGetSelectIndex(short index);
    bool ShowBlowLine() const;
    void setShowBlowLine(bool show);
    short ColWidth() const;
    void setColWidth(short twips);
    bool AutoColSize() const;
    void setAutoColSize(bool on);
    QString SelectedTabKey() const;

    // LoadPage, LocateTab and CancelChangeTab throw ComError (InvalidPropertyValue) for a tab
    // outside 0 to tab count - 1, before anything changes.
    // Acts as a user's click on tab p_PageIndex, Click included.
    void LoadPage(short &p_PageIndex);
    // Moves the selection to tab p_Index without an event.
    void LocateTab(short &p_Index);
    // Parses the lists and lays the row out; throws as LocateTab when the stored selection lies
    // beyond the tab count (the row is laid out first).
    void Refresh();
    // Back to the tab selected before the last move, raising Click for it.
    void CancelChangeTab();

    void initProperties() override;

    static qv::com::DispatchTable dispatchTable();

signals:
    // TabKey is the tab's stored key: a handler that assigns to it changes the key.
    void Click(short &SelectIndex, QString &TabKey);

protected:
    void resizeControl() override;
    void keyPressEvent(QKeyEvent *event) override;
    QRect focusFrame() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace qv::headtab
