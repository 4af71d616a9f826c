#include "qvbutton.h"

#include "buttonface.h"

#include "com/dispatch.h"
#include "com/eventrelay.h"
#include "com/registry.h"

using namespace qv::com;

namespace {
const QString lieLeft = QStringLiteral("lie_Left");
const QString lieTop = QStringLiteral("lie_Top");
const QString lieRight = QStringLiteral("lie_Right");
const QString lieBlow = QStringLiteral("lie_Blow");

// The face is an outside control: it is spoken to only through its dispatch interface.
constexpr int faceBackColor = -501;
constexpr int faceCaption = -518;
constexpr int facePicture = 2;
constexpr int facePicturePosition = 17;
} // namespace

struct QvButton::Private
{
    ButtonFace *btn = nullptr;
    // The face shows the button-face colour from the start, so that is the kept colour too:
    // a new instance saved before BackColor is set keeps its look when loaded.
    OleColor backColor = SystemColor::ButtonFace;
    OleColor borderColor1 = 0;
    OleColor borderColor2 = 0;
    QString caption;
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
    connectEvent(d->btn, 1, this, [this](QVariantList &) { emit Click(); });
    declareFrame(lieLeft, lieTop, lieRight, lieBlow);
    resize(80, 25);
}

QvButton::~QvButton() = default;

OleColor QvButton::BackColor() const
{
    return OleColor(invoke(d->btn, faceBackColor, InvokeKind::PropertyGet).toUInt());
}

void QvButton::setBackColor(OleColor color)
{
    d->backColor = color;
    invoke(d->btn, faceBackColor, InvokeKind::PropertyPut, {color});
    notifyChanged(QStringLiteral("BackColor"));
}

OleColor QvButton::BorderColor1() const { return twipsModel().line(lieLeft).color; }

void QvButton::setBorderColor1(OleColor color)
{
    d->borderColor1 = color;
    colorLines({lieLeft, lieTop}, color);
    notifyChanged(QStringLiteral("BorderColor1"));
}

OleColor QvButton::BorderColor2() const { return twipsModel().line(lieRight).color; }

void QvButton::setBorderColor2(OleColor color)
{
    d->borderColor2 = color;
    colorLines({lieRight, lieBlow}, color);
    notifyChanged(QStringLiteral("BorderColor2"));
}

QString QvButton::Caption() const
{
    return invoke(d->btn, faceCaption, InvokeKind::PropertyGet).toString();
}

void QvButton::setCaption(const QString &caption)
{
    d->caption = caption;
    invoke(d->btn, faceCaption, InvokeKind::PropertyPut, {caption});
    notifyChanged(QStringLiteral("Caption"));
}

bool QvButton::HideBoder() const { return d->hideBorder; }

void QvButton::setHideBoder(bool hide)
{
    d->hideBorder = hide;
    for (const QString &line : {lieLeft, lieTop, lieRight, lieBlow})
        model().setLineVisible(line, !hide);
    updateLines();
    notifyChanged(QStringLiteral("HideBoder"));
}

qv::com::Picture QvButton::Picture() const { return d->picture; }

void QvButton::setPicture(const qv::com::Picture &picture)
{
    d->picture = picture;
    invoke(d->btn, facePicture, InvokeKind::PropertyPutRef, {QVariant::fromValue(picture)});
    notifyChanged(QStringLiteral("Picture"));
}

qint32 QvButton::PicPosition() const { return d->picPosition; }

void QvButton::setPicPosition(qint32 position)
{
    d->picPosition = position;
    notifyChanged(QStringLiteral("PicPosition"));
}

bool QvButton::Default() const { return d->isDefault; }

void QvButton::setDefault(bool on)
{
    d->isDefault = on;
    notifyChanged(QStringLiteral("Default"));
}

bool QvButton::Cancel() const { return d->isCancel; }

void QvButton::setCancel(bool on)
{
    d->isCancel = on;
    notifyChanged(QStringLiteral("Cancel"));
}

void QvButton::initProperties()
{
    d->picture = qv::com::Picture::empty();
    d->picPosition = 0;
    d->isDefault = false;
    d->isCancel = false;
}

