/*
 * Runs the load, show and unload cycle of a calculator dialog. ShowModal calls Load, which runs
 * the derived formLoad unless the window is loaded already; OK goes to sure, which calls the
 * derived saveInputs inside a transaction and closes the dialog only after the commit. The unload
 * state and the amount stay in the members after closing, so the caller can read them then.
 */
#include "calcform.h"

#include "calcmessages.h"

#include "com/twips.h"
#include "dao/transaction.h"
#include "foundation/keyinfo.h"
#include "ui/dialogservice.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace qv::calcmode {

// Converts both edges and takes the size as their difference, so boxes that share an edge in twips
// meet at the same pixel, without a gap or an overlap.
void placeTwips(QWidget *p_Widget, double p_Left, double p_Top, double p_Width, double p_Height)
{
    using com::pixelFromTwips;
    const int left = pixelFromTwips(p_Left), top = pixelFromTwips(p_Top);
    p_Widget->setGeometry(left, top, pixelFromTwips(p_Left + p_Width) - left, pixelFromTwips(p_Top + p_Height) - top);
}

double widthTwips(const QWidget *p_Widget) { return com::twipsFromPixels(p_Widget->width()); }
double heightTwips(const QWidget *p_Widget) { return com::twipsFromPixels(p_Widget->height()); }

CalcForm::CalcForm(QWidget *parent)
    : QDialog(parent)
    , m_cmdSure(new QPushButton(QStringLiteral("确定"), this))
    , m_cmdCancel(new QPushButton(QStringLiteral("取消"), this))
{
    m_cmdSure->setObjectName(QStringLiteral("cmdSure"));
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // With auto-default off on both, QDialog has no button to press when Enter comes from another
    // child.
    m_cmdSure->setAutoDefault(false);
    m_cmdCancel->setAutoDefault(false);
    connect(m_cmdSure, &QPushButton::clicked, this, &CalcForm::sure);
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Enter presses a focused button, as the form run time did; it never presses one elsewhere.
    m_cmdSure->installEventFilter(this);
    m_cmdCancel->installEventFilter(this);
}

void CalcForm::moveOnEnter(QLineEdit *p_Box, QWidget *p_Next)
{
    m_enterNext.insert(p_Box, p_Next);
    p_Box->installEventFilter(this);
}

bool CalcForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (auto *box = qobject_cast<QLineEdit *>(watched))
            box->selectAll();
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // value() gives null for a watched object without an entry, so the two buttons go on
            // to the click below.
            if (QWidget *next = m_enterNext.value(watched)) {
                next->setFocus();
                return true;
            }
            if (auto *button = qobject_cast<QPushButton *>(watched)) {
                button->click();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

CalcForm::~CalcForm() = default;

void CalcForm::Load()
{
    if (m_loaded)
        return;
    // Cleared before formLoad, which may set it. m_loaded is set last, so a formLoad that throws
    // leaves the window unloaded.
    m_overflow = false;
    formLoad();
    m_unloadState = 1;
    m_loaded = true;
}

void CalcForm::Reload()
{
    m_loaded = false;
    Load();
}

void CalcForm::ShowModal()
{
    Load();
    ui::execDialog(*this);
    m_loaded = false;
}

void CalcForm::sure()
{
    try {
        const dao::Database db = OpenDB(m_workFile);
        dao::Transaction transaction(db);
        saveInputs(db);
        transaction.commit();
    } catch (const std::exception &e) {
        ShowFailure(QStringLiteral("保存"), e, this);
        return;
    }
    // Reached only after the commit; a failed save has returned above with the state unchanged.
    m_unloadState = 0;
    accept();
}

void CalcForm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    try {
        layoutForm();
    } catch (const std::exception &) {
        // a size too small for the layout keeps the children where they were
    }
}

} // namespace qv::calcmode
