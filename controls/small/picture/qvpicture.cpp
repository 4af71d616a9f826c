#include "qvpicture.h"

#include "com/dispatch.h"
#include "com/registry.h"

#include <QLabel>
#include <QMouseEvent>

using namespace qv::com;

namespace {
const QString lieLeft = QStringLiteral("lieLeft");
const QString lieTop = QStringLiteral("lieTop");
const QString lieRight = QStringLiteral("lieRight");
const QString lieBottom = QStringLiteral("lieBottom");
// An empty icon keeps the image box's design size.
constexpr double emptyIconTwips = 240;
// A release this far above or left of the panel still counts as on it.
constexpr double clickSlack = 45;
} // namespace

struct QvPicture::Private
{
    QWidget *picBox = nullptr;
    QLabel *lblName = nullptr;
    QLabel *picIco = nullptr;

    OleColor backColor = SystemColor::ButtonFace;
    OleColor defaultBackColor = SystemColor::ButtonFace;
    OleColor picBoxColor = SystemColor::ButtonFace;
    OleColor borderColor1 = 0;
    OleColor borderColor2 = 0;
    QString caption;
    Picture icon = Picture::empty();
    qint32 icoAlign = QvPicture::picLeft;
    short disLeft = 0;
    bool pressed = false;
};

QvPicture::QvPicture(QWidget *parent)
    : Control(parent)
    , d(std::make_unique<Private>())
{
    d->picBox = new QWidget(this);
    d->picBox->setObjectName(QStringLiteral("picBox"));
    d->lblName = new QLabel(d->picBox);
    d->lblName->setObjectName(QStringLiteral("lblName"));
    d->picIco = new QLabel(d->picBox);
    d->picIco->setObjectName(QStringLiteral("picIco"));
    for (QWidget *w : {static_cast<QWidget *>(d->picBox), static_cast<QWidget *>(d->lblName), static_cast<QWidget *>(d->picIco)})
        w->installEventFilter(this);
    paintBackground(d->picBox, d->picBoxColor);
    paintBackground(d->lblName, d->picBoxColor);
    declareFrame(lieLeft, lieTop, lieRight, lieBottom);
    model().place(d->picIco, TwipsRect{0, 0, emptyIconTwips, emptyIconTwips});
    model().place(d->lblName, TwipsRect{0, 0, 0, twipsFromPixels(d->lblName->sizeHint().height())});
    resize(80, 25);
    resizeControl();
}

QvPicture::~QvPicture() = default;

OleColor QvPicture::BackColor() const { return d->picBoxColor; }

void QvPicture::setBackColor(OleColor color)
{
    d->backColor = color;
    d->picBoxColor = color;
    paintBackground(d->picBox, color);
    paintBackground(d->lblName, color);
    notifyChanged(QStringLiteral("BackColor"));
}

OleColor QvPicture::BorderColor1() const { return twipsModel().line(lieLeft).color; }

void QvPicture::setBorderColor1(OleColor color)
{
    d->borderColor1 = color;
    colorLines({lieLeft, lieTop}, color);
    notifyChanged(QStringLiteral("BorderColor1"));
}

OleColor QvPicture::BorderColor2() const { return twipsModel().line(lieRight).color; }

void QvPicture::setBorderColor2(OleColor color)
{
    d->borderColor2 = color;
    colorLines({lieRight, lieBottom}, color);
    notifyChanged(QStringLiteral("BorderColor2"));
}

QString QvPicture::Caption() const { return d->lblName->text(); }

void QvPicture::setCaption(const QString &caption)
{
    d->caption = caption;
    d->lblName->setText(caption);
    const QSize hint = d->lblName->sizeHint();
    TwipsRect box = twipsModel().box(d->lblName->objectName());
    box.width = twipsFromPixels(hint.width());
    box.height = twipsFromPixels(hint.height());
    model().place(d->lblName, box);
    notifyChanged(QStringLiteral("Caption"));
    resizeControl();
}

Picture QvPicture::Ico() const { return d->icon; }

void QvPicture::setIco(const Picture &icon)
{
    d->icon = icon;
    showIcon();
    notifyChanged(QStringLiteral("Ico"));
}

void QvPicture::showIcon()
{
    // The image box takes the picture's size and keeps its place.
    d->picIco->setPixmap(QPixmap::fromImage(d->icon.image()));
    TwipsRect box = twipsModel().box(d->picIco->objectName());
    box.width = d->icon.isEmpty() ? emptyIconTwips : twipsFromPixels(d->icon.image().width());
    box.height = d->icon.isEmpty() ? emptyIconTwips : twipsFromPixels(d->icon.image().height());
    model().place(d->picIco, box);
}

qint32 QvPicture::IcoAlign() const { return d->icoAlign; }

void QvPicture::setIcoAlign(qint32 align)
{
    d->icoAlign = align;
    notifyChanged(QStringLiteral("IcoAlign"));
    resizeControl();
}

short QvPicture::DisLeft() const { return d->disLeft; }

void QvPicture::setDisLeft(short twips)
{
    d->disLeft = twips;
    TwipsRect ico = twipsModel().box(d->picIco->objectName());
    ico.left = twips;
    ico.top = (twipsModel().box(d->picBox->objectName()).height - ico.height) / 2;
    model().place(d->picIco, ico);
    notifyChanged(QStringLiteral("DisLeft"));
}

qint32 QvPicture::hWnd() const
{
    return qint32(winId());
}

