#pragma once
// The tool-bar widget of the controls: bands of tools by name, drawn and reported by name.
// Decides nothing itself: what a tool does, and whether a band may open, is the owner's business.
#include "bar/band.h"
#include "bar/tool.h"

#include <QColor>
#include <QList>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <memory>

namespace qv::bar {

class BarPrivate;

class Bar : public QWidget
{
    Q_OBJECT

public:
    // Name of the bar's built-in customisation band, opened by a right click on a docked band or
    // by openCustomize(): a menu that shows and hides the tools of the docked bands.
    static inline const QString CustomizeBand = QStringLiteral("SysCustomize");

    explicit Bar(QWidget *parent = nullptr);
    // Widgets hosted by widget tools are handed back unparented and hidden, never deleted.
    ~Bar() override;

    // Errors: BarError when a band of that name exists already.
    Band &addBand(const QString &name, Band::Kind kind, const QString &caption = {});
    QList<Band *> bands() const;
    // nullptr when there is no such band (exact name).
    Band *findBand(const QString &name) const;
    // Errors: BarError when there is no such band.
    Band &band(const QString &name) const;

    // Back colour of the docked bands and of the bar itself.
    QColor backColor() const;
    void setBackColor(const QColor &colour);

    // Stacks the visible docked bands from the top at the bar's width and places the floating
    // windows; runs by itself after every change, callers may ask for it after a batch of changes.
    void recalcLayout();

    // Opens band bandName as a popup menu at globalPos (screen pixels) through the dialog service:
    // raises bandOpen first and shows nothing when a handler cancels; raises toolClick when the
    // user chooses a tool. Errors: BarError when there is no such band; whatever the dialog
    // service throws.
    void popupMenu(const QString &bandName, const QPoint &globalPos);
    // Asks for the customisation band at globalPos: raises bandOpen with it, then shows it unless
    // a handler cancels. Errors: whatever the dialog service throws.
    void openCustomize(const QPoint &globalPos);

    QSize sizeHint() const override;

signals:
    // A button of a docked band was clicked or a tool of a popup chosen.
    void toolClick(qv::bar::Tool *tool);
    // The list index of a combo tool changed, by the user or by a call.
    void comboChange(qv::bar::Tool *tool);
    // A key went down in a text tool; keyCode and shift as com/keycodes.h translates them
    // (Enter 13, Escape 27, arrows 37 to 40, letters and digits their upper-case code; 0 for a
    // key without a code), shift 1 Shift, 2 Ctrl, 4 Alt. Raised before the key reaches the box.
    void textKeyDown(qv::bar::Tool *tool, int keyCode, int shift);
    // A popup, a drop-down's menu or the customisation band is about to open; setting cancel
    // keeps it shut. Direct connections only.
    void bandOpen(qv::bar::Band *band, bool &cancel);
    // The user closed a floating band (hiding it by a call raises nothing).
    void bandClose(qv::bar::Band *band);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class BarPrivate;
    std::unique_ptr<BarPrivate> d;
};

} // namespace qv::bar
