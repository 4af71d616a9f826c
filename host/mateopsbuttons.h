#pragma once
// The demo's buttons for the resource grid's operations that its right-click menu does not hold:
// the kind filter, the pick of main materials, the class picker, where the current row's quantity
// comes from, the merge of rows of one resource, and the flag of the current column ticked or
// cleared over the selected rows. Each calls the grid's member by name; a failure is noted.
#include <QWidget>

#include <functional>

namespace qv::demo {

// A row of buttons for the grid; p_After runs after each command (the pane's subtotal line).
QWidget *MateOpsButtons(QWidget *p_Grid, const std::function<QWidget *(const QString &, const QString &, QWidget *)> &p_Place,
                        const std::function<void(const QString &)> &p_Note, const std::function<void()> &p_After,
                        QWidget *p_Parent);

} // namespace qv::demo
