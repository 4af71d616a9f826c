#pragma once
// What the modal dialogs of the resource grid's operations share: the form's load before each
// modal show through the dialog service, the row of command buttons at the bottom right, and the
// keys: Enter presses the button that has the focus, or else confirms; Esc cancels. Each dialog is
// one instance per library (SharedForm); tests may make their own.
#include <QDialog>
#include <QList>

#include <functional>

class QLayout;

namespace qv::mate {

class MateForm : public QDialog
{
    Q_OBJECT
public:
    explicit MateForm(QWidget *parent = nullptr);
    ~MateForm() override;

    // Loads the form (formLoad) and shows it modally through the dialog service; returns when it
    // has closed. Errors: those of formLoad (the form is then not shown) and of the dialog service.
    void ShowModal();

protected:
    // What loading the form sets again; the default sets nothing.
    virtual void formLoad() {}
    // What unloading the form lets go of once it has closed, however it closed; never fails.
    virtual void formUnload() noexcept {}
    // Enter pressed where no button has the focus; the default does nothing.
    virtual void enterPressed() {}
    void keyPressEvent(QKeyEvent *event) override;

    // Lays the form out: p_Body above a row of p_Buttons at the right edge, each at its own size.
    void layOut(QLayout *p_Body, const QList<QWidget *> &p_Buttons);
    // The bordered OK ("确定") and Cancel buttons named cmdSure and cmdCancel; Cancel answers Esc
    // and closes the form. Errors: com::ComError when the button library is missing.
    QWidget *placeSure(std::function<void()> p_Click);
    QWidget *placeCancel(const QString &p_Caption = QStringLiteral("取消"));
};

// The library's one instance of a form, made on first use and kept until the process ends.
template <class Form> Form &SharedForm()
{
    static Form *instance = new Form;
    return *instance;
}

} // namespace qv::mate
