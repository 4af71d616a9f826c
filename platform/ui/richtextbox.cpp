/*
 * Keeps two forms of one text: the string as it was set, and a copy with uniform line ends for the
 * read-only editor inside. Setting the text refreshes both.
 */
#include "ui/richtextbox.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace qv::ui {

RichTextBox::RichTextBox(QWidget *parent) : QWidget(parent), m_view(new QPlainTextEdit(this))
{
    m_view->setObjectName(QStringLiteral("text"));
    m_view->setReadOnly(true);
    m_view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
}

RichTextBox::~RichTextBox() = default;

void RichTextBox::setText(const QString &text)
{
    m_text = text;
    QString shown = text;
    // CR LF goes first; otherwise its CR would turn into a second line break.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    m_view->setPlainText(shown);
}

QString RichTextBox::shownText() const { return m_view->toPlainText(); }

} // namespace qv::ui
