// The member table: one row per member drives the property bag and the container's notices.
#include "com/comerror.h"
#include "com/control.h"
#include "com/dispatch.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <stdexcept>

using namespace qv::com;

namespace {

// One persisted property of each shape the controls have.
class Gauge : public Control
{
    Q_OBJECT
public:
    QString Caption() const { return m_caption; }
    void setCaption(const QString &caption) { m_caption = caption; }
    // Stores the value, then refuses one below 0.
    short Count() const { return m_count; }
    void setCount(short count)
    {
        // The value is assigned before the check, so a put of -1 throws and still leaves -1
        // stored. The notice test can therefore tell "the put succeeded" from "the value changed".
        m_count = count;
        if (count < 0)
            throw ComError(ComError::Code::InvalidPropertyValue, QStringLiteral("count below 0"));
    }
    bool HideBoder() const { return m_hide; }
    void setHideBoder(bool hide) { m_hide = hide; }
    OleColor BackColor() const { return m_color; }
    void setBackColor(OleColor color) { m_color = color; }
    double Width() const { return m_width; }
    void setWidth(double width) { m_width = width; }
    QString Key() const { return m_key; }

    // Modifiers such as persist, key, silent, save and load apply to the member named just before
    // them, so their place in the chain matters. The ids are deliberately out of sequence (3, 1,
    // 2, 4 and so on), which shows that the bag follows declaration order and not id order. The
    // loader of Width doubles what it reads: 100 in the bag gives 200.
    static DispatchTable dispatchTable()
    {
        return DispatchBuilder<Gauge>()
            .property(3, "Caption", &Gauge::Caption, &Gauge::setCaption)
            .persist(QString(), Write::Always)
            .property(1, "Count", &Gauge::Count, &Gauge::setCount)
            .persist(3)
            .property(2, "HideBoder", &Gauge::HideBoder, &Gauge::setHideBoder)
            .persist(false)
            .key("HideBorder")
            .property(4, "BackColor", &Gauge::BackColor, &Gauge::setBackColor)
            .persist(SystemColor::ButtonFace)
            .keepIfAbsent()
            .save([](const Gauge &g) { return g.m_shownColor; })
            .property(5, "Width", &Gauge::Width, &Gauge::setWidth)
            .persist(800.0)
            .silent()
            .load([](Gauge &g, double width) { g.m_width = width * 2; })
            .get(6, "Key", &Gauge::Key)
            .persist(QString(), Write::Never)
            .load([](Gauge &g, const QString &key) { g.m_key = key; })
            .table();
    }

    // Kept apart from m_color so that a test can tell whether the bag got its value from the row's
    // saver or from the BackColor getter.
    OleColor m_shownColor = SystemColor::ButtonFace;

private:
    QString m_caption;
    // The starting values here match the defaults given to persist. A fresh control therefore
    // writes only Caption, whose row asks to be written even when it is empty; changing one side
    // alone would add keys to the saved bag.
    short m_count = 3;
    bool m_hide = false;
    OleColor m_color = SystemColor::ButtonFace;
    double m_width = 800;
    QString m_key;
};

// Adds one persisted row in a table of its own, to show that the rows of the base class are
// handled too and come first.
class Gauge2 : public Gauge
{
    Q_OBJECT
public:
    bool Extra() const { return m_extra; }
    void setExtra(bool on) { m_extra = on; }

private:
    bool m_extra = true;
};

const DispatchRegistration gauge(&Gauge::staticMetaObject, &Gauge::dispatchTable);
const DispatchRegistration gauge2(&Gauge2::staticMetaObject, [] {
    return DispatchBuilder<Gauge2>().property(7, "Extra", &Gauge2::Extra, &Gauge2::setExtra).persist(true).table();
});

PropertyBag saved(Control &c)
{
    PropertyBag bag;
    c.writeProperties(bag);
    return bag;
}

// Derives from QObject and not Control, so it has no propertyChanged signal. Both of its
// properties serve the refusal test: one has a type the bag can hold but no way to notify, the
// other a widget pointer.
class NoNotice : public QObject
{
    Q_OBJECT
public:
    bool On() const { return true; }
    void setOn(bool) {}
    QWidget *Widget() const { return nullptr; }
    void setWidget(QWidget *) {}
};

} // namespace

