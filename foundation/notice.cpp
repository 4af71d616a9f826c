/*
 * Passes the message to the dialog service's warning box under a fixed title.
 */
#include "foundation/notice.h"

#include "ui/dialogservice.h"

namespace qv {

void ShowNotice(const QString &p_Msg, QWidget *parent) { ui::warn(p_Msg, QStringLiteral("友情提示"), parent); }

} // namespace qv
