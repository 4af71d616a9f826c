#pragma once
// The demo's price-file column: the price index of the sample's material library in the node
// tree, with the tree's icons and edit menu (the host answers the menu's requests on the
// selected node), a search over the tree's nodes, and the price-file picker with the file chosen.
// Every view follows what the picker imported or deleted once it has closed.
#include "samplebuilder.h"

#include <QWidget>

#include <functional>

class QLabel;

namespace qv::demo {

class EventLog;

class PricePane : public QWidget
{
    Q_OBJECT
public:
    // Creates a control by identifier and name under a parent, or nullptr when it is absent.
    using Placer = std::function<QWidget *(const QString &, const QString &, QWidget *)>;

    PricePane(const sample::SampleFolders &p_Sample, EventLog *p_Log, const Placer &p_Place, QWidget *parent = nullptr);

    QWidget *tree() const { return m_tree; }
    QLabel *pickedFile() const { return m_pickedFile; }

    // Opens the price-file picker over the sample's price folder; the chosen file is shown and
    // logged, and the tree and the label follow what the picker changed in the folder. A picker
    // that cannot open says why in a box. Never fails.
    void pickPriceFile();
    // Loads the index into the tree again, keeping the selected record when it is still there.
    // A failure is shown in a box. Never fails.
    void reloadTree();
    // Selects the next node after the selected one whose text holds the search text (from the
    // top again after the last); says so when none does. Never fails.
    void findNode();

private:
    // The host's answers to the tree's edit menu, each on the selected node.
    void addNode(int p_Command);
    void editNode();
    void deleteNode();
    // Runs a command of the user's; a failure is shown as "<p_What>失败。" with its cause.
    void userCommand(const QString &p_What, const std::function<void()> &p_Command);

    sample::SampleFolders m_sample;
    EventLog *m_log;
    QWidget *m_tree = nullptr;
    QWidget *m_findText = nullptr;
    QLabel *m_pickedFile = nullptr;
    QString m_pickedPath; // the file chosen last, "" for none
    QString m_pickedName; // its index name, preselected the next time
};

} // namespace qv::demo
