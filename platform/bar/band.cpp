/*
 * Keeps the state of one band and announces changes through signals, so the views follow the band
 * without being called by it. The setters compare first and emit changed() only for a real
 * difference. Adding and removing tools have signals of their own, emitted once the list is
 * already up to date. Calls that throw BarError do so before anything is altered.
 */
#include "bar/band.h"

#include "bar/barerror.h"

namespace qv::bar {

Band::Band(const QString &name, Kind kind, const QString &caption, QObject *parent)
    : QObject(parent), m_kind(kind), m_caption(caption), m_visible(kind == Kind::Docked)
{
    setObjectName(name);
}

Band::~Band() = default;

QString Band::objectLabel() const { return QStringLiteral("band \"%1\"").arg(name()); }

void Band::setCaption(const QString &caption)
{
    if (m_caption == caption)
        return;
    m_caption = caption;
    emit changed();
}

void Band::setVisible(bool visible)
{
    if (m_visible == visible)
        return;
    m_visible = visible;
    emit changed();
}

void Band::setGeometry(const QRect &rect)
{
    if (m_kind != Kind::Floating)
        throw BarError(objectLabel(), QStringLiteral("only a floating band can be placed"));
    if (m_geometry == rect)
        return;
    m_geometry = rect;
    emit changed();
}

// Stays silent on purpose: changed() of a docked band runs the bar's layout, and that layout
// stores its result here, so a signal would start the layout again.
void Band::updateGeometry(const QRect &rect) { m_geometry = rect; }

Tool &Band::addTool(const QString &name, Tool::Kind kind, const QString &caption)
{
    return insertTool(count(), name, kind, caption);
}

Tool &Band::insertTool(int index, const QString &name, Tool::Kind kind, const QString &caption)
{
    // An index equal to count() appends: with 3 tools, 0 to 3 pass and 4 throws.
    if (index < 0 || index > count())
        throw BarError(objectLabel(), QStringLiteral("cannot insert tool \"%1\" at %2 of %3 tools")
                                          .arg(name).arg(index).arg(count()));
    auto *tool = new Tool(name, kind, caption, this);
    m_tools.insert(index, tool);
    emit toolInserted(tool, index);
    return *tool;
}

void Band::removeTool(int index)
{
    Tool *tool = &toolAt(index);
    m_tools.removeAt(index);
    // The tool is still alive here, so views can use the pointer to find and drop what they keep
    // for it.
    emit toolRemoved(tool);
    // A tool may be removed from inside its own click or change handler: delete it only later.
    tool->setParent(nullptr);
    tool->deleteLater();
}

Tool &Band::toolAt(int index) const
{
    if (index < 0 || index >= count())
        throw BarError(objectLabel(), QStringLiteral("no tool at %1 of %2 tools").arg(index).arg(count()));
    return *m_tools.at(index);
}

Tool *Band::findTool(const QString &name) const
{
    for (Tool *tool : m_tools)
        if (tool->name() == name)
            return tool;
    return nullptr;
}

Tool &Band::tool(const QString &name) const
{
    if (Tool *found = findTool(name))
        return *found;
    throw BarError(objectLabel(), QStringLiteral("no tool \"%1\"").arg(name));
}

} // namespace qv::bar
