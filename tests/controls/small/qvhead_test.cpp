// QvHeadWithClose driven late-bound: design colours, persistence, frame layout and the close glyph.
#include "latebound.h"

#include "com/extender.h"

#include <QTest>

using namespace qv::com;
using namespace latebound;

namespace {

// Creates the head control by its program id and drives it through numeric dispatch ids, so the
// tests see what a late-bound host sees. State goes in through put or a PropertyBag handed to
// create, and comes back through get, saveProperties and the twips model of lines and boxes. A
// head created without a bag starts from its design values, while one created with a bag takes its
// values from there, and several checks rest on that difference. Every test builds its own
// control, so the tests share no state.
constexpr int ShowCloseBotton = 0x68030000;
constexpr int Caption = 0x68030001;
constexpr int BorderColor = 0x68030002;
constexpr int BackColor = 0x68030003;

const QString progId = QStringLiteral("Qv_Head.QvHeadWithClose");

} // namespace

TEST(QvHeadWithClose, shouldStartAndSaveWithItsDesignColoursNotBlack)
{
    auto head = create(progId);
    EXPECT_EQ(get(head.get(), Caption).toString(), QStringLiteral("标题"));
    EXPECT_FALSE(get(head.get(), ShowCloseBotton).toBool());
    EXPECT_EQ(get(head.get(), BorderColor).toUInt(), SystemColor::WindowText);
    EXPECT_EQ(model(head.get()).line(QStringLiteral("lie_Blow")).color, SystemColor::WindowText);

    const PropertyBag bag = saveProperties(head.get());
    // List equality also compares positions, so this fixes the order in which the keys are
    // written.
    EXPECT_EQ(bag.keys(), (QStringList{"BorderColor", "BackColor", "Caption", "ShowCloseBotton"}));
    // System colours have the top bit set and are negative as a signed 32-bit number; the cast
    // back to OleColor makes them comparable again.
    EXPECT_EQ(OleColor(bag.readProperty("BorderColor").toInt()), SystemColor::WindowText);
    EXPECT_EQ(OleColor(bag.readProperty("BackColor").toInt()), SystemColor::ButtonFace);
    EXPECT_EQ(bag.readProperty("Caption").toString(), QStringLiteral("标题"));
    EXPECT_EQ(bag.readProperty("ShowCloseBotton").typeId(), QMetaType::Bool);
}

TEST(QvHeadWithClose, shouldRestoreTheFourKeysAHostSavedAsAFramedBackground)
{
    PropertyBag bag;
    bag.writeProperty("BorderColor", 0x808080);
    bag.writeProperty("BackColor", qint32(SystemColor::ButtonFace));
    // An empty caption that was stored is a value of its own and must not bring back the design
    // caption.
    bag.writeProperty("Caption", QString());
    bag.writeProperty("ShowCloseBotton", false);
    auto head = create(progId, &bag);
    EXPECT_EQ(get(head.get(), BorderColor).toUInt(), 0x808080u);
    EXPECT_EQ(model(head.get()).line(QStringLiteral("lie_Right")).color, 0x808080u);
    EXPECT_EQ(get(head.get(), Caption).toString(), QString());
    // isHidden reads the widget's own flag, so the check holds whether or not the head is on
    // screen.
    EXPECT_TRUE(head->findChild<QWidget *>(QStringLiteral("imgClose"))->isHidden());
    // Comparing whole bags shows that a load followed by a save adds, drops and alters no key.
    EXPECT_TRUE(saveProperties(head.get()) == bag);
}

TEST(QvHeadWithClose, shouldKeepItsColoursAndShowNoGlyphForMissingKeys)
{
    PropertyBag bag;
    bag.writeProperty("Caption", QStringLiteral("材料"));
    auto head = create(progId, &bag);
    EXPECT_EQ(get(head.get(), BorderColor).toUInt(), SystemColor::WindowText);
    EXPECT_EQ(get(head.get(), BackColor).toUInt(), SystemColor::ButtonFace);
    EXPECT_FALSE(get(head.get(), ShowCloseBotton).toBool());
    // An empty bag is not the same as no bag: a head created without one has the design caption,
    // one loaded without the key has an empty caption.
    PropertyBag none;
    EXPECT_EQ(get(create(progId, &none).get(), Caption).toString(), QString());
}

TEST(QvHeadWithClose, shouldFrameTheCaptionAndPlaceTheGlyphAtEveryResize)
{
    auto head = create(progId);
    // the design size, 4800 x 1080 twips
    EXPECT_EQ(line(head.get(), "lie_Left"), (TwipsLine{0, 10, 0, 1060}));
    // The right and bottom lines lie 20 twips inside the size: 4800 - 20 = 4780 and 1080 - 20 =
    // 1060.
    EXPECT_EQ(line(head.get(), "lie_Top"), (TwipsLine{10, 0, 4780, 0}));
    EXPECT_EQ(line(head.get(), "lie_Right"), (TwipsLine{4780, 10, 4780, 1060}));
    EXPECT_EQ(line(head.get(), "lie_Blow"), (TwipsLine{10, 1060, 4780, 1060}));
    // The caption starts at 30 and is 40 twips smaller than the control both ways.
    EXPECT_EQ(box(head.get(), "lblCaption"), (TwipsRect{30, 30, 4760, 1040}));
    // The glyph's left is 4800 - 180 = 4620, and its top is 20 above the centred position: (1080 -
    // 150) / 2 - 20 = 445.
    EXPECT_EQ(box(head.get(), "imgClose"), (TwipsRect{4620, 445, 150, 150}));

    Extender(head.get()).Move(0, 0, 3000, 375);
    EXPECT_EQ(line(head.get(), "lie_Blow"), (TwipsLine{10, 355, 2980, 355}));
    EXPECT_EQ(box(head.get(), "imgClose"), (TwipsRect{2820, 92.5, 150, 150}));

    // too low for the caption: that step is skipped, the frame and the glyph are still placed
    Extender(head.get()).Move(0, 0, 1500, 30);
    // At height 30 the lower end is 30 - 20 = 10, so the line shrinks to a point.
    EXPECT_EQ(line(head.get(), "lie_Right"), (TwipsLine{1480, 10, 1480, 10}));
    // The new height would be 30 - 40 = -10, so the caption keeps 375 - 40 = 335 from the move
    // before.
    EXPECT_EQ(box(head.get(), "lblCaption").height, 335);
    EXPECT_EQ(box(head.get(), "imgClose").left, 1320);
}

TEST(QvHeadWithClose, shouldRaiseCloseHeadOncePerLeftClickOnTheShownGlyphAndNothingElse)
{
    auto head = create(progId);
    auto closes = count(head.get(), QStringLiteral("CloseHead"));
    QWidget *glyph = head->findChild<QWidget *>(QStringLiteral("imgClose"));
    put(head.get(), ShowCloseBotton, true);
    EXPECT_FALSE(glyph->isHidden());
    QTest::mouseClick(glyph, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(glyph, Qt::RightButton, {}, QPoint(5, 5));
    // The count is still 1 after both clicks, so the right button added nothing.
    EXPECT_EQ(*closes, 1);
    doubleClick(glyph, QPoint(5, 5));
    EXPECT_EQ(*closes, 2);
    EXPECT_FALSE(glyph->isHidden()) << "the control itself hides nothing";
    put(head.get(), ShowCloseBotton, false);
    EXPECT_TRUE(glyph->isHidden());
    EXPECT_FALSE(saveProperties(head.get()).readProperty("ShowCloseBotton").toBool());
}
