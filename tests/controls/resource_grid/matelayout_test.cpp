// The grid layout: fixed columns from the layout table, the price columns of the work's quota
// library, the calculation-item, tax, difference, flag and key columns, and the display switches.
#include "mateworld.h"

#include "matelayout.h"

#include "dao/daoerror.h"
#include "grid/gridtypes.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace qv;
using namespace qv::mate;

namespace {

QString titles(const MateLayout &l, int from, int to)
{
    QStringList out;
    for (int c = from; c <= to; ++c)
        out << l.titleOf(c) + (l.columns[size_t(c)].hidden ? "(h)" : "");
    return out.join('|');
}

} // namespace

TEST(MateLayoutTest, shouldLayOutEveryColumnOfAWorkWideListUnderGeneralVAT)
{
    // Given the fixture's work: price keys DE|SC, general VAT, difference and provisional
    // columns switched on.
    test::MateWorld world;
    // When the layout is built for the whole work
    const MateLayout l = BuildMateLayout(world.context(0));
    // Then the fixed columns come from the layout table, unit content hidden at work level
    EXPECT_EQ(titles(l, 1, 6), "编码|类别|名称|单位|数量|单位含量(h)");
    EXPECT_EQ(l.columns[Col_Name].width, 2800);
    EXPECT_EQ(l.columns[Col_Num].align, grid::RightCenter);
    EXPECT_TRUE(l.columns[Col_Kind].headerPicture);
    // the price columns follow with their keys, the amounts hidden while the amounts are off
    EXPECT_EQ(l.m_PriceCount, 2);
    EXPECT_EQ(l.m_Col_DE, 7);
    EXPECT_EQ(l.m_Col_SC, 8);
    EXPECT_EQ(l.m_Col_DQ, 0);
    EXPECT_EQ(l.m_Col_JS, 0);
    EXPECT_EQ(l.keyOf(8), "SC");
    EXPECT_EQ(titles(l, 7, 10), "定额价|市场价|定额合价(h)|市场合价(h)");
    EXPECT_EQ(l.m_Col_HJ_DE, 9);
    EXPECT_EQ(l.m_Col_HJ_SC, 10);
    // no calculation items, then tax, difference, quantity, flag and key columns
    EXPECT_EQ(l.m_CalcKeyCount, 0);
    EXPECT_EQ(l.m_Col_CalcFirst, 11);
    EXPECT_EQ(titles(l, 11, 24), "税率%|除税价|编辑除税价|价差[市-省]|差额|施工用量(h)|甲购|甲购量|商砼|商砼量|主料|价差单列|暂估|");
    EXPECT_TRUE(l.columns[size_t(l.m_Col_NumJG)].headerBold);
    EXPECT_EQ(l.columns[size_t(l.m_Col_NumJG)].width, 0);
    for (int c : {l.m_Col_JG, l.m_Col_SH, l.m_Col_IsZ, l.m_Col_NoT, l.m_Col_ZG, l.m_Col_EditNoSJ})
        EXPECT_TRUE(l.columns[size_t(c)].checkBox) << c;
    EXPECT_EQ(l.m_Col_ID, 24);
    EXPECT_EQ(l.m_Col_Class, 29);
    EXPECT_EQ(l.columns[size_t(l.m_Col_MateKind)].width, 0);
    EXPECT_EQ(l.cols(), 31); // and the empty trailing column
    EXPECT_TRUE(l.notes.isEmpty());
}

