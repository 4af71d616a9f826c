// QvPicture driven late-bound: persistence, layout in twips, press and click.
#include "latebound.h"

#include "com/extender.h"
#include "com/picture.h"

#include <QTest>

using namespace qv::com;
using namespace latebound;

namespace {

// Drives the picture button late-bound by dispatch ids and checks what it saves, where it places
// its parts and when it raises Click. The fixture builds a button of 1200 x 375 twips, which is 80
// x 25 pixels at 15 twips each, and most expected numbers follow from that size. Layout is read
// from the twips model, which keeps fractions, while mouse positions and the grabbed image are in
// whole pixels. A press sinks the panel, and the release raises it again and decides whether Click
// follows.
constexpr int BackColor = 0x68030006;
constexpr int BorderColor1 = 0x68030005;
constexpr int BorderColor2 = 0x68030004;
constexpr int Caption = 0x68030003;
constexpr int Ico = 0x68030002;
constexpr int IcoAlign = 0x68030001;
constexpr int DisLeft = 0x68030000;
constexpr int HWnd = 0x68030007;

const QString progId = QStringLiteral("Qv_Picture.QvPicture");

// The image measures 16 pixels, or 240 twips, a side, the same size as the box of an empty icon,
// so setting it leaves the expected icon size unchanged.
Picture icon16()
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    return Picture::fromImage(image);
}

class QvPictureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        button = create(progId);
        Extender(button.get()).Move(0, 0, 1200, 375);
        panel = button->findChild<QWidget *>(QStringLiteral("picBox"));
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on to use
        // a null panel.
        ASSERT_NE(panel, nullptr);
        clicks = count(button.get(), QStringLiteral("Click"));
    }

    std::unique_ptr<QWidget> button;
    // The panel is a child of the button, which owns it, so the pointer is valid only as long as
    // the button lives.
    QWidget *panel = nullptr;
    std::shared_ptr<int> clicks;
};

} // namespace

TEST(QvPictureLibrary, shouldLoadExplicitlyByLibraryNameAndRegisterItsIdentifier)
{
    // Loading by library name comes before the lookups, so the registration is checked without
    // creating a control first.
    ControlRegistry::instance().loadLibrary(QStringLiteral("QvPicture"));
    EXPECT_TRUE(ControlRegistry::instance().isRegistered(progId));
    const QMetaObject *meta = ControlRegistry::instance().metaObject(progId);
    ASSERT_NE(meta, nullptr);
    // The identifiers are compared as exact text, braces and letter case included, so any change
    // to one of them fails here.
    EXPECT_STREQ(meta->classInfo(meta->indexOfClassInfo("ClassID")).value(), "{3F047FAE-8E93-490B-837D-E4005196C3AC}");
    EXPECT_STREQ(meta->classInfo(meta->indexOfClassInfo("InterfaceID")).value(), "{B0CEB01F-1376-4CD3-B5BB-15894BB1BBA7}");
    EXPECT_STREQ(meta->classInfo(meta->indexOfClassInfo("EventsID")).value(), "{9E7C2ADF-B904-4F48-9018-3DD7E8500D75}");
}

TEST_F(QvPictureTest, shouldSaveTheKeysInOrderLeavingOutTheButtonFaceColour)
{
    // Given a new instance: the button-face colour is not stored, the empty icon object is
    PropertyBag fresh = saveProperties(button.get());
    EXPECT_EQ(fresh.keys(), (QStringList{"BorderColor1", "BorderColor2", "Ico", "IcoAlign", "Caption", "DisLeft"}));
    // Black is 0 and is stored all the same; of the colours only the button face is left out.
    EXPECT_EQ(fresh.readProperty("BorderColor1").toInt(), 0);

    // When a host configures it as a picker's button
    put(button.get(), BackColor, 0xC0FFC0);
    put(button.get(), BorderColor1, 0x808080);
    put(button.get(), BorderColor2, 0x808080);
    // The icon is an object, so it is set by reference, unlike the plain values around it.
    invoke(button.get(), Ico, InvokeKind::PropertyPutRef, {QVariant::fromValue(icon16())});
    put(button.get(), IcoAlign, 0);
    put(button.get(), Caption, QStringLiteral("确定"));
    put(button.get(), DisLeft, 50);
    const PropertyBag bag = saveProperties(button.get());

    // Then every key is stored in order, and a copy loaded from the bag reads the same
    EXPECT_EQ(bag.keys(), (QStringList{"BackColor", "BorderColor1", "BorderColor2", "Ico", "IcoAlign", "Caption", "DisLeft"}));
    // DisLeft was put as an int but is stored as a short, so the control converts it to its own
    // type.
    EXPECT_EQ(bag.readProperty("DisLeft").typeId(), QMetaType::Short);
    auto copy = create(progId, &bag);
    EXPECT_EQ(get(copy.get(), BackColor).toUInt(), 0xC0FFC0u);
    EXPECT_EQ(get(copy.get(), BorderColor2).toUInt(), 0x808080u);
    EXPECT_EQ(get(copy.get(), Caption).toString(), QStringLiteral("确定"));
    EXPECT_EQ(get(copy.get(), DisLeft).toInt(), 50);
    // icon16() builds a second picture here, so the comparison is not between two handles to one
    // object made by the test.
    EXPECT_EQ(get(copy.get(), Ico).value<Picture>(), icon16());
    EXPECT_TRUE(saveProperties(copy.get()) == bag);

    // And the button-face colour and an icon that is no object are left out again
    put(copy.get(), BackColor, SystemColor::ButtonFace);
    // A default-constructed Picture stands for no object and drops the key, whereas the empty icon
    // of a new button is an object and is saved.
    invoke(copy.get(), Ico, InvokeKind::PropertyPutRef, {QVariant::fromValue(Picture())});
    EXPECT_EQ(saveProperties(copy.get()).keys(), (QStringList{"BorderColor1", "BorderColor2", "IcoAlign", "Caption", "DisLeft"}));
}

