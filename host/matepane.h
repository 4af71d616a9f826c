#pragma once
// The demo's resource-price pane: the current work's item tree beside its resource grid, placed
// by their programmatic identifiers. A click on an item node loads that item's resources; the
// button above the tree loads the whole work again. The grid commits every edit to the sample's
// work database; the line below it sums the grid's price-difference subtotals, read from the
// grid after each load and edit, so that an edited price shows what it changed.
#include "samplebuilder.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QWidget>

#include <functional>

namespace qv::demo {

class MatePane : public QWidget
{
    Q_OBJECT
public:
    // Creates a control by identifier under a name and parent, logging it (nullptr when absent).
    using Place = std::function<QWidget *(const QString &progId, const QString &name, QWidget *parent)>;
    using Note = std::function<void(const QString &)>;

    MatePane(const sample::SampleFolders &p_Sample, const Place &p_Place, const Note &p_Note, QWidget *parent = nullptr);

    QWidget *tree() const { return m_tree; }
    QWidget *grid() const { return m_grid; }
    QString subtotalText() const;

    // The item tree of the work and its whole resource list. Failures are noted; it never fails.
    void setWork(short p_WorkID);
    // The resources of one item (a division or bill item waits for the grid's refresh button).
    void loadNode(qint32 p_NodeID);
    // The grid's price import from a workbook the user picks (the sample's supplier list lies in
    // "供应商报价/" beside the work database); the subtotal line follows it.
    void importPrices();

private:
    void loadTree();
    void load(bool p_LoadNode);
    // The price differences of the grid's labour, material and machinery subtotal rows.
    void showSubtotals();

    sample::SampleFolders m_sample;
    Note m_note;
    QWidget *m_tree = nullptr;
    QWidget *m_grid = nullptr;
    QLabel *m_subtotals = nullptr;
    QTemporaryDir m_dir; // the item tree of the current work, as a tree table the tree control reads
    short m_work = 0;
};

} // namespace qv::demo
