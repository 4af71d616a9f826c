// The sample project: every database opens, and it holds what the controls read from it.
#include "samplebuilder.h"
#include "samplecatalogue.h"
#include "samplesuite.h"
#include "samplemach.h"
#include "samplemate.h"
#include "sampleresources.h"

#include "dao/recordset.h"
#include "dao/text.h"
#include "foundation/keyinfo.h"
#include "foundation/library.h"
#include "foundation/mateprice.h"
#include "foundation/gridsetup.h"
#include "foundation/pricefiles.h"
#include "foundation/text.h"
#include "foundation/workdb.h"
#include "grid/grid.h"

#include "tempfolder.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::sample;

namespace {

QString schemaDir()
{
    return QStringLiteral(QV_SCHEMA_DIR);
}

qint32 mateID(const char *name)
{
    return SampleResourceNamed(QString::fromUtf8(name)).ID;
}

QVariant valueOf(const QString &file, const QString &sql, const QVariantList &params = {})
{
    const dao::Database db = OpenDB(file);
    const dao::Recordset rs = db.openRecordset(sql, params);
    return rs.eof() ? QVariant() : rs.value(0);
}

// Every row of every table of a database as text, tables by name, rows in stored order.
QStringList dump(const QString &file)
{
    const dao::Database db = OpenDB(file);
    QStringList tables = db.tableDefs();
    tables.sort();
    QStringList out;
    for (const QString &t : tables) {
        dao::Recordset rs = db.openRecordset(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(db.quoteTable(t)));
        for (; !rs.eof(); rs.moveNext()) {
            QStringList cells{t};
            for (int i = 0; i < rs.fieldCount(); ++i)
                cells << dao::text(rs.value(i));
            out << cells.join(QLatin1Char('|'));
        }
    }
    return out;
}

QStringList databasesUnder(const QString &root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        const QString ext = QFileInfo(f).suffix().toUpper();
        if (QStringList{"MDB", "KXCJ", "KXDE", "KXJG", "JG", "KXFL", "YLF"}.contains(ext))
            files << f;
    }
    files.sort();
    return files;
}

class SampleProject : public test::SampleSuite
{
};

} // namespace

TEST_F(SampleProject, shouldOpenEveryDatabaseOfTheFolderLayoutWithItsKeyInfo)
{
    // Given the built sample, when each expected database is opened
    const QString app = s_sample.appPath;
    const QStringList expected{app + "System/Config.mdb",
                               app + "System/TableSetup.mdb",
                               app + "System/JG.mdb",
                               app + "System/MatePriceIndex.mdb",
                               app + "System/MateIndex.mdb",
                               app + "System/DEIndex.mdb",
                               app + "System/CalcKey.mdb",
                               app + "System/ParaFL.mdb",
                               app + "System/Other_GZF.mdb",
                               app + "System/WorkInfo.mdb",
                               s_sample.userPriceFile,
                               s_sample.mateLibrary,
                               s_sample.deLibrary,
                               s_sample.dataPath + "材料库/MateIndex.mdb",
                               s_sample.dataPath + "定额库/DEIndex.mdb",
                               s_sample.priceFolder + kPriceIndexName,
                               s_sample.priceFolder + s_sample.basePriceFile,
                               s_sample.priceFolder + s_sample.marketPriceFile,
                               s_sample.dataPath + "System/ParaFL.mdb",
                               s_sample.dataPath + "System/其他费率标准.KXFL",
                               s_sample.dataPath + "System/公路工程费率标准(2024).KXFL",
                               s_sample.dataPath + "费率模板/FLModelIndex.mdb",
                               s_sample.workDBFullName};
    QStringList sortedExpected = expected + MateSampleFiles(s_sample) + CatalogueSampleFiles(s_sample) + MachSampleFiles(s_sample);
    sortedExpected.sort();
    // Then the folder holds exactly these, each a database with a KeyInfo table
    EXPECT_EQ(databasesUnder(s_sample.root), sortedExpected);
    for (const QString &f : expected) {
        const dao::Database db = OpenDB(f);
        EXPECT_TRUE(db.tableDefs().contains(QStringLiteral("KeyInfo"), Qt::CaseInsensitive)) << f.toStdString();
    }
    for (const char *folder : {"用户数据/我的费用文件", "Temp/升级/材料价格", "Temp/升级/定额库", "Temp/升级/费用"})
        EXPECT_TRUE(QFileInfo(app + QString::fromUtf8(folder)).isDir()) << folder;
    EXPECT_TRUE(HasSample(s_sample.root));
}