TEST_F(QvPictureTest, shouldSkipAFailingKeyAndReadTheRest)
{
    PropertyBag bag;
    // This text cannot be converted to a colour, so BorderColor1 keeps its default of 0 and
    // loading goes on with the next key.
    bag.writeProperty("bordercolor1", QStringLiteral("灰"));
    bag.writeProperty("BorderColor2", 0x0080FF);
    // The upper-case key still fills Caption, so keys are matched without regard to case.
    bag.writeProperty("CAPTION", QStringLiteral("浏览..."));
    bag.writeProperty("DisLeft", QStringLiteral("x"));
    auto loaded = create(progId, &bag);
    EXPECT_EQ(get(loaded.get(), BorderColor1).toUInt(), 0u);
    EXPECT_EQ(get(loaded.get(), BorderColor2).toUInt(), 0x0080FFu);
    EXPECT_EQ(get(loaded.get(), Caption).toString(), QStringLiteral("浏览..."));
    EXPECT_EQ(get(loaded.get(), DisLeft).toInt(), 0);
    EXPECT_EQ(get(loaded.get(), BackColor).toUInt(), SystemColor::ButtonFace) << "a missing BackColor keeps the panel's colour";
}

TEST_F(QvPictureTest, shouldFrameThePanelAndSinkItWhilePressed)
{
    // The far lines lie 20 twips inside the size: 1200 - 20 = 1180 and 375 - 20 = 355.
    EXPECT_EQ(line(button.get(), "lieLeft"), (TwipsLine{0, 10, 0, 355}));
    EXPECT_EQ(line(button.get(), "lieTop"), (TwipsLine{10, 0, 1180, 0}));
    EXPECT_EQ(line(button.get(), "lieRight"), (TwipsLine{1180, 10, 1180, 355}));
    EXPECT_EQ(line(button.get(), "lieBottom"), (TwipsLine{10, 355, 1180, 355}));
    // The panel starts at 20 and is 30 twips smaller than the button: 1200 - 30 = 1170 and 375 -
    // 30 = 345.
    EXPECT_EQ(box(button.get(), "picBox"), (TwipsRect{20, 20, 1170, 345}));
    // 20 / 15 = 1.33 rounds to pixel 1, while 1170 / 15 = 78 and 345 / 15 = 23 come out even.
    EXPECT_EQ(panel->geometry(), QRect(1, 1, 78, 23)) << "the screen shows the nearest pixels";

    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(10, 10));
    // Sinking moves the top left corner by 10 and takes 10 off the size, so the right edge stays
    // at 30 + 1160 = 1190, as it was at 20 + 1170.
    EXPECT_EQ(box(button.get(), "picBox"), (TwipsRect{30, 30, 1160, 335}));
    QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(box(button.get(), "picBox"), (TwipsRect{20, 20, 1170, 345}));
    EXPECT_EQ(*clicks, 1);

    put(button.get(), BorderColor1, 0x808080);
    // BorderColor1 colours the top line and leaves the right one at BorderColor2, which is still
    // 0.
    EXPECT_EQ(model(button.get()).line("lieTop").color, 0x808080u);
    EXPECT_EQ(model(button.get()).line("lieRight").color, 0u);
}

