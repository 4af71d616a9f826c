// QvText driven late-bound: persistence, layout, key codes by reference, text and click events.
#include "latebound.h"

#include "com/extender.h"

#include <QLineEdit>
#include <QTest>

using namespace qv::com;
using namespace latebound;

namespace {

// Drives the text field late-bound by dispatch ids and checks its saved state, its layout, and the
// events a host can see or alter. The fixture places a field of 1500 x 300 twips and finds the
// inner line edit, which receives the simulated keys and clicks. Loading is tested apart from the
// fixture, since there the state must come from a bag. Text typed into the line edit and the text
// that is saved are two separate values, so the order of typing, reading and saving matters.
constexpr int BackColor = 0x68030003;
constexpr int Enabled = 0x68030002;
constexpr int BorderStyle = 0x68030001;
constexpr int Text = 0x68030000;
// SelText is invoked as a method, unlike the four ids above it, which are read or put as
// properties.
constexpr int SelText = 0x6003000B;

const QString progId = QStringLiteral("Qv_Text.QvText");

class QvTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        field = create(progId);
        Extender(field.get()).Move(0, 0, 1500, 300);
        txt = field->findChild<QLineEdit *>(QStringLiteral("txt"));
        ASSERT_NE(txt, nullptr);
    }

    std::unique_ptr<QWidget> field;
    // The line edit belongs to the field and goes away with it.
    QLineEdit *txt = nullptr;
};

} // namespace

TEST_F(QvTextTest, shouldStoreColourAndTextAlwaysAndTheFlagsOnlyWhenFalse)
{
    const PropertyBag fresh = saveProperties(field.get());
    // BackColor and Text are stored even at their defaults, while Enabled and BorderStyle are
    // missing because both are true.
    EXPECT_EQ(fresh.keys(), (QStringList{"BackColor", "Text"}));
    EXPECT_EQ(OleColor(fresh.readProperty("BackColor").toInt()), SystemColor::Window);

    put(field.get(), Enabled, false);
    put(field.get(), Text, QStringLiteral("C001"));
    const PropertyBag bag = saveProperties(field.get());
    EXPECT_EQ(bag.keys(), (QStringList{"BackColor", "Enabled", "Text"}));
    auto copy = create(progId, &bag);
    EXPECT_FALSE(get(copy.get(), Enabled).toBool());
    // The loaded flag has to reach the inner line edit too, not just the property.
    EXPECT_FALSE(copy->findChild<QLineEdit *>(QStringLiteral("txt"))->isEnabled());
    // BorderStyle was not in the bag, and a missing flag reads as true.
    EXPECT_TRUE(get(copy.get(), BorderStyle).toBool());
    EXPECT_EQ(get(copy.get(), Text).toString(), QStringLiteral("C001"));
}

TEST(QvTextLoading, shouldReadAMissingBackColourAsTheFieldsOwnColourNotBlack)
{
    PropertyBag bag;
    bag.writeProperty("Text", QStringLiteral("水泥"));
    auto loaded = create(progId, &bag);
    // A colour missing from the bag must not fall back to 0, which would paint the field black.
    EXPECT_EQ(get(loaded.get(), BackColor).toUInt(), SystemColor::Window);
    EXPECT_TRUE(get(loaded.get(), Enabled).toBool());
    EXPECT_TRUE(get(loaded.get(), BorderStyle).toBool());
    EXPECT_FALSE(loaded->findChild<QWidget *>(QStringLiteral("shp"))->isHidden());
}

TEST(QvTextLoading, shouldRaiseChangeWhenLoadingAText)
{
    // the event can only be seen by a host connected before the load: count on a fresh instance
    PropertyBag bag;
    bag.writeProperty("Text", QStringLiteral("水泥"));
    auto loaded = create(progId);
    auto changes = count(loaded.get(), QStringLiteral("Change"));
    // The bag is read by a direct call on a finished field, after the counter is connected;
    // passing it to create would raise Change before anything listens.
    qobject_cast<Control *>(loaded.get())->readProperties(bag);
    EXPECT_EQ(*changes, 1);
}

TEST_F(QvTextTest, shouldLayOutFieldFrameAndCornersInTwips)
{
    // The line edit is inset by 10 and is 30 twips smaller than the field: 1500 - 30 = 1470 and
    // 300 - 30 = 270.
    EXPECT_EQ(box(field.get(), "txt"), (TwipsRect{10, 10, 1470, 270}));
    EXPECT_EQ(box(field.get(), "shp"), (TwipsRect{0, 0, 1500, 300}));
    EXPECT_EQ(box(field.get(), "p1"), (TwipsRect{0, 0, 20, 20}));
    // The corner boxes are 20 twips a side, so the far ones start at 1500 - 20 = 1480 and 300 - 20
    // = 280.
    EXPECT_EQ(box(field.get(), "p2"), (TwipsRect{1480, 0, 20, 20}));
    EXPECT_EQ(box(field.get(), "p3"), (TwipsRect{1480, 280, 20, 20}));
    EXPECT_EQ(box(field.get(), "p4"), (TwipsRect{0, 280, 20, 20}));
    put(field.get(), BorderStyle, false);
    EXPECT_TRUE(field->findChild<QWidget *>(QStringLiteral("shp"))->isHidden());
}

