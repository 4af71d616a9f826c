#pragma once
// The read-only panel that shows the description of a data file (a price file's "Direction").
// It shows plain text and keeps nothing but the text and the folder relative resources resolve in.
#include <QString>
#include <QWidget>

class QTextBrowser;

namespace qv::ui {

class DescriptionPanel : public QWidget
{
    Q_OBJECT
public:
    explicit DescriptionPanel(QWidget *parent = nullptr);
    ~DescriptionPanel() override;

    // The application folder; resources a text names relatively are looked up there. Never fails.
    QString appPath() const { return m_appPath; }
    void setAppPath(const QString &folder);

    // The text shown, as given (no markup is interpreted). Never fails.
    QString text() const { return m_text; }
    void setText(const QString &text);

private:
    QTextBrowser *m_view;
    QString m_appPath;
    QString m_text;
};

} // namespace qv::ui
