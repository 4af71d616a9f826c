#pragma once
// Drop-down editor of a cell with a value list: tells apart a pick from the open list (which
// ends the edit) from arrow-key browsing (which does not). No list parsing here.
#include <QComboBox>

namespace qv::grid {

class GridCombo : public QComboBox
{
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void showPopup() override;
    void hidePopup() override;

signals:
    void picked();

private:
    void onActivated();
    bool m_popupClosing = false;
    bool m_connected = false;
};

} // namespace qv::grid
