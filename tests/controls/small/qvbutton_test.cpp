// QvButton driven late-bound: persistence, the frame, the face and its click.
#include "latebound.h"

#include "com/extender.h"
#include "com/picture.h"

#include <QTest>

using namespace qv::com;
using namespace latebound;

namespace {

// Dispatch IDs of the control itself. They run down by one from BackColor to Cancel, and get and
// put address the properties by these numbers alone.
constexpr int BackColor = 0x68030011;
constexpr int BorderColor1 = 0x68030010;
constexpr int BorderColor2 = 0x6803000F;
constexpr int Caption = 0x6803000E;
// Keeps the property's own spelling, which change notifications also carry; the saved bag uses the
// key "HideBorder" instead.
constexpr int HideBoder = 0x6803000D;
constexpr int PictureId = 0x6803000C;
constexpr int PicPosition = 0x6803000B;
constexpr int Default = 0x6803000A;
constexpr int Cancel = 0x68030009;

// The face's own dispatch IDs.
constexpr int FaceCaption = -518;
constexpr int FacePicturePosition = 17;

const QString progId = QStringLiteral("Qv_Button.QvButton");

// Each test gets a new control, placed at a fixed size, plus its inner face widget. The face
// pointer is borrowed: it is a child of the control, so it must not be used once the control is
// gone.
class QvButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        button = create(progId);
        // The size is in twips, and the frame and face coordinates expected further down all
        // derive from 1200 by 375.
        Extender(button.get()).Move(0, 0, 1200, 375);
        face = button->findChild<QWidget *>(QStringLiteral("btn"));
        ASSERT_NE(face, nullptr);
    }

    std::unique_ptr<QWidget> button;
    QWidget *face = nullptr;
};

} // namespace

TEST(QvButtonLibrary, shouldBeRegisteredAsSoonAsAHostLinksTheLibrary)
{
    // This suite links the library and loads nothing itself.
    EXPECT_TRUE(ControlRegistry::instance().isRegistered(progId));
}

TEST_F(QvButtonTest, shouldAlwaysStoreColoursAndCaptionAndLeaveOutDefaultFlags)
{
    // Given a newly placed instance
    const PropertyBag fresh = saveProperties(button.get());
    // Flags still at their defaults leave no key, while colours, caption and picture are written
    // even when nobody has set them.
    EXPECT_EQ(fresh.keys(), (QStringList{"BackColor", "BorderColor1", "BorderColor2", "Caption", "Picture"}));
    EXPECT_EQ(OleColor(fresh.readProperty("BackColor").toInt()), SystemColor::ButtonFace)
        << "what the face shows, not black";

    // When a host sets every property
    put(button.get(), BackColor, SystemColor::ButtonFace);
    put(button.get(), BorderColor1, 0x808080);
    put(button.get(), BorderColor2, 0x808080);
    put(button.get(), Caption, QStringLiteral("取消"));
    put(button.get(), HideBoder, true);
    // A value other than the default 0, since a default would leave "PicPosition" out of the bag.
    put(button.get(), PicPosition, 3);
    put(button.get(), Default, true);
    put(button.get(), Cancel, true);
    // An object property is put by reference, so the put helper does not fit. After this
    // default-constructed picture is assigned, "Picture" is missing from the saved keys.
    invoke(button.get(), PictureId, InvokeKind::PropertyPutRef, {QVariant::fromValue(Picture())});
    const PropertyBag bag = saveProperties(button.get());

    // Then the hide flag is stored under "HideBorder", in the read order
    EXPECT_EQ(bag.keys(), (QStringList{"BackColor", "BorderColor1", "BorderColor2", "Caption", "HideBorder", "PicPosition",
                                       "Default", "Cancel"}));
    auto copy = create(progId, &bag);
    EXPECT_EQ(get(copy.get(), Caption).toString(), QStringLiteral("取消"));
    EXPECT_TRUE(get(copy.get(), HideBoder).toBool());
    EXPECT_EQ(get(copy.get(), PicPosition).toInt(), 3);
    EXPECT_TRUE(get(copy.get(), Cancel).toBool());
    // Saving the loaded copy must reproduce the whole bag, which also covers the properties not
    // read back one by one above.
    EXPECT_TRUE(saveProperties(copy.get()) == bag);
}

