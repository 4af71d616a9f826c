// What the fee dialogs list in the sample: its rate standards, fee files, rate templates,
// particular-rate defaults, standard fee items and change-order work, seen through the dialogs.
#include "samplebuilder.h"
#include "samplesuite.h"
#include "samplefeefiles.h"

#include "frmexplorer.h"
#include "frmfl_modelindex.h"
#include "frmfl_particular.h"
#include "frmfl_sel.h"
#include "frmfy_additems.h"
#include "hostedcontrols.h"
#include "qvtree.h"

#include "dao/recordset.h"
#include "dao/text.h"
#include "foundation/keyinfo.h"
#include "grid/grid.h"
#include "ui/scripteddialogs.h"
#include "ui/treenode.h"
#include "ui/treeview.h"

#include "tempfolder.h"

#include <QComboBox>
#include <QDirIterator>
#include <QFileInfo>
#include <QListWidget>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::sample;

namespace {

// Adds a way to drive modal dialogs to the shared sample; the scripted answers and recorded
// messages belong to one test, as the fixture is constructed anew each time.
class SampleFeeFiles : public test::SampleSuite
{
protected:    // Shows the dialog; act runs while it is shown, then it is closed.
    // The answer is queued first because ShowModal returns only once the dialog has closed. An act
    // that confirms the dialog may already have closed it, so reject is called only while the form
    // is still visible and doesn't follow a confirmed choice.
    template <class Dialog> void show(Dialog &dialog, std::function<void()> act)
    {
        dialogs.answerForm([act = std::move(act)](QDialog &form) {
            act();
            if (form.isVisible())
                form.reject();
        });
        dialog.ShowModal();
    }
    // Reads one setting of the sample's configuration by its code, so the tests use the names the
    // application is configured with.
    static QString config(const QString &code)
    {
        return GetKeyInfo(OpenDB(s_sample.appPath + QStringLiteral("System/Config.mdb")), code);
    }

    ui::ScriptedDialogs dialogs;
};


} // namespace

