#pragma once
// The OK and Cancel buttons of the resource grid's dialogs: bordered buttons ("Qv_Button.QvButton")
// placed by identifier, Cancel answering Esc, and Enter pressing the button that has the focus.
#include <QString>

#include <functional>

class QKeyEvent;
class QWidget;

namespace qv::mate {

// The size of the dialogs' buttons, in twips.
inline constexpr int kButtonWidth = 1100;
inline constexpr int kButtonHeight = 380;

// A bordered button on p_Form named p_Name; with p_Cancel, Esc in the window presses it.
// p_Click runs at each click. Errors: com::ComError when the button library is missing.
QWidget *placeDialogButton(QWidget *p_Form, const QString &p_Name, const QString &p_Caption, bool p_Cancel,
                           std::function<void()> p_Click);

// Enter or Return while a button of p_Form has the focus presses it; true when the key was taken.
bool pressFocusedButton(QKeyEvent *p_Event, const QWidget *p_Form);

// Moves a child to a box given in twips.
void placeTwips(QWidget *p_Widget, int p_Left, int p_Top, int p_Width, int p_Height);

} // namespace qv::mate
