// The catalogue content of the sample as the catalogue view shows it: every style loads its
// library, the quotas carry their notes, errata and conversion rules, every linked quota of the
// bill-item book is found in the sample's quota library; and the sample's update server folder
// serves the quota-library update.
#include "samplebuilder.h"
#include "samplecatalogue.h"
#include "sampleupdate.h"

#include "deupdate.h"
#include "qvview.h"

#include "com/propertybag.h"
#include "dao/recordset.h"
#include "dao/tablerows.h"
#include "foundation/keyinfo.h"
#include "foundation/paths.h"
#include "grid/grid.h"
#include "ui/richtextbox.h"
#include "ui/scripteddialogs.h"

#include "downloaddialog.h"
#include "httpserver.h"
#include "qtprinters.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPushButton>

using namespace qv;
using namespace qv::sample;
using qv::view::QvView;

namespace {

// The tests share one built sample through the static members, while googletest constructs a new
// fixture, and so a new view, for each test. Grid position, find style and loaded file therefore
// don't carry over, but anything a test writes to the sample's files would be seen by the tests
// after it.
class SampleCatalogue : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The folder has to exist before the sample is built into it, and it stays until the suite
        // ends because the paths in s_sample point below it.
        s_folder = new test::TempFolder;
        s_sample = BuildSample(s_folder->path(), QStringLiteral(QV_SCHEMA_DIR));
    }
    static void TearDownTestSuite()
    {
        delete s_folder;
        s_folder = nullptr;
    }
    void SetUp() override
    {
        view.readProperties(com::PropertyBag());
        view.resize(600, 500);
        view.SetAppPath(s_sample.appPath);
    }
    // The find style is set before the load. The local copy gives Load a modifiable string, so the
    // caller's path stays as it was.
    void load(const QString &style, const QString &file)
    {
        view.setFindStyle(style);
        QString f = file;
        view.Load(f);
    }
    // The code column of the rows, ","-joined.
    QString codes() const
    {
        QStringList out;
        // Row 0 is the heading row, so the data starts at 1; a grid with only its heading gives an
        // empty string.
        for (int r = 1; r < view.grid()->rows(); ++r)
            out << view.grid()->textMatrix(r, QvView::Code);
        return out.join(QLatin1Char(','));
    }

    static test::TempFolder *s_folder;
    static SampleFolders s_sample;
    QvView view;
};

test::TempFolder *SampleCatalogue::s_folder = nullptr;
SampleFolders SampleCatalogue::s_sample;

} // namespace

TEST_F(SampleCatalogue, shouldShowTheMaterialLibraryByItsResourceClasses)
{
    load(QStringLiteral("Mate"), s_sample.mateLibrary);
    EXPECT_EQ(codes(), "010001,010002,010003,010004,010005");
    EXPECT_EQ(view.GetSelectMateKey(), kMateKey);
}

TEST_F(SampleCatalogue, shouldShowQuotasWithNotesErrataAndConversionRows)
{
    load(QStringLiteral("DE"), s_sample.deLibrary);
    // Comparing the joined string checks the order and the number of rows as well as the codes.
    // A1-2 comes before A1-10, which plain text sorting would turn round.
    EXPECT_EQ(codes(), "A1-1,A1-2,A1-10,A1-18,A1-38,A1-82");
    EXPECT_FALSE(view.grid()->colHidden(QvView::Other));
    // The picture is read from row 0, the heading of the Other column, not from a quota row.
    EXPECT_FALSE(view.grid()->cell(grid::CellProperty::Picture, 0, QvView::Other).value<QPixmap>().isNull());

    QString file = s_sample.deLibrary, cls = QStringLiteral("A102");
    view.LoadData(file, cls);
    EXPECT_EQ(view.grid()->textMatrix(1, QvView::Name), "挖掘机挖一般土方 三类土 [勘误]");
    // Setting the column is what makes the view unfold the current quota: the two conversion rows
    // appear under A1-18 only afterwards. Their codes begin with a blank, which is why " -1" and "
    // -2" follow the commas in the expected text.
    view.grid()->setCol(QvView::Name); // a move onto the first quota
    EXPECT_EQ(codes(), "A1-18, -1, -2,A1-38");
    EXPECT_TRUE(view.notes()->text().startsWith(QStringLiteral("挖土、装土，清理机下余土。\r")));
}

TEST_F(SampleCatalogue, shouldFindEveryLinkedQuotaOfTheBookInTheQuotaLibrary)
{
    {
        // The inner block ends the lifetime of both database handles before the view loads the
        // same book.
        const dao::Database book = OpenDB(SampleBookFile(s_sample));
        const dao::Database library = OpenDB(s_sample.deLibrary);
        // Each linked DMID is looked up as an ID in the library's DM table; a lookup that is at
        // its end straight away means the link points to no quota.
        for (dao::Recordset rs = book.openRecordset(QStringLiteral("SELECT DMID FROM WithDE_01 WHERE Kind='DE'"));
             !rs.eof(); rs.moveNext())
            EXPECT_FALSE(library.openRecordset(QStringLiteral("SELECT 1 FROM DM WHERE ID=?"), {rs.value(0)}).eof());
    }
    load(QStringLiteral("DataBook"), SampleBookFile(s_sample));
    view.grid()->setCol(QvView::Name);
    // After the column move the first bill item 010101001 is unfolded: a work-content row and two
    // quota rows stand between it and 010101002. In those rows the code column holds text, for
    // quotas the code and the name together.
    EXPECT_EQ(codes(), "010101001,平整场地,A1-1 人工平整场地,A1-2 机械平整场地,010101002,010103001");
    EXPECT_TRUE(view.notes()->text().startsWith(QStringLiteral("【项目特征】\r\n1. 土壤类别")));
}

