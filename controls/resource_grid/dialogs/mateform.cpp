/*
 * Runs the common life of a dialog: formLoad(), the modal loop, then formUnload(). It also routes
 * Enter and supplies the button row that derived constructors assemble with layOut().
 */
#include "mateform.h"

#include "dialogbuttons.h"

#include "ui/dialogservice.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace qv::mate {

MateForm::MateForm(QWidget *parent) : QDialog(parent) {}

MateForm::~MateForm() = default;

void MateForm::ShowModal()
{
    // The destructor calls formUnload() on every way out, even when formLoad() or the dialog
    // service throws.
    struct Unload
    {
        MateForm *form;
        ~Unload() { form->formUnload(); }
    } unload{this};
    formLoad();
    ui::execDialog(*this);
}

void MateForm::keyPressEvent(QKeyEvent *event)
{
    // The focused button goes first, so Enter on Cancel does not confirm the form.
    if (pressFocusedButton(event, this))
        return;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        enterPressed();
        return;
    }
    QDialog::keyPressEvent(event);
}

void MateForm::layOut(QLayout *p_Body, const QList<QWidget *> &p_Buttons)
{
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QWidget *b : p_Buttons) {
        // Fixes the size the button was placed with, which the layout would otherwise change.
        b->setFixedSize(b->size());
        buttons->addWidget(b);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(p_Body, 1);
    layout->addLayout(buttons);
}

QWidget *MateForm::placeSure(std::function<void()> p_Click)
{
    return placeDialogButton(this, QStringLiteral("cmdSure"), QStringLiteral("确定"), false, std::move(p_Click));
}

QWidget *MateForm::placeCancel(const QString &p_Caption)
{
    return placeDialogButton(this, QStringLiteral("cmdCancel"), p_Caption, true, [this] { reject(); });
}

} // namespace qv::mate
