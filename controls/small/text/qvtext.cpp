/*
 * Wraps one frameless line edit in a control that draws its own border and reports clicks, keys
 * and text changes to the host. The border is a separate widget behind the text box, with four
 * small patches over its corners, and resizeControl places them all in twips. An event filter on
 * the text box sees keys and mouse events first: a KeyDown handler may change or cancel a key
 * before the box gets it. The text exists twice, in the box and as a stored copy that is refreshed
 * only when the host sets or reads it.
 */
#include "qvtext.h"

#include "com/dispatch.h"
#include "com/keycodes.h"
#include "com/registry.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

using namespace qv::com;

namespace qv::text {

namespace {

constexpr double cornerTwips = 20;

// The rectangle shape around the whole control.
class Shape : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(toQColor(SystemColor::ButtonShadow, palette()));
        // A one pixel pen draws the right and bottom edges one pixel beyond the rectangle's size,
        // so it is shrunk by one; at 100 by 22 the outline then just fits inside the widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

} // namespace

struct QvText::Private
{
    QLineEdit *txt = nullptr;
    Shape *shp = nullptr;
    // In the order top left, top right, bottom right, bottom left, which resizeControl relies on.
    QLabel *corners[4] = {};
    // What the text box shows from the start: the system window colour.
    OleColor txtColor = SystemColor::Window;
    OleColor backColor = SystemColor::Window;
    bool enabled = true;
    bool border = true;
    // The copy that is saved with the control; typing alone does not update it.
    QString text;
    // Set between a left double click and the release that ends it, so that this release raises no
    // second Click.
    bool inDoubleClick = false;
    // True only while a replaced key is being sent to the text box, so the filter lets it through
    // without raising KeyDown again.
    bool redelivering = false;
};

QvText::QvText(QWidget *parent)
    : Control(parent)
    , d(std::make_unique<Private>())
{
    d->shp = new Shape(this);
    d->shp->setObjectName(QStringLiteral("shp"));
    // The frame and the corner patches are decoration only; clicks on them go to the control
    // beneath.
    d->shp->setAttribute(Qt::WA_TransparentForMouseEvents);
    const char *cornerNames[4] = {"p1", "p2", "p3", "p4"};
    for (int i = 0; i < 4; ++i) {
        d->corners[i] = new QLabel(this);
        d->corners[i]->setObjectName(QLatin1String(cornerNames[i]));
        d->corners[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The same colour as the control's own background set below, so each patch blots out a
        // corner of the frame and makes it look rounded.
        paintBackground(d->corners[i], SystemColor::ButtonFace);
        model().place(d->corners[i], TwipsRect{0, 0, cornerTwips, cornerTwips});
    }
    d->txt = new QLineEdit(this);
    d->txt->setObjectName(QStringLiteral("txt"));
    d->txt->setFrame(false);
    d->txt->installEventFilter(this);
    setFocusProxy(d->txt);
    // textChanged also fires when the program sets a different text, so Change is not limited to
    // typing.
    connect(d->txt, &QLineEdit::textChanged, this, [this] { emit Change(); });
    setOwnBackColor(SystemColor::ButtonFace);
    resize(100, 22);
}

QvText::~QvText() = default;

OleColor QvText::BackColor() const { return d->backColor; }

void QvText::setBackColor(OleColor color)
{
    d->backColor = color;
    QPalette p = d->txt->palette();
    p.setColor(QPalette::Base, toQColor(color, p));
    d->txt->setPalette(p);
    // Recorded last: if toQColor throws for a value that is no colour, txtColor still holds the
    // colour the box really shows.
    d->txtColor = color;
}

bool QvText::Enabled() const { return d->enabled; }

void QvText::setTextEnabled(bool enabled)
{
    d->enabled = enabled;
    // Disables the inner box only; the control itself stays enabled as a widget.
    d->txt->setEnabled(enabled);
}

bool QvText::BorderStyle() const { return d->border; }

void QvText::setBorderStyle(bool framed)
{
    d->border = framed;
    d->shp->setVisible(framed);
}

QString QvText::Text()
{
    // Reading has a side effect: it brings the stored copy, and so what is saved, up to what the
    // user has typed.
    d->text = d->txt->text();
    return d->text;
}

void QvText::setText(const QString &text)
{
    d->text = text;
    d->txt->setText(text);
}

void QvText::SelText()
{
    d->txt->setSelection(0, int(d->txt->text().size()));
}

// Takes colour and text from the box as it stands instead of pushing defaults into it, so nothing
// is redrawn and no Change is raised.
void QvText::initProperties()
{
    d->backColor = d->txtColor;
    d->enabled = true;
    d->border = true;
    d->text = d->txt->text();
}

void QvText::resizeControl()
{
    const double sw = scaleWidth();
    const double sh = scaleHeight();
    // Leaves 10 twips free at the left and top and 20 at the right and bottom for the frame: in a
    // width of 1500 the box runs from 10 to 1480.
    step("txt", [&] { model().place(d->txt, TwipsRect{10, 10, sw - 30, sh - 30}); });
    step("shp", [&] { model().place(d->shp, TwipsRect{0, 0, sw, sh}); });
    const QPointF corners[4] = {{0, 0}, {sw - cornerTwips, 0}, {sw - cornerTwips, sh - cornerTwips}, {0, sh - cornerTwips}};
    for (int i = 0; i < 4; ++i) {
        step("corner", [&] {
            TwipsRect box = twipsModel().box(d->corners[i]->objectName());
            box.left = corners[i].x();
            box.top = corners[i].y();
            model().place(d->corners[i], box);
        });
    }
    // Stacking order matters: the patches must lie above the frame to hide its corners, and the
    // text box goes on top of them all.
    for (QLabel *corner : d->corners)
        corner->raise();
    d->txt->raise();
}

bool QvText::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != d->txt)
        return Control::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        if (d->redelivering)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        const short original = keyCodeFromQt(key->key());
        // A key without a key code goes straight to the box, and the host gets no KeyDown for it.
        if (original == 0)
            return false;
        short keyCode = original;
        short shift = shiftFromModifiers(key->modifiers());
        emit KeyDown(keyCode, shift);
        // The handler changes keyCode in place. Left alone, the original event goes on to the box;
        // set to 0, the key is swallowed; any other code is sent in its stead. Changes to shift
        // have no effect, since the new event uses the original modifiers.
        if (keyCode == original)
            return false;
        if (keyCode != 0) {
            const int qtKey = qtKeyFromKeyCode(keyCode);
            // Only digits, capital letters and the blank get a text to insert. If the handler
            // turns A (65) into 66, the box receives "b", or "B" with Shift held; other codes are
            // sent with an empty text.
            const bool printable = (keyCode >= '0' && keyCode <= '9') || (keyCode >= 'A' && keyCode <= 'Z') || keyCode == 32;
            QString text = printable ? QString(QChar(keyCode)) : QString();
            if (printable && !(key->modifiers() & Qt::ShiftModifier))
                text = text.toLower();
            QKeyEvent replaced(QEvent::KeyPress, qtKey, key->modifiers(), text);
            d->redelivering = true;
            // sendEvent runs through this same filter before it returns, which is why the flag is
            // set around it.
            QCoreApplication::sendEvent(d->txt, &replaced);
            d->redelivering = false;
        }
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const bool second = d->inDoubleClick;
        d->inDoubleClick = false;
        // A button released outside the box is no click. A double click arrives as press, release,
        // double click, release, so the host sees one Click and then one DblClick.
        if (mouse->button() == Qt::LeftButton && !second && d->txt->rect().contains(mouse->position().toPoint()))
            emit Click();
        return false;
    }
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            d->inDoubleClick = true;
            emit DblClick();
        }
        return false;
    default:
        return false;
    }
}