TEST_F(SampleCatalogue, shouldShowTheSecondQuotaLibraryWithItsQuotaPrices)
{
    // The price file is set before the load whose price column is checked below. Folder and file
    // name are joined without a separator, so priceFolder has to end in one.
    view.SetPriceDBFullPath(s_sample.priceFolder + s_sample.marketPriceFile);
    load(QStringLiteral("DE"), SampleSecondQuotaLibrary(s_sample));
    EXPECT_EQ(codes(), "C4-266,C4-267,C4-1138,C4-1368,C4-1369");
    // Column 10 is read twice: row 0 gives the price heading, row 1 the price of the first quota,
    // C4-266.
    EXPECT_EQ(view.grid()->textMatrix(0, 10), "二季度价");
    EXPECT_EQ(view.grid()->textMatrix(1, 10), "285.60");
    const dao::Database index = OpenDB(s_sample.dataPath + QStringLiteral("定额库/DEIndex.mdb"));
    // Together with the file check below this fixes what uninstalled means here: the index has a
    // row for the library, but the library folder has no such file. The update test depends on
    // both. Index is an SQL keyword, hence the quotes.
    EXPECT_FALSE(index.openRecordset(QStringLiteral("SELECT 1 FROM \"Index\" WHERE WithFileName=?"), {SampleUninstalledQuotaName()})
                     .eof());
    EXPECT_FALSE(QFileInfo::exists(s_sample.dataPath + QStringLiteral("定额库/") + SampleUninstalledQuotaName()));
}

// The sample's update server folder served over HTTP, as the quota-library update fetches from it.
TEST(SampleUpdateServer, shouldInstallUpdateAndFindUpToDateTheSamplesQuotaLibraries)
{
    // The test builds its own sample because the updates add and replace libraries, which would
    // change what the tests on the shared one expect.
    test::TempFolder folder;
    const SampleFolders sample = BuildSample(folder.path(), QStringLiteral(QV_SCHEMA_DIR));
    test::HttpServer server;
    server.serveFolder(SampleUpdateServer(sample));
    // UpdateDELibrary is given no server address, only the two folders, so the running server's
    // address has to be in the configuration before the first call.
    dao::insertRows(OpenDB(sample.appPath + QStringLiteral("System/Config.mdb")),
                    {{QStringLiteral("KeyInfo"), {"Code", "WithCode"}, {{"UpdateURL", server.baseUrl()}}}});
    ui::ScriptedDialogs dialogs;
    const QString quotas = sample.dataPath + QStringLiteral("定额库/");
    // Queues an answer that copies the title and then presses the named button. The title is read
    // before the click, since the click may close the form. The heading is captured by reference
    // and must outlive the dialog.
    const auto headingOf = [&](QString &heading, const char *button) {
        dialogs.answerForm([&heading, button](QDialog &form) {
            heading = form.findChild<QLabel *>(QStringLiteral("lblTitle"))->text();
            form.findChild<QPushButton *>(QLatin1String(button))->click();
        });
    };

    // The library the index lists but the sample lacks: installed with its conversion library.
    view::DEUpdateReport report;
    // Answers are queued before the call, because the call itself shows the dialogs and returns
    // only when they are done.
    dialogs.answerForm(test::waitForDownload);
    EXPECT_EQ(view::UpdateDELibrary(SampleUninstalledQuotaName(), sample.appPath, sample.dataPath, &report), 0);
    const QString installed = quotas + SampleUninstalledQuotaName();
    EXPECT_EQ(GetKeyInfo(OpenDB(installed), QStringLiteral("Key")), "QV2024SZ");
    EXPECT_TRUE(QFileInfo::exists(quotas + QStringLiteral("换算库/") + GetFileNameNoExt(installed) + QStringLiteral("_系统换算库.KXHS")));

    // The first library: a newer version, whose component of another platform is left out.
    QString heading;
    // Three answers in the order the forms come: a download, the version question confirmed with
    // cmdSure, and a second download. Swapping them would hand a form the wrong answer.
    dialogs.answerForm(test::waitForDownload);
    headingOf(heading, "cmdSure");
    dialogs.answerForm(test::waitForDownload);
    EXPECT_EQ(view::UpdateDELibrary(GetFileName(sample.deLibrary), sample.appPath, sample.dataPath, &report), 0);
    EXPECT_EQ(heading, "当前定额库版本 [2024.1] 最新版本 [2024.2],更新内容如下：");
    EXPECT_EQ(GetKeyInfo(OpenDB(sample.deLibrary), QStringLiteral("Ver")), kSampleUpdatedQuotaVersion);
    EXPECT_EQ(report.skipped, QStringList{"QvDEView.ocx"});

    // The second library is up to date; the user need not update it.
    dialogs.answerForm(test::waitForDownload);
    // Only one download is queued this time, as cancelling the version form ends the update; the
    // call then returns 4 instead of 0.
    headingOf(heading, "cmdCancel");
    EXPECT_EQ(view::UpdateDELibrary(GetFileName(SampleSecondQuotaLibrary(sample)), sample.appPath, sample.dataPath), 4);
    EXPECT_EQ(heading, "定额库数据为最新[2024.1]版，不需要更新！");
}
