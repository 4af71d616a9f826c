// The control base, twips model, colours, container members and the registry.
#include "com/comerror.h"
#include "com/control.h"
#include "com/extender.h"
#include "com/olecolor.h"
#include "com/registry.h"
#include "com/twips.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPalette>

using namespace qv::com;

namespace {

// Records the life cycle the container drives.
class Probe : public Control
{
    Q_OBJECT
public:
    // Runs before any property is loaded, so Initialize heads the call list. The line "lie_Left"
    // must exist in the model before resizeControl moves it, and the label's name "lbl" is how the
    // Extender test finds it again. The size set here must not record a Resize by itself: the
    // Registry test expects a single one, after the properties.
    explicit Probe(QWidget *parent = nullptr)
        : Control(parent)
        , m_label(new QLabel(this))
    {
        m_label->setObjectName(QStringLiteral("lbl"));
        model().addLine(QStringLiteral("lie_Left"));
        calls << QStringLiteral("Initialize");
        resize(80, 30);
    }
    void initProperties() override { calls << QStringLiteral("InitProperties"); }
    void readProperties(const PropertyBag &bag) override
    {
        // Asks for "caption" in lower case while the Registry test saves "Caption", so the
        // recorded value also shows that property names match regardless of case.
        calls << QStringLiteral("ReadProperties:") + bag.readProperty(QStringLiteral("caption")).toString();
    }
    QStringList calls;
    int lostFocusCount = 0;

protected:
    // Counted apart from calls, so the life cycle lists hold no focus entries.
    void lostFocus() override { ++lostFocusCount; }
    // Lays out in twips from the current scale size. At 1500 by 450 the left line ends at 430 and
    // the label becomes 1460 by 410. Resize is recorded first, before a placement that can fail.
    void resizeControl() override
    {
        calls << QStringLiteral("Resize");
        model().moveLine(QStringLiteral("lie_Left"), frameLines(scaleWidth(), scaleHeight()).left);
        model().place(m_label, TwipsRect{30, 30, scaleWidth() - 40, scaleHeight() - 40});
    }

private:
    QLabel *m_label;
};

QV_COM_CONTROL_LIBRARY(registry)
{
    // The tests below create Probe through this identifier, so their casts to Probe rely on this
    // registration.
    registry.registerClass<Probe>(QStringLiteral("Test_Probe.Probe"));
}

} // namespace

TEST(Twips, shouldKeepSubPixelFramePositionsExactInTheModel)
{
    // The right and bottom lines lie 20 twips inside the size: 1200 - 20 = 1180 and 375 - 20 =
    // 355. At 15 twips to the pixel, 1180 is 78.67 and rounds to 79, which is why the model has to
    // keep the twips.
    const FrameLines f = frameLines(1200, 375);
    EXPECT_EQ(f.left, (TwipsLine{0, 10, 0, 355}));
    EXPECT_EQ(f.top, (TwipsLine{10, 0, 1180, 0}));
    EXPECT_EQ(f.right, (TwipsLine{1180, 10, 1180, 355}));
    EXPECT_EQ(f.bottom, (TwipsLine{10, 355, 1180, 355}));
    EXPECT_EQ(pixelFromTwips(10), 1);
    EXPECT_EQ(pixelFromTwips(1180), 79);
}

TEST(Colors, shouldMapRgbAndSystemColoursAndRefuseOthers)
{
    QPalette p;
    p.setColor(QPalette::Button, QColor(1, 2, 3));
    EXPECT_EQ(toQColor(rgb(128, 0, 255), p), QColor(128, 0, 255));
    // Red sits in the lowest byte: 0xFF gives red 255, 0x80 green 128 and 0x00 blue 0.
    EXPECT_EQ(toQColor(0x0080FF, p), QColor(255, 128, 0));
    EXPECT_EQ(toQColor(SystemColor::ButtonFace, p), QColor(1, 2, 3));
    EXPECT_THROW(toQColor(0x8000FFFF, p), ComError);
    EXPECT_THROW(toQColor(0x01000000, p), ComError);
    // As a signed 32-bit value, -2147483633 has the bits 0x8000000F, so a negative number must
    // still be read as a system colour.
    EXPECT_EQ(oleColorFromVariant(qint32(-2147483633)), SystemColor::ButtonFace);
    EXPECT_THROW(oleColorFromVariant(QStringLiteral("red")), ComError);
}

