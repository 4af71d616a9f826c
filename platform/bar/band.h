#pragma once
// A band of a bar: a docked tool bar, a popup menu or a floating window, holding tools by name.
// Holds the band's state only; the bar shows it and reports opening and closing.
#include "bar/tool.h"

#include <QList>
#include <QObject>
#include <QRect>
#include <QString>

namespace qv::bar {

class Band : public QObject
{
    Q_OBJECT

public:
    enum class Kind {
        Docked,  // a row of tools across the bar, stacked from the bar's top in the order of creation
        Popup,   // a menu shown by Bar::popupMenu or by a drop-down tool
        Floating // a window of its own that shows the widgets of its widget tools
    };

    // Bands are made by Bar::addBand.
    Band(const QString &name, Kind kind, const QString &caption, QObject *parent);
    ~Band() override;

    QString name() const { return objectName(); }
    Kind kind() const { return m_kind; }
    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);

    // A docked band takes no room while hidden; a floating band shows or hides its window.
    // A popup band is shown only while it is open and keeps this flag unused. Docked bands start
    // visible, floating bands hidden.
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);

    // Docked: the band's rectangle in the bar, as last laid out. Floating: the window's rectangle
    // in screen pixels. Popup: empty.
    QRect geometry() const { return m_geometry; }
    // Places a floating band's window (screen pixels). Errors: BarError for any other kind.
    void setGeometry(const QRect &rect);

    // Appends a tool; names need not be unique (separators share one), lookups take the first.
    Tool &addTool(const QString &name, Tool::Kind kind, const QString &caption = {});
    // Inserts before position index (0 to count). Errors: BarError outside that range.
    Tool &insertTool(int index, const QString &name, Tool::Kind kind, const QString &caption = {});
    // Removes the tool at index (from 0). Errors: BarError outside 0 to count - 1.
    void removeTool(int index);

    int count() const { return int(m_tools.size()); }
    QList<Tool *> tools() const { return m_tools; }
    // Errors: BarError outside 0 to count - 1.
    Tool &toolAt(int index) const;
    // The first tool of that name (exact), nullptr when none.
    Tool *findTool(const QString &name) const;
    // Errors: BarError when the band has no tool of that name.
    Tool &tool(const QString &name) const;

    // Used by the bar while laying docked bands out or when the user moves a floating band.
    void updateGeometry(const QRect &rect);

signals:
    void toolInserted(qv::bar::Tool *tool, int index);
    // The tool is already out of the band; it is deleted once control returns to the event loop.
    void toolRemoved(qv::bar::Tool *tool);
    // Caption, visibility or (floating) geometry changed.
    void changed();

private:
    QString objectLabel() const;

    Kind m_kind;
    QString m_caption;
    bool m_visible;
    QRect m_geometry;
    QList<Tool *> m_tools;
};

} // namespace qv::bar