TEST_F(QvTextTest, shouldReportKeyCodesAndDeliverTheKeyTheHostLeavesInKeyCode)
{
    // Given a host that swallows "A", turns "B" into "C" and records the rest
    QList<QPair<int, int>> seen;
    // The handler gets the arguments by reference: args[0] is the key code, args[1] the shift
    // state. What it leaves in args[0] is the key the field receives, and 0 cancels it.
    connectEvent(field.get(), QStringLiteral("KeyDown"), field.get(), [&](QVariantList &args) {
        seen.append({args[0].toInt(), args[1].toInt()});
        if (args[0].toInt() == 'A')
            args[0] = 0;
        else if (args[0].toInt() == 'B')
            args[0] = 'C';
    });
    // When the user types a, b, d, e with Shift held, Enter and Esc
    QTest::keyClicks(txt, QStringLiteral("abd"));
    // QTest presses the Shift key itself first, which gives the extra entry {16, 1} before {'E',
    // 1}.
    QTest::keyClick(txt, Qt::Key_E, Qt::ShiftModifier);
    QTest::keyClick(txt, Qt::Key_Return);
    QTest::keyClick(txt, Qt::Key_Escape);
    // Then the field holds what the host let through
    EXPECT_EQ(txt->text(), QStringLiteral("cde"));
    // The codes are Windows virtual keys: letters by their capitals, 16 for Shift, 13 for Enter
    // and 27 for Esc. 'B' appears as typed because it is recorded before the handler replaces it.
    const QList<QPair<int, int>> expected{{'A', 0}, {'B', 0}, {'D', 0}, {16, 1}, {'E', 1}, {13, 0}, {27, 0}};
    EXPECT_EQ(seen, expected);
}

TEST_F(QvTextTest, shouldRaiseChangeForEveryNewTextTypedOrSet)
{
    auto changes = count(field.get(), QStringLiteral("Change"));
    put(field.get(), Text, QStringLiteral("1"));
    put(field.get(), Text, QStringLiteral("1"));
    EXPECT_EQ(*changes, 1) << "the same text again is no change";
    QTest::keyClick(txt, Qt::Key_2);
    EXPECT_EQ(*changes, 2);
}

TEST_F(QvTextTest, shouldSaveTypedTextOnlyAfterTheHostReadIt)
{
    put(field.get(), Text, QStringLiteral("旧"));
    QTest::keyClicks(txt, QStringLiteral("x"));
    // Typing alone does not touch the stored text, so a save at this point still writes the old
    // one.
    EXPECT_EQ(saveProperties(field.get()).readProperty("Text").toString(), QStringLiteral("旧"));
    // This read has a side effect: it takes the typed text over into the stored value, and the
    // next save depends on it.
    EXPECT_EQ(get(field.get(), Text).toString(), QStringLiteral("旧x"));
    EXPECT_EQ(saveProperties(field.get()).readProperty("Text").toString(), QStringLiteral("旧x"));
}

TEST_F(QvTextTest, shouldSelectTheWholeTextAndNothingInAnEmptyField)
{
    invoke(field.get(), SelText, InvokeKind::Method);
    // With no text there is nothing to select, and the call must pass without an error.
    EXPECT_FALSE(txt->hasSelectedText());
    put(field.get(), Text, QStringLiteral("钢筋"));
    invoke(field.get(), SelText, InvokeKind::Method);
    EXPECT_EQ(txt->selectedText(), QStringLiteral("钢筋"));
}

TEST_F(QvTextTest, shouldRaiseClickPerLeftClickAndOneDblClickPerDoubleClick)
{
    auto clicks = count(field.get(), QStringLiteral("Click"));
    auto doubles = count(field.get(), QStringLiteral("DblClick"));
    QTest::mouseClick(txt, Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseClick(txt, Qt::RightButton, {}, QPoint(3, 3));
    EXPECT_EQ(*clicks, 1);
    doubleClick(txt, QPoint(3, 3));
    // A double click adds one Click and one DblClick, although it consists of two presses.
    EXPECT_EQ(*clicks, 2);
    EXPECT_EQ(*doubles, 1);
}