TEST(Registry, shouldCreateAControlThroughItsLifeCycleInOrder)
{
    // Given a registered class, when a host creates it without and with saved state
    QWidget *fresh = ControlRegistry::instance().create(QStringLiteral("test_probe.PROBE"));
    PropertyBag saved;
    saved.writeProperty(QStringLiteral("Caption"), QStringLiteral("标题"));
    QWidget *loaded = ControlRegistry::instance().create(QStringLiteral("Test_Probe.Probe"), nullptr, &saved);
    // Then Initialize, the properties and the first Resize ran in that order
    EXPECT_EQ(static_cast<Probe *>(fresh)->calls,
              (QStringList{QStringLiteral("Initialize"), QStringLiteral("InitProperties"), QStringLiteral("Resize")}));
    EXPECT_EQ(static_cast<Probe *>(loaded)->calls,
              (QStringList{QStringLiteral("Initialize"), QStringLiteral("ReadProperties:标题"), QStringLiteral("Resize")}));
    delete fresh;
    delete loaded;
}

TEST(Registry, shouldRefuseAnUnknownIdentifierAndAMissingLibrary)
{
    // Caught by hand because the error's code is checked too; reaching ADD_FAILURE means that
    // nothing was thrown.
    try {
        ControlRegistry::instance().create(QStringLiteral("No_Such.Control"));
        ADD_FAILURE() << "created";
    } catch (const ComError &e) {
        EXPECT_EQ(e.code(), ComError::Code::NotRegistered);
    }
    EXPECT_THROW(ControlRegistry::instance().create(QStringLiteral("../../tmp/evil.Control")), ComError);
    try {
        ControlRegistry::instance().loadLibrary(QStringLiteral("NoSuchControlLibrary"));
        ADD_FAILURE() << "loaded";
    } catch (const ComError &e) {
        EXPECT_EQ(e.code(), ComError::Code::LibraryNotLoaded);
    }
}

TEST(Extender, shouldSizeInTwipsAndRaiseResizeOnAHiddenControl)
{
    auto *probe = static_cast<Probe *>(ControlRegistry::instance().create(QStringLiteral("Test_Probe.Probe")));
    // Drops the entries from creation, so the check after Move sees only what Move caused: one
    // Resize for position and size together.
    probe->calls.clear();
    Extender box(probe);
    box.Move(150, 300, 1500, 450);
    EXPECT_EQ(probe->calls, QStringList{QStringLiteral("Resize")});
    EXPECT_EQ(box.Left(), 150);
    EXPECT_EQ(box.Top(), 300);
    EXPECT_EQ(box.Width(), 1500);
    EXPECT_EQ(box.Height(), 450);
    // the model keeps the exact twips, the widget the nearest pixels
    EXPECT_EQ(probe->twipsModel().line(QStringLiteral("lie_Left")).geometry, (TwipsLine{0, 10, 0, 430}));
    EXPECT_EQ(probe->twipsModel().box(QStringLiteral("lbl")), (TwipsRect{30, 30, 1460, 410}));
    EXPECT_EQ(probe->findChild<QLabel *>(QStringLiteral("lbl"))->geometry(), QRect(2, 2, 97, 27));
    EXPECT_THROW(box.setWidth(-15), ComError);
    // A height of 15 would give the label 15 - 40 = -25, so the model keeps the earlier 410.
    box.setHeight(15); // too small for the label: the step fails, the control survives
    EXPECT_EQ(probe->twipsModel().box(QStringLiteral("lbl")).height, 410);
    delete probe;
}

TEST(Extender, shouldRaiseGotFocusWhenFocusEntersAndLostFocusWhenItLeaves)
{
    QWidget form;
    auto *probe = ControlRegistry::instance().create(QStringLiteral("Test_Probe.Probe"), &form);
    auto *other = new QLabel(&form);
    probe->setFocusPolicy(Qt::StrongFocus);
    other->setFocusPolicy(Qt::StrongFocus);
    form.show();
    int got = 0;
    // The Extender is a temporary that is gone after this statement, yet the handler must go on
    // counting.
    Extender(probe).onGotFocus(&form, [&] { ++got; });
    // focusChanged is only reported for an active window; simulate the application's report
    emit qApp->focusChanged(other, probe);
    // Focus that stays on the control is no new entry, so got remains 1.
    emit qApp->focusChanged(probe, probe);
    EXPECT_EQ(got, 1);
    emit qApp->focusChanged(probe, other);
    EXPECT_EQ(static_cast<Probe *>(probe)->lostFocusCount, 1);
}

#include "control_test.moc"
