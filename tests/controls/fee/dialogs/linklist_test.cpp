// The update link list as the XML parser reads it, and where its rows' addresses and targets lead.
#include "feeupdate.h"
#include "linklist.h"

#include <gtest/gtest.h>

using namespace qv::fee;

namespace {

// Flattens each parsed row to "name|from|to|level", so one comparison checks count, order and
// content together. An attribute that is absent shows as nothing between its bars.
QStringList rowsOf(const QByteArray &xml)
{
    QStringList rows;
    for (const LinkRow &r : ParseLinkList(xml))
        rows << QStringLiteral("%1|%2|%3|%4").arg(r.name, r.from, r.to).arg(r.level);
    return rows;
}

} // namespace

TEST(LinkList, shouldReadEveryChildElementOfTheRootInDocumentOrder)
{
    // Only direct children of the root count, whatever their element name: File gives a row as Row
    // does, while the nested Inner, the comment and the loose text give none.
    const QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<Update>
  <!-- a comment is no row -->
  <Row Name="建筑工程" From="" To="" Level="0"/>
  text between rows
  <File Name="建筑\甲.KXFY" From="...\甲.rar" To="...造价资料\费用文件\甲.KXFY" Level="1"><Inner Name="x"/></File>
  <Row Name="半" Level="2.5"/>
  <Row Level="3.5"/>
  <Row Name="负" Level="-1"/>
  <Row Name="深" Level="1e9"/>
  <Row Name="&lt;b&gt;" Level="abc"/>
</Update>)";
    // Levels are rounded and then held within 0 to 32: 2.5 gives 2 and 3.5 gives 4 (halves go to
    // the even neighbour), -1 gives 0, 1e9 gives 32, and text that is no number gives 0.
    // Backslashes in names and paths stay as written.
    EXPECT_EQ(rowsOf(xml), (QStringList{QStringLiteral("建筑工程|||0"), QStringLiteral("建筑\\甲.KXFY|...\\甲.rar|...造价资料\\费用文件\\甲.KXFY|1"),
                                        QStringLiteral("半|||2"), QStringLiteral("|||4"), QStringLiteral("负|||0"),
                                        QStringLiteral("深|||32"), QStringLiteral("<b>|||0")}));
}

TEST(LinkList, shouldGiveNoRowsForAnythingButAWellFormedListUnderUpdate)
{
    // Four levels of twenty references make 20 x 20 x 20 x 20 = 160000 copies of the text of a.
    // Root and row are otherwise valid, so a parser that expanded them would return one row and
    // fail the test.
    const QByteArray bomb = R"(<?xml version="1.0"?>
<!DOCTYPE Update [
 <!ENTITY a "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa">
 <!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">
 <!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;">
 <!ENTITY d "&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;">
 <!ENTITY e "&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;">
]>
<Update><Row Name="&e;" From="x" To="y" Level="1"/></Update>)";
    // The unclosed case holds a complete Row before the error, so rows read up to that point must
    // be dropped too.
    const struct { const char *why; QByteArray xml; } cases[] = {
        {"empty", ""},
        {"not XML", "Update Name=a"},
        {"unclosed", "<Update><Row Name=\"a\">"},
        {"another root", "<Updates><Row Name=\"a\"/></Updates>"},
        {"a root without rows", "<Update>only text</Update>"},
    };
    for (const auto &c : cases)
        EXPECT_TRUE(rowsOf(c.xml).isEmpty()) << c.why;
    // Entities that would expand to ten million characters are refused by the parser.
    EXPECT_TRUE(rowsOf(bomb).isEmpty());
    EXPECT_TRUE(ReadLinkList(QStringLiteral("/nowhere/FYList.xml")).isEmpty());
}

