#pragma once
// The work the fee-base cases compute over, with every figure small enough to check by hand.
//
// Work 1, material library "CJ", quota libraries DE1 (price columns SC|DE|DQ) and DE2 (SC|DE).
// Items: 10, 11 of fee class 土建 (DE1), 12 of 土建, 20 of 安装 (DE2), 30 of 土建 with
// ProjectKind "SX"; 40 belongs to work 2.
//
// Resources and their prices (market SC, quota DE, regional DQ):
//   1  R   MateInfo 120 / 100 / 110 (its MatePrice 999 and price files 998 are not read)
//   2  C   no MateInfo; the work's SC 55 for DE1 (77 for DE2, stored first); files DE 40, DQ 45
//   3  J   no MateInfo, no MatePrice; files SC 300, DE 250, DQ 280
//   4  CC  MateInfo 400 / 350 / 380, not ready-mixed at work level: never counted
//   5  CC  MateInfo 500 / 450 / 470, ready-mixed at work level (SH=1 on NodeID 0): counted
//   6  C%  a rate row: never counted
//   7  C   MateInfo SC -0.0001 (no price) / 8 / 9
//  -1  C   the work's own resource: SC 10, no DE or DQ row
// Quantities (Mate_Analyz):
//   node 10: R1 2.5; C2 0.003 (JG 0) and 0.003 (JG 1); J3 0.1235; CC4 1; CC5 2
//   node 11: R1 1.5; C%6 100; C-1 3; C7 10
//   node 20: R1 7          work level: R1 11, CC5 2 (SH=1)        work 2, node 40: R1 100
// Cost components (Items_Price):
//   10: $RGF_SC$ 100, $RGF_SC_CS$ 10, $RGF_Other_SC$ 5, $RGF_Other_DE$ 2
//   11: $RGF_SC$ 50, $CLF_SC$ 30, <CLF> 3, $A'B$ 2, "" 99
//   12: $RGF_SC$ 7 and one with a Null Price, <[7]> 3, $JC_R_S_D 4
//   20: $RGF_SC$ 1000, $RGF_SC_CS$ 200, $RGF_Other_SC$ 1000
//   30 (SX): $RGF_SC$ 7, $RGF_SC_CS$ 1, $RGF_DE$ 6, $RGF_DE_CS$ 0.5
//   40: $RGF_SC$ 5000
// Works: 7 (WorkInfo M_FH_Price "1234.5", TotalPrice 888), 8 (TotalPrice Null), 9 (M_FH_Price
// "0", TotalPrice 50). BaseLink: <RGF> -> $RGF_SC$ (then a second <RGF> -> $CLF_SC$),
// <EMPTY> -> "".
#include "feeworld.h"

#include <gtest/gtest.h>