TEST(MateLayoutTest, shouldFollowTheDisplaySwitchesAndTheWorksSettings)
{
    test::MateWorld world;
    world.work("UPDATE DEIndex SET WithPriceCount=3, WithPriceTitle='市场价|定额价|地区价', WithPriceKey='SC|DE|DQ'");
    world.workKey("UnitWorkSecondKind_1", "土建");
    world.workKey("MateCalcKey", "原价|运费|损耗");
    world.workKey("计税方式1", "简易计税");
    world.config("Mate_ShowJSPrice_GCLQD_土建", "1");
    world.config("Mate_ShowZG_GCLQD", "1.0"); // its number is 1
    world.config("Mate_HideNoT_GCLQD", "1 "); // not exactly "1"
    world.config("Mate_ShowJC_GCLQD", "2");
    mate::MateContext ctx = world.context(5);
    ctx.showHJCol = true;
    ctx.realNumColState = true;

    const MateLayout l = BuildMateLayout(ctx);
    EXPECT_EQ(titles(l, 6, 6), "单位含量"); // shown for a node, whatever the layout table says
    EXPECT_EQ(l.m_Col_SC, 7);
    EXPECT_EQ(l.m_Col_DQ, 9);
    EXPECT_EQ(l.m_Col_JS, 10);
    EXPECT_EQ(titles(l, 10, 13), "结算价|市场合价|定额合价|地区合价");
    EXPECT_EQ(l.m_Col_HJ_DQ, 13);
    EXPECT_EQ(l.m_Col_CalcFirst, 14);
    EXPECT_EQ(l.m_CalcKeyCount, 3);
    EXPECT_EQ(titles(l, 14, 16), "原价(h)|运费(h)|损耗(h)");
    EXPECT_EQ(titles(l, l.m_Col_SLCoe, l.m_Col_RealNum), "税率%(h)|除税价(h)|编辑除税价(h)|价差[结-市](h)|差额(h)|施工用量");
    EXPECT_FALSE(l.columns[size_t(l.m_Col_NoT)].hidden);
    EXPECT_FALSE(l.columns[size_t(l.m_Col_ZG)].hidden);

    world.config("Mate_ShowJSPrice_GCLQD_土建", "0");
    world.config("Mate_HideNoT_GCLQD", "1");
    world.config("Mate_ShowZG_GCLQD", "");
    const MateLayout regional = BuildMateLayout(world.context(0));
    EXPECT_EQ(regional.titleOf(regional.m_Col_JC), "价差[市-地]");
    EXPECT_TRUE(regional.columns[size_t(regional.m_Col_NoT)].hidden);
    EXPECT_TRUE(regional.columns[size_t(regional.m_Col_ZG)].hidden);
}

TEST(MateLayoutTest, shouldLayOutFivePriceColumnsAndSayWhichOnesWereLeftOut)
{
    test::MateWorld world;
    world.work("UPDATE DEIndex SET WithPriceCount=7, WithPriceTitle='一价|二价|三价|四价|五价|六价|七价', "
               "WithPriceKey='DE|SC|DQ|P4|P5|P6|P7'");
    const MateLayout l = BuildMateLayout(world.context());
    EXPECT_EQ(l.m_PriceCount, 5);
    EXPECT_EQ(titles(l, 7, 11), "一价|二价|三价|四价|五价");
    EXPECT_EQ(l.keyOf(10), "P4"); // a key of its own gets a column but no index
    EXPECT_EQ(l.m_Col_HJ_DQ, 14);
    ASSERT_EQ(l.notes.notes().size(), 1);
    EXPECT_TRUE(l.notes.notes()[0].contains("六价、七价")) << l.notes.notes()[0].toStdString();
}

TEST(MateLayoutTest, shouldLayOutNoPriceColumnForAQuotaLibraryTheWorkDoesNotList)
{
    test::MateWorld world;
    mate::MateContext ctx = world.context();
    ctx.deKey = "DE9";
    const MateLayout l = BuildMateLayout(ctx);
    EXPECT_EQ(l.m_PriceCount, 0);
    EXPECT_EQ(l.m_Col_SC, 0);
    EXPECT_EQ(l.m_Col_CalcFirst, 7);
}

TEST(MateLayoutTest, shouldFailNamingTheFileWhenTheConfigurationIsMissing)
{
    test::MateWorld world;
    QFile::remove(world.appPath() + "System/Config.mdb");
    try {
        BuildMateLayout(world.context());
        FAIL() << "no error";
    } catch (const dao::DaoError &e) {
        EXPECT_TRUE(e.fileName().endsWith("Config.mdb")) << e.what();
    }
}
