#pragma once
// The one way the system shows a modal box or dialog.
// In production the calls open QMessageBox, QFileDialog or exec() the form; while a
// ScriptedDialogs object (ui/scripteddialogs.h) is alive, it answers them instead and records them.
#include <QString>

class QAction;
class QDialog;
class QMenu;
class QPoint;
class QWidget;

namespace qv::ui {

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Icon { None, Exclamation, Information, Question, Critical };
// The button that closed a message box. None only as "no default chosen" in a request.
enum class Button { None, Ok, Cancel, Yes, No };

struct MessageRequest
{
    QString text;
    QString title;
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::Exclamation;
    Button defaultButton = Button::None; // None: the first button of the set
};

enum class FileDialogKind { Open, Save, Folder };

struct FileRequest
{
    FileDialogKind kind = FileDialogKind::Open;
    QString title;
    // "description|pattern|description|pattern..." (patterns joined by ";"), or "" for no filter.
    QString filter;
    // Folder to start in, or a file name (with or without folder) to propose.
    QString initialPath;
};

// What answers the requests; the service holds exactly one at a time.
class DialogBackend
{
public:
    virtual ~DialogBackend() = default;
    virtual Button message(const MessageRequest &request, QWidget *parent) = 0;
    // The chosen path with "/" separators, or "" when the user cancelled.
    virtual QString file(const FileRequest &request, QWidget *parent) = 0;
    // The result of the modal form: QDialog::Accepted, QDialog::Rejected or a done() code.
    virtual int exec(QDialog &form) = 0;
    // The entry chosen from the popup menu shown at globalPos (screen pixels), nullptr when dismissed.
    virtual QAction *popup(QMenu &menu, const QPoint &globalPos) = 0;
};

// Makes backend the current one and returns the previous; nullptr restores the Qt dialogs.
DialogBackend *installDialogBackend(DialogBackend *backend);

// Shows a message box and returns the button pressed (Cancel or No when the user
// closes a box that has one of them with Escape). Errors: whatever the current backend throws
// (a script without an answer throws qv::ui::UnscriptedDialogError).
Button message(const MessageRequest &request, QWidget *parent = nullptr);
Button message(const QString &text, const QString &title, Buttons buttons, Icon icon,
               Button defaultButton = Button::None, QWidget *parent = nullptr);

// Warning or result: exclamation icon, OK only.
void warn(const QString &text, const QString &title = QStringLiteral("提示"), QWidget *parent = nullptr);
// Confirmation: Yes/No, exclamation icon, "No" as the default; true when the user chose Yes.
bool confirm(const QString &text, const QString &title = QStringLiteral("提示"), QWidget *parent = nullptr);

// File dialogs: the chosen path, "" when the user cancelled.
QString openFileName(const QString &title, const QString &filter, const QString &initialPath = {},
                     QWidget *parent = nullptr);
QString saveFileName(const QString &title, const QString &filter, const QString &initialPath = {},
                     QWidget *parent = nullptr);
QString folderName(const QString &title, const QString &initialFolder = {}, QWidget *parent = nullptr);

// Shows form modally (in place of form.exec()) and returns its result.
int execDialog(QDialog &form);

// The keys of a dialog whose buttons are hosted controls rather than push buttons: Enter that
// the focused widget leaves unused (in a tree or a one-line field) presses defaultButton, Esc
// presses cancelButton (without one Esc rejects the dialog, as always). A button hidden or
// disabled is not pressed. Pressing is a click for a Qt button, else the Space key, which a
// hosted button takes as its click. Either may be nullptr; a second call replaces the first.
// Never fails.
void setDialogButtons(QDialog &form, QWidget *defaultButton, QWidget *cancelButton = nullptr);

// Shows menu as a popup at globalPos (screen pixels) in place of menu.exec(globalPos) and returns
// the chosen entry, nullptr when the user dismissed the menu. Tests answer by the entry's objectName.
// Errors: whatever the current backend throws.
QAction *popupMenu(QMenu &menu, const QPoint &globalPos);

// "价格文件(*.KXJG)|*.KXJG" becomes "价格文件(*.KXJG) (*.KXJG)", pairs joined by ";;".
QString toQtFilter(const QString &filter);

} // namespace qv::ui
