#pragma once
// The command buttons of the pickers and dialogs: the hosted button "Qv_Picture.QvPicture" with a
// caption and the grey frame of the pickers. Callers handle its Click event late-bound.
#include <QString>

class QWidget;

namespace qv {

// Creates the button under p_Parent with the object name p_Name, at least p_MinWidth x 26 pixels.
// Errors: com::ComError when the button's library cannot be loaded.
QWidget *PlacePictureButton(QWidget *p_Parent, const QString &p_Name, const QString &p_Caption, int p_MinWidth = 80);

} // namespace qv
