// The control frame and the fee grid's layout: identity, the property bag, the switches, the
// columns with and without project classes, the reference marks and the places of the children.
#include "feetablefixture.h"

#include "com/propertybag.h"
#include "com/registry.h"

#include <QPixmap>

#include <memory>

using namespace feetable;

namespace {

class FrameTest : public FeeTableTest
{
protected:
    void SetUp() override
    {
        world.buildStandard(gradedStandard());
        world.buildWork({feeRows({{kClassA, 0, 1, "A1", "人工费", "", "100", "", 1},
                                  {kClassA, 0, 2, "A2", "材料费", "", "200", "", 1},
                                  {kClassA, 0, 3, "3", "机械费", "", "300", "", 1},
                                  {kClassA, 0, 4, "B", "合计", "", "(A1+(A2*3))", "", 1}}),
                         {QStringLiteral("Class"), {"WorkID", "Name", "OCode"}, {{2, "其他工作的类别", 1}}}});
    }

    QString titles()
    {
        QStringList out;
        for (int c = 0; c < grid().cols(); ++c)
            out << grid().textMatrix(0, c);
        return out.join(QLatin1Char('|'));
    }
    QString widths()
    {
        QStringList out;
        for (int c = 0; c < grid().cols(); ++c)
            out << QString::number(grid().colWidth(c));
        return out.join(QLatin1Char(','));
    }
    QString marked()
    {
        QStringList out;
        for (int r = 1; r < grid().rows(); ++r)
            if (!grid().cell(qv::grid::CellProperty::Picture, r, d().m_Col.mark).value<QPixmap>().isNull())
                out << grid().textMatrix(r, d().m_Col.code);
        return out.join(QLatin1Char(','));
    }
};

} // namespace

TEST_F(FrameTest, shouldBeCreatedByItsIdentifierWithItsIdentity)
{
    std::unique_ptr<QWidget> made(qv::com::ControlRegistry::instance().create(QStringLiteral("QvFYTable.Qv_FYTable")));
    ASSERT_TRUE(made);
    const QMetaObject *meta = made->metaObject();
    EXPECT_STREQ(meta->classInfo(meta->indexOfClassInfo("ClassID")).value(), "{0F27CA33-76A3-4862-9A9B-98EF9450A70E}");
    EXPECT_STREQ(meta->classInfo(meta->indexOfClassInfo("InterfaceID")).value(), "{5204D37B-09C4-484C-BB96-DF3DBE55D291}");
    EXPECT_STREQ(meta->classInfo(meta->indexOfClassInfo("EventsID")).value(), "{9DEB3A0D-ECC6-4F47-9FD4-F561094CC1C0}");
}

TEST_F(FrameTest, shouldReadShowBorderWithTheDefaultTrueAndAlwaysWriteIt)
{
    // Given a new instance: no border flag, the tool bar and the coefficient box shown
    EXPECT_FALSE(qv::com::invoke(&table, id::ShowBorder, InvokeKind::PropertyGet).toBool());
    EXPECT_TRUE(qv::com::invoke(&table, id::ShowBar, InvokeKind::PropertyGet).toBool());
    EXPECT_FALSE(qv::com::invoke(&table, id::HideCoeComboBox, InvokeKind::PropertyGet).toBool());

    // When restored from a bag without the key, then saved
    table.readProperties(qv::com::PropertyBag());
    qv::com::PropertyBag saved;
    table.writeProperties(saved);

    // Then the border is on and the key is written
    EXPECT_TRUE(table.ShowBorder());
    EXPECT_EQ(grid().borderStyle(), 1);
    EXPECT_TRUE(saved.contains(QStringLiteral("ShowBorder")));
    EXPECT_TRUE(saved.readProperty(QStringLiteral("ShowBorder"), false).toBool());

    put(id::ShowBorder, false);
    EXPECT_EQ(grid().borderStyle(), 0);
    qv::com::PropertyBag off;
    table.writeProperties(off);
    EXPECT_TRUE(off.contains(QStringLiteral("ShowBorder")));
    EXPECT_FALSE(off.readProperty(QStringLiteral("ShowBorder"), true).toBool());
}

TEST_F(FrameTest, shouldLayOutTwelveColumnsWithoutProjectClasses)
{
    load();
    EXPECT_EQ(grid().cols(), 12);
    EXPECT_EQ(titles(), QStringLiteral("||编号|名称|费率|说明|金额|计算公式||||"));
    EXPECT_EQ(widths(), QStringLiteral("400,350,1000,3000,800,2000,1200,2600,0,0,0,0"));
    EXPECT_EQ(d().m_ClassColFirst, 0);
    EXPECT_EQ(d().m_ClassColLast, 0);
    EXPECT_EQ(grid().colAlignment(d().m_Col.fl), int(qv::grid::RightCenter));
    // Every fee row is an outline node at its stored level, numbered in column 0
    EXPECT_EQ(grid().textMatrix(4, 0), "4");
    EXPECT_TRUE(grid().isSubtotal(2));
    EXPECT_EQ(grid().rowOutlineLevel(2), 1);
}