void QvButton::readProperties(const PropertyBag &bag)
{
    step("BackColor", [&] { setBackColor(oleColorFromVariant(bag.readProperty(QStringLiteral("BackColor"), BackColor()))); });
    step("BorderColor1", [&] { setBorderColor1(oleColorFromVariant(bag.readProperty(QStringLiteral("BorderColor1"), 0))); });
    step("BorderColor2", [&] { setBorderColor2(oleColorFromVariant(bag.readProperty(QStringLiteral("BorderColor2"), 0))); });
    step("Caption", [&] { setCaption(bag.readProperty(QStringLiteral("Caption"), QString()).toString()); });
    step("HideBorder", [&] { setHideBoder(booleanValue(bag.readProperty(QStringLiteral("HideBorder"), false))); });
    step("Picture", [&] {
        d->picture = pictureValue(bag.readProperty(QStringLiteral("Picture")));
        invoke(d->btn, facePicture, InvokeKind::PropertyPutRef, {QVariant::fromValue(d->picture)});
    });
    step("PicPosition", [&] {
        d->picPosition = longValue(bag.readProperty(QStringLiteral("PicPosition"), 0));
        invoke(d->btn, facePicturePosition, InvokeKind::PropertyPut, {d->picPosition});
    });
    step("Default", [&] {
        d->isDefault = booleanValue(bag.readProperty(QStringLiteral("Default"), false));
        d->btn->setDefault(d->isDefault);
    });
    step("Cancel", [&] {
        d->isCancel = booleanValue(bag.readProperty(QStringLiteral("Cancel"), false));
        d->btn->setCancel(d->isCancel);
    });
}

void QvButton::writeProperties(PropertyBag &bag)
{
    step("BackColor", [&] { bag.writeProperty(QStringLiteral("BackColor"), oleColorToLong(d->backColor)); });
    step("BorderColor1", [&] { bag.writeProperty(QStringLiteral("BorderColor1"), oleColorToLong(d->borderColor1)); });
    step("BorderColor2", [&] { bag.writeProperty(QStringLiteral("BorderColor2"), oleColorToLong(d->borderColor2)); });
    step("Caption", [&] { bag.writeProperty(QStringLiteral("Caption"), Caption()); });
    step("HideBorder", [&] { bag.writeProperty(QStringLiteral("HideBorder"), d->hideBorder, false); });
    step("Picture", [&] { bag.writeProperty(QStringLiteral("Picture"), QVariant::fromValue(d->picture), QVariant::fromValue(qv::com::Picture())); });
    step("PicPosition", [&] { bag.writeProperty(QStringLiteral("PicPosition"), d->picPosition, 0); });
    step("Default", [&] { bag.writeProperty(QStringLiteral("Default"), d->isDefault, false); });
    step("Cancel", [&] { bag.writeProperty(QStringLiteral("Cancel"), d->isCancel, false); });
}

void QvButton::resizeControl()
{
    // Any failing step ends the layout: the rest depends on it.
    layoutFrame();
    model().place(d->btn, TwipsRect{20, 20, scaleWidth() - 30, scaleHeight() - 30});
}

namespace {
const DispatchRegistration dispatch(&QvButton::staticMetaObject, [] {
    return DispatchBuilder<QvButton>()
        .property(0x68030011, QStringLiteral("BackColor"), &QvButton::BackColor, &QvButton::setBackColor)
        .property(0x68030010, QStringLiteral("BorderColor1"), &QvButton::BorderColor1, &QvButton::setBorderColor1)
        .property(0x6803000F, QStringLiteral("BorderColor2"), &QvButton::BorderColor2, &QvButton::setBorderColor2)
        .property(0x6803000E, QStringLiteral("Caption"), &QvButton::Caption, &QvButton::setCaption)
        .property(0x6803000D, QStringLiteral("HideBoder"), &QvButton::HideBoder, &QvButton::setHideBoder)
        .get(0x6803000C, QStringLiteral("Picture"), &QvButton::Picture)
        .putRef(0x6803000C, QStringLiteral("Picture"), &QvButton::setPicture)
        .property(0x6803000B, QStringLiteral("PicPosition"), &QvButton::PicPosition, &QvButton::setPicPosition)
        .property(0x6803000A, QStringLiteral("Default"), &QvButton::Default, &QvButton::setDefault)
        .property(0x68030009, QStringLiteral("Cancel"), &QvButton::Cancel, &QvButton::setCancel)
        .event(1, QStringLiteral("Click"), &QvButton::Click)
        .table();
});
} // namespace

QV_COM_CONTROL_LIBRARY(registry)
{
    registry.registerClass<QvButton>(QStringLiteral("Qv_Button.QvButton"));
}
