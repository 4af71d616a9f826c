/*
 * Reads the fee rows of the work with the lowest ID back out of the work database and turns them
 * into a standalone fee file and two user files. The work's ID, default QFClass and recorded rate
 * standard are fetched first and key the later steps. The fee file's path is then written back to
 * the same FY_FLFileName row the standard came from, so that row has to exist beforehand.
 */
#include "samplefeetable.h"

#include "dao/recordset.h"
#include "dao/tablerows.h"
#include "dao/text.h"
#include "dbutils.h"
#include "foundation/keyinfo.h"
#include "foundation/paths.h"

#include <QFile>

namespace qv::sample {

void BuildSampleFeeTableFiles(const SampleFolders &p_F, const QString &p_SchemaDir)
{
    const dao::Database work = OpenDB(p_F.workDBFullName);
    const dao::Recordset first =
        work.openRecordset(QStringLiteral("SELECT ID, DefaultQFClass FROM WorkStruct ORDER BY ID LIMIT 1"));
    const short workID = short(first.value(0).toInt());
    const QString qfClass = dao::text(first.value(1));
    const QString standard = dao::text(
        work.openRecordset(QStringLiteral("SELECT FL_FileName FROM FY_FLFileName WHERE WorkID=? AND QFClass=?"), {workID, qfClass})
            .value(0));

    // The fee file: the work's list in the fee-file layout, with its rate standard and description.
    dao::TableRows fy{QStringLiteral("FY"), {"Code", "Level", "Key", "Name", "FL", "SM", "Wffs", "CalcKey"}, {}};
    // Values are copied by position, so the SELECT must keep the column order of fy. ORDER BY Code
    // fixes the row order from build to build.
    for (dao::Recordset rs = work.openRecordset(
             QStringLiteral("SELECT Code, \"Level\", \"Key\", Name, FL, SM, Wffs, CalcKey FROM FY "
                            "WHERE WorkID=? AND QFClass=? AND NodeID=0 ORDER BY Code"),
             {workID, qfClass});
         !rs.eof(); rs.moveNext()) {
        QVariantList row;
        for (int i = 0; i < rs.fieldCount(); ++i)
            row << rs.value(i);
        fy.rows << row;
    }
    const QString folder = p_F.dataPath + QStringLiteral("费用文件/") + qfClass + QLatin1Char('/');
    CreatePath(folder);
    BuildSampleDatabase(folder + kSampleFeeFileName, SampleSchemaFiles(p_SchemaDir, {"feefile"}),
                        {fy,
                         {QStringLiteral("KeyInfo"), {"Key", "Value"}, {{"FileName", standard}}},
                         {QStringLiteral("SM"), {"SM"}, {{QStringLiteral("示例工程的费用表，一般计税法，费率按工程类别取定。")}}}});
    // The recorded path is relative to "费用文件/" and uses a backslash, while the file itself was
    // created with '/'.
    work.execute(QStringLiteral("UPDATE FY_FLFileName SET FY_FileName=? WHERE WorkID=? AND QFClass=?"),
                 {qfClass + QLatin1Char('\\') + kSampleFeeFileName, workID, qfClass});

    // The user's layout file (every fee row of the work) and rate data file.
    const QString user = p_F.appPath + QStringLiteral("用户数据/我的费用文件/");
    CreatePath(user);
    // An earlier copy goes first, so no rows of a previous build remain; remove just returns false
    // when there is none.
    QFile::remove(user + kSampleLayoutFile);
    fee::CreateMDB(user + kSampleLayoutFile);
    fee::CopyTableData(work, QStringLiteral("FY"), QStringLiteral("FY"), workID, user + kSampleLayoutFile);
    QFile::remove(user + kSampleRateDataFile);
    fee::CreateMDB(user + kSampleRateDataFile);
    for (const char *table : {"FY_FL", "FY_Mark", "PatCoe"})
        fee::CopyTableData(work, QString::fromLatin1(table), QString::fromLatin1(table), workID, user + kSampleRateDataFile);
    const dao::Database rates = OpenDB(user + kSampleRateDataFile);
    // KeyInfo's definition is copied without the work's own entries, then receives the rate
    // standard's name.
    fee::CopyTableDef(work, rates, QStringLiteral("KeyInfo"), QStringLiteral("KeyInfo"));
    fee::SetKeyInfo(rates, QStringLiteral("WithFLFile"), standard);
}

} // namespace qv::sample
