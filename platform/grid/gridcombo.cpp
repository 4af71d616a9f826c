#include "grid/gridcombo.h"

namespace qv::grid {

void GridCombo::showPopup()
{
    if (!m_connected) {
        connect(this, &QComboBox::activated, this, &GridCombo::onActivated);
        m_connected = true;
    }
    m_popupClosing = false;
    QComboBox::showPopup();
}

void GridCombo::hidePopup()
{
    // A pick from the list closes the popup first and then reports the activation.
    m_popupClosing = true;
    QComboBox::hidePopup();
}

void GridCombo::onActivated()
{
    if (!m_popupClosing)
        return;
    m_popupClosing = false;
    emit picked();
}

} // namespace qv::grid
