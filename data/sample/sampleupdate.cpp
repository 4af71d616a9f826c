/*
 * Builds the folder of an update server for three quota libraries. The first is offered as an
 * altered copy with a newer version, the second as its present bytes under the present version,
 * and the third is created from nothing together with its conversion rules. Databases that must be
 * made or altered live in a temporary folder, are closed, and are then read back as bytes for an
 * archive. Each archive carries a list saying where its entries go, and the names in that list
 * must equal the entry names.
 */
#include "sampleupdate.h"

#include "samplecatalogue.h"
#include "samplezip.h"

#include "dao/engine.h"
#include "dao/tablerows.h"
#include "foundation/keyinfo.h"
#include "foundation/paths.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <stdexcept>
#include <utility>

namespace qv::sample {

namespace {

// Written both as the library's own key and as the DEKey of its conversion rule, so that the two
// databases refer to each other.
const QString kUninstalledKey = QStringLiteral("QV2024SZ");

QByteArray readWhole(const QString &p_File)
{
    QFile file(p_File);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + p_File.toStdString());
    return file.readAll();
}

// The flush is part of the check: QFile buffers, so a full disk may show only when the buffer goes
// out, after the write has reported its full size.
void writeWhole(const QString &p_File, const QByteArray &p_Bytes)
{
    QFile file(p_File);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(p_Bytes) != p_Bytes.size() || !file.flush())
        throw std::runtime_error("cannot write " + p_File.toStdString());
}

// The list of an archive: (file name, target, register flag) per entry.
QByteArray updateList(const QList<std::pair<QString, QString>> &p_Files, const QString &p_Component = QString())
{
    // Passing both values in one arg call fills the places together, so a percent sign in a name
    // is not taken for a place marker. Escaping keeps quotes and ampersands from breaking the
    // attributes.
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Update>\n");
    for (const auto &[name, target] : p_Files)
        xml += QStringLiteral("  <File Name=\"%1\" To=\"%2\" Reg=\"0\"/>\n").arg(name.toHtmlEscaped(), target.toHtmlEscaped());
    // The component's entry differs from the others in its SYS target and its Reg value of 1. The
    // brackets round SYS are typed as entities because a raw left bracket may not stand in an
    // attribute value.
    if (!p_Component.isEmpty())
        xml += QStringLiteral("  <File Name=\"%1\" To=\"&lt;SYS&gt;\\%1\" Reg=\"1\"/>\n").arg(p_Component.toHtmlEscaped());
    xml += QStringLiteral("</Update>\n");
    return xml.toUtf8();
}

// In the pairs, kind 0 goes with a chapter title and kind 1 with a correction below it. An empty
// list still gives an Info element with the version, which is what the second library uses.
QByteArray versionList(const QString &p_Version, const QList<std::pair<QString, int>> &p_Changes)
{
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Update>\n  <Info Ver=\"%1\">\n").arg(p_Version);
    for (const auto &[text, kind] : p_Changes)
        xml += QStringLiteral("    <Item Text=\"%1\" Kind=\"%2\"/>\n").arg(text.toHtmlEscaped()).arg(kind);
    xml += QStringLiteral("  </Info>\n</Update>\n");
    return xml.toUtf8();
}

// The prefix with its three dots is literal text for the list; no file is opened under this path
// here.
QString dataTarget(const QString &p_Below) { return QStringLiteral("...\\造价资料\\") + p_Below; }

QString schemaFile(const QString &p_Dir, const char *p_Name)
{
    return p_Dir + QLatin1Char('/') + QString::fromLatin1(p_Name) + QStringLiteral(".sql");
}

// The first library as the server has it: its newer version and one more erratum.
QByteArray updatedFirstLibrary(const SampleFolders &p_F, const QTemporaryDir &p_Work)
{
    // The changes go into a copy, so the sample's own library keeps its version and its errata.
    const QString copy = p_Work.filePath(QStringLiteral("updated.KXDE"));
    writeWhole(copy, readWhole(p_F.deLibrary));
    {
        dao::Database db = OpenDB(copy);
        db.execute(QStringLiteral("UPDATE KeyInfo SET WithCode=? WHERE Code='Ver'"), {kSampleUpdatedQuotaVersion});
        db.execute(QStringLiteral("UPDATE KeyInfo SET WithCode=? WHERE Code='Date'"), {QStringLiteral("2024-06-01")});
        dao::insertRows(db, {{QStringLiteral("EditRecord"),
                              {"DMID", "EditDate", "SM"},
                              {{9, QStringLiteral("2024-06-01"), QStringLiteral("砌块用量更正为9.45m³。")}}}});
        // Closed before the copy is read as bytes, so that the archive gets the finished database.
        db.close();
    }
    return readWhole(copy);
}

