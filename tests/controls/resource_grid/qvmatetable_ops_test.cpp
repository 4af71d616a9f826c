// QvMateTable's operations on many rows over the sample's work 4, called by name as a host calls
// them, with the rows shown and the work database read back afterwards.
#include "mateopsfixture.h"

#include "grid/grid.h"

using namespace qv;
using test::MateOpsTest;

TEST_F(MateOpsTest, shouldAnswerRowAndColumnQuestionsOfTheCurrentRow)
{
    EXPECT_EQ(call("GetRows").toInt(), g().rows() - 1);
    const int labour = row(QStringLiteral("综合工日"));
    select(labour, 3);
    EXPECT_EQ(call("GetRow").toInt(), labour);
    EXPECT_EQ(call("GetMateID_CurRow").toInt(), mateID(QStringLiteral("综合工日")));
    EXPECT_EQ(call("GetMateKey_CurRow").toString(), QStringLiteral("QV2024CJ"));
    select(row(QStringLiteral("人工小计")), 3);
    EXPECT_EQ(call("GetMateID_CurRow").toInt(), 0);
    EXPECT_EQ(call("GetMateKey_CurRow").toString(), QString());
    EXPECT_EQ(call("GetPriceColIndex", {QStringLiteral("SC")}).toInt(), col(QStringLiteral("市场价")));
    EXPECT_EQ(call("GetPriceColIndex", {QStringLiteral("无此列")}).toInt(), 0);
}