TEST_F(SampleFeeFiles, shouldOfferBothRateStandardsAndFeeFilesThatNameOneOfThem)
{
    fee::frmFL_Sel picker;
    picker.DataPath(s_sample.dataPath);
    QStringList listed;
    show(picker, [&] {
        // Row 0 is the heading, so the names are collected from row 1.
        for (int r = 1; r < picker.grid().rows(); ++r)
            listed << picker.grid().textMatrix(r, 0);
    });
    // Sorting makes the comparison independent of the order in which the picker lists the files.
    listed.sort();
    EXPECT_EQ(listed, (QStringList{kHighwayRateStandard, QStringLiteral("其他费率标准.KXFL")}));

    fee::frmExplorer explorer;
    explorer.SetAppPath(s_sample.appPath);
    explorer.SetDataPath(s_sample.dataPath);
    int nodes = 0;
    // The tree is counted while the dialog is shown, and the number is kept for the check after
    // the files have been counted.
    show(explorer, [&] { nodes = explorer.tree()->count(); });
    int files = 0;
    // Searches the subfolders too. next() moves the iterator on, and filePath() then names the
    // file just opened, which the failure messages rely on.
    for (QDirIterator it(s_sample.dataPath + QStringLiteral("费用文件"), {QStringLiteral("*.KXFY")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        const dao::Database fee = OpenDB(it.next());
        const dao::Recordset rs = fee.openRecordset(QStringLiteral("SELECT \"Value\" FROM KeyInfo WHERE \"Key\"='FileName'"));
        // Asserted, not just expected, because the next line reads a value from this row.
        ASSERT_FALSE(rs.eof()) << it.filePath().toStdString();
        // Ties the two dialogs together: the standard a fee file names must be one the picker
        // offered above.
        EXPECT_TRUE(listed.contains(dao::text(rs.value(0)))) << it.filePath().toStdString();
        EXPECT_FALSE(dao::text(fee.openRecordset(QStringLiteral("SELECT SM FROM SM")).value(0)).isEmpty());
        ++files;
    }
    // The standard fee files, the one made from the first work's list and a material's unit-price sheet
    EXPECT_EQ(files, 5 + 1);
    // 1 root + 6 folders + 6 files makes 13 nodes, so a new fee file or folder in the sample
    // changes this number, and a new file also the count above.
    EXPECT_EQ(nodes, 1 + 6 + 6); // the root, the folders and the files
}

TEST_F(SampleFeeFiles, shouldPickARateTemplateOfTheQuotaLibraryWrittenAsTheFeeTableWritesOne)
{
    // The configuration holds the index file's name under a code that ends in the quota library's
    // key, so each library can have its own index.
    const QString index = s_sample.dataPath + QStringLiteral("费率模板/") + config(QStringLiteral("FLModelIndex_") + kDEKey);
    ASSERT_TRUE(QFileInfo::exists(index));
    fee::frmFL_ModelIndex picker;
    picker.SetDBFullName(index);
    show(picker, [&] {
        // Node 2 has to be selected before Sure() takes the choice; the chosen file is read after
        // the dialog has closed.
        qint32 id = 2;
        qobject_cast<tree::QvTree *>(picker.tree())->SelectNode(id);
        picker.Sure();
    });
    const QString file = picker.GetCallFile();
    // Stops the test before the database is opened if the picked template has no file.
    ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    const dao::Database data = OpenDB(file);
    EXPECT_EQ(GetKeyInfo(data, QStringLiteral("WithFLFile")), kHighwayRateStandard);
    EXPECT_EQ(data.openRecordset(QStringLiteral("SELECT count(*) FROM PatCoe WHERE WorkID=1")).value(0).toInt(), 8);
}

TEST_F(SampleFeeFiles, shouldFillTheParticularRatesFromTheHighwayStandardsDefaults)
{
    fee::frmFL_Particular panel;
    // The panel gets its work file, rate standard, work and rate mark before LoadData reads them.
    panel.WorkFileName(s_sample.workDBFullName);
    panel.SetFLFileName(s_sample.dataPath + QStringLiteral("System/") + kHighwayRateStandard);
    panel.WorkID(1);
    panel.GetFLVar(QStringLiteral("FL_GDZY_GL"));
    panel.LoadData();
    EXPECT_EQ(panel.divisionBox()->count(), 3);
    EXPECT_EQ(panel.divisionBox()->currentText(), QStringLiteral("平原微丘区"));
    // Only the mark changes; the files and the work set above still apply, and LoadData has to run
    // again for the fields to follow.
    panel.GetFLVar(QStringLiteral("FL_ZFSBT_GL"));
    panel.LoadData();
    EXPECT_EQ(fee::FieldText(panel.coeField(0)), QStringLiteral("1.167"));
    // Covers both loads: neither may have shown a message.
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(SampleFeeFiles, shouldOfferTheConfiguredStandardItemsAndTheChangeOrderWork)
{
    fee::frmFY_AddItems items;
    items.SetWorkDBFullName(s_sample.workDBFullName);
    items.SetStandarItems(config(QStringLiteral("StandarFYItems_") + kEditKind));
    QStringList entries;
    show(items, [&] {
        for (int i = 0; i < items.listBox()->count(); ++i)
            entries << items.listBox()->item(i)->text();
        // The loop has filled entries by now, so size minus one is the index of the last list row,
        // the change-order work checked below.
        items.listBox()->item(entries.size() - 1)->setSelected(true);
        items.Sure();
    });
    EXPECT_EQ(entries.size(), 4);
    EXPECT_EQ(entries.last(), kChangeWorkName);
    // The ID comes from the database and not from a constant, so the expected key follows the
    // sample's own numbering.
    const QString id = dao::text(OpenDB(s_sample.workDBFullName)
                                     .openRecordset(QStringLiteral("SELECT ID FROM WorkStruct WHERE Kind='变更'"))
                                     .value(0));
    short first = 1;
    // The picked work becomes a base key that wraps its ID: an ID of 7 would give "<[7]>".
    EXPECT_EQ(items.GetAddBaseKey(first), QStringLiteral("<[%1]>").arg(id));
}
