#pragma once
// The notice box of the pickers and prompts: title "友情提示", exclamation icon, OK.
#include <QString>

class QWidget;

namespace qv {

// Returns when the user closed the box. Errors: those of the dialog service (a test script
// without an answer throws qv::ui::UnscriptedDialogError).
void ShowNotice(const QString &p_Msg, QWidget *parent = nullptr);

} // namespace qv
