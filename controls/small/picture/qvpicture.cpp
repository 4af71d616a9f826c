/*
 * Draws a push button from three child widgets and four frame lines and turns a mouse press and
 * release on them into one Click. Places are twips boxes kept in the base class's model under each
 * child's object name: setCaption and setIco change a box's size, and resizeControl reads the
 * boxes back to lay out panel, caption and icon. eventFilter watches the three children, sets the
 * pressed flag that shifts the panel, and raises Click when the release falls on it.
 */
#include "qvpicture.h"

#include "com/dispatch.h"
#include "com/registry.h"

#include <QLabel>
#include <QMouseEvent>

using namespace qv::com;

namespace qv::picture {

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

    OleColor picBoxColor = SystemColor::ButtonFace;
    OleColor borderColor1 = 0;
    OleColor borderColor2 = 0;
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
    // The children cover nearly all of the control, so mouse events go to them and reach this
    // class only through the filter.
    for (QWidget *w : {static_cast<QWidget *>(d->picBox), static_cast<QWidget *>(d->lblName), static_cast<QWidget *>(d->picIco)})
        w->installEventFilter(this);
    paintBackground(d->picBox, d->picBoxColor);
    paintBackground(d->lblName, d->picBoxColor);
    declareFrame(lieLeft, lieTop, lieRight, lieBottom);
    // resizeControl reads the sizes of these two boxes back from the model, so both must be placed
    // before the first layout.
    model().place(d->picIco, TwipsRect{0, 0, emptyIconTwips, emptyIconTwips});
    model().place(d->lblName, TwipsRect{0, 0, 0, twipsFromPixels(d->lblName->sizeHint().height())});
    // A widget not yet shown gets its resize event only on showing, hence the direct call of
    // resizeControl after resize.
    resize(80, 25);
    resizeControl();
    takeKeyboard(true, [this] { emit Click(); });
}

QvPicture::~QvPicture() = default;

OleColor QvPicture::BackColor() const { return d->picBoxColor; }

void QvPicture::setBackColor(OleColor color)
{
    d->picBoxColor = color;
    paintBackground(d->picBox, color);
    paintBackground(d->lblName, color);
}

OleColor QvPicture::BorderColor1() const { return d->borderColor1; }

void QvPicture::setBorderColor1(OleColor color)
{
    d->borderColor1 = color;
    colorLines({lieLeft, lieTop}, color);
}

OleColor QvPicture::BorderColor2() const { return d->borderColor2; }

void QvPicture::setBorderColor2(OleColor color)
{
    d->borderColor2 = color;
    colorLines({lieRight, lieBottom}, color);
}

QString QvPicture::Caption() const { return d->lblName->text(); }

void QvPicture::setCaption(const QString &caption)
{
    d->lblName->setText(caption);
    // The label takes the new text's size first, then resizeControl centres it from that size. In
    // a panel 1170 wide, a caption of 600 starts at (1170 - 600) / 2 = 285.
    const QSize hint = d->lblName->sizeHint();
    TwipsRect box = twipsModel().box(d->lblName->objectName());
    box.width = twipsFromPixels(hint.width());
    box.height = twipsFromPixels(hint.height());
    model().place(d->lblName, box);
    resizeControl();
}

Picture QvPicture::Ico() const { return d->icon; }

void QvPicture::setIco(const Picture &icon)
{
    d->icon = icon;
    showIcon();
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
    resizeControl();
}

short QvPicture::DisLeft() const { return d->disLeft; }

void QvPicture::setDisLeft(short twips)
{
    d->disLeft = twips;
    // Only the icon moves, so no full layout is run. Its top is centred in the panel: a height of
    // 345 with an icon of 240 gives (345 - 240) / 2 = 52.5.
    TwipsRect ico = twipsModel().box(d->picIco->objectName());
    ico.left = twips;
    ico.top = (twipsModel().box(d->picBox->objectName()).height - ico.height) / 2;
    model().place(d->picIco, ico);
}

qint32 QvPicture::hWnd() const
{
    // winId() makes Qt create a native window if the control has none yet; the handle is narrowed
    // to the 32 bits of the property.
    return qint32(winId());
}

void QvPicture::resizeControl()
{
    const double sw = scaleWidth();
    const double sh = scaleHeight();
    // The panel must be placed before the caption and the icon, whose steps read its box back to
    // position themselves in it.
    step("frame", [&] { layoutFrame(); });
    step("picBox", [&] {
        // When pressed, the top left corner moves by 10 twips while the right and bottom edges
        // stay: with sw 1200 the panel spans 20 to 1190 raised and 30 to 1190 sunk. Caption and
        // icon are children of the panel and move with it.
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
        // An alignment other than picLeft and picRight leaves the icon where it is, its height
        // position included.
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
    // Drops the release that ends a double click, and any release with no left press before it.
    if (!d->pressed)
        return true;
    // Qt sends the release to the child that got the press even when the pointer has left it, so
    // the position has to be tested. The box read here is still the sunken one, starting at 30,
    // which makes the lowest accepted x and y 30 - 45 = -15.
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
    // Cleared only after Click, so the panel is still sunk while a directly connected handler runs
    // and rises afterwards.
    d->pressed = false;
    resizeControl();
    return true;
}

DispatchTable QvPicture::dispatchTable()
{
    // The persisted defaults repeat the start values in Private, such as ButtonFace and 0, so
    // change both together.
    return DispatchBuilder<QvPicture>()
        .property(0x68030006, QStringLiteral("BackColor"), &QvPicture::BackColor, &QvPicture::setBackColor)
        .persist(SystemColor::ButtonFace)
        .keepIfAbsent()
        .property(0x68030005, QStringLiteral("BorderColor1"), &QvPicture::BorderColor1, &QvPicture::setBorderColor1)
        .persist(0, Write::Always)
        .property(0x68030004, QStringLiteral("BorderColor2"), &QvPicture::BorderColor2, &QvPicture::setBorderColor2)
        .persist(0, Write::Always)
        .objectProperty(0x68030002, QStringLiteral("Ico"), &QvPicture::Ico, &QvPicture::setIco)
        .persist(Picture())
        .property(0x68030001, QStringLiteral("IcoAlign"), &QvPicture::IcoAlign, &QvPicture::setIcoAlign)
        .persist(0, Write::Always)
        .property(0x68030003, QStringLiteral("Caption"), &QvPicture::Caption, &QvPicture::setCaption)
        .persist(QString(), Write::Always)
        .property(0x68030000, QStringLiteral("DisLeft"), &QvPicture::DisLeft, &QvPicture::setDisLeft)
        .persist(0, Write::Always)
        .get(0x68030007, QStringLiteral("hWnd"), &QvPicture::hWnd)
        .event(1, QStringLiteral("Click"), &QvPicture::Click)
        .table();
}

namespace {
const DispatchRegistration registration(&QvPicture::staticMetaObject, &QvPicture::dispatchTable);
} // namespace

} // namespace qv::picture

QV_COM_CONTROL_LIBRARY(registry)
{
    registry.registerClass<qv::picture::QvPicture>(QStringLiteral("Qv_Picture.QvPicture"));
}
