#pragma once
// The notes box of the catalogue and sheet controls: a read-only text box of which only the plain
// text is read and written. It shows no markup; a lone CR, as stored notes separate their parts,
// is shown as a line break like CR LF and LF.
#include <QString>
#include <QWidget>

class QPlainTextEdit;

namespace qv::ui {

class RichTextBox : public QWidget
{
    Q_OBJECT
public:
    explicit RichTextBox(QWidget *parent = nullptr);
    ~RichTextBox() override;

    // The text as last set, its line ends unchanged. Never fails.
    QString text() const { return m_text; }
    void setText(const QString &text);

    // The text as the box shows it, each line end a "\n".
    QString shownText() const;

private:
    QPlainTextEdit *m_view;
    QString m_text;
};

} // namespace qv::ui