void QvPicture::readProperties(const PropertyBag &bag)
{
    step("BackColor", [&] { setBackColor(oleColorFromVariant(bag.readProperty(QStringLiteral("BackColor"), oleColorToLong(d->picBoxColor)))); });
    step("BorderColor1", [&] { setBorderColor1(oleColorFromVariant(bag.readProperty(QStringLiteral("BorderColor1"), 0))); });
    step("BorderColor2", [&] { setBorderColor2(oleColorFromVariant(bag.readProperty(QStringLiteral("BorderColor2"), 0))); });
    step("IcoAlign", [&] { setIcoAlign(longValue(bag.readProperty(QStringLiteral("IcoAlign"), 0))); });
    step("Caption", [&] { setCaption(bag.readProperty(QStringLiteral("Caption"), QString()).toString()); });
    step("DisLeft", [&] { setDisLeft(integerValue(bag.readProperty(QStringLiteral("DisLeft"), 0))); });
    step("Ico", [&] {
        d->icon = pictureValue(bag.readProperty(QStringLiteral("Ico")));
        showIcon();
    });
}

void QvPicture::writeProperties(PropertyBag &bag)
{
    step("BackColor", [&] { bag.writeProperty(QStringLiteral("BackColor"), oleColorToLong(d->backColor), oleColorToLong(d->defaultBackColor)); });
    step("BorderColor1", [&] { bag.writeProperty(QStringLiteral("BorderColor1"), oleColorToLong(d->borderColor1)); });
    step("BorderColor2", [&] { bag.writeProperty(QStringLiteral("BorderColor2"), oleColorToLong(d->borderColor2)); });
    step("Ico", [&] { bag.writeProperty(QStringLiteral("Ico"), QVariant::fromValue(d->icon), QVariant::fromValue(Picture())); });
    step("IcoAlign", [&] { bag.writeProperty(QStringLiteral("IcoAlign"), d->icoAlign); });
    step("Caption", [&] { bag.writeProperty(QStringLiteral("Caption"), d->caption); });
    step("DisLeft", [&] { bag.writeProperty(QStringLiteral("DisLeft"), QVariant::fromValue(d->disLeft)); });
}

void QvPicture::resizeControl()
{
    const double sw = scaleWidth();
    const double sh = scaleHeight();
    step("frame", [&] { layoutFrame(); });
    step("picBox", [&] {
        model().place(d->picBox, d->pressed ? TwipsRect{30, 30, sw - 40, sh - 40} : TwipsRect{20, 20, sw - 30, sh - 30});
    });
    step("lblName", [&] {
        const TwipsRect panel = twipsModel().box(d->picBox->objectName());
        TwipsRect label = twipsModel().box(d->lblName->objectName());
        label.left = (panel.width - label.width) / 2;
        label.top = (panel.height - label.height) / 2;
        model().place(d->lblName, label);
    });
    step("picIco", [&] {
        const TwipsRect panel = twipsModel().box(d->picBox->objectName());
        TwipsRect ico = twipsModel().box(d->picIco->objectName());
        if (d->icoAlign == picLeft)
            ico.left = d->disLeft;
        else if (d->icoAlign == picRight)
            ico.left = panel.width - ico.width;
        else
            return;
        ico.top = (panel.height - ico.height) / 2;
        model().place(d->picIco, ico);
    });
}

bool QvPicture::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
        return Control::eventFilter(watched, event);
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (type == QEvent::MouseButtonPress) {
        if (mouse->button() == Qt::LeftButton) {
            d->pressed = true;
            resizeControl();
        }
        return true;
    }
    if (type == QEvent::MouseButtonDblClick)
        return true; // the second press of a double click is no press: one Click per double click
    if (!d->pressed)
        return true;
    const TwipsRect panel = twipsModel().box(d->picBox->objectName());
    // The panel's own release comes in its own coordinates; a child's is moved by the panel's and
    // the child's offsets. Both are tested against the panel's box in the control.
    double x = twipsFromPixels(mouse->position().x());
    double y = twipsFromPixels(mouse->position().y());
    if (watched != d->picBox) {
        const TwipsRect child = twipsModel().box(watched->objectName());
        x += panel.left + child.left;
        y += panel.top + child.top;
    }
    if (x >= panel.left - clickSlack && x < panel.right() && y >= panel.top - clickSlack && y < panel.bottom())
        emit Click();
    d->pressed = false;
    resizeControl();
    return true;
}

namespace {
const DispatchRegistration dispatch(&QvPicture::staticMetaObject, [] {
    return DispatchBuilder<QvPicture>()
        .property(0x68030006, QStringLiteral("BackColor"), &QvPicture::BackColor, &QvPicture::setBackColor)
        .property(0x68030005, QStringLiteral("BorderColor1"), &QvPicture::BorderColor1, &QvPicture::setBorderColor1)
        .property(0x68030004, QStringLiteral("BorderColor2"), &QvPicture::BorderColor2, &QvPicture::setBorderColor2)
        .property(0x68030003, QStringLiteral("Caption"), &QvPicture::Caption, &QvPicture::setCaption)
        .get(0x68030002, QStringLiteral("Ico"), &QvPicture::Ico)
        .putRef(0x68030002, QStringLiteral("Ico"), &QvPicture::setIco)
        .property(0x68030001, QStringLiteral("IcoAlign"), &QvPicture::IcoAlign, &QvPicture::setIcoAlign)
        .property(0x68030000, QStringLiteral("DisLeft"), &QvPicture::DisLeft, &QvPicture::setDisLeft)
        .get(0x68030007, QStringLiteral("hWnd"), &QvPicture::hWnd)
        .event(1, QStringLiteral("Click"), &QvPicture::Click)
        .table();
});
} // namespace

QV_COM_CONTROL_LIBRARY(registry)
{
    registry.registerClass<QvPicture>(QStringLiteral("Qv_Picture.QvPicture"));
}
