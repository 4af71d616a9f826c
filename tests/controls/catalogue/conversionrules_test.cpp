// Loading the conversion rules of a quota: the candidate libraries in order, numbering per kind
// across them, the library key, the display text, and what is skipped.
#include "cataloguefixture.h"

#include "conversionrules.h"

using namespace cataloguefixture;
using qv::view::GetHSText;
using qv::view::LoadedHSRules;
using qv::view::LoadHS;

namespace {

class RulesTest : public CatalogueTest
{
protected:
    // The loaded rules as "number:kind:text:note", ","-joined.
    QString load(qint32 dmid, const QString &library)
    {
        QString file = library;
        LoadHS(dmid, file);
        QStringList out;
        for (const auto &r : LoadedHSRules().rules)
            out << QStringLiteral("%1:%2:%3:%4").arg(r.number).arg(r.kind).arg(r.text, r.note);
        return out.join(QLatin1Char(','));
    }
};

} // namespace

TEST_F(RulesTest, shouldNumberEachKindOnAcrossTheLibrariesOfTheQuotasKey)
{
    conversionLibraries();
    const QString de = quotaLibrary();
    EXPECT_EQ(load(100, de), "1:0:厚度每增减1cm:按比例调整,1:1:机械换算:机械说明,2:0:<PN>系数:系数说明,3:0:用户换算:用户说明");
    EXPECT_TRUE(LoadedHSRules().hasKind0);
    // A listed library is taken by its name as written.
    EXPECT_EQ(load(101, de), "1:0:附加换算:附加说明");
    EXPECT_EQ(load(121, de), "1:1:只有一类:");
    EXPECT_FALSE(LoadedHSRules().hasKind0);
    EXPECT_EQ(load(999, de), "");
    EXPECT_TRUE(LoadedHSRules().skipped.isEmpty());
}

TEST_F(RulesTest, shouldSkipMissingUnreadableAndOutsideLibraries)
{
    conversionLibraries();
    // A listed name that would leave the folder, and a listed file that is missing.
    createDatabase(quotaFolder() + QStringLiteral("escape.KXHS"), {QStringLiteral("keyinfo"), QStringLiteral("hslib")},
                   {{QStringLiteral("HS"), {"DMID", "DEKey", "Code", "Kind", "HSName"}, {{101, "DE1", 1, 0, "外部"}}}});
    const QString de = quotaLibrary(QStringLiteral("../escape.KXHS|none.KXHS|extra.KXHS"));
    EXPECT_EQ(load(101, de), "1:0:附加换算:附加说明");

    QFile::remove(conversionFolder() + QStringLiteral("de_系统换算库.KXHS"));
    folder.write(QStringLiteral("造价资料/定额库/换算库/de_系统换算库.KXHS"), "damaged");
    EXPECT_EQ(load(100, de), "1:0:用户换算:用户说明");
    EXPECT_EQ(LoadedHSRules().skipped, QStringList{conversionFolder() + QStringLiteral("de_系统换算库.KXHS")});

    QString missing = folder.file(QStringLiteral("none.KXDE"));
    qint32 dmid = 100;
    EXPECT_THROW(LoadHS(dmid, missing), std::exception);
    EXPECT_TRUE(LoadedHSRules().rules.isEmpty());
}

TEST(HSText, shouldCutTheNameBeforeAMarkerThatFollowsText)
{
    EXPECT_EQ(GetHSText(QStringLiteral("厚度<PN>H=1")), "厚度");
    EXPECT_EQ(GetHSText(QStringLiteral("<PN>系数")), "<PN>系数");
    EXPECT_EQ(GetHSText(QStringLiteral("无标记")), "无标记");
    EXPECT_EQ(GetHSText(QString()), "");
}
