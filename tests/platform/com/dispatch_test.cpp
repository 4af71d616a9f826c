// Late-bound calls and events through dispatch tables.
#include "com/dispatch.h"
#include "com/eventrelay.h"

#include <gtest/gtest.h>

#include <QObject>

using namespace qv::com;

namespace {

// A small class with the shapes of member the controls and the grid use.
class Sample : public QObject
{
    Q_OBJECT
public:
    QString Name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    // A column that was never set reads as 0, because QHash::value returns a default-constructed
    // int for a missing key. The read of column 4 further down depends on this.
    int colWidth(int col) const { return m_widths.value(col); }
    void setColWidth(int col, int width) { m_widths.insert(col, width); }
    // Both by reference: the member rewrites them.
    void Normalise(QString &path, short &count)
    {
        // The separator is added only when it is missing, so "C:\App" becomes "C:\App\" while a
        // path that already ends in one keeps its length.
        if (!path.endsWith(QLatin1Char('\\')))
            path += QLatin1Char('\\');
        ++count;
    }
    // The bar between the parts shows which argument landed where: 42 plus the default "z" gives
    // "42|z".
    QString Join(const QString &a, const QString &b) const { return a + QLatin1Char('|') + b; }
    void Fail() { throw std::runtime_error("member failed"); }

    // The signal takes references, so handlers can change the local copy in code while emit runs.
    // The first assignment records the code as raised, the second whatever the handlers left:
    // raising 13 with a handler that writes 0 ends with 0. The shift state is passed as the member
    // itself, so a change to it would last into the next raise.
    void raiseKey(short code) { m_lastCode = code; emit KeyDown(code, m_shift); m_lastCode = code; }
    short lastCode() const { return m_lastCode; }

signals:
    // Non-const references carry a handler's changes back to the raising code. Picked takes a
    // const reference and a value, so nothing can flow back through it.
    void KeyDown(short &KeyCode, short &Shift);
    void Picked(const QString &name, int index);

private:
    QString m_name;
    QHash<int, int> m_widths;
    short m_shift = 1;
    short m_lastCode = 0;
};

// Its own table holds Extra alone, so a call to Name on a Derived succeeds only if the lookup goes
// on to the table of Sample.
class Derived : public Sample
{
    Q_OBJECT
public:
    int Extra() const { return 7; }
};

// Registration happens when this constant is constructed, and it ties the table to the class's
// meta-object. Properties, methods and events share one table. The list after Join supplies its
// trailing optional argument, ReadOnly reuses the getter of Name but has no setter, and ColWidth
// takes its index ahead of the value.
const DispatchRegistration sampleTable(&Sample::staticMetaObject, [] {
    return DispatchBuilder<Sample>()
        .property(0x68030000, "Name", &Sample::Name, &Sample::setName)
        .property(120, "ColWidth", &Sample::colWidth, &Sample::setColWidth)
        .method(0x60030001, "Normalise", &Sample::Normalise)
        .method(0x60030002, "Join", &Sample::Join, {QStringLiteral("z")})
        .method(0x60030003, "Fail", &Sample::Fail)
        .get(0x68030004, "ReadOnly", &Sample::Name)
        .event(2, "KeyDown", &Sample::KeyDown)
        .event(3, "Picked", &Sample::Picked)
        .table();
});

const DispatchRegistration derivedTable(&Derived::staticMetaObject, [] {
    return DispatchBuilder<Derived>().get(1, "Extra", &Derived::Extra).table();
});

} // namespace

TEST(Dispatch, shouldPutAndGetAPropertyByDispatchIdAndByNameWithoutRegardToCase)
{
    Sample s;
    invoke(&s, 0x68030000, InvokeKind::PropertyPut, {QStringLiteral("水泥")});
    EXPECT_EQ(invoke(&s, 0x68030000, InvokeKind::PropertyGet).toString(), QStringLiteral("水泥"));
    // Method and PropertyGet are combined, so the caller need not know which of the two the name
    // stands for; here the getter answers.
    EXPECT_EQ(invoke(&s, QStringLiteral("nAME"), InvokeKind::Method | InvokeKind::PropertyGet).toString(), QStringLiteral("水泥"));
    EXPECT_EQ(dispidOf(&s, QStringLiteral("name")), 0x68030000);
}

TEST(Dispatch, shouldWriteByReferenceArgumentsBackIntoTheArgumentList)
{
    Sample s;
    // The list has to be a named variable because invoke writes the changed arguments back into
    // it. The second value is wrapped as a short, the type the member takes by reference.
    QVariantList args{QStringLiteral("C:\\App"), QVariant::fromValue<short>(4)};
    invoke(&s, 0x60030001, InvokeKind::Method, args);
    ASSERT_EQ(args.size(), 2);
    EXPECT_EQ(args[0].toString(), QStringLiteral("C:\\App\\"));
    EXPECT_EQ(args[1].toInt(), 5);
}

TEST(Dispatch, shouldConvertArgumentsAndFillOptionalOnes)
{
    Sample s;
    // Given an integer where a string is expected and the optional second argument left out
    QVariantList args{42};
    EXPECT_EQ(invoke(&s, 0x60030002, InvokeKind::Method, args).toString(), QStringLiteral("42|z"));
    EXPECT_EQ(args.size(), 1) << "defaults do not stay in the caller's list";
}

TEST(Dispatch, shouldServeIndexedPropertiesWithTheValueLast)
{
    Sample s;
    // The index comes first and the new value last, so this ends up as setColWidth(3, 900).
    invoke(&s, 120, InvokeKind::PropertyPut, {3, 900});
    EXPECT_EQ(invoke(&s, 120, InvokeKind::PropertyGet, {3}).toInt(), 900);
    EXPECT_EQ(invoke(&s, 120, InvokeKind::PropertyGet, {4}).toInt(), 0);
}

