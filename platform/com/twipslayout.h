#pragma once
// The twips model of a control's surface: its line objects and the boxes of its child widgets.
// Positions stay exact in twips (10 and 20 twips are sub-pixel); widgets get the nearest pixels.
// It does not decide a layout: the control's Resize handler does.

#include "com/olecolor.h"
#include "com/twips.h"

#include <QHash>
#include <QList>
#include <QString>

class QWidget;

namespace qv::com {

class TwipsLayout
{
public:
    struct Line
    {
        QString name;
        TwipsLine geometry;
        OleColor color = 0;
        bool visible = true;
    };

    // Declares a line object; its position is set later with moveLine.
    void addLine(const QString &name, OleColor color = 0);
    // Each line member throws ComError (UnknownMember) for a name never added.
    void moveLine(const QString &name, const TwipsLine &geometry);
    void setLineColor(const QString &name, OleColor color);
    void setLineVisible(const QString &name, bool visible);
    const Line &line(const QString &name) const;
    const QList<Line> &lines() const { return m_lines; }

    // Moves a child widget to a box given in twips (relative to its parent) and keeps the box
    // under the widget's object name. Throws ComError (InvalidPropertyValue) for a negative
    // width or height, leaving the widget where it was.
    void place(QWidget *child, const TwipsRect &box);
    // The box last given to the named widget; throws ComError (UnknownMember) when none was.
    TwipsRect box(const QString &name) const;
    bool hasBox(const QString &name) const { return m_boxes.contains(name); }

private:
    Line &find(const QString &name);

    QList<Line> m_lines;
    QHash<QString, TwipsRect> m_boxes;
};

} // namespace qv::com
