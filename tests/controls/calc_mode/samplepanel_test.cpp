// The panel over the sample project: each fee item of the other costs reports the amount its
// stored inputs give, in the mode the host keeps for it.
#include "calcfixture.h"
#include "samplebuilder.h"
#include "samplecalcmode.h"

#include "qvcalcmode.h"

#include "com/dispatch.h"
#include "com/eventrelay.h"

using namespace calcfixture;
using qv::com::InvokeKind;

// One panel serves all six items in turn, so a value left over from the previous item would show
// up as a wrong amount in the next.
TEST(SamplePanel, shouldReportTheAmountOfEveryFeeItemOfTheOtherCosts)
{
    qv::test::TempFolder folder;
    const qv::sample::SampleFolders sample = qv::sample::BuildSample(folder.path(), QStringLiteral(QV_SCHEMA_DIR));
    qv::calcmode::QvCalcMode panel;
    panel.readProperties(qv::com::PropertyBag());
    panel.resize(900, 300);
    QStringList events;
    qv::com::connectEvent(&panel, 1, &panel, [&](QVariantList &args) {
        events << QStringLiteral("%1:%2").arg(args.at(0).toInt()).arg(args.at(1).toString());
    });
    // Members are addressed by name here, so the name lookup of the dispatch layer is exercised
    // along with the panel.
    const auto put = [&](const char *member, const QVariant &value) {
        qv::com::invoke(&panel, QString::fromLatin1(member), InvokeKind::PropertyPut, {value});
    };
    put("WorkFileName", sample.workDBFullName);
    put("DataPath", sample.appPath);
    put("WorkID", 1);

    const struct
    {
        const char *code;
        const char *mode;
        const char *wffs;
        // The expected log entry is "state:value"; "2:" means state 2 with an empty value,
        // "3:154002" state 3 with 154002.
        const char *event;
    } cases[] = {{"201", "GS", "", "2:"},           {"202", "QD", "", "3:154002"}, {"203", "BZ", "", "4:34075"},
                 {"204", "BZ", "", "4:49000"},      {"205", "BZ", "", "4:54620"},  {"206", "BZ", "", "4:38594"}};
    for (const auto &c : cases) {
        // The ID is looked up by group name and item code, so the test does not depend on how the
        // sample numbers its items.
        const QStringList id = rowsOf(sample.workDBFullName,
                                      QStringLiteral("SELECT i.ID FROM Items i JOIN Items g ON g.ID = i.ParentID "
                                                     "WHERE g.Name = ? AND i.Code = ?"),
                                      {qv::sample::kCalcModeGroup, QString::fromLatin1(c.code)});
        ASSERT_EQ(id.size(), 1) << c.code;
        events.clear();
        put("NodeID", id.first().toInt());
        put("CalcMode", QString::fromLatin1(c.mode));
        put("SetWffs", QString::fromLatin1(c.wffs));
        qv::com::invoke(&panel, QStringLiteral("LoadData"), InvokeKind::Method);
        // Comparing the whole list also demands that each load raises exactly one event; a
        // repeated one would fail.
        EXPECT_EQ(events, QStringList{QString::fromLatin1(c.event)}) << c.code;
    }
}
