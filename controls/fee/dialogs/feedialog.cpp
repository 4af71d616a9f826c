/*
 * Gives modal forms a common life: ShowModal loads the form and then runs it, while key presses
 * are routed to virtual hooks that a form overrides. Two layout helpers arrange the fields and
 * buttons.
 */
#include "feedialog.h"

#include "ui/dialogservice.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace qv::fee {

FeeDialog::FeeDialog(QWidget *parent) : QDialog(parent) {}

FeeDialog::~FeeDialog() = default;

void FeeDialog::ShowModal()
{
    // Loading on each show matters because an instance can be shown again and still holds its last
    // state.
    formLoad();
    ui::execDialog(*this);
}

void FeeDialog::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter is not handed to QDialog, which would click its own default button.
        event->accept();
        // A focused button is pressed, as the form run time did; elsewhere Enter is the OK.
        if (auto *button = qobject_cast<QAbstractButton *>(focusWidget()))
            button->click();
        else
            enterPressed();
        return;
    case Qt::Key_Escape:
        event->accept();
        escapePressed();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

QHBoxLayout *FeeDialog::buttonRow(const QList<QWidget *> &p_Left, const QList<QWidget *> &p_Right)
{
    auto *row = new QHBoxLayout;
    for (QWidget *button : p_Left)
        row->addWidget(button);
    row->addStretch(1);
    for (QWidget *button : p_Right)
        row->addWidget(button);
    return row;
}

void FeeDialog::layOutFieldRow(const QList<QWidget *> &p_Fields, QHBoxLayout *p_Buttons)
{
    auto *fields = new QHBoxLayout;
    for (QWidget *field : p_Fields)
        fields->addWidget(field, field == p_Fields.last() ? 1 : 0);
    // Constructing with this installs the layout on the form, so call it once per form.
    auto *layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addLayout(fields);
    layout->addStretch(1);
    layout->addLayout(p_Buttons);
}

} // namespace qv::fee
