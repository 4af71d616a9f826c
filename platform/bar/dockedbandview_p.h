#pragma once
// Draws one docked band as a row of tool widgets and turns the user's actions into bar events.
// Keeps no state of its own beyond the widgets; the band and its tools are the model.
#include "bar/band.h"

#include <QHash>
#include <QToolBar>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;

namespace qv::bar {

class BarPrivate;

class DockedBandView : public QToolBar
{
    Q_OBJECT

public:
    DockedBandView(BarPrivate &owner, Band &band, QWidget *parent);
    ~DockedBandView() override;

    Band &band() const { return m_band; }
    void setBackColor(const QColor &colour);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    // Enter on a tool button that has the keyboard focus clicks it, as Space does.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct ToolView
    {
        QAction *action = nullptr;
        QLabel *caption = nullptr; // caption beside a combo or text box, or the label tool itself
        QComboBox *combo = nullptr;
        QLineEdit *edit = nullptr;
    };

    void insertTool(Tool *tool, int index);
    void removeTool(Tool *tool);
    void syncTool(Tool *tool);
    QAction *actionBefore(int index) const;
    QWidget *boxWidget(Tool *tool, ToolView &view);

    BarPrivate &m_owner;
    Band &m_band;
    QHash<Tool *, ToolView> m_views;
};

} // namespace qv::bar
