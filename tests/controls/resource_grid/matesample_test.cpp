// The resource list of the sample project: work 4 shows every kind of row with its prices, marks,
// subtotals and aggregate rows; work 3 prices under the simple tax method; a division and an
// item of work 4 list their resources.
#include "mateworld.h"

#include "mateloader.h"
#include "matesheet.h"
#include "samplebuilder.h"
#include "samplemate.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::mate;

namespace {

class MateSampleTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_folder = new test::TempFolder;
        s_sample = sample::BuildSample(s_folder->path(), QStringLiteral(QV_SCHEMA_DIR));
    }
    static void TearDownTestSuite() { delete s_folder; }

    LoadOutcome load(short work, qint32 node = 0, bool loadNode = false)
    {
        MateContext c;
        c.appPath = s_sample.appPath;
        c.dataPath = s_sample.dataPath;
        c.workDBFullName = s_sample.workDBFullName;
        c.workID = work;
        c.nodeID = node;
        c.tableClass = QStringLiteral("1");
        c.deKey = sample::kDEKey;
        c.showHJCol = true;
        sheet = MateSheet(BuildMateLayout(c));
        sheet.setShowHJCol(true);
        return LoadMate(sheet, c, loadNode);
    }
    // The first row whose name is the given one; 0 when none is.
    int rowNamed(const QString &name) const
    {
        for (int r = 1; r <= sheet.rowCount(); ++r)
            if (sheet.text(r, Col_Name) == name)
                return r;
        return 0;
    }
    const MateLayout &l() const { return sheet.layout(); }

    static test::TempFolder *s_folder;
    static sample::SampleFolders s_sample;
    MateSheet sheet;
};

test::TempFolder *MateSampleTest::s_folder = nullptr;
sample::SampleFolders MateSampleTest::s_sample;

} // namespace

TEST_F(MateSampleTest, shouldShowEveryKindOfRowOfTheResourceGridsSampleWork)
{
    EXPECT_TRUE(load(sample::kGridWorkID).notes.isEmpty());
    // Two libraries under their headers, each closed by its subtotals, then the aggregate rows.
    QStringList kinds;
    for (int r = 1; r <= sheet.rowCount(); ++r)
        if (sheet.kind(r) == RowKind::Resource)
            kinds << sheet.mateKind(r);
    kinds.removeDuplicates();
    kinds.sort();
    EXPECT_EQ(kinds, QStringList({"C", "CC", "J", "R", "SB", "ZC"}));
    EXPECT_EQ(sheet.kind(1), RowKind::GroupHeader);
    EXPECT_EQ(sheet.text(1, Col_Name), "建设工程材料");
    const int mixes = rowNamed("配比材料");
    ASSERT_GT(mixes, 1);
    EXPECT_EQ(sheet.kind(mixes - 1), RowKind::SubtotalMachinery);

    const std::initializer_list<int> prices{l().m_Col_SC, l().m_Col_DE, l().m_Col_SLCoe, l().m_Col_NoSJPrice,
                                            l().m_Col_JS, l().m_Col_JC};
    EXPECT_EQ(test::rowTexts(sheet, rowNamed("综合工日"), prices), "135.00|128.00||135||");
    EXPECT_EQ(test::rowTexts(sheet, rowNamed("水"), prices), "6.43|5.90|9|5.90||");
    EXPECT_EQ(test::rowTexts(sheet, rowNamed("商品混凝土 C30"), prices), "495.00|480.00|3|480.58|482.00|-13.00");
    EXPECT_EQ(test::rowTexts(sheet, rowNamed("现场预制混凝土盖板"), prices), "|||||"); // no price at all
    // Marks: the work's own resource, the mix with its own composition, calculation items.
    EXPECT_EQ(sheet.look(rowNamed("现场预制混凝土盖板")).kindPicture, KindPicture::User);
    EXPECT_EQ(sheet.look(rowNamed("现场搅拌混凝土 C15")).kindPicture, KindPicture::OwnComposition);
    EXPECT_EQ(sheet.look(rowNamed("现场搅拌混凝土 C20")).kindPicture, KindPicture::Mix);
    EXPECT_EQ(sheet.look(rowNamed("水")).nameBold, RowLook::Mark::On);
    EXPECT_EQ(test::rowTexts(sheet, rowNamed("水"), {l().m_Col_CalcFirst, l().m_Col_CalcFirst + 1, l().m_Col_CalcFirst + 2}),
              "5.2|0.4|2%");
    // A provisional resource and a provisional aggregate row; the flags of ready-mix concrete.
    const int led = rowNamed("LED平板灯 600×600 36W");
    EXPECT_EQ(test::rowTexts(sheet, led, {l().m_Col_IsZ, l().m_Col_ZG}), "1|1");
    EXPECT_EQ(test::rowTexts(sheet, rowNamed("商品混凝土 C30"), {l().m_Col_JG, l().m_Col_NumJG, l().m_Col_SH, l().m_Col_NoT}),
              "1|23.23|1|1");
    const int last = sheet.rowCount();
    EXPECT_EQ(sheet.kind(last - 1), RowKind::Aggregate);
    EXPECT_EQ(test::rowTexts(sheet, last - 1, {Col_Code, Col_Num, l().m_Col_SC, l().m_Col_SLCoe, l().m_Col_NoSJPrice, l().m_Col_ZG}),
              "130001|121.20|168.00|17|143.59|1");
    EXPECT_EQ(test::rowTexts(sheet, last, {Col_Code, Col_Num, l().m_Col_SC, l().m_Col_HJ_SC}), "140002|3.00|3120.00|9360.00");
}

TEST_F(MateSampleTest, shouldShowThePriceFilesPriceWithAndWithoutVATAlikeUnderTheSimpleMethod)
{
    load(3);
    EXPECT_TRUE(l().columns[size_t(l().m_Col_NoSJPrice)].hidden);
    // Water has no price of the work's own: the market file's price stands on both sides.
    EXPECT_EQ(test::rowTexts(sheet, rowNamed("水"), {l().m_Col_SC, l().m_Col_NoSJPrice}), "5.90|5.90");
    EXPECT_EQ(test::rowTexts(sheet, rowNamed("综合工日"), {l().m_Col_SC, l().m_Col_NoSJPrice}), "132.00|132");
}

TEST_F(MateSampleTest, shouldListAnItemAndADivisionsSubtreeOfTheSampleWork)
{
    load(sample::kGridWorkID, 1003);
    const int labour = rowNamed("综合工日");
    EXPECT_EQ(test::rowTexts(sheet, labour, {Col_Num, Col_ScaleNum}), "53.32|6.20"); // per 8.6 × 10m³
    load(sample::kGridWorkID, 1001, false);
    EXPECT_EQ(sheet.rowCount(), 0);
    load(sample::kGridWorkID, 1001, true);
    // The labour of the three quota items below the division, in one row.
    EXPECT_EQ(test::rowTexts(sheet, rowNamed("综合工日"), {Col_Num, Col_ScaleNum}), "133.12|133.12");
    EXPECT_EQ(rowNamed("LED平板灯 600×600 36W"), 0);
}
