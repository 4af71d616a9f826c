// The sheet over the sample project: every work shows its information rows without seeding,
// and its quota library's price files.
#include "workinfofixture.h"

#include "samplebuilder.h"
#include "sampleworkinfo.h"

using namespace workinfofixture;

TEST(SampleSheet, shouldShowEveryWorksRowsAndItsBoundPriceFiles)
{
    qv::test::TempFolder folder;
    const qv::sample::SampleFolders sample = qv::sample::BuildSample(folder.path(), QStringLiteral(QV_SCHEMA_DIR));
    QvWorkInfo sheet;
    sheet.readProperties(qv::com::PropertyBag());
    sheet.SetAppPath(sample.appPath);
    sheet.SetDataPath(sample.dataPath);
    const auto rowCount = [&](short work) {
        const qv::dao::Database db = qv::dao::Engine().openDatabase(sample.workDBFullName);
        return db.openRecordset(QStringLiteral("SELECT count(*) FROM WorkInfo WHERE WorkID=?"), {work}).value(0).toInt();
    };
    for (short work = 1; work <= 3; ++work) {
        const int before = rowCount(work);
        ASSERT_GT(before, 0) << "work " << work;
        call(&sheet, id::LoadWorkInfo,
             {sample.workDBFullName, work, qv::sample::WorkInfoTemplate(sample), qv::sample::kWorkInfoClass});
        EXPECT_EQ(rowCount(work), before) << "nothing seeded";
        QString code = QStringLiteral("M_WorkName");
        EXPECT_FALSE(sheet.GetOneInfo(code).isEmpty());
        code = QStringLiteral("Price_") + qv::sample::kDEKey + QStringLiteral(",SC");
        EXPECT_EQ(sheet.GetOneInfo(code) + QStringLiteral(".KXJG"), sample.marketPriceFile) << "work " << work;
    }
    // A row's list offers the allowed, earlier and reference values of "系统配置文件"
    sheet.grid()->select(sheet.grid()->findRow(QStringLiteral("M_SGDW"), 0, 2), 1);
    EXPECT_EQ(sheet.grid()->colComboList(1), "|示例建设集团有限公司|示例市政工程有限公司");
}