TEST(Dispatch, shouldFindMembersOfBaseClassesAndOfTheDerivedClass)
{
    Derived d;
    EXPECT_EQ(invoke(&d, 1, InvokeKind::PropertyGet).toInt(), 7);
    invoke(&d, QStringLiteral("Name"), InvokeKind::PropertyPut, {QStringLiteral("x")});
    EXPECT_EQ(d.Name(), QStringLiteral("x"));
}

// One call that must be refused, with the error code it must give. The text in what only labels
// the failure messages.
struct FailingCall
{
    const char *what;
    int dispid;
    InvokeKind kind;
    QVariantList args;
    ComError::Code code;
};

TEST(Dispatch, shouldRefuseCallsThatDoNotFitTheTable)
{
    // Each row breaks one rule and keeps the rest intact. In the last row, for example, two
    // arguments are the right number for an indexed put, but "abc" stands where the int column
    // belongs, so the refusal is about type and not count.
    const FailingCall cases[] = {
        {"unknown dispid", 0x68039999, InvokeKind::PropertyGet, {}, ComError::Code::UnknownMember},
        {"put on a read-only property", 0x68030004, InvokeKind::PropertyPut, {1}, ComError::Code::WrongKind},
        {"too many arguments", 0x68030000, InvokeKind::PropertyGet, {1}, ComError::Code::BadArgumentCount},
        {"too few arguments", 0x60030001, InvokeKind::Method, {QStringLiteral("a")}, ComError::Code::BadArgumentCount},
        {"text for a number", 120, InvokeKind::PropertyPut, {QStringLiteral("abc"), 3}, ComError::Code::TypeMismatch},
    };
    for (const FailingCall &c : cases) {
        Sample s;
        // The row is const, while invoke needs a list it may write to.
        QVariantList args = c.args;
        try {
            invoke(&s, c.dispid, c.kind, args);
            // This records a failure without leaving the loop, so the remaining rows still run.
            ADD_FAILURE() << c.what << ": no error";
        } catch (const ComError &e) {
            EXPECT_EQ(e.code(), c.code) << c.what << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find("Sample"), std::string::npos) << c.what << " names the class";
        }
    }
}

TEST(Dispatch, shouldLetAMembersOwnErrorReachTheCaller)
{
    Sample s;
    // Fail throws a std::runtime_error, and invoke must let it through, so callers have to expect
    // more than ComError.
    EXPECT_THROW(invoke(&s, 0x60030003, InvokeKind::Method), std::runtime_error);
}

TEST(Dispatch, shouldRefuseAnObjectWithoutATable)
{
    QObject plain;
    EXPECT_THROW(invoke(&plain, 1, InvokeKind::Method), ComError);
}

TEST(Events, shouldDeliverArgumentsAndWriteByReferenceChangesBackToTheControl)
{
    // Given a host that turns Enter into no key at all
    Sample s;
    QObject host;
    QVariantList seen;
    // The copy into seen is taken before the argument is overwritten. That order lets the test
    // check both sides: the host received 13, and the control reads back 0.
    connectEvent(&s, 2, &host, [&](QVariantList &args) {
        seen = args;
        args[0] = 0;
    });
    // When the control raises KeyDown with Enter
    s.raiseKey(13);
    // Then the host saw Enter and Shift, and the control reads back the changed key
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0].toInt(), 13);
    EXPECT_EQ(seen[1].toInt(), 1);
    EXPECT_EQ(s.lastCode(), 0);
}

TEST(Events, shouldConnectByNameAndLeaveByValueArgumentsAlone)
{
    Sample s;
    QObject host;
    int calls = 0;
    connectEvent(&s, QStringLiteral("picked"), &host, [&](QVariantList &args) {
        ++calls;
        EXPECT_EQ(args[0].toString(), QStringLiteral("定额"));
        EXPECT_EQ(args[1].toInt(), 2);
        // This changes the handler's list and nothing else, since Picked takes its name by const
        // reference; the string of the emitting code is compared afterwards.
        args[0] = QStringLiteral("changed");
    });
    const QString name = QStringLiteral("定额");
    emit s.Picked(name, 2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(name, QStringLiteral("定额"));
}

TEST(Events, shouldKeepAThrowingHandlerFromReachingTheControl)
{
    Sample s;
    // The argument is changed before the throw, so a relay that copied values back regardless of
    // failure would leave 0 in lastCode instead of 65. The exception must also stop in the relay,
    // or it would leave raiseKey and fail the test.
    connectEvent(&s, 2, &s, [](QVariantList &args) {
        args[0] = 0;
        throw std::runtime_error("host failed");
    });
    s.raiseKey(65);
    EXPECT_EQ(s.lastCode(), 65) << "changes of a failed handler are not written back";
}

TEST(Events, shouldEndTheConnectionWithTheHost)
{
    Sample s;
    int calls = 0;
    {
        // The host lives only in this block. It is destroyed before Picked is emitted, and the
        // connection must go with it.
        QObject host;
        connectEvent(&s, 3, &host, [&](QVariantList &) { ++calls; });
    }
    emit s.Picked(QString(), 0);
    EXPECT_EQ(calls, 0);
    // Sample's table has no event 99. The mistake is reported while connecting, not at a later
    // emit.
    EXPECT_THROW(connectEvent(&s, 99, nullptr, [](QVariantList &) {}), ComError);
}

#include "dispatch_test.moc"