TEST(MemberTable, shouldWriteEachRowAsItSaysInDeclarationOrder)
{
    Gauge2 g;
    EXPECT_EQ(saved(g).keys(), QStringList{"Caption"}) << "defaults are left out, unless written always";

    // Each setter moves its property off its default, for example Count from 3 to 5 and Width from
    // 800 to 900, so each row has something to write. The two colours differ on purpose: 0x808080
    // in the bag would mean that the saver was bypassed.
    g.setCount(5);
    g.setHideBoder(true);
    g.setBackColor(0x808080);
    g.m_shownColor = 0x00FF00;
    g.setWidth(900);
    g.setExtra(false);
    const PropertyBag bag = saved(g);
    EXPECT_EQ(bag.keys(), (QStringList{"Caption", "Count", "HideBorder", "BackColor", "Width", "Extra"}))
        << "the base class's rows first, the key as the row spells it, the read-only key never";
    EXPECT_EQ(bag.readProperty("Count").typeId(), QMetaType::Short);
    EXPECT_EQ(bag.readProperty("BackColor").toInt(), 0x00FF00) << "written by the row's own saver";
    EXPECT_EQ(bag.readProperty("Width").typeId(), QMetaType::Double);
}

TEST(MemberTable, shouldReadEachRowWithItsDefaultAndSkipAKeyThatFails)
{
    PropertyBag bag;
    // The lower-case key must still find the row whose key is "HideBorder".
    bag.writeProperty("hideborder", true);
    bag.writeProperty("Count", QStringLiteral("多"));
    bag.writeProperty("Width", 100.0);
    bag.writeProperty("Key", QStringLiteral("JX"));
    bag.writeProperty("Caption", QStringLiteral("标题"));
    Gauge2 g;
    // 7 differs from the row's default of 3, so reading 7 afterwards proves that the bad value was
    // skipped and not replaced by the default. Extra is likewise set to false, so that its default
    // of true is visible when the key is missing.
    g.setCount(7);
    g.setExtra(false);
    g.setBackColor(0x808080);
    g.readProperties(bag);
    EXPECT_TRUE(g.HideBoder());
    EXPECT_EQ(g.Count(), 7) << "a value that is no Integer is skipped";
    EXPECT_EQ(g.Width(), 200.0) << "read by the row's own loader";
    EXPECT_EQ(g.Key(), QStringLiteral("JX"));
    EXPECT_EQ(g.Caption(), QStringLiteral("标题"));
    EXPECT_TRUE(g.Extra()) << "a missing key reads as its default";
    EXPECT_EQ(g.BackColor(), 0x808080u) << "unless the row keeps the value the control has";
}

TEST(MemberTable, shouldNotifyAPutOfAPersistedPropertyUnderItsNameOnceItSucceeded)
{
    Gauge g;
    QSignalSpy notices(&g, &Control::propertyChanged);
    // The one call in this test that must send a notice. The next put goes to a silent row, and
    // the one after it throws.
    invoke(&g, 2, InvokeKind::PropertyPut, {true});
    invoke(&g, 5, InvokeKind::PropertyPut, {1.5});
    EXPECT_THROW(invoke(&g, 1, InvokeKind::PropertyPut, {-1}), ComError);
    invoke(&g, 3, InvokeKind::PropertyGet);
    g.setCaption(QStringLiteral("直接"));
    // Loading an empty bag puts HideBoder back to false, a real change, yet it must not notify.
    g.readProperties(PropertyBag());
    ASSERT_EQ(notices.size(), 1) << "silent rows, failed puts, gets, C++ calls and loads send none";
    EXPECT_EQ(notices.at(0).at(0).toString(), QStringLiteral("HideBoder")) << "the member's name, not its key";
}

TEST(MemberTable, shouldRefuseAPersistedRowItCannotServe)
{
    using Build = std::function<void()>;
    // None of these chains reaches table(), so the error has to come from the builder call that is
    // wrong, not from a check when the table is finished. Whoever adds a modifier must keep that
    // early check.
    const std::pair<const char *, Build> faults[] = {
        {"persist before any member", [] { DispatchBuilder<Gauge>().persist(1); }},
        {"a key before persist", [] { DispatchBuilder<Gauge>().property(1, "Count", &Gauge::Count, &Gauge::setCount).key("N"); }},
        {"silent before persist", [] { DispatchBuilder<Gauge>().property(1, "Count", &Gauge::Count, &Gauge::setCount).silent(); }},
        {"a type no bag holds", [] { DispatchBuilder<NoNotice>().property(1, "Widget", &NoNotice::Widget, &NoNotice::setWidget).persist(0); }},
        {"a class that cannot notify", [] { DispatchBuilder<NoNotice>().property(1, "On", &NoNotice::On, &NoNotice::setOn).persist(true); }},
        {"a default of another type", [] { DispatchBuilder<Gauge>().property(1, "Count", &Gauge::Count, &Gauge::setCount).persist(QStringLiteral("x")); }},
    };
    for (const auto &[what, build] : faults)
        EXPECT_ANY_THROW(build()) << what;
}

#include "members_test.moc"