TEST_F(SampleProject, shouldFindTheLibrariesOfEveryWorkByTheirKeys)
{
    // Given the quota library naming the material library, when a work's libraries are looked up
    const QString deFolder = s_sample.dataPath + QStringLiteral("定额库/");
    EXPECT_EQ(FindLibraryFile(s_sample.dataPath + QStringLiteral("材料库/"), QStringLiteral(".KXCJ"), kMateKey),
              s_sample.mateLibrary);
    EXPECT_EQ(FindLibraryFile(deFolder, QStringLiteral(".KXDE"), kDEKey), s_sample.deLibrary);
    EXPECT_EQ(GetDEMateKey(deFolder, kDEKey), kMateKey);
    const dao::Database work = OpenDB(s_sample.workDBFullName);
    EXPECT_EQ(GetEditKind(work), kEditKind);
    for (short id : {1, 2, 3}) {
        // Then each names the sample's keys and two price columns fed by files of the price folder
        EXPECT_EQ(GetWithDEKey(work, id), kDEKey);
        EXPECT_EQ(GetWorkMateKey(work, id, deFolder), kMateKey);
        EXPECT_EQ(GetWithPriceCount(work, kDEKey, id), 2);
        EXPECT_EQ(GetPriceFileName_SC(work, id, kDEKey), s_sample.marketPriceFile);
        EXPECT_EQ(GetPriceFileName_DE(work, id, kDEKey), s_sample.basePriceFile);
    }
    EXPECT_TRUE(IsGeneralVAT(work, 1));
    EXPECT_FALSE(IsGeneralVAT(work, 3));
}

TEST_F(SampleProject, shouldHoldAFewHundredResourcesOfEveryKindWithCodesUnitsAndRates)
{
    const QList<SampleResource> &all = SampleResources();
    ASSERT_GE(all.size(), 200);
    // The catalogue, and the cost items of machine shifts beside it.
    EXPECT_EQ(valueOf(s_sample.mateLibrary, QStringLiteral("SELECT count(*) FROM Mate WHERE Class<>?"), {kMachCostClass}).toInt(),
              all.size());
    QSet<QString> codes, kinds;
    for (const SampleResource &r : all) {
        codes << r.Code;
        kinds << r.Kind;
        EXPECT_FALSE(r.Unit.isEmpty()) << r.Name.toStdString();
        EXPECT_GT(r.Price, 0) << r.Name.toStdString();
        EXPECT_TRUE(QList<double>({0, 3, 9, 13}).contains(r.SLCoe)) << r.Name.toStdString();
    }
    EXPECT_EQ(codes.size(), all.size()) << "codes are unique";
    EXPECT_EQ(kinds, (QSet<QString>{"R", "C", "ZC", "SB", "J"}));
    // The library's record is what the resource grid reads back
    const qint32 rebar = mateID("钢筋 HRB400 Φ12");
    EXPECT_EQ(valueOf(s_sample.mateLibrary, QStringLiteral("SELECT Name || '|' || Unit || '|' || Kind || '|' || SLCoe "
                                                           "FROM Mate WHERE ID=?"),
                      {rebar})
                  .toString(),
              QStringLiteral("钢筋 HRB400 Φ12|t|C|13.0"));
}

