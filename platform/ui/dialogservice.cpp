/*
 * Routes each modal box, file dialog, form and popup menu through one replaceable backend. The
 * free functions pack their arguments into a request and pass it to backend(), which picks the
 * installed object or else the built-in QtDialogs, where requests are translated to Qt's enums and
 * filters and the answers back. Apart from that path, setDialogButtons() attaches a DialogKeys
 * event filter to a form, which turns Enter and Esc into presses of chosen buttons. The current
 * backend is a plain global pointer without a lock, neither owned nor deleted here.
 */
#include "ui/dialogservice.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>

#include <utility>

namespace qv::ui {

namespace {

QMessageBox::StandardButton toStandard(Button b)
{
    switch (b) {
    case Button::Ok: return QMessageBox::Ok;
    case Button::Cancel: return QMessageBox::Cancel;
    case Button::Yes: return QMessageBox::Yes;
    case Button::No: return QMessageBox::No;
    case Button::None: break;
    }
    return QMessageBox::NoButton;
}

QMessageBox::StandardButtons toStandard(Buttons set)
{
    switch (set) {
    case Buttons::Ok: return QMessageBox::Ok;
    case Buttons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon toQtIcon(Icon icon)
{
    switch (icon) {
    case Icon::Exclamation: return QMessageBox::Warning;
    case Icon::Information: return QMessageBox::Information;
    case Icon::Question: return QMessageBox::Question;
    case Icon::Critical: return QMessageBox::Critical;
    case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

// The kind column of Qt's file dialog in Chinese, whatever translations the host loaded.
class ChineseFileKinds final : public QFileIconProvider
{
public:
    QString type(const QFileInfo &info) const override
    {
        // Tested before isDir(), since a root is a directory too.
        if (info.isRoot())
            return QStringLiteral("驱动器");
        if (info.isDir())
            return QStringLiteral("文件夹");
        // Only the part after the last dot counts: "a.tar.gz" is shown as "gz 文件".
        const QString suffix = info.suffix();
        return suffix.isEmpty() ? QStringLiteral("文件") : suffix + QStringLiteral(" 文件");
    }
};

// Takes the int that QMessageBox::exec() returns; a result other than Ok, Yes or No counts as
// Cancel.
Button fromStandard(int b)
{
    switch (b) {
    case QMessageBox::Ok: return Button::Ok;
    case QMessageBox::Yes: return Button::Yes;
    case QMessageBox::No: return Button::No;
    default: return Button::Cancel;
    }
}

class QtDialogs final : public DialogBackend
{
public:
    Button message(const MessageRequest &r, QWidget *parent) override
    {
        QMessageBox box(toQtIcon(r.icon), r.title, r.text, toStandard(r.buttons), parent);
        // The buttons speak the users' language whatever translations the host loaded.
        const std::pair<QMessageBox::StandardButton, const char *> captions[] = {
            {QMessageBox::Ok, "确定"}, {QMessageBox::Cancel, "取消"}, {QMessageBox::Yes, "是"}, {QMessageBox::No, "否"}};
        // Runs over all four captions whatever the set, because button() returns nullptr for one
        // the box does not have.
        for (const auto &[button, caption] : captions)
            if (QAbstractButton *b = box.button(button))
                b->setText(QString::fromUtf8(caption));
        // With None the choice of default is left to QMessageBox.
        if (r.defaultButton != Button::None)
            box.setDefaultButton(toStandard(r.defaultButton));
        return fromStandard(box.exec());
    }

    QString file(const FileRequest &r, QWidget *parent) override
    {
        ChineseFileKinds kinds; // outlives the dialog that uses it
        QFileDialog dialog(parent, r.title, r.initialPath, toQtFilter(r.filter));
        switch (r.kind) {
        case FileDialogKind::Open:
            dialog.setFileMode(QFileDialog::ExistingFile);
            dialog.setLabelText(QFileDialog::Accept, QStringLiteral("打开"));
            break;
        case FileDialogKind::Save:
            // The file mode stays at Qt's default, which accepts a name that does not exist yet.
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setLabelText(QFileDialog::Accept, QStringLiteral("保存"));
            break;
        case FileDialogKind::Folder:
            dialog.setFileMode(QFileDialog::Directory);
            dialog.setOption(QFileDialog::ShowDirsOnly);
            dialog.setLabelText(QFileDialog::Accept, QStringLiteral("选择"));
            break;
        }
        // Where the platform has no dialog of its own, Qt's speaks Chinese too.
        dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("查找范围："));
        dialog.setLabelText(QFileDialog::FileName, QStringLiteral("文件名："));
        dialog.setLabelText(QFileDialog::FileType, QStringLiteral("文件类型："));
        dialog.setLabelText(QFileDialog::Reject, QStringLiteral("取消"));
        dialog.setIconProvider(&kinds);
        // Cancelling and an empty selection give the same empty string, so callers test only for
        // that.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return QDir::fromNativeSeparators(dialog.selectedFiles().first());
    }

    int exec(QDialog &form) override { return form.exec(); }

    QAction *popup(QMenu &menu, const QPoint &globalPos) override { return menu.exec(globalPos); }
};

QtDialogs &qtDialogs()
{
    // Built on first use, so it does not depend on the order in which static objects are
    // initialised.
    static QtDialogs instance;
    return instance;
}

// Null means the Qt dialogs. It is read anew for each request, so a change takes effect from the
// next one.
DialogBackend *g_backend = nullptr;

DialogBackend &backend() { return g_backend ? *g_backend : qtDialogs(); }

// Watches the keys that reach a dialog itself, after its focused child left them unused.
class DialogKeys final : public QObject
{
public:
    // The form is the parent and deletes the filter with itself. The object name is what
    // setDialogButtons() finds it by.
    explicit DialogKeys(QDialog &form) : QObject(&form)
    {
        setObjectName(QStringLiteral("qv_ui_dialogkeys"));
        form.installEventFilter(this);
    }

    // QPointer turns null when a button is destroyed, and its key then passes through as if none
    // were set.
    QPointer<QWidget> defaultButton;
    QPointer<QWidget> cancelButton;

protected:
    // Runs before the dialog's own key handling: true swallows the key, false leaves it to
    // QDialog, which is how Esc still rejects a form without a cancel button.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        // The Enter key of the number pad carries KeypadModifier and must count as plain;
        // Ctrl+Enter and the like pass through.
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        QWidget *button = nullptr;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            button = defaultButton;
        else if (key->key() == Qt::Key_Escape)
            button = cancelButton;
        // isVisibleTo() asks about the button and its parents up to the dialog, so a button on a
        // hidden page is not pressed.
        if (!button || !button->isVisibleTo(static_cast<QWidget *>(watched)) || !button->isEnabled())
            return false;
        // Holding the key presses once; the repeats are swallowed so that they do not reach the
        // dialog either.
        if (!key->isAutoRepeat())
            press(button);
        // The press may have destroyed the dialog and this filter with it, so no member or button
        // is touched after it.
        return true;
    }

private:
    static void press(QWidget *button)
    {
        if (auto *qtButton = qobject_cast<QAbstractButton *>(button)) {
            qtButton->click();
            return;
        }
        const QPointer<QWidget> guard(button);
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QCoreApplication::sendEvent(button, &down);
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        if (guard) // the press may have closed the dialog and its buttons with it
            QCoreApplication::sendEvent(guard, &up);
    }
};

QString fileRequest(FileDialogKind kind, const QString &title, const QString &filter,
                    const QString &initialPath, QWidget *parent)
{
    // Filled by position: title, filter and path are all strings, so a changed field order in
    // FileRequest would still compile and mix them up.
    return backend().file(FileRequest{kind, title, filter, initialPath}, parent);
}

} // namespace

// The caller keeps ownership: it must install another backend before destroying this one, and can
// pass the returned pointer back later to restore the former state.
DialogBackend *installDialogBackend(DialogBackend *b)
{
    DialogBackend *previous = g_backend;
    g_backend = b;
    return previous;
}

Button message(const MessageRequest &request, QWidget *parent) { return backend().message(request, parent); }

Button message(const QString &text, const QString &title, Buttons buttons, Icon icon, Button defaultButton,
               QWidget *parent)
{
    return message(MessageRequest{text, title, buttons, icon, defaultButton}, parent);
}

void warn(const QString &text, const QString &title, QWidget *parent)
{
    message(text, title, Buttons::Ok, Icon::Exclamation, Button::None, parent);
}

bool confirm(const QString &text, const QString &title, QWidget *parent)
{
    // Any answer but Yes, such as closing the box, counts as a refusal.
    return message(text, title, Buttons::YesNo, Icon::Exclamation, Button::No, parent) == Button::Yes;
}

QString openFileName(const QString &title, const QString &filter, const QString &initialPath, QWidget *parent)
{
    return fileRequest(FileDialogKind::Open, title, filter, initialPath, parent);
}

QString saveFileName(const QString &title, const QString &filter, const QString &initialPath, QWidget *parent)
{
    return fileRequest(FileDialogKind::Save, title, filter, initialPath, parent);
}

QString folderName(const QString &title, const QString &initialFolder, QWidget *parent)
{
    return fileRequest(FileDialogKind::Folder, title, QString(), initialFolder, parent);
}

int execDialog(QDialog &form) { return backend().exec(form); }

void setDialogButtons(QDialog &form, QWidget *defaultButton, QWidget *cancelButton)
{
    // Looks only at direct children, so the filter of a dialog nested in this form is not taken
    // for its own. The cast below relies on no other child bearing this name.
    QObject *own = form.findChild<QObject *>(QStringLiteral("qv_ui_dialogkeys"), Qt::FindDirectChildrenOnly);
    // An existing filter is reused; with a second one beside it, the old button could still be
    // pressed when the new filter lets a key pass.
    auto *keys = own ? static_cast<DialogKeys *>(own) : new DialogKeys(form);
    keys->defaultButton = defaultButton;
    keys->cancelButton = cancelButton;
}

QAction *popupMenu(QMenu &menu, const QPoint &globalPos) { return backend().popup(menu, globalPos); }

// Walks the list in pairs: "A|*.a;*.b|B|*.c" becomes "A (*.a *.b);;B (*.c)". With an odd count the
// last piece is added unchanged, so "A|*.a|B (*.b)" ends in ";;B (*.b)".
QString toQtFilter(const QString &filter)
{
    if (filter.isEmpty())
        return {};
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList items;
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString &description = parts.at(i);
        if (i + 1 >= parts.size()) {
            items << description; // a lone description is taken as a Qt filter already
            break;
        }
        QString patterns = parts.at(i + 1);
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        items << description + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return items.join(QStringLiteral(";;"));
}

} // namespace qv::ui