DispatchTable QvText::dispatchTable()
{
    return DispatchBuilder<QvText>()
        // A missing BackColor reads as the text box's own colour, not as black: a black field
        // under black text would hide what the user types.
        .property(0x68030003, QStringLiteral("BackColor"), &QvText::BackColor, &QvText::setBackColor)
        .persist(SystemColor::Window, Write::Always)
        .keepIfAbsent()
        .property(0x68030002, QStringLiteral("Enabled"), &QvText::Enabled, &QvText::setTextEnabled)
        .persist(true)
        .property(0x68030001, QStringLiteral("BorderStyle"), &QvText::BorderStyle, &QvText::setBorderStyle)
        .persist(true)
        // The text saved is the one last set, loaded or read by the host, not what was typed since.
        .property(0x68030000, QStringLiteral("Text"), &QvText::Text, &QvText::setText)
        .persist(QString(), Write::Always)
        .save([](const QvText &c) { return c.d->text; })
        .method(0x6003000B, QStringLiteral("SelText"), &QvText::SelText)
        .event(1, QStringLiteral("Click"), &QvText::Click)
        .event(2, QStringLiteral("KeyDown"), &QvText::KeyDown)
        .event(3, QStringLiteral("Change"), &QvText::Change)
        .event(4, QStringLiteral("DblClick"), &QvText::DblClick)
        .table();
}

namespace {
// Constructed during static initialisation, linking the class's meta object to the function that
// builds its table.
const DispatchRegistration registration(&QvText::staticMetaObject, &QvText::dispatchTable);
} // namespace

} // namespace qv::text

QV_COM_CONTROL_LIBRARY(registry)
{
    registry.registerClass<qv::text::QvText>(QStringLiteral("Qv_Text.QvText"));
}