TEST_F(FrameTest, shouldPutTheClassColumnsBeforeTheDescriptionAndResetThemForAWorkWithout)
{
    // Given work 1 with three project classes
    world.openWork().execute(QStringLiteral("INSERT INTO Class (WorkID, Name, OCode) VALUES (1, '丙', 9), (1, '甲', 2), "
                                            "(1, '乙', 5)"));
    load();
    EXPECT_EQ(grid().cols(), 15);
    EXPECT_EQ(titles(), QStringLiteral("||编号|名称|费率|甲|乙|丙|说明|金额|计算公式||||"));
    EXPECT_EQ(widths(), QStringLiteral("400,350,1000,3000,0,850,850,850,2000,1200,2600,0,0,0,0"));
    EXPECT_EQ(d().m_ClassColFirst, 5);
    EXPECT_EQ(d().m_ClassColLast, 7);
    EXPECT_EQ(d().m_Col.sm, 8);
    EXPECT_EQ(d().m_Col.calcKey, 14);
    // Amounts are not shown for a whole work with project classes
    EXPECT_TRUE(grid().colHidden(d().m_Col.price));

    // When a node is loaded next (no class columns at node level)
    world.openWork().execute(QStringLiteral("INSERT INTO Items (ID, WorkID, QFClass, FLClass) VALUES (7, 1, ?, '甲')"),
                             {kClassA});
    load(kClassA, 7);
    EXPECT_EQ(grid().cols(), 12);
    EXPECT_EQ(d().m_ClassColFirst, 0);
    EXPECT_EQ(d().m_ClassColLast, 0);
    EXPECT_FALSE(grid().colHidden(d().m_Col.price));
    EXPECT_FALSE(grid().colHidden(d().m_Col.wffs));
}

TEST_F(FrameTest, shouldKeepTheColumnsTheHostHidThroughLaterLoads)
{
    load();
    call(id::HideCol_Wffs);
    call(id::HideCol_End);
    EXPECT_TRUE(grid().colHidden(7));
    EXPECT_TRUE(grid().colHidden(11));

    world.openWork().execute(QStringLiteral("INSERT INTO Class (WorkID, Name, OCode) VALUES (1, '甲', 1)"));
    load();
    EXPECT_TRUE(grid().colHidden(d().m_Col.wffs));
    EXPECT_EQ(d().m_Col.wffs, 8);
    EXPECT_TRUE(grid().colHidden(grid().cols() - 1));
}

TEST_F(FrameTest, shouldMarkTheRowsTheCurrentFormulaRefersTo)
{
    load();
    // Row 4's formula (A1+(A2*3)) names A1, A2 and the code 3
    grid().setRow(4);
    EXPECT_EQ(marked(), QStringLiteral("A1,A2,3"));
    // A row without formula clears the marks; a bracketed code matches only bracketed codes
    grid().setTextMatrix(1, d().m_Col.wffs, QString());
    grid().setRow(1);
    EXPECT_EQ(marked(), QString());
    grid().setTextMatrix(2, d().m_Col.wffs, QStringLiteral("[A1]+B"));
    grid().setRow(2);
    EXPECT_EQ(marked(), QStringLiteral("B"));
}

TEST_F(FrameTest, shouldPlaceTheToolBarAndTheFeeGridInTwips)
{
    table.resize(600, 400);
    call(id::Resize);
    const auto bar = table.twipsModel().box(QStringLiteral("bar"));
    const auto fee = table.twipsModel().box(QStringLiteral("F"));
    EXPECT_EQ(bar.top, 0);
    EXPECT_EQ(bar.width, table.scaleWidth());
    EXPECT_EQ(fee.top, bar.height);
    EXPECT_EQ(fee.top + fee.height, table.scaleHeight());

    // Without the tool bar the grid takes its height at once
    put(id::ShowBar, false);
    const auto alone = table.twipsModel().box(QStringLiteral("F"));
    EXPECT_EQ(alone.top, 0);
    EXPECT_EQ(alone.height, table.scaleHeight());
}

TEST_F(FrameTest, shouldShowOrHideTheCoefficientBox)
{
    put(id::HideCoeComboBox, true);
    EXPECT_FALSE(mainBand().tool(QStringLiteral("Edit_Coe")).isVisible());
    put(id::HideCoeComboBox, false);
    EXPECT_TRUE(mainBand().tool(QStringLiteral("Edit_Coe")).isVisible());
}

TEST_F(FrameTest, shouldRaiseCallFLThenAfterEditForTheImportTool)
{
    emit table.toolBar()->toolClick(&mainBand().tool(QStringLiteral("Edit_CallFL")));
    EXPECT_EQ(events, (QStringList{"CallFL", "AfterEdit"}));
}