TEST_F(SampleProject, shouldListInThePriceIndexOnlyFilesOfItsFolderPricingTheLibrary)
{
    // Given the price index, when its file rows are followed
    const dao::Database index = OpenDB(s_sample.priceFolder + kPriceIndexName);
    dao::Recordset rs = index.openRecordset(QStringLiteral("SELECT Name, WithFileName FROM \"Index\" ORDER BY OCode"));
    QStringList files;
    for (; !rs.eof(); rs.moveNext()) {
        const QString file = dao::text(rs.value(1));
        if (file.isEmpty())
            continue;
        files << file;
        // Then each file is a price file of the library, named as its node, with a price per resource
        const QString full = ListedFile(s_sample.priceFolder, file);
        const dao::Database price = OpenDB(full);
        EXPECT_EQ(GetKeyInfo(price, QStringLiteral("Key")), kMateKey);
        EXPECT_EQ(GetKeyInfo(price, QStringLiteral("Name")), dao::text(rs.value(0)));
        EXPECT_EQ(valueOf(full, QStringLiteral("SELECT count(DISTINCT MateID) FROM Price WHERE MateID<?"), {kMachCostFirstID}).toInt(),
                  SampleResources().size());
    }
    EXPECT_EQ(files, (QStringList{s_sample.basePriceFile, s_sample.marketPriceFile}));
    EXPECT_EQ(GetKeyInfo(OpenDB(s_sample.priceFolder + s_sample.basePriceFile), QStringLiteral("CanQF")), "1");
    EXPECT_EQ(GetKeyInfo(OpenDB(s_sample.mateLibrary), QStringLiteral("DefaultPriceMDB")), s_sample.basePriceFile);
}

TEST_F(SampleProject, shouldGivePricesThroughTheFoundationsReaders)
{
    const QString root = s_sample.dataPath + kPriceRootName;
    const QString work = s_sample.workDBFullName;
    const qint32 sand = mateID("中砂");
    const qint32 rebar = mateID("钢筋 HRB400 Φ12");
    // Library prices: the market file moves sand by 5 %, the base file keeps the catalogue price
    EXPECT_DOUBLE_EQ(GetMatePrice_Lib(root, s_sample.marketPriceFile, sand, kMateKey), 141.75);
    EXPECT_DOUBLE_EQ(GetMatePrice_Lib(root, s_sample.basePriceFile, sand, kMateKey), 135.0);
    EXPECT_DOUBLE_EQ(GetMatePrice_Lib(root, QStringLiteral("已删除.KXJG"), sand, kMateKey), 135.0)
        << "a missing file falls back to the library's default price file";
    // The work's own market price, stored without VAT under general VAT: 4310 / 1.13
    EXPECT_DOUBLE_EQ(FindMatePrice(work, 1, rebar, kMateKey, kDEKey, root, s_sample.marketPriceFile, "SC"), 3814.16);
    EXPECT_DOUBLE_EQ(FindMatePrice(work, 1, rebar, kMateKey, kDEKey, root, s_sample.basePriceFile, "DE"), 4260.0);
    EXPECT_DOUBLE_EQ(FindMatePrice(work, 2, sand, kMateKey, kDEKey, root, s_sample.marketPriceFile, "SC"), 141.75);
    EXPECT_EQ(GetMatePrice_JS(work, 1, rebar, kMateKey, kDEKey), 4280.0);
    // The work's own resource has only the work's price
    EXPECT_DOUBLE_EQ(FindMatePrice(work, 3, -1, kMateKey, kDEKey, root, s_sample.marketPriceFile, "SC"), 3680.0);
    // The user price file is read by the whole key
    const dao::Database user = OpenDB(s_sample.userPriceFile);
    EXPECT_EQ(ReadUserPrice(user, rebar, kMateKey, kDEKey), 4230.0);
    EXPECT_FALSE(ReadUserPrice(user, rebar, kMateKey, QStringLiteral("其他定额")).has_value());
}

