#pragma once
// Answers the dialog service from a script while it is alive, and records every box asked for.
// Not a dialog itself: nothing is drawn except the forms handed to execDialog(), and nothing waits.
#include "ui/dialogservice.h"

#include <QList>
#include <QString>
#include <deque>
#include <functional>
#include <stdexcept>
#include <variant>

namespace qv::ui {

// A request that the script could not answer: none queued, or an answer of the wrong kind.
class UnscriptedDialogError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// One request as the code under test made it.
struct ShownDialog
{
    enum class Kind { Message, OpenFile, SaveFile, Folder, Form, Popup };
    Kind kind = Kind::Message;
    QString title;
    QString text; // message text; for a form its class name; for a popup its visible entries' names, "|"-joined
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
    Button defaultButton = Button::None;
    QString filter;
    QString initialPath;
};

class ScriptedDialogs final : public DialogBackend
{
public:
    // Runs while the form is shown; it must close the form with accept(), reject() or done().
    using FormAnswer = std::function<void(QDialog &)>;

    // Installs this script over the current backend; the destructor puts the previous one back.
    ScriptedDialogs();
    // Reports answers left unused through the failure reporter; never throws.
    ~ScriptedDialogs() override;
    ScriptedDialogs(const ScriptedDialogs &) = delete;
    ScriptedDialogs &operator=(const ScriptedDialogs &) = delete;

    // Queue answers, consumed in order by the requests of the matching kind.
    ScriptedDialogs &answer(Button button);
    ScriptedDialogs &answerPath(const QString &path);
    ScriptedDialogs &cancelPath() { return answerPath(QString()); }
    ScriptedDialogs &answerForm(FormAnswer answer);
    // Chooses the visible, enabled entry of that objectName (submenus searched too) in the next popup.
    ScriptedDialogs &answerPopup(const QString &entryName);
    ScriptedDialogs &dismissPopup() { return answerPopup(QString()); }

    const QList<ShownDialog> &shown() const { return m_shown; }
    // Texts of the message boxes shown so far, in order.
    QStringList messages() const;
    qsizetype pending() const { return qsizetype(m_answers.size()); }

    // Where failures are reported before UnscriptedDialogError is thrown (tests install
    // ADD_FAILURE here so a failure is seen even when the exception is swallowed).
    // The default writes a qWarning. Returns the previous reporter.
    using FailureReporter = std::function<void(const QString &)>;
    static FailureReporter setFailureReporter(FailureReporter reporter);

    Button message(const MessageRequest &request, QWidget *parent) override;
    QString file(const FileRequest &request, QWidget *parent) override;
    int exec(QDialog &form) override;
    QAction *popup(QMenu &menu, const QPoint &globalPos) override;

private:
    struct PathAnswer { QString path; };
    struct PopupAnswer { QString entryName; };
    using Answer = std::variant<Button, PathAnswer, FormAnswer, PopupAnswer>;

    [[noreturn]] void fail(const QString &why, const ShownDialog &request);
    template <class T> T take(const ShownDialog &request, const char *expected);

    DialogBackend *m_previous = nullptr;
    std::deque<Answer> m_answers;
    QList<ShownDialog> m_shown;
};

} // namespace qv::ui
