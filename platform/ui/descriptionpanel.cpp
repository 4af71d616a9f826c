/*
 * Wraps a read-only QTextBrowser that fills the widget, keeping the text and folder beside it so
 * that they can be read back unchanged.
 */
#include "ui/descriptionpanel.h"

#include <QTextBrowser>
#include <QVBoxLayout>

namespace qv::ui {

DescriptionPanel::DescriptionPanel(QWidget *parent) : QWidget(parent), m_view(new QTextBrowser(this))
{
    m_view->setReadOnly(true);
    m_view->setOpenLinks(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
}

DescriptionPanel::~DescriptionPanel() = default;

void DescriptionPanel::setAppPath(const QString &folder)
{
    m_appPath = folder;
    // An empty folder clears the search paths.
    m_view->setSearchPaths(folder.isEmpty() ? QStringList() : QStringList{folder});
}

void DescriptionPanel::setText(const QString &text)
{
    m_text = text;
    m_view->setPlainText(text);
}

} // namespace qv::ui