TEST_F(SampleProject, shouldSumTheAnalysisOfEveryQuotaItemIntoItsBillItemAndWork)
{
    const QString work = s_sample.workDBFullName;
    // Given the analysis rows, when the quota items' quantities are summed per resource
    const QString perLevel = QStringLiteral(
        "SELECT count(*) FROM (SELECT a.WorkID, a.MateID, round(sum(a.Number), 3) AS n FROM Mate_Analyz a "
        "JOIN Items i ON i.ID = a.NodeID WHERE i.ProjectKind = ? GROUP BY a.WorkID, a.MateID) q "
        "JOIN Mate_Analyz w ON w.WorkID = q.WorkID AND w.MateID = q.MateID AND w.NodeID = 0 "
        "WHERE abs(round(w.Number, 3) - q.n) > 0.001");
    // Then the bill items and the work-level rows carry the same totals
    EXPECT_EQ(valueOf(work, perLevel, {QStringLiteral("DE")}).toInt(), 0);
    EXPECT_EQ(valueOf(work, perLevel, {QStringLiteral("DataBook")}).toInt(), 0);
    EXPECT_GT(valueOf(work, QStringLiteral("SELECT count(*) FROM Mate_Analyz WHERE NodeID = 0")).toInt(), 40);
    // Every analysed resource has its price summary, and the flags read through the foundation
    EXPECT_EQ(valueOf(work, QStringLiteral("SELECT count(*) FROM Mate_Analyz a WHERE NodeID = 0 AND NOT EXISTS "
                                           "(SELECT 1 FROM MateInfo m WHERE m.WorkID = a.WorkID AND m.MateID = a.MateID)"))
                  .toInt(),
              0);
    const dao::Database db = OpenDB(work);
    EXPECT_EQ(GetMateZG(db, 1, mateID("SBS改性沥青防水卷材 3mm"), kMateKey, kDEKey), 1);
    EXPECT_EQ(GetMateIsZ(db, 2, mateID("PP-R给水管 De25"), kMateKey, kDEKey), 1);
    EXPECT_EQ(GetMateIsZ(db, 1, mateID("PP-R给水管 De25"), kMateKey, kDEKey), 0);
}

TEST_F(SampleProject, shouldLayOutTheResourceGridsFixedColumnsFromTableSetup)
{
    grid::Grid grid;
    LoadGridSetup(s_sample.appPath + QStringLiteral("System/TableSetup.mdb"), QStringLiteral("TableStruct_Mate"), grid);
    ASSERT_EQ(grid.cols(), 7);
    QStringList headers;
    for (int c = 1; c < grid.cols(); ++c)
        headers << grid.textMatrix(0, c);
    EXPECT_EQ(headers.join(QLatin1Char('|')), QStringLiteral("编码|类别|名称及规格|单位|数量|单位含量"));
    // And the configuration switches the grid reads for the sample's project kind
    const dao::Database config = OpenDB(s_sample.appPath + QStringLiteral("System/Config.mdb"));
    EXPECT_EQ(GetKeyInfo(config, "Mate_ShowJC_" + kEditKind), "1");
    EXPECT_EQ(GetKeyInfo(config, "Mate_ShowJSPrice_" + kEditKind + "_土建"), "1");
}

TEST(SampleBuild, shouldBuildTheSameRowsEveryTimeAndReplaceAnEarlierSample)
{
    // Given two folders, one built twice
    test::TempFolder a, b;
    const SampleFolders first = BuildSample(a.path(), schemaDir());
    BuildSample(b.path(), schemaDir());
    const SampleFolders again = BuildSample(b.path(), schemaDir());
    // Then every database holds the same rows, without duplicates from the second build
    const QStringList files = databasesUnder(a.path());
    ASSERT_EQ(files.size(), databasesUnder(b.path()).size());
    for (const QString &f : files) {
        const QString other = again.root + f.mid(first.root.size());
        EXPECT_EQ(dump(f), dump(other)) << f.toStdString();
    }
}

TEST(SampleBuild, shouldReportAFolderThatCannotBeCreated)
{
    test::TempFolder folder;
    const QString blocked = folder.write(QStringLiteral("占用"), "a file, not a folder");
    EXPECT_THROW(BuildSample(blocked + QStringLiteral("/示例"), schemaDir()), std::runtime_error);
}