namespace qv::fee::test {

class CostWorld : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_world.buildParameters({{"<RGF>", "$RGF_SC$"}, {"<rgf>", "$CLF_SC$"}, {"<EMPTY>", ""}});
        m_world.buildMaterialLibrary(QStringLiteral("基期.KXJG"));
        m_world.buildPriceFile(QStringLiteral("市场.KXJG"), {{1, 998}, {2, 50}, {3, 300}});
        m_world.buildPriceFile(QStringLiteral("基期.KXJG"), {{1, 998}, {2, 40}, {3, 250}});
        m_world.buildPriceFile(QStringLiteral("地区.KXJG"), {{1, 998}, {2, 45}, {3, 280}});
        m_world.buildWork({
            {QStringLiteral("WorkStruct"),
             {"ID", "Name", "DefaultQFClass", "TotalPrice"},
             {{1, "办公楼", "土建", 3000}, {2, "附楼", "土建", 0}, {7, "变更一", "", 888}, {8, "变更二", "", QVariant()},
              {9, "变更三", "", 50}}},
            {QStringLiteral("WorkInfo"),
             {"WorkID", "Code", "Text"},
             {{7, "M_FH_Price", "1234.5"}, {9, "M_FH_Price", "0"}}},
            {QStringLiteral("DEIndex"),
             {"WorkID", "DEKey", "WithPriceCount", "WithPriceName", "WithPriceKey"},
             {{1, "DE1", 3, "市场.KXJG|基期.KXJG|地区.KXJG", "SC|DE|DQ"}, {1, "DE2", 2, "市场.KXJG|基期.KXJG", "SC|DE"}}},
            {QStringLiteral("Items"),
             {"ID", "WorkID", "QFClass", "DEKey", "ProjectKind"},
             {{10, 1, "土建", "DE1", "DE"}, {11, 1, "土建", "DE1", "DE"}, {12, 1, "土建", "DE1", "DE"},
              {20, 1, "安装", "DE2", "DE"}, {30, 1, "土建", "DE1", "SX"}, {40, 2, "土建", "DE1", "DE"}}},
            {QStringLiteral("MateInfo"),
             {"WorkID", "MateID", "MateKey", "DEKey", "Price_SC", "Price_DE", "Price_DQ"},
             {{1, 1, "CJ", "DE1", 120, 100, 110}, {1, 4, "CJ", "DE1", 400, 350, 380}, {1, 5, "CJ", "DE1", 500, 450, 470},
              {1, 6, "CJ", "DE1", 10, 1, 1}, {1, 7, "CJ", "DE1", -0.0001, 8, 9}}},
            {QStringLiteral("MatePrice"),
             {"WorkID", "MateID", "MateKey", "DEKey", "PriceKey", "Price"},
             {{1, 1, "CJ", "DE1", "SC", 999}, {1, 2, "CJ", "DE2", "SC", 77}, {1, 2, "CJ", "DE1", "SC", 55},
              {1, -1, "CJ", "DE1", "SC", 10}}},
            {QStringLiteral("Mate_Analyz"),
             {"WorkID", "NodeID", "MateID", "MateKey", "DEKey", "MateKind", "Number", "JG", "SH"},
             {{1, 10, 1, "CJ", "DE1", "R", 2.5, 0, 0},     {1, 10, 2, "CJ", "DE1", "C", 0.003, 0, 0},
              {1, 10, 2, "CJ", "DE1", "C", 0.003, 1, 0},   {1, 10, 3, "CJ", "DE1", "J", 0.1235, 0, 0},
              {1, 10, 4, "CJ", "DE1", "CC", 1, 0, 0},      {1, 10, 5, "CJ", "DE1", "CC", 2, 0, 0},
              {1, 11, 1, "CJ", "DE1", "R", 1.5, 0, 0},     {1, 11, 6, "CJ", "DE1", "C%", 100, 0, 0},
              {1, 11, -1, "CJ", "DE1", "C", 3, 0, 0},      {1, 11, 7, "CJ", "DE1", "C", 10, 0, 0},
              {1, 20, 1, "CJ", "DE2", "R", 7, 0, 0},       {1, 0, 1, "CJ", "DE1", "R", 11, 0, 0},
              {1, 0, 5, "CJ", "DE1", "CC", 2, 0, 1},       {2, 40, 1, "CJ", "DE1", "R", 100, 0, 0}}},
            {QStringLiteral("Items_Price"),
             {"ItemsID", "Key", "Price"},
             {{10, "$RGF_SC$", 100},     {10, "$RGF_SC_CS$", 10},  {10, "$RGF_Other_SC$", 5}, {10, "$RGF_Other_DE$", 2},
              {11, "$RGF_SC$", 50},      {11, "$CLF_SC$", 30},     {11, "<CLF>", 3},          {11, "$A'B$", 2},
              {11, "", 99},              {12, "$RGF_SC$", 7},      {12, "$RGF_SC$", QVariant()}, {12, "<[7]>", 3},
              {12, "$JC_R_S_D", 4},      {20, "$RGF_SC$", 1000},   {20, "$RGF_SC_CS$", 200},  {20, "$RGF_Other_SC$", 1000},
              {30, "$RGF_SC$", 7},       {30, "$RGF_SC_CS$", 1},   {30, "$RGF_DE$", 6},       {30, "$RGF_DE_CS$", 0.5},
              {40, "$RGF_SC$", 5000}}},
        });
    }

    FeeWorld m_world;
};

} // namespace qv::fee::test