TEST_F(QvPictureTest, shouldCentreTheCaptionAndPlaceTheIconByItsAlignment)
{
    put(button.get(), Caption, QStringLiteral("远程更新"));
    const TwipsRect label = box(button.get(), "lblName");
    // The caption is centred in the panel, hence 1170 and 345 rather than the button's size; its
    // own width and height are read back because they depend on the font.
    EXPECT_DOUBLE_EQ(label.left, (1170 - label.width) / 2);
    EXPECT_DOUBLE_EQ(label.top, (345 - label.height) / 2);

    // an empty icon keeps its 240-twip box: Top is exactly (345 - 240) / 2
    put(button.get(), DisLeft, 50);
    EXPECT_EQ(box(button.get(), "picIco"), (TwipsRect{50, 52.5, 240, 240}));
    invoke(button.get(), Ico, InvokeKind::PropertyPutRef, {QVariant::fromValue(icon16())});
    put(button.get(), IcoAlign, 2);
    // The left edge is 1170 - 240 = 930, measured within the panel.
    EXPECT_EQ(box(button.get(), "picIco"), (TwipsRect{930, 52.5, 240, 240})) << "flush right, DisLeft ignored";
    put(button.get(), DisLeft, 60);
    EXPECT_EQ(box(button.get(), "picIco").left, 60) << "DisLeft moves the icon left until the next layout";
    put(button.get(), IcoAlign, 1);
    EXPECT_EQ(box(button.get(), "picIco").left, 60) << "any other alignment leaves the icon where it is";
}

TEST_F(QvPictureTest, shouldPaintEachFrameLineOnTheNearestPixelInItsColour)
{
    // Pure red and pure blue would change places if the byte order of the colour were misread on
    // the way to the screen.
    put(button.get(), BorderColor1, rgb(255, 0, 0));
    put(button.get(), BorderColor2, rgb(0, 0, 255));
    const QImage shot = button->grab().toImage();
    // left at x 0, top at y 0; right at 1180 twips = 78.7 px, bottom at 355 twips = 23.7 px
    EXPECT_EQ(shot.pixelColor(0, 10), QColor(255, 0, 0));
    EXPECT_EQ(shot.pixelColor(40, 0), QColor(255, 0, 0));
    // 78.7 rounds to 79, the last of the 80 columns, and 23.7 rounds to 24, the last of the 25
    // rows.
    EXPECT_EQ(shot.pixelColor(79, 10), QColor(0, 0, 255));
    EXPECT_EQ(shot.pixelColor(40, 24), QColor(0, 0, 255));
    EXPECT_NE(shot.pixelColor(40, 10), QColor(255, 0, 0)) << "the panel itself is not painted as frame";
}

// One release point in panel pixels, and whether it must raise Click.
struct Release
{
    int x;
    int y;
    bool click;
};

TEST_F(QvPictureTest, shouldRaiseClickOnlyForAReleaseOnOrJustBesideThePressedPanel)
{
    // The pressed panel sits at 30 twips; a release on it counts from 15 twips before its
    // left (top) edge up to 30 twips beyond its right (bottom) edge, in its own coordinates.
    const Release cases[] = {
        {0, 0, true},   {-1, 5, true},  {-2, 5, false}, {5, -1, true}, {5, -2, false},
        {79, 5, true},  {80, 5, false}, {5, 24, true},  {5, 25, false},
    };
    // The pressed panel measures 1160 x 335 twips, so the limits are 1190 and 365. Across, 79
    // pixels are 1185 and count, 80 are 1200 and do not; down, 24 are 360 and count, 25 are 375
    // and do not. On the near side -1 pixel is -15 and counts, -2 is -30 and does not.
    for (const Release &r : cases) {
        // The counter runs on through the loop, so each case is judged by its difference.
        const int before = *clicks;
        QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(r.x, r.y));
        EXPECT_EQ(*clicks - before, r.click ? 1 : 0) << "release at " << r.x << "," << r.y;
        EXPECT_EQ(box(button.get(), "picBox").left, 20) << "the panel rises either way";
    }
}

TEST_F(QvPictureTest, shouldRaiseOneClickPerLeftClickOnTheCaptionAndNoneForOtherButtons)
{
    QWidget *caption = button->findChild<QWidget *>(QStringLiteral("lblName"));
    // The caption is a widget of its own, so a click on it must be handled like one on the panel,
    // and must count once only.
    QTest::mouseClick(caption, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(*clicks, 1);

    // A right press and release, then a left release on its own, must leave the count at 1: Click
    // needs a left press before the release.
    QTest::mousePress(panel, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(box(button.get(), "picBox").left, 20) << "a right press does not sink the panel";
    QTest::mouseRelease(panel, Qt::RightButton, {}, QPoint(5, 5));
    QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(5, 5)); // no press before it
    EXPECT_EQ(*clicks, 1);

    doubleClick(panel, QPoint(5, 5));
    EXPECT_EQ(*clicks, 2) << "a double click is one press";
}

TEST_F(QvPictureTest, shouldHandTheWindowHandleAndRefuseAnInvalidColour)
{
    EXPECT_NE(get(button.get(), HWnd).toLongLong(), 0);
    // The high byte 0x7F marks neither a plain RGB value (0x00) nor a system colour (0x80), so the
    // control raises an error instead of storing it.
    EXPECT_THROW(put(button.get(), BackColor, 0x7F000000), ComError);
}
