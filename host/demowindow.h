#pragma once
// The demo host's main window: places the controls built so far by their programmatic
// identifiers, gives them the sample project's context late-bound, and logs their events.
// It owns no data of its own beyond the current work; it never links a control's class.
#include "samplebuilder.h"

#include <QHash>
#include <QMainWindow>

class QStackedWidget;
class QVBoxLayout;

namespace qv::demo {

class CalcModePane;
class CataloguePane;
class EventLog;
class FeeDialogsPane;
class FeeTablePane;
class MatePane;
class PricePane;
class WorkInfoPane;

class DemoWindow : public QMainWindow
{
    Q_OBJECT
public:
    // The controls are created and given their context here. A control whose library is not
    // there is left out and the log says so. Errors: dao::DaoError when the sample's work
    // database cannot be read (no window is shown then).
    explicit DemoWindow(const sample::SampleFolders &p_Sample, QWidget *parent = nullptr);

    // The hosted control created from progId, or nullptr when it is not placed.
    QWidget *control(const QString &progId) const;
    EventLog *log() const { return m_log; }
    // The item tree and resource grid of the current work; nullptr before the window is built.
    MatePane *matePane() const { return m_matePane; }
    PricePane *pricePane() const { return m_prices; }
    short currentWork() const { return m_work; }

    // Makes work p_WorkID the current one: the caption, the work sheet and the panes follow.
    // Errors: dao::DaoError when the work database cannot be read.
    void setWork(short p_WorkID);
    // Opens the price-file picker over the sample's price folder (PricePane::pickPriceFile).
    void pickPriceFile();

    // Adds a pane of the middle column under the caption of its tab in the pane tabs ("tabPane",
    // a QvTab: a click or the arrow keys show the pane). The window owns the pane then.
    void addPane(const QString &p_Caption, QWidget *p_Pane);
    // The pane shown in the middle column.
    QWidget *currentPane() const;

private:
    QWidget *place(const QString &progId, const QString &name, QWidget *parent);
    QWidget *buildWorkSheet(QWidget *parent);
    QWidget *buildCatalogueColumn();
    // The host's answer to the locator bar's tools over the catalogue column.
    void locatorTool(const QString &p_Tool);
    QWidget *paneHeader(const QString &caption, const QString &name, QWidget *parent);
    // A column of the window: its caption header over what is added to the layout returned.
    QVBoxLayout *paneLayout(QWidget *pane, const QString &caption, const QString &name);

    sample::SampleFolders m_sample;
    EventLog *m_log = nullptr;
    MatePane *m_matePane = nullptr;
    QHash<QString, QWidget *> m_controls;
    short m_work = 0;
    PricePane *m_prices = nullptr;
    CalcModePane *m_calcMode = nullptr;
    FeeDialogsPane *m_feeDialogs = nullptr;
    FeeTablePane *m_feeTable = nullptr;
    CataloguePane *m_catalogue = nullptr;
    WorkInfoPane *m_workInfo = nullptr;
    QStackedWidget *m_panes = nullptr;
    QStringList m_paneCaptions;
};

} // namespace qv::demo
