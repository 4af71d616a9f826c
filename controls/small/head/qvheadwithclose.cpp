/*
 * Shows a caption and a cross glyph inside a four-line frame and turns a left click on the glyph
 * into CloseHead. The constructor builds both labels and the frame; the setters keep a value in
 * Private and pass it on to the widgets at once. resizeControl places frame, caption and glyph for
 * the current size. The glyph's mouse events arrive through eventFilter, while the keyboard
 * command set up in setShowCloseBotton raises the same signal.
 */
#include "qvheadwithclose.h"

#include "com/dispatch.h"
#include "com/registry.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

using namespace qv::com;

namespace qv::head {

namespace {
// The constructor declares the frame lines under these names and setBorderColor colours them by
// the same names, so the two must agree.
const QString lieLeft = QStringLiteral("lie_Left");
const QString lieTop = QStringLiteral("lie_Top");
const QString lieRight = QStringLiteral("lie_Right");
const QString lieBlow = QStringLiteral("lie_Blow");

// A diagonal cross two pixels thick on a transparent 10 x 10 ground.
QPixmap closeGlyph()
{
    QImage image(10, 10, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    const QColor ink(76, 76, 76);
    for (int i = 0; i < 10; ++i) {
        // Row 0 inks columns 0 and 1 and, mirrored, 9 and 8. The bound on i + t leaves row 9 with
        // columns 9 and 0 only, as 10 and -1 lie outside the image.
        for (int t = 0; t < 2 && i + t < 10; ++t) {
            image.setPixelColor(i + t, i, ink);
            image.setPixelColor(9 - i - t, i, ink);
        }
    }
    return QPixmap::fromImage(image);
}
} // namespace

struct QvHeadWithClose::Private
{
    QLabel *lblCaption = nullptr;
    QLabel *imgClose = nullptr;
    // Kept colours start as the design colours the control shows, so a new instance saved
    // before any colour is set stores what it shows rather than black.
    OleColor borderColor = SystemColor::WindowText;
    OleColor backColor = SystemColor::ButtonFace;
    bool showClose = false;
    // True from a left press on the glyph to the next release; a press of another button in
    // between clears it.
    bool closePressed = false;
};

QvHeadWithClose::QvHeadWithClose(QWidget *parent)
    : Control(parent)
    , d(std::make_unique<Private>())
{
    d->lblCaption = new QLabel(QStringLiteral("标题"), this);
    d->lblCaption->setObjectName(QStringLiteral("lblCaption"));
    d->imgClose = new QLabel(this);
    d->imgClose->setObjectName(QStringLiteral("imgClose"));
    d->imgClose->setPixmap(closeGlyph());
    d->imgClose->setToolTip(QStringLiteral("关闭窗口"));
    d->imgClose->installEventFilter(this);
    d->imgClose->hide();
    declareFrame(lieLeft, lieTop, lieRight, lieBlow, d->borderColor);
    setOwnBackColor(d->backColor);
    paintBackground(d->lblCaption, d->backColor);
    model().place(d->lblCaption, TwipsRect{120, 240, 1815, 255});
    model().place(d->imgClose, TwipsRect{4440, 240, 150, 150});
    resize(pixelFromTwips(4800), pixelFromTwips(1080));
}

// Defined here because the unique_ptr can delete Private only where that type is complete.
QvHeadWithClose::~QvHeadWithClose() = default;

OleColor QvHeadWithClose::BorderColor() const { return d->borderColor; }

void QvHeadWithClose::setBorderColor(OleColor color)
{
    d->borderColor = color;
    colorLines({lieLeft, lieTop, lieRight, lieBlow}, color);
}

OleColor QvHeadWithClose::BackColor() const { return d->backColor; }

void QvHeadWithClose::setBackColor(OleColor color)
{
    d->backColor = color;
    setOwnBackColor(color);
    // The caption label has a ground of its own and would keep the old colour if only the
    // control's were changed.
    paintBackground(d->lblCaption, color);
}

QString QvHeadWithClose::Caption() const { return d->lblCaption->text(); }

void QvHeadWithClose::setCaption(const QString &caption)
{
    d->lblCaption->setText(caption);
}

bool QvHeadWithClose::ShowCloseBotton() const { return d->showClose; }

void QvHeadWithClose::setShowCloseBotton(bool show)
{
    d->showClose = show;
    d->imgClose->setVisible(show);
    // The close button is the control's one command: the keyboard reaches it while it is shown.
    takeKeyboard(show, [this] { emit CloseHead(); });
}

QRect QvHeadWithClose::focusFrame() const
{
    return d->imgClose->geometry().adjusted(-3, -3, 2, 2);
}

void QvHeadWithClose::initProperties()
{
    // Uses the setter so that the flag, the glyph's visibility and the keyboard command stay in
    // agreement.
    setShowCloseBotton(false);
}

void QvHeadWithClose::resizeControl()
{
    const double w = scaleWidth();
    const double h = scaleHeight();
    step("frame", [&] { layoutFrame(); });
    step("lblCaption", [&] { model().place(d->lblCaption, TwipsRect{30, 30, w - 40, h - 40}); });
    step("imgClose", [&] {
        // Runs after the caption step because the top is taken from the caption's new height. At
        // 4800 x 1080 twips the caption is 4760 x 1040, so a glyph of 150 goes to left 4800 - 150
        // - 30 = 4620 and top (1040 - 150) / 2 = 445.
        TwipsRect glyph = twipsModel().box(d->imgClose->objectName());
        glyph.left = w - glyph.width - 30;
        glyph.top = (twipsModel().box(d->lblCaption->objectName()).height - glyph.height) / 2;
        model().place(d->imgClose, glyph);
        // The caption label spans the glyph's place too, so the glyph has to lie above it to be
        // seen and to get the mouse.
        d->imgClose->raise();
    });
}

bool QvHeadWithClose::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != d->imgClose)
        return Control::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        d->closePressed = static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // A click needs both halves on the glyph: a left press before, and a left release inside
        // its rectangle. Dragging off before letting go raises nothing.
        const bool click = d->closePressed && mouse->button() == Qt::LeftButton
                           && d->imgClose->rect().contains(mouse->position().toPoint());
        d->closePressed = false;
        if (click)
            emit CloseHead();
        return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick)
        return true; // the second press of a double click is not a second click
    return Control::eventFilter(watched, event);
}

