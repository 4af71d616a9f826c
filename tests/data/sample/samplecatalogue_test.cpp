// The catalogue content of the sample as the catalogue view shows it: every style loads its
// library, the quotas carry their notes, errata and conversion rules, and every linked quota of
// the bill-item book is found in the sample's quota library.
#include "samplebuilder.h"
#include "samplecatalogue.h"

#include "qvview.h"

#include "com/propertybag.h"
#include "dao/recordset.h"
#include "foundation/keyinfo.h"
#include "grid/grid.h"
#include "ui/richtextbox.h"

#include "qtprinters.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <QImage>

using namespace qv;
using namespace qv::sample;
using qv::view::QvView;

namespace {

class SampleCatalogue : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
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
    EXPECT_EQ(codes(), "A1-1,A1-2,A1-10,A1-18,A1-38,A1-82");
    EXPECT_FALSE(view.grid()->colHidden(QvView::Other));
    EXPECT_FALSE(view.grid()->cell(grid::CellProperty::Picture, 0, QvView::Other).value<QPixmap>().isNull());

    QString file = s_sample.deLibrary, cls = QStringLiteral("A102");
    view.LoadData(file, cls);
    EXPECT_EQ(view.grid()->textMatrix(1, QvView::Name), "挖掘机挖一般土方 三类土 [勘误]");
    view.grid()->setCol(QvView::Name); // a move onto the first quota
    EXPECT_EQ(codes(), "A1-18, -1, -2,A1-38");
    EXPECT_TRUE(view.notes()->text().startsWith(QStringLiteral("挖土、装土，清理机下余土。\r")));
}

TEST_F(SampleCatalogue, shouldFindEveryLinkedQuotaOfTheBookInTheQuotaLibrary)
{
    {
        const dao::Database book = OpenDB(SampleBookFile(s_sample));
        const dao::Database library = OpenDB(s_sample.deLibrary);
        for (dao::Recordset rs = book.openRecordset(QStringLiteral("SELECT DMID FROM WithDE_01 WHERE Kind='DE'"));
             !rs.eof(); rs.moveNext())
            EXPECT_FALSE(library.openRecordset(QStringLiteral("SELECT 1 FROM DM WHERE ID=?"), {rs.value(0)}).eof());
    }
    load(QStringLiteral("DataBook"), SampleBookFile(s_sample));
    view.grid()->setCol(QvView::Name);
    EXPECT_EQ(codes(), "010101001,平整场地,A1-1 人工平整场地,A1-2 机械平整场地,010101002,010103001");
    EXPECT_TRUE(view.notes()->text().startsWith(QStringLiteral("【项目特征】\r\n1. 土壤类别")));
}