// The library the sample lists but does not install, with its system conversion library.
QList<ZipEntry> uninstalledLibrary(const QString &p_SchemaDir, const QTemporaryDir &p_Work)
{
    const QString file = p_Work.filePath(QStringLiteral("sz.KXDE"));
    {
        dao::Database db = m_DBEngine().createDatabaseFromFiles(file, {schemaFile(p_SchemaDir, "keyinfo"), schemaFile(p_SchemaDir, "delib")});
        // DMIndex is a tree by ParentID: 1 holds 2, and 2 holds 3 and 4. DM rows join it by Class,
        // so 201 and 202 belong to D201 and 203 to D202. Code1 and Code2 repeat the numbers of
        // DECode: D2-62 gives 2 and 62.
        dao::insertRows(db,
                        {{QStringLiteral("KeyInfo"),
                          {"Code", "WithCode"},
                          {{"Key", kUninstalledKey},
                           {"Name", "示例地区市政工程消耗量定额(2024)"},
                           {"WithMateKey", kMateKey},
                           {"WithHSK", ""},
                           {"Man", "示例地区建设工程造价管理站"},
                           {"Date", "2024-06-01"},
                           {"Direction", "示例地区市政工程消耗量定额(2024)，含道路工程。"},
                           {"Ver", kSampleUpdatedQuotaVersion}}},
                         {QStringLiteral("DMIndex"),
                          {"ID", "ParentID", "OCode", "Name", "Class"},
                          {{1, 0, 1, "市政工程", "D"}, {2, 1, 2, "道路工程", "D2"}, {3, 2, 3, "路基处理", "D201"},
                           {4, 2, 4, "道路基层", "D202"}}},
                         {QStringLiteral("DM"),
                          {"ID", "DECode", "Name", "Unit", "Class", "Code1", "Code2", "Code3", "Code4", "WorkInfo", "DESM"},
                          {{201, "D2-1", "路床(槽)整形 人工", "100m²", "D201", 2, 1, 0, 0, "放样、挖高填低、找平、碾压。", ""},
                           {202, "D2-5", "路基填筑 机械", "1000m³", "D201", 2, 5, 0, 0, "摊铺、碾压、洒水。", ""},
                           {203, "D2-62", "水泥稳定碎石基层 厚度20cm", "100m²", "D202", 2, 62, 0, 0, "拌和、摊铺、碾压、养护。",
                            "厚度不同时按每增减1cm调整。"}}}});
        db.close();
    }
    const QString rules = p_Work.filePath(QStringLiteral("sz.KXHS"));
    {
        dao::Database db = m_DBEngine().createDatabaseFromFiles(rules, {schemaFile(p_SchemaDir, "keyinfo"), schemaFile(p_SchemaDir, "hslib")});
        // DMID 203 is the stabilised gravel base inserted above; a changed ID there must change
        // here too.
        dao::insertRows(db, {{QStringLiteral("HS"),
                              {"DMID", "DEKey", "Code", "Kind", "HSName", "SM"},
                              {{203, kUninstalledKey, 1, 0, "厚度每增减1cm<PN>*1.05", "每增减1cm按系数调整。"}}}});
        db.close();
    }
    const QString name = SampleUninstalledQuotaName();
    const QString rulesName = GetFileNameNoExt(name) + QStringLiteral("_系统换算库.KXHS");
    // The temporary files have short names of their own; list and archive both use the final
    // names, which keeps each File entry matched to its bytes.
    return {{QStringLiteral("Update.xml"),
             updateList({{name, dataTarget(QStringLiteral("定额库\\") + name)},
                         {rulesName, dataTarget(QStringLiteral("定额库\\换算库\\") + rulesName)}})},
            {name, readWhole(file)},
            {rulesName, readWhole(rules)}};
}

} // namespace

QString SampleUpdateServer(const SampleFolders &p_Folders) { return p_Folders.root + QStringLiteral("更新服务器/"); }

void BuildSampleUpdateServer(const SampleFolders &p_Folders, const QString &p_SchemaDir)
{
    const QString folder = SampleUpdateServer(p_Folders) + QStringLiteral("更新数据/定额库/");
    CreatePath(folder);
    // The folder and the working databases in it go when this object leaves scope, also when an
    // exception ends the build.
    QTemporaryDir work;
    if (!work.isValid())
        throw std::runtime_error("cannot create a temporary folder for the update server");

    const QString first = GetFileName(p_Folders.deLibrary);
    const QString firstBase = GetFileNameNoExt(first);
    // The version list and the archive share the library's base name and differ only in extension.
    writeWhole(folder + firstBase + QStringLiteral(".xml"),
               versionList(kSampleUpdatedQuotaVersion,
                           {{QStringLiteral("砌筑工程"), 0},
                            {QStringLiteral("A4-30 蒸压加气混凝土砌块墙：砌块用量勘误"), 1},
                            {QStringLiteral("混凝土及钢筋混凝土工程"), 0},
                            {QStringLiteral("A5-88 现浇构件钢筋：镀锌铁丝用量勘误"), 1}}));
    // The entry's content is a line of text, not a loadable component; it serves as the one entry
    // with Reg 1.
    const QString component = QStringLiteral("QvDEView.ocx");
    WriteZipArchive(folder + firstBase + QStringLiteral(".rar"),
                 {{QStringLiteral("Update.xml"), updateList({{first, dataTarget(QStringLiteral("定额库\\") + first)}}, component)},
                  {first, updatedFirstLibrary(p_Folders, work)},
                  {component, QByteArray("MZ: a component of another platform, never installed here")}});

    const QString second = GetFileName(SampleSecondQuotaLibrary(p_Folders));
    const QString secondBase = GetFileNameNoExt(second);
    // The version is the one the sample libraries carry and the change list is empty, so nothing
    // newer is announced.
    writeWhole(folder + secondBase + QStringLiteral(".xml"), versionList(kSampleQuotaVersion, {}));
    WriteZipArchive(folder + secondBase + QStringLiteral(".rar"),
                 {{QStringLiteral("Update.xml"), updateList({{second, dataTarget(QStringLiteral("定额库\\") + second)}})},
                  {second, readWhole(SampleSecondQuotaLibrary(p_Folders))}});

    // This library gets an archive but no version list beside it.
    WriteZipArchive(folder + GetFileNameNoExt(SampleUninstalledQuotaName()) + QStringLiteral(".rar"),
                 uninstalledLibrary(p_SchemaDir, work));
}

} // namespace qv::sample