DispatchTable QvHeadWithClose::dispatchTable()
{
    // A missing colour key leaves the colour the control has, as a missing caption leaves none.
    return DispatchBuilder<QvHeadWithClose>()
        .property(0x68030002, QStringLiteral("BorderColor"), &QvHeadWithClose::BorderColor, &QvHeadWithClose::setBorderColor)
        .persist(SystemColor::WindowText, Write::Always)
        .keepIfAbsent()
        .property(0x68030003, QStringLiteral("BackColor"), &QvHeadWithClose::BackColor, &QvHeadWithClose::setBackColor)
        .persist(SystemColor::ButtonFace, Write::Always)
        .keepIfAbsent()
        .property(0x68030001, QStringLiteral("Caption"), &QvHeadWithClose::Caption, &QvHeadWithClose::setCaption)
        .persist(QString(), Write::Always)
        .property(0x68030000, QStringLiteral("ShowCloseBotton"), &QvHeadWithClose::ShowCloseBotton, &QvHeadWithClose::setShowCloseBotton)
        .persist(false, Write::Always)
        .event(1, QStringLiteral("CloseHead"), &QvHeadWithClose::CloseHead)
        .table();
}

namespace {
const DispatchRegistration registration(&QvHeadWithClose::staticMetaObject, &QvHeadWithClose::dispatchTable);
} // namespace

} // namespace qv::head

QV_COM_CONTROL_LIBRARY(registry)
{
    registry.registerClass<qv::head::QvHeadWithClose>(QStringLiteral("Qv_Head.QvHeadWithClose"));
}