TEST(LinkTargets, shouldAllowOnlyTheListedKindsInTheFeeFileFolders)
{
    const QString app = QStringLiteral("/p/程序/");
    // Empty file and folder mean the target is refused. An accepted target's folder is the
    // permitted root with its closing slash, even when the file lies deeper, as a.SFL does. Dot
    // segments are refused wherever they lead: "费用文件\..\System\公路.KXFL" would end in a permitted
    // folder and still gives nothing.
    const struct { const char *to; const char *file; const char *folder; } cases[] = {
        {"...造价资料\\费用文件\\建筑\\甲.KXFY", "/p/程序/造价资料/费用文件/建筑/甲.KXFY", "/p/程序/造价资料/费用文件/"},
        {"...造价资料\\\\费用文件\\\\乙.kxfy", "/p/程序/造价资料/费用文件/乙.kxfy", "/p/程序/造价资料/费用文件/"},
        {"...造价资料\\System\\公路.KXFL", "/p/程序/造价资料/System/公路.KXFL", "/p/程序/造价资料/System/"},
        {"...造价资料\\费率模板\\一般\\a.SFL", "/p/程序/造价资料/费率模板/一般/a.SFL", "/p/程序/造价资料/费率模板/"},
        {"/p/程序/造价资料/费用文件/丙.KXFY", "/p/程序/造价资料/费用文件/丙.KXFY", "/p/程序/造价资料/费用文件/"},
        {"...造价资料\\System\\旧\\公路.KXFL", "", ""},        // not a folder of rate standards
        {"...造价资料\\费用文件\\..\\..\\System\\Config.mdb", "", ""},
        {"...造价资料\\费用文件\\..\\System\\公路.KXFL", "", ""},
        {"...造价资料\\费用文件\\.\\甲.KXFY", "", ""},
        {"...造价资料\\费用文件\\甲.exe", "", ""},
        {"...造价资料\\费用文件\\.KXFY", "", ""},
        {"...造价资料\\材料库\\甲.KXFY", "", ""},
        {"...甲.KXFY", "", ""},
        {"C:\\造价资料\\费用文件\\甲.KXFY", "", ""},
        {"/etc/甲.KXFY", "", ""},
        {"", "", ""},
    };
    for (const auto &c : cases) {
        const FeeTarget target = LinkTarget(app, QString(), QString::fromUtf8(c.to));
        EXPECT_EQ(target.file, QString::fromUtf8(c.file)) << c.to;
        EXPECT_EQ(target.folder, QString::fromUtf8(c.folder)) << c.to;
    }
}

TEST(LinkTargets, shouldPlaceTargetsOfTheConventionalDataFolderInTheDataFolderGiven)
{
    const QString app = QStringLiteral("/p/程序/");
    const QString data = QStringLiteral("/p/造价资料/");
    // With a data folder given, "...造价资料\" leads there and no longer below the program folder, and
    // an absolute path must already lie inside it.
    const struct { const char *to; const char *file; } cases[] = {
        {"...造价资料\\费用文件\\甲.KXFY", "/p/造价资料/费用文件/甲.KXFY"},
        {"/p/造价资料/System/公路.KXFL", "/p/造价资料/System/公路.KXFL"},
        {"...造价资料\\..\\..\\造价资料\\System\\公路.KXFL", ""},
        {"/p/程序/费用文件/甲.KXFY", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LinkTarget(app, data, QString::fromUtf8(c.to)).file, QString::fromUtf8(c.file)) << c.to;
}

TEST(LinkTargets, shouldPutTheServerBeforeAddressesThatStartWithTheBaseMark)
{
    // The three dots are replaced by "http:\\" and the server. An empty server still gets the
    // prefix, and an address without the mark comes back unchanged.
    EXPECT_EQ(LinkSource(QStringLiteral("h:8\\更新"), QStringLiteral("...\\甲.rar")), QStringLiteral("http:\\\\h:8\\更新\\甲.rar"));
    EXPECT_EQ(LinkSource(QString(), QStringLiteral("...\\甲.rar")), QStringLiteral("http:\\\\\\甲.rar"));
    EXPECT_EQ(LinkSource(QStringLiteral("h"), QStringLiteral("http://other/甲.KXFY")), QStringLiteral("http://other/甲.KXFY"));
}
