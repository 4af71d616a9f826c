/*
 * Lets the user edit a text in a modal dialog and keeps the result for the caller to read
 * afterwards. ShowModal loads the stored text into the box; sure copies it back and marks it
 * accepted, while cancel leaves the stored text untouched. Layout is reckoned in twips and turned
 * into pixels at 15 to one.
 */
#include "frmpub_editsm.h"

#include "com/eventrelay.h"
#include "com/propertybag.h"
#include "com/registry.h"
#include "ui/dialogservice.h"

#include <QKeyEvent>
#include <QPlainTextEdit>

namespace qv::workinfo {

namespace {

constexpr int kTwipsPerPixel = 15;
constexpr int kButtonClick = 1;
constexpr int kButtonWidth = 1100;
constexpr int kButtonHeight = 380;

// The button comes from the control registry as a plain QWidget, so its click is wired through
// connectEvent and Enter on it is handled in keyPressEvent. Integer division makes it 73 by 25
// pixels.
QWidget *placeButton(QWidget *form, const QString &name, const QString &caption)
{
    com::PropertyBag bag;
    bag.writeProperty(QStringLiteral("Caption"), caption);
    bag.writeProperty(QStringLiteral("BorderColor1"), qint32(0x808080));
    bag.writeProperty(QStringLiteral("BorderColor2"), qint32(0x808080));
    QWidget *button = com::ControlRegistry::instance().create(QStringLiteral("Qv_Button.QvButton"), form, &bag);
    button->setObjectName(name);
    button->resize(kButtonWidth / kTwipsPerPixel, kButtonHeight / kTwipsPerPixel);
    return button;
}

} // namespace

frmPub_EditSM::frmPub_EditSM(QWidget *parent) : QDialog(parent), txt(new QPlainTextEdit(this))
{
    setWindowTitle(QStringLiteral("编辑说明信息"));
    txt->setObjectName(QStringLiteral("txt"));
    cmdSure = placeButton(this, QStringLiteral("cmdSure"), QStringLiteral("确定"));
    cmdCancel = placeButton(this, QStringLiteral("cmdCancel"), QStringLiteral("取消"));
    com::connectEvent(cmdSure, kButtonClick, this, [this](QVariantList &) { sure(); });
    com::connectEvent(cmdCancel, kButtonClick, this, [this](QVariantList &) { cancel(); });
    setTabOrder(txt, cmdSure);
    setTabOrder(cmdSure, cmdCancel);
    resize(460, 300);
}

frmPub_EditSM::~frmPub_EditSM() = default;

void frmPub_EditSM::ShowModal()
{
    txt->setPlainText(m_text);
    // Set before the dialog runs, so closing it by Esc or the window frame counts as cancelled
    // even after an earlier OK.
    m_unloadState = 1;
    txt->setFocus();
    ui::execDialog(*this);
}

void frmPub_EditSM::sure()
{
    m_text = txt->toPlainText();
    m_unloadState = 0;
    accept();
}

void frmPub_EditSM::cancel()
{
    m_unloadState = 1;
    reject();
}

void frmPub_EditSM::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & Qt::ControlModifier)) {
        sure();
        return;
    }
    // The focus may sit on a widget inside the button, hence the ancestor test.
    if (enter && focusWidget() && cmdSure->isAncestorOf(focusWidget())) {
        sure();
        return;
    }
    if (enter && focusWidget() && cmdCancel->isAncestorOf(focusWidget())) {
        cancel();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmPub_EditSM::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // In twips: the text box over the whole width and the height less 800; the buttons 200 below
    // it, Cancel 300 from the right edge and OK 300 to its left.
    const int w = width() * kTwipsPerPixel;
    const int h = height() * kTwipsPerPixel;
    // At 460 by 300 pixels, w is 6900 and h 4500: the text box gets 3700 twips (246 pixels), the
    // buttons start at y 260, Cancel at x 366 and OK at x 273. Below 54 pixels of height the text
    // box shrinks to nothing instead of going negative.
    const int textHeight = std::max(0, h - 800);
    txt->setGeometry(0, 0, w / kTwipsPerPixel, textHeight / kTwipsPerPixel);
    const int top = textHeight + 200;
    const int cancelLeft = w - 300 - kButtonWidth;
    cmdCancel->move(cancelLeft / kTwipsPerPixel, top / kTwipsPerPixel);
    cmdSure->move((cancelLeft - 300 - kButtonWidth) / kTwipsPerPixel, top / kTwipsPerPixel);
}

} // namespace qv::workinfo
