#pragma once
// The demo's pane for the calculation-mode panel: the other-cost fee items of the current work
// in a list, and QvCalcMode for the item selected. As a host does, it keeps each item's mode,
// formula and amount from the panel's ChangeOutlayState and hands them back when the item is
// selected again; it stores nothing in the work database itself.
#include "samplebuilder.h"

#include <QHash>
#include <QWidget>

#include <functional>

class QLabel;
class QListWidget;

namespace qv::demo {

class EventLog;

class CalcModePane : public QWidget
{
    Q_OBJECT
public:
    // Creates a control by identifier and name under a parent, or nullptr when it is absent.
    using Placer = std::function<QWidget *(const QString &, const QString &, QWidget *)>;

    CalcModePane(const sample::SampleFolders &p_Sample, EventLog *p_Log, const Placer &p_Place,
                 QWidget *parent = nullptr);

    // The fee items of work p_WorkID; the first one is selected. Failures are logged and shown.
    void setWork(short p_WorkID);
    // Loads the panel for the item in row p_Row of the list.
    void selectItem(int p_Row);

    QWidget *panel() const { return m_panel; }
    QListWidget *items() const { return m_items; }

private:
    struct Outlay
    {
        QString mode;
        QString formula;
        QString value;
    };
    void outlayChanged(int p_State, const QString &p_Value);
    void showOutlay();

    sample::SampleFolders m_sample;
    EventLog *m_log;
    QWidget *m_panel = nullptr;
    QListWidget *m_items;
    QLabel *m_outlay;
    short m_work = 0;
    qint32 m_node = 0;
    QHash<qint32, Outlay> m_outlays;
};

} // namespace qv::demo
