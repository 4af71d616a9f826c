#pragma once
// The demo's pane for the catalogue view: the sample's material library, quota library and
// bill-item book, one QvView each on a tab, given their context and loaded as a host does. The
// views' events reach the log; searching and the tool bar are the views' own.
#include "samplebuilder.h"

#include <QWidget>

#include <functional>

class QTabWidget;

namespace qv::demo {

class EventLog;

class CataloguePane : public QWidget
{
    Q_OBJECT
public:
    // Creates a control by identifier and name under a parent, or nullptr when it is absent.
    using Placer = std::function<QWidget *(const QString &, const QString &, QWidget *)>;

    // Places and loads the three views; a view whose library is absent or fails to load is left
    // out or empty, and the log says why.
    CataloguePane(const sample::SampleFolders &p_Sample, EventLog *p_Log, const Placer &p_Place,
                  QWidget *parent = nullptr);

    // The view of a find style ("Mate", "DE", "DataBook"), or nullptr when it is not placed.
    QWidget *view(const QString &p_Style) const;
    QTabWidget *tabs() const { return m_tabs; }

private:
    QTabWidget *m_tabs;
};

} // namespace qv::demo
