/*
 * Adds one fee-sheet material to the sample: a MateFY row in the system configuration database
 * ties the stone's catalogue ID to a fee file, and that file is then built from fixed rows. The
 * material is looked up before a database is opened, so a name the catalogue lacks throws with
 * nothing changed.
 */
#include "samplemateops.h"

#include "sampleresources.h"

#include "dao/tablerows.h"
#include "foundation/keyinfo.h"
#include "foundation/paths.h"

#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace qv::sample {

namespace {

// The unit price of gathered stone: its cost at the pit, the haul, the storage share, the price.
struct SheetRow
{
    // Formulas name other rows by their key in square brackets, so a changed key must also change
    // in the formulas that use it.
    const char *key, *name, *rate, *wffs;
};

const SheetRow kSheet[] = {
    {"A", "原价", "", "86"},
    {"B", "运杂费", "", "12.5"},
    {"C", "采购及保管费", "2%", "[A]+[B]"},
    {"DJ", "材料单价", "", "[A]+[B]+[C]"},
};

QString readText(const QString &p_File)
{
    QFile f(p_File);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + p_File.toStdString());
    return QString::fromUtf8(f.readAll());
}

} // namespace

void BuildMateOpsSample(const SampleFolders &p_F, const QString &p_SchemaDir)
{
    const qint32 stone = SampleResourceNamed(kFeeSheetMaterial).ID;
    const dao::Database config = OpenDB(p_F.appPath + QStringLiteral("System/Config.mdb"));
    config.executeScript(readText(p_SchemaDir + QStringLiteral("/config_matefy.sql")));
    // The row stores the path below the fee folder with backslashes, as 材料单价\自采碎石单价.KXFY, while
    // the file itself is opened below through the forward-slash form.
    dao::insertRows(config, {{QStringLiteral("MateFY"), {"MateID", "MateKey", "WithFileName"},
                              {{stone, kMateKey, QString(kFeeSheetFile).replace(QLatin1Char('/'), QLatin1Char('\\'))}}}});

    dao::TableRows fy{QStringLiteral("FY"), {"Code", "Level", "Key", "Name", "FL", "Wffs"}, {}};
    short code = 0;
    for (const SheetRow &r : kSheet)
        fy.rows << QVariantList{++code, 1, QString::fromUtf8(r.key), QString::fromUtf8(r.name), QString::fromUtf8(r.rate),
                                QString::fromUtf8(r.wffs)};
    const QString file = p_F.dataPath + QStringLiteral("费用文件/") + kFeeSheetFile;
    // The file name carries a subfolder of its own, so the path is made from the whole name and
    // not just from the fee folder.
    CreatePath(GetFilePath(file));
    if (QFileInfo::exists(file) && !QFile::remove(file))
        throw std::runtime_error("cannot replace " + file.toStdString());
    dao::Database sheet = m_DBEngine().createDatabaseFromFiles(file, {p_SchemaDir + QStringLiteral("/feefile.sql")});
    dao::insertRows(sheet, {fy, {QStringLiteral("KeyInfo"), {"Key", "Value"}, {{"FileName", "其他费率标准.KXFL"}}},
                            {QStringLiteral("SM"), {"SM"}, {{QStringLiteral("自采碎石的单价组成：原价、运杂费、采购及保管费。")}}}});
    sheet.close();
}

} // namespace qv::sample
