#pragma once
// The demo's buttons for the fee dialogs, each opened as the fee table opens it, over the
// sample's data folder and the current work, with what the user chose written to the log. The
// particular-rates panel is shown in a floating band; a stand-in logs the rates it hands back.
// It writes nothing to the work database itself (the panel stores its own inputs).
#include "samplebuilder.h"

#include <QWidget>

#include <functional>

class QComboBox;

namespace qv::bar {
class Bar;
}

namespace qv::fee {
class frmFL_Particular;
}

namespace qv::demo {

class EventLog;

class FeeDialogsPane : public QWidget
{
    Q_OBJECT
public:
    // Creates a control by identifier and name under a parent, or nullptr when it is absent.
    using Placer = std::function<QWidget *(const QString &, const QString &, QWidget *)>;

    FeeDialogsPane(const sample::SampleFolders &p_Sample, EventLog *p_Log, const Placer &p_Place,
                   QWidget *parent = nullptr);
    ~FeeDialogsPane() override;

    void setWork(short p_WorkID) { m_work = p_WorkID; }

    // Each opens its dialog and logs the outcome; failures are logged and shown. Never fail.
    void chooseRateStandard();
    void chooseRateTemplate();
    void showParticularRates();
    void chooseFeeFile();
    void showUpdateList();
    void askProjectClass();
    void chooseProjectClass();
    void addStandardItems();

    QComboBox *rateKeyBox() const { return m_rateKey; }
    fee::frmFL_Particular *particularPanel() const { return m_particular; }

private:
    void run(const QString &p_What, const std::function<void()> &p_Command);
    QString feeClass() const;

    sample::SampleFolders m_sample;
    EventLog *m_log;
    short m_work = 0;
    QComboBox *m_rateKey = nullptr;
    bar::Bar *m_bar = nullptr;
    fee::frmFL_Particular *m_particular = nullptr;
    QObject *m_feeTable = nullptr;
};

} // namespace qv::demo
