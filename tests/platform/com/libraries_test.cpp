// Control libraries keep their own copies of the static layers: two libraries linked into one
// program as a host links them (QvProbeA and QvProbeB, one source built twice) each have their
// own foundation engine.
#include "com/dispatch.h"
#include "com/registry.h"
#include "foundation/keyinfo.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <memory>

using namespace qv::com;

namespace {

constexpr int Engine = 1;
constexpr int BusyTimeout = 2;

std::unique_ptr<QWidget> create(const char *progId)
{
    return std::unique_ptr<QWidget>(ControlRegistry::instance().create(QString::fromLatin1(progId)));
}

qint64 get(QWidget *w, int dispid)
{
    return invoke(w, dispid, InvokeKind::PropertyGet).toLongLong();
}

} // namespace

TEST(ControlLibraries, shouldEachKeepTheirOwnFoundationEngineAndItsSettings)
{
    // Given the same control class from two libraries that loaded with this program
    auto a = create("Qv_ProbeA.EngineProbe");
    auto b = create("Qv_ProbeB.EngineProbe");
    EXPECT_NE(a->metaObject(), b->metaObject()) << "one class per library, not one bound across them";

    // Then each library's engine is its own, and neither is this program's
    const qint64 own = qint64(reinterpret_cast<quintptr>(&qv::m_DBEngine()));
    EXPECT_NE(get(a.get(), Engine), get(b.get(), Engine));
    EXPECT_NE(get(a.get(), Engine), own);
    EXPECT_NE(get(b.get(), Engine), own);
    EXPECT_EQ(get(a.get(), Engine), get(create("Qv_ProbeA.EngineProbe").get(), Engine)) << "one engine per library";

    // And what one library sets in its engine stays in it
    const qint64 before = get(b.get(), BusyTimeout);
    invoke(a.get(), BusyTimeout, InvokeKind::PropertyPut, {before + 1000});
    EXPECT_EQ(get(a.get(), BusyTimeout), before + 1000);
    EXPECT_EQ(get(b.get(), BusyTimeout), before);
    EXPECT_EQ(qv::m_DBEngine().busyTimeout(), before);
}
