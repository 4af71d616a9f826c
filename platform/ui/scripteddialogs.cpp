/*
 * Answers dialog requests from a queue filled beforehand. Each request is first recorded, then
 * takes the front answer; an answer of another kind is reported, raises an exception and stays in
 * the queue. Scripts can nest, but must be destroyed in the reverse order of their creation,
 * because each one puts back the backend it found.
 */
#include "ui/scripteddialogs.h"

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QPointer>
#include <QtGlobal>

namespace qv::ui {

namespace {

// One reporter shared by all scripts. It must hold a callable, since calling an empty
// std::function throws.
std::function<void(const QString &)> &reporter()
{
    static std::function<void(const QString &)> r = [](const QString &why) { qWarning("%s", qPrintable(why)); };
    return r;
}

bool buttonBelongs(Button b, Buttons set)
{
    switch (set) {
    case Buttons::Ok: return b == Button::Ok;
    case Buttons::OkCancel: return b == Button::Ok || b == Button::Cancel;
    case Buttons::YesNo: return b == Button::Yes || b == Button::No;
    case Buttons::YesNoCancel: return b == Button::Yes || b == Button::No || b == Button::Cancel;
    }
    return false;
}

QString describe(const ShownDialog &d)
{
    // Indexed by ShownDialog::Kind, so the names must keep the order of that enum.
    static const char *const kinds[] = {"message box", "open-file dialog", "save-file dialog", "folder dialog",
                                        "form", "popup menu"};
    return QStringLiteral("%1 \"%2\": %3").arg(QLatin1String(kinds[int(d.kind)]), d.title, d.text);
}

// The entries a user could choose: visible, not separators; submenus are entered, not chosen.
void collectEntries(const QMenu &menu, QList<QAction *> &entries)
{
    for (QAction *action : menu.actions()) {
        if (!action->isVisible() || action->isSeparator())
            continue;
        if (action->menu())
            collectEntries(*action->menu(), entries);
        else
            entries << action;
    }
}

} // namespace

ScriptedDialogs::ScriptedDialogs() : m_previous(installDialogBackend(this)) {}

ScriptedDialogs::~ScriptedDialogs()
{
    installDialogBackend(m_previous);
    if (!m_answers.empty()) {
        // An exception leaving a destructor ends the program, so one thrown by the reporter stops
        // here.
        try {
            reporter()(QStringLiteral("%1 scripted dialog answer(s) never used").arg(m_answers.size()));
        } catch (...) {
        }
    }
}

ScriptedDialogs &ScriptedDialogs::answer(Button button)
{
    m_answers.emplace_back(button);
    return *this;
}

ScriptedDialogs &ScriptedDialogs::answerPath(const QString &path)
{
    m_answers.emplace_back(PathAnswer{path});
    return *this;
}

ScriptedDialogs &ScriptedDialogs::answerForm(FormAnswer answer)
{
    m_answers.emplace_back(std::move(answer));
    return *this;
}

ScriptedDialogs &ScriptedDialogs::answerPopup(const QString &entryName)
{
    m_answers.emplace_back(PopupAnswer{entryName});
    return *this;
}

QStringList ScriptedDialogs::messages() const
{
    QStringList texts;
    for (const ShownDialog &d : m_shown)
        if (d.kind == ShownDialog::Kind::Message)
            texts << d.text;
    return texts;
}

ScriptedDialogs::FailureReporter ScriptedDialogs::setFailureReporter(FailureReporter r)
{
    FailureReporter previous = std::move(reporter());
    reporter() = std::move(r);
    return previous;
}

void ScriptedDialogs::fail(const QString &why, const ShownDialog &request)
{
    const QString message = why + QStringLiteral(" for the ") + describe(request);
    reporter()(message);
    throw UnscriptedDialogError(message.toStdString());
}

// Looks at the front answer only and never searches further back, so the script must follow the
// order of the requests. As fail() does not return, value is not null below it.
template <class T> T ScriptedDialogs::take(const ShownDialog &request, const char *expected)
{
    if (m_answers.empty())
        fail(QStringLiteral("no scripted answer"), request);
    T *value = std::get_if<T>(&m_answers.front());
    if (!value)
        fail(QStringLiteral("the next scripted answer is not %1").arg(QLatin1String(expected)), request);
    T result = std::move(*value);
    m_answers.pop_front();
    return result;
}

Button ScriptedDialogs::message(const MessageRequest &r, QWidget *)
{
    m_shown.append(ShownDialog{ShownDialog::Kind::Message, r.title, r.text, r.icon, r.buttons, r.defaultButton, {}, {}});
    // A reference will do here: nothing is appended to m_shown before the method returns.
    const ShownDialog &request = m_shown.constLast();
    const Button b = take<Button>(request, "a button");
    if (!buttonBelongs(b, r.buttons))
        fail(QStringLiteral("the scripted button is not one of the box's buttons"), request);
    return b;
}

QString ScriptedDialogs::file(const FileRequest &r, QWidget *)
{
    // Indexed by the request's kind, so the order must match that enum.
    static const ShownDialog::Kind kinds[] = {ShownDialog::Kind::OpenFile, ShownDialog::Kind::SaveFile,
                                              ShownDialog::Kind::Folder};
    m_shown.append(ShownDialog{kinds[int(r.kind)], r.title, {}, Icon::None, Buttons::OkCancel, Button::None,
                               r.filter, r.initialPath});
    return take<PathAnswer>(m_shown.constLast(), "a path").path;
}

int ScriptedDialogs::exec(QDialog &form)
{
    m_shown.append(ShownDialog{ShownDialog::Kind::Form, form.windowTitle(),
                               QString::fromLatin1(form.metaObject()->className()), Icon::None, Buttons::OkCancel,
                               Button::None, {}, {}});
    // A copy, unlike in message(): the callback may open further dialogs, and recording those can
    // move the elements of m_shown. The answer also leaves the queue before it runs, so nested
    // dialogs take the answers after it.
    const ShownDialog request = m_shown.constLast();
    const FormAnswer answer = take<FormAnswer>(request, "a form callback");
    // The callback may delete the form. The guard then becomes null, and the form counts as
    // rejected.
    QPointer<QDialog> guard(&form);
    // Drops the result of an earlier showing, so a form that is merely hidden reads as rejected.
    form.setResult(QDialog::Rejected);
    form.setModal(true);
    form.show();
    try {
        answer(form);
    } catch (...) {
        if (!guard.isNull())
            form.hide();
        throw;
    }
    if (guard.isNull())
        return QDialog::Rejected;
    if (form.isVisible()) {
        // Closed before fail() throws, so that no form stays on the screen.
        form.reject();
        fail(QStringLiteral("the scripted callback left the form open"), request);
    }
    return form.result();
}

QAction *ScriptedDialogs::popup(QMenu &menu, const QPoint &)
{
    QList<QAction *> entries;
    collectEntries(menu, entries);
    QStringList names;
    for (const QAction *entry : entries)
        names << entry->objectName();
    m_shown.append(ShownDialog{ShownDialog::Kind::Popup, menu.title(), names.join(QLatin1Char('|')), Icon::None,
                               Buttons::Ok, Button::None, {}, {}});
    const ShownDialog request = m_shown.constLast();
    // An empty name stands for a dismissed popup, so an entry without an objectName cannot be
    // chosen.
    const QString chosen = take<PopupAnswer>(request, "a popup entry").entryName;
    if (chosen.isEmpty())
        return nullptr;
    // The first entry of that name decides, even if it is disabled and a later one of the same
    // name is not.
    for (QAction *entry : entries)
        if (entry->objectName() == chosen) {
            if (!entry->isEnabled())
                fail(QStringLiteral("the scripted entry \"%1\" is disabled").arg(chosen), request);
            return entry;
        }
    fail(QStringLiteral("the scripted entry \"%1\" is not offered").arg(chosen), request);
}

} // namespace qv::ui
