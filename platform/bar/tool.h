#pragma once
// One tool of a band: a button, separator, combo box, text box, label, drop-down or hosted widget.
// Holds the tool's state only; the bar draws it and reports what the user does with it.
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace qv::bar {

class Tool : public QObject
{
    Q_OBJECT

public:
    enum class Kind {
        Button,    // a command; a click raises the bar's toolClick
        Separator, // a divider line, no command
        Combo,     // a caption and a list of entries; a change of the list index raises comboChange
        Text,      // a caption and a single-line text box; keys in it raise textKeyDown
        Label,     // a caption only, no command
        Menu,      // a drop-down: a click opens the band named by menuBand() below the tool
        Widget     // hosts a widget of the caller's; shown by floating bands only
    };

    // Tools are made by Band::addTool and Band::insertTool.
    Tool(const QString &name, Kind kind, const QString &caption, QObject *parent);
    ~Tool() override;

    QString name() const { return objectName(); }
    Kind kind() const { return m_kind; }

    // Identifier a caller may give a tool beside its name; 0 when none was given.
    int id() const { return m_id; }
    void setId(int id);

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    // The longer text, shown as the tool's tip.
    QString description() const { return m_description; }
    void setDescription(const QString &description);
    QIcon picture() const { return m_picture; }
    void setPicture(const QIcon &picture);

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);
    // The check mark; only the caller sets it, a click does not toggle it.
    bool isChecked() const { return m_checked; }
    void setChecked(bool checked);

    // Width of the box of a combo or text tool in pixels; 0 for the natural width.
    int width() const { return m_width; }
    void setWidth(int pixels);

    // Entries of a combo tool, in order.
    QStringList entries() const { return m_entries; }
    void addEntry(const QString &entry);
    // Removes every entry; the list index becomes -1 (a change, so comboChange follows).
    void clearEntries();
    // Position of the chosen entry from 0, -1 when none is chosen.
    int listIndex() const { return m_listIndex; }
    // Errors: BarError when index is below -1 or not below the number of entries.
    void setListIndex(int index);

    // Combo: the chosen entry ("" when none); text tool: the box's text; other tools: the caption.
    QString text() const;
    // Combo: chooses the first entry equal to text (none when no entry is); text tool: sets the box's
    // text; other tools: sets the caption.
    void setText(const QString &text);

    // The band a drop-down tool opens.
    QString menuBand() const { return m_menuBand; }
    void setMenuBand(const QString &bandName);

    // The widget a widget tool hosts; the tool does not own it and forgets it when it is destroyed.
    QWidget *widget() const { return m_widget; }
    void setWidget(QWidget *widget);

signals:
    // Any state above changed.
    void changed();
    // The list index of a combo tool changed, by the user or by a call.
    void listIndexChanged();

private:
    void change();

    Kind m_kind;
    int m_id = 0;
    QString m_caption;
    QString m_description;
    QIcon m_picture;
    bool m_enabled = true;
    bool m_visible = true;
    bool m_checked = false;
    int m_width = 0;
    QStringList m_entries;
    int m_listIndex = -1;
    QString m_text;
    QString m_menuBand;
    QPointer<QWidget> m_widget;
};

} // namespace qv::bar
