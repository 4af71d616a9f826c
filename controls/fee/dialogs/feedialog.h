#pragma once
// What the modal fee dialogs share: the load step and the modal show through the dialog service,
// and the keys of a form: Enter confirms, Esc cancels, wherever the focus is. Each dialog is one
// instance per library (SharedDialog); tests may make their own.
#include <QDialog>
#include <QList>

class QHBoxLayout;

namespace qv::fee {

class FeeDialog : public QDialog
{
    Q_OBJECT
public:
    explicit FeeDialog(QWidget *parent = nullptr);
    ~FeeDialog() override;

    // Loads the form (formLoad) and shows it modally through the dialog service; returns when it
    // has closed. Errors: those of formLoad (the form is then not shown) and of the dialog service.
    void ShowModal();

protected:
    // What loading the form sets again; the default sets nothing.
    virtual void formLoad() {}
    // Enter pressed where no field or button takes it: the form's OK. The default does nothing.
    virtual void enterPressed() {}
    // Esc, and the window's close box: the form's cancel. The default closes the form.
    virtual void escapePressed() { reject(); }

    void keyPressEvent(QKeyEvent *event) override;

    // A row of buttons: p_Left from the left edge, p_Right at the right edge.
    static QHBoxLayout *buttonRow(const QList<QWidget *> &p_Left, const QList<QWidget *> &p_Right);
    // The form's layout for one row of fields, whose last one stretches, above its buttons.
    void layOutFieldRow(const QList<QWidget *> &p_Fields, QHBoxLayout *p_Buttons);
};

// The library's one instance of a dialog, made on first use and kept until the process ends.
template <class Form> Form &SharedDialog()
{
    static Form *instance = new Form;
    return *instance;
}

} // namespace qv::fee
