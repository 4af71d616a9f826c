/*
 * Wraps a ButtonFace in a frame of four coloured lines and offers the pair as the control class
 * Qv_Button.QvButton. Calls from outside enter through the dispatch table; colour, caption and
 * picture are passed on to the face by dispatch id, and the face's click comes back as this
 * control's own Click. Private keeps the values that are saved with the control or that the face
 * cannot give back. Loading goes through the same table, where some properties have handlers of
 * their own.
 */
#include "qvbutton.h"

#include "buttonface.h"

#include "com/dispatch.h"
#include "com/eventrelay.h"
#include "com/registry.h"

using namespace qv::com;

namespace qv::button {

namespace {
const QString lieLeft = QStringLiteral("lie_Left");
const QString lieTop = QStringLiteral("lie_Top");
const QString lieRight = QStringLiteral("lie_Right");
const QString lieBlow = QStringLiteral("lie_Blow");

// The face is an outside control: it is spoken to only through its dispatch interface.
constexpr int faceBackColor = -501;
// These ids must match the ones ButtonFace registers for the same members; change them only on
// both sides together.
constexpr int faceCaption = -518;
constexpr int facePicture = 2;
constexpr int facePicturePosition = 17;
} // namespace

struct QvButton::Private
{
    // Owned by the control as its Qt child, so Private does not delete it.
    ButtonFace *btn = nullptr;
    // The face shows the button-face colour from the start, so that is the kept colour too:
    // a new instance saved before BackColor is set keeps its look when loaded.
    OleColor backColor = SystemColor::ButtonFace;
    OleColor borderColor1 = 0;
    OleColor borderColor2 = 0;
    bool hideBorder = false;
    qv::com::Picture picture;
    qint32 picPosition = 0;
    bool isDefault = false;
    bool isCancel = false;
};

QvButton::QvButton(QWidget *parent)
    : Control(parent)
    , d(std::make_unique<Private>())
{
    d->btn = new ButtonFace(this);
    d->btn->setObjectName(QStringLiteral("btn"));
    // Event 1 is the face's Click in its dispatch table; it has no arguments, so the list is
    // ignored.
    connectEvent(d->btn, 1, this, [this](QVariantList &) { emit Click(); });
    declareFrame(lieLeft, lieTop, lieRight, lieBlow);
    resize(80, 25);
}

QvButton::~QvButton() = default;

OleColor QvButton::BackColor() const
{
    // Reads the colour from the face, whereas saving uses the kept d->backColor, so the two can
    // differ if the face is recoloured directly.
    return OleColor(invoke(d->btn, faceBackColor, InvokeKind::PropertyGet).toUInt());
}

void QvButton::setBackColor(OleColor color)
{
    d->backColor = color;
    invoke(d->btn, faceBackColor, InvokeKind::PropertyPut, {color});
}

OleColor QvButton::BorderColor1() const { return d->borderColor1; }

void QvButton::setBorderColor1(OleColor color)
{
    d->borderColor1 = color;
    colorLines({lieLeft, lieTop}, color);
}

OleColor QvButton::BorderColor2() const { return d->borderColor2; }

void QvButton::setBorderColor2(OleColor color)
{
    d->borderColor2 = color;
    colorLines({lieRight, lieBlow}, color);
}

QString QvButton::Caption() const
{
    // The face holds the only copy of the caption, so saving reads it from there too.
    return invoke(d->btn, faceCaption, InvokeKind::PropertyGet).toString();
}

void QvButton::setCaption(const QString &caption)
{
    invoke(d->btn, faceCaption, InvokeKind::PropertyPut, {caption});
}

bool QvButton::HideBoder() const { return d->hideBorder; }

void QvButton::setHideBoder(bool hide)
{
    d->hideBorder = hide;
    // The model stores visibility, the opposite of hide; the lines are refreshed once, after all
    // four flags are set.
    for (const QString &line : {lieLeft, lieTop, lieRight, lieBlow})
        model().setLineVisible(line, !hide);
    updateLines();
}

qv::com::Picture QvButton::Picture() const { return d->picture; }

void QvButton::setPicture(const qv::com::Picture &picture)
{
    d->picture = picture;
    // The face registers Picture for put by reference only, with no getter, hence PropertyPutRef
    // here and the kept copy that Picture() returns.
    invoke(d->btn, facePicture, InvokeKind::PropertyPutRef, {QVariant::fromValue(picture)});
}

qint32 QvButton::PicPosition() const { return d->picPosition; }

void QvButton::setPicPosition(qint32 position)
{
    d->picPosition = position;
}

bool QvButton::Default() const { return d->isDefault; }

void QvButton::setDefault(bool on)
{
    d->isDefault = on;
}

bool QvButton::Cancel() const { return d->isCancel; }

void QvButton::setCancel(bool on)
{
    d->isCancel = on;
}

void QvButton::initProperties()
{
    // Only the kept values are set. A new face already agrees with them: its position starts at
    // PictureAbove, which is 0, and its Enter and Esc shortcuts start disabled.
    d->picture = qv::com::Picture::empty();
    d->picPosition = 0;
    d->isDefault = false;
    d->isCancel = false;
}

void QvButton::resizeControl()
{
    // Any failing step ends the layout: the rest depends on it.
    layoutFrame();
    // The face starts 20 twips in from the left and top, and 30 are taken off the scale width and
    // height, which leaves the frame lines uncovered. A scale width of 1200 gives 1170.
    model().place(d->btn, TwipsRect{20, 20, scaleWidth() - 30, scaleHeight() - 30});
}

// Each persist, key, save or load call applies to the property named just before it, so the order
// of the chain matters. HideBoder is the member name callers use, while its saved key is
// HideBorder; renaming either breaks callers or stored forms.
DispatchTable QvButton::dispatchTable()
{
    return DispatchBuilder<QvButton>()
        // The colour kept is the one last set, whatever the face shows since.
        .property(0x68030011, QStringLiteral("BackColor"), &QvButton::BackColor, &QvButton::setBackColor)
        .persist(SystemColor::ButtonFace, Write::Always)
        .keepIfAbsent()
        .save([](const QvButton &c) { return c.d->backColor; })
        .property(0x68030010, QStringLiteral("BorderColor1"), &QvButton::BorderColor1, &QvButton::setBorderColor1)
        .persist(0, Write::Always)
        .property(0x6803000F, QStringLiteral("BorderColor2"), &QvButton::BorderColor2, &QvButton::setBorderColor2)
        .persist(0, Write::Always)
        .property(0x6803000E, QStringLiteral("Caption"), &QvButton::Caption, &QvButton::setCaption)
        .persist(QString(), Write::Always)
        .property(0x6803000D, QStringLiteral("HideBoder"), &QvButton::HideBoder, &QvButton::setHideBoder)
        .persist(false)
        .key(QStringLiteral("HideBorder"))
        .objectProperty(0x6803000C, QStringLiteral("Picture"), &QvButton::Picture, &QvButton::setPicture)
        .persist(qv::com::Picture())
        // A let only keeps these three; a load hands them to the face as well.
        .property(0x6803000B, QStringLiteral("PicPosition"), &QvButton::PicPosition, &QvButton::setPicPosition)
        .persist(0)
        .load([](QvButton &c, qint32 position) {
            c.d->picPosition = position;
            // The number is passed on unchanged and read as ButtonFace::PicturePosition: 0 above,
            // 1 below, 2 right, 3 left of the caption.
            invoke(c.d->btn, facePicturePosition, InvokeKind::PropertyPut, {position});
        })
        .property(0x6803000A, QStringLiteral("Default"), &QvButton::Default, &QvButton::setDefault)
        .persist(false)
        .load([](QvButton &c, bool on) {
            c.d->isDefault = on;
            // Called on the object itself because the face's dispatch table has no Default or
            // Cancel member. It enables or disables both the Return and the keypad Enter shortcut.
            c.d->btn->setDefault(on);
        })
        .property(0x68030009, QStringLiteral("Cancel"), &QvButton::Cancel, &QvButton::setCancel)
        .persist(false)
        .load([](QvButton &c, bool on) {
            c.d->isCancel = on;
            c.d->btn->setCancel(on);
        })
        .event(1, QStringLiteral("Click"), &QvButton::Click)
        .table();
}

namespace {
// Runs during static initialisation and ties the table to the class's meta object.
const DispatchRegistration registration(&QvButton::staticMetaObject, &QvButton::dispatchTable);
} // namespace

} // namespace qv::button

QV_COM_CONTROL_LIBRARY(registry)
{
    // Forms create the button by this name, so it has to stay as it is.
    registry.registerClass<qv::button::QvButton>(QStringLiteral("Qv_Button.QvButton"));
}