TEST_F(QvButtonTest, shouldNotifyTheHideFlagUnderThePropertysOwnName)
{
    QStringList notified;
    connectEvent(button.get(), QStringLiteral("propertyChanged"), button.get(),
                 [&](QVariantList &args) { notified << args[0].toString(); });
    put(button.get(), HideBoder, true);
    put(button.get(), Caption, QStringLiteral("确定"));
    EXPECT_EQ(notified, (QStringList{"HideBoder", "Caption"}));
}

TEST_F(QvButtonTest, shouldHandPositionDefaultAndCancelToTheFaceOnlyAtTheNextLoad)
{
    put(button.get(), PicPosition, 3);
    put(button.get(), Cancel, true);
    EXPECT_EQ(get(button.get(), PicPosition).toInt(), 3);
    // The control already reports 3 while its face still holds 0; only a control created from the
    // saved bag passes the value on.
    EXPECT_EQ(get(face, FacePicturePosition).toInt(), 0);

    const PropertyBag bag = saveProperties(button.get());
    auto loaded = create(progId, &bag);
    QWidget *loadedFace = loaded->findChild<QWidget *>(QStringLiteral("btn"));
    EXPECT_EQ(get(loadedFace, FacePicturePosition).toInt(), 3);
}

TEST_F(QvButtonTest, shouldSaveTheCaptionTheFaceShows)
{
    put(button.get(), Caption, QStringLiteral("机械价格明细>>"));
    // Changes the face directly, bypassing the control's Caption property, so the save has to read
    // the text back from the face.
    put(face, FaceCaption, QStringLiteral("机械价格明细<<"));
    EXPECT_EQ(saveProperties(button.get()).readProperty("Caption").toString(), QStringLiteral("机械价格明细<<"));
}

TEST_F(QvButtonTest, shouldFrameTheFaceAndHideTheFrameWithoutMovingTheFace)
{
    // The right and bottom lines sit 20 twips inside the control: 1200 - 20 = 1180 and 375 - 20 =
    // 355.
    EXPECT_EQ(line(button.get(), "lie_Left"), (TwipsLine{0, 10, 0, 355}));
    EXPECT_EQ(line(button.get(), "lie_Top"), (TwipsLine{10, 0, 1180, 0}));
    EXPECT_EQ(line(button.get(), "lie_Right"), (TwipsLine{1180, 10, 1180, 355}));
    EXPECT_EQ(line(button.get(), "lie_Blow"), (TwipsLine{10, 355, 1180, 355}));
    // Left, top, width and height: the face is 30 twips smaller than the control each way, 1200 -
    // 30 = 1170 and 375 - 30 = 345.
    EXPECT_EQ(box(button.get(), "btn"), (TwipsRect{20, 20, 1170, 345}));

    put(button.get(), HideBoder, true);
    for (const char *name : {"lie_Left", "lie_Top", "lie_Right", "lie_Blow"})
        EXPECT_FALSE(model(button.get()).line(QLatin1String(name)).visible) << name;
    EXPECT_EQ(box(button.get(), "btn"), (TwipsRect{20, 20, 1170, 345}));
    put(button.get(), HideBoder, false);
    EXPECT_TRUE(model(button.get()).line(QStringLiteral("lie_Left")).visible);
}

TEST_F(QvButtonTest, shouldRaiseClickOncePerLeftClickOfTheFace)
{
    auto clicks = count(button.get(), QStringLiteral("Click"));
    QTest::mouseClick(face, Qt::LeftButton);
    EXPECT_EQ(*clicks, 1);
    // The counter keeps its total, so a right click must leave it at 1.
    QTest::mouseClick(face, Qt::RightButton);
    EXPECT_EQ(*clicks, 1);
}
