/*
 * Paints a push button with caption and picture and turns each way of pressing it into one Click
 * event. Mouse and Space arrive through QAbstractButton, Enter on the focused face through
 * keyPressEvent, and window-wide Enter or Esc through shortcuts that setDefault and setCancel
 * switch on. Whether those shortcuts are enabled is itself the Default and Cancel state. The
 * registration at the end exposes the face by numeric ids, through which QvButton drives it.
 */
#include "buttonface.h"

#include "com/dispatch.h"

#include <QKeyEvent>
#include <QPainter>
#include <QShortcut>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>

using namespace qv::com;

namespace qv::button {

namespace {
constexpr int gap = 4;

// Created disabled, so a face claims no key until setDefault or setCancel enables it. Qt treats a
// key shared by two enabled window shortcuts as ambiguous and does not emit activated, so keep to
// one default and one cancel face per window.
QShortcut *windowKey(Qt::Key key, ButtonFace *face)
{
    auto *s = new QShortcut(QKeySequence(key), face, nullptr, nullptr, Qt::WindowShortcut);
    s->setEnabled(false);
    QObject::connect(s, &QShortcut::activated, face, &QAbstractButton::click);
    return s;
}
} // namespace

ButtonFace::ButtonFace(QWidget *parent)
    : QAbstractButton(parent)
    , m_enter(windowKey(Qt::Key_Enter, this))
    , m_return(windowKey(Qt::Key_Return, this))
    , m_escape(windowKey(Qt::Key_Escape, this))
{
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractButton::clicked, this, &ButtonFace::Click);
}

void ButtonFace::setBackColor(OleColor color)
{
    QPalette p = palette();
    // toQColor throws for an invalid colour before anything is stored, so the face then keeps its
    // former colour and palette.
    p.setColor(QPalette::Button, toQColor(color, p));
    m_backColor = color;
    setPalette(p);
}

void ButtonFace::setPicture(const Picture &picture)
{
    m_picture = picture;
    update();
}

void ButtonFace::setPicturePos(qint32 position)
{
    m_position = position;
    update();
}

bool ButtonFace::isDefault() const { return m_return->isEnabled(); }

void ButtonFace::setDefault(bool on)
{
    m_enter->setEnabled(on);
    m_return->setEnabled(on);
}

bool ButtonFace::isCancel() const { return m_escape->isEnabled(); }
void ButtonFace::setCancel(bool on) { m_escape->setEnabled(on); }

QSize ButtonFace::sizeHint() const
{
    // Only the caption counts, not the picture: a caption of 40 by 15 gives 56 by 23.
    const QSize text = fontMetrics().size(Qt::TextShowMnemonic, this->text());
    return text + QSize(4 * gap, 2 * gap);
}

void ButtonFace::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QStyleOptionButton option;
    option.initFrom(this);
    if (isDown())
        option.state |= QStyle::State_Sunken;
    style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);

    const QImage &image = m_picture.image();
    const QSize textSize = fontMetrics().size(Qt::TextShowMnemonic, text());
    QRect pictureBox(QPoint(), image.isNull() ? QSize() : image.size());
    QRect textBox(QPoint(), textSize);
    const QPoint centre = rect().center();
    const bool stacked = m_position == PictureAbove || m_position == PictureBelow;
    // The gap is added only when there is a picture, so a bare caption stays centred. With a
    // picture 16 high above text 12 high and the centre at 20, the span is 20, top is 4 and the
    // text starts at 24.
    const int pictureSpan = image.isNull() ? 0 : (stacked ? pictureBox.height() : pictureBox.width()) + gap;
    if (stacked) {
        const int top = centre.y() - (textSize.height() + pictureSpan) / 2;
        const bool above = m_position == PictureAbove;
        pictureBox.moveTopLeft(QPoint(centre.x() - pictureBox.width() / 2, above ? top : top + textSize.height() + gap));
        textBox.moveTopLeft(QPoint(centre.x() - textSize.width() / 2, above ? top + pictureSpan : top));
    } else {
        const int left = centre.x() - (textSize.width() + pictureSpan) / 2;
        // False for PictureRight, and equally for a number outside the enum.
        const bool before = m_position == PictureLeft;
        pictureBox.moveTopLeft(QPoint(before ? left : left + textSize.width() + gap, centre.y() - pictureBox.height() / 2));
        textBox.moveTopLeft(QPoint(before ? left + pictureSpan : left, centre.y() - textSize.height() / 2));
    }
    if (isDown()) {
        pictureBox.translate(1, 1);
        textBox.translate(1, 1);
    }
    if (!image.isNull())
        painter.drawImage(pictureBox, image);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(textBox, Qt::AlignCenter | Qt::TextShowMnemonic, text());
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(3, 3, -3, -3);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

void ButtonFace::keyPressEvent(QKeyEvent *event)
{
    // Enter on the focused button clicks it, as Space does.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Keypad Enter carries KeypadModifier, so that flag is masked out; Enter with Ctrl, Shift or
    // Alt goes to the base class.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // A held key clicks once; its repeats are still accepted, so they do not travel on to the
        // parent widget.
        if (!event->isAutoRepeat())
            click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

namespace {
const DispatchRegistration dispatch(&ButtonFace::staticMetaObject, [] {
    return DispatchBuilder<ButtonFace>()
        .property(-501, QStringLiteral("BackColor"), &ButtonFace::BackColor, &ButtonFace::setBackColor)
        .property(-518, QStringLiteral("Caption"), &ButtonFace::Caption, &ButtonFace::setCaption)
        .putRef(2, QStringLiteral("Picture"), &ButtonFace::setPicture)
        .property(17, QStringLiteral("PicturePosition"), &ButtonFace::PicturePos, &ButtonFace::setPicturePos)
        .event(1, QStringLiteral("Click"), &ButtonFace::Click)
        .table();
});
} // namespace

} // namespace qv::button
