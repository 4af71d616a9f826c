#pragma once
// The demo's pane for the project information sheet: QvWorkInfo over the current work, with the
// host's two commands under it (the reference values of the current row, and a refresh from the
// template). As a host does, it notes a changed price-file binding; it stores nothing itself.
#include "samplebuilder.h"

#include <QWidget>

#include <functional>

namespace qv::demo {

class EventLog;

class WorkInfoPane : public QWidget
{
    Q_OBJECT
public:
    // Creates a control by identifier and name under a parent, or nullptr when it is absent.
    using Placer = std::function<QWidget *(const QString &, const QString &, QWidget *)>;

    WorkInfoPane(const sample::SampleFolders &p_Sample, EventLog *p_Log, const Placer &p_Place,
                 QWidget *parent = nullptr);

    // Shows the sheet of work p_WorkID. Failures are logged and shown.
    void setWork(short p_WorkID);

    QWidget *sheet() const { return m_sheet; }

private:
    // Runs a member of the sheet; a failure is logged and shown with p_What.
    void run(const QString &p_What, const std::function<void()> &p_Call);

    sample::SampleFolders m_sample;
    EventLog *m_log;
    QWidget *m_sheet = nullptr;
    short m_work = 0;
};

} // namespace qv::demo
