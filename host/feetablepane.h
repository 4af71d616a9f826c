#pragma once
// The demo's pane for the fee table: Qv_FYTable over the fee list of the current work, with the
// total it hands out after each calculation and the fee class it shows, as a host keeps them;
// the table's own tool bar and popup carry its commands. It stores nothing in the work database
// itself.
#include "samplebuilder.h"

#include <QWidget>

#include <functional>

class QLabel;

namespace qv::demo {

class EventLog;

class FeeTablePane : public QWidget
{
    Q_OBJECT
public:
    // Creates a control by identifier and name under a parent, or nullptr when it is absent.
    using Placer = std::function<QWidget *(const QString &, const QString &, QWidget *)>;

    FeeTablePane(const sample::SampleFolders &p_Sample, EventLog *p_Log, const Placer &p_Place,
                 QWidget *parent = nullptr);

    // Loads the fee list of work p_WorkID's default fee class. Failures are logged and shown.
    void setWork(short p_WorkID);

    QWidget *table() const { return m_table; }
    QLabel *total() const { return m_total; }

private:
    void showTotal();

    sample::SampleFolders m_sample;
    EventLog *m_log;
    QWidget *m_table = nullptr;
    QLabel *m_total;
    QString m_class;
    double m_sum = 0;
};

} // namespace qv::demo
