#pragma once
// A strip of tabs hanging from a common top line, the selected one drawn deeper and open towards
// the page, with a scroll bar for tabs that do not fit. It keeps no data and shows no page.
#include "com/control.h"
#include "qvtab_export.h"

#include <memory>

namespace qv::tab {

class QVTAB_EXPORT QvTab : public qv::com::Control
{
    Q_OBJECT
    Q_CLASSINFO("ClassID", "{EF0DFA6C-285E-40F3-AB82-4369E4473393}")
    Q_CLASSINFO("InterfaceID", "{ACFAD55B-AC34-4493-8C37-202379D3C40B}")
    Q_CLASSINFO("EventsID", "{F4E9083C-9843-4C4E-96CF-19C286544500}")

public:
    explicit QvTab(QWidget *parent = nullptr);
    ~QvTab() override;

    // Members taking a tab index (from 0) throw ComError (InvalidPropertyValue) for one outside
    // 0 to TabCount - 1, and GetTabKey for a key number outside 1 to TabCount, before anything
    // changes.
    short TabCount() const;
    // Gives every tab an empty key. Throws ComError (InvalidPropertyValue) below 0.
    void setTabCount(short count);
    QString TabCaption() const;
    void setTabCaption(const QString &names);
    bool AutoWidth() const;
    void setAutoWidth(bool on);
    void SetTabName(short &TabIndex, QString &Name);
    void RefreshTab();
    double TabWidth() const;
    void setTabWidth(double twips);
    void DrawSelectdTab(short &TabIndex);
    void SelectTab(short &TabIndex);
    short GetSelectTabIndex() const;
    void FillScMaxValue();
    QString GetTabKey(short TabIndex) const;
    void setGetTabKey(short TabIndex, const QString &key);
    bool ShowScBar() const;
    void setShowScBar(bool show);
    // Keeps exactly index tips, the last being TipText; tip n belongs to tab n - 1.
    // Throws ComError (InvalidPropertyValue) below 1.
    void SetToolTipText(short &index, QString &TipText);

    // Reads the persisted members, then draws the strip once.
    void readProperties(const qv::com::PropertyBag &bag) override;

    static qv::com::DispatchTable dispatchTable();

signals:
    // SelectIndex counts from 1; Caption is the shown caption without its three leading blanks.
    void Click(short &SelectIndex, QString &Caption);

protected:
    void resizeControl() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    QRect focusFrame() const override;

private:
    // Selects tab p_Index (from 0) and raises Click for it, as the user's click does.
    void clickTab(int p_Index);
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace qv::tab
