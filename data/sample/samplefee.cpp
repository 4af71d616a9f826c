/*
 * Builds two databases from scratch in the data folder's "System/" and then adds fee rows to a
 * work database that must already exist. The parts meet through shared texts: a rate key in the
 * fee list names an entry of the rate table, a name in angle brackets goes through the parameter
 * database to a cost component, and the mark stored for a work matches a rule of the rate
 * standard. The work step comes last and reads resource analysis, prices and item totals, so those
 * rows must be there first. It deletes no earlier rows itself.
 */
#include "samplefee.h"

#include "dao/daoerror.h"
#include "dao/recordset.h"
#include "dao/tablerows.h"
#include "dao/transaction.h"
#include "foundation/keyinfo.h"
#include "foundation/numbers.h"
#include "foundation/mateprice.h"
#include "foundation/paths.h"
#include "foundation/pricefiles.h"
#include "foundation/workdb.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>

#include <stdexcept>

namespace qv::sample {

namespace {

// One row of a fee list: outline level, key, name, rate as stored (a rate key, a percentage or
// ""), formula, calculation key.
struct FeeRow
{
    short level;
    // Formulas of other rows name this key in square brackets, so a renamed key needs its formulas
    // changed too. fillWork also looks for the key "H" to swap the tax rate.
    const char *key;
    const char *name;
    // A text starting with FL_ must have an entry in kRates; a percentage stands for itself.
    const char *rate;
    // Three notations occur: [A] is another row of the list, <RGF> a name that BaseLink maps to a
    // component, and $RGF_SC$ a component written by componentRows.
    const char *wffs;
    const char *calcKey;
};

// The fee list of a work under general VAT: direct costs at quota prices, measures, overheads,
// profit and fees on labour and machinery, the price differences of the resources (market
// minus quota, from the same components), and VAT.
const FeeRow kFeeList[] = {
    {1, "A", "分部分项工程费", "", "[A1]+[A2]+[A3]+[A4]+[A5]", ""},
    {2, "A1", "人工费", "", "<RGF>", "RGF"},
    {2, "A2", "材料费", "", "<CLF>", "CLF"},
    {2, "A3", "机械费", "", "<JXF>", "JXF"},
    {2, "A4", "主材费", "", "$ZCF$", "ZCF"},
    {2, "A5", "设备费", "", "$SBF$", "SBF"},
    {1, "B", "措施项目费", "FL_CSF", "<RGF>+<JXF>", ""},
    {1, "C", "企业管理费", "FL_GLF", "<RGF>+<JXF>", ""},
    {1, "D", "利润", "FL_LR", "<RGF>+<JXF>", ""},
    {1, "E", "规费", "FL_GF", "<RGF>", ""},
    {1, "F", "价差", "", "$RGF_SC$-$RGF_DE$+$CLF_SC$-$CLF_DE$+$JXF_SC$-$JXF_DE$", "JC"},
    {1, "G", "税前工程造价", "", "[A]+[B]+[C]+[D]+[E]+[F]", ""},
    {1, "H", "增值税", "9%", "[G]", "SJ"},
    {1, "I", "工程造价", "", "[G]+[H]", "总合计"},
};

// The rates of the rate standard by the mark "工程类别": (key, name, 一类, 二类, 三类).
struct Rate
{
    const char *key;
    const char *first;
    const char *second;
    const char *third;
};

// The position gives the ID that buildRateStandard assigns, from 1 for FL_CSF to 4 for FL_GF.
// FL_GF has the same rate in the three grades but still lists them, so a rule exists for whichever
// grade a work has.
const Rate kRates[] = {
    {"FL_CSF", "9.8%", "8.6%", "7.5%"},
    {"FL_GLF", "28%", "24%", "20%"},
    {"FL_LR", "18%", "15%", "12%"},
    {"FL_GF", "26%", "26%", "26%"},
};

const QString kMarkKey = QStringLiteral("工程类别");

// A file that does not exist is no error. An existing one that cannot be deleted stops the build
// before a new database is created under its name.
void removeOld(const QString &p_FullName)
{
    if (QFileInfo::exists(p_FullName) && !QFile::remove(p_FullName))
        throw std::runtime_error("cannot replace " + p_FullName.toStdString());
}

QString schemaFile(const QString &p_SchemaDir, const char *p_Name)
{
    return p_SchemaDir + QLatin1Char('/') + QLatin1String(p_Name) + QStringLiteral(".sql");
}

// Decodes the whole file as UTF-8. An empty file gives an empty script and no error; a file that
// cannot be opened throws with the system's reason.
QString readDDL(const QString &p_File)
{
    QFile f(p_File);
    if (!f.open(QIODevice::ReadOnly))
        throw dao::DaoError(p_File, QString(), QStringLiteral("cannot read the DDL file (%1)").arg(f.errorString()));
    return QString::fromUtf8(f.readAll());
}

void buildParameters(const QString &p_System, const QString &p_SchemaDir)
{
    // The name is appended directly, so p_System has to end with a slash.
    const QString file = p_System + QStringLiteral("ParaFL.mdb");
    removeOld(file);
    // One kind of database with the application folder's: the calculation-mode tables are there,
    // empty.
    dao::Database db = m_DBEngine().createDatabaseFromFiles(
        file, {schemaFile(p_SchemaDir, "keyinfo"), schemaFile(p_SchemaDir, "parafl"),
               schemaFile(p_SchemaDir, "parafl_calcmode")});
    // Formulas with <RGF>, <CLF> or <JXF> thus work on quota-price sums, while the
    // price-difference row names the market and quota components itself. ZCF and SBF map to a
    // single component because componentRows writes one amount for them, not a pair.
    dao::insertRows(db, {{QStringLiteral("BaseLink"),
                          {"Name", "LinkName"},
                          {{"<RGF>", "$RGF_DE$"}, {"<CLF>", "$CLF_DE$"}, {"<JXF>", "$JXF_DE$"},
                           {"<ZCF>", "$ZCF$"}, {"<SBF>", "$SBF$"}}}});
    db.close();
}

void buildRateStandard(const QString &p_System, const QString &p_SchemaDir)
{
    const QString file = p_System + kSampleRateStandard;
    removeOld(file);
    dao::Database db = m_DBEngine().createDatabaseFromFiles(
        file, {schemaFile(p_SchemaDir, "keyinfo"), schemaFile(p_SchemaDir, "ratestandard")});
    dao::TableRows rates{QStringLiteral("FY_FL"), {"ID", "Key"}, {}};
    dao::TableRows values{QStringLiteral("FY_FL_Value"), {"FLID", "Class", "Ruler", "Value"}, {}};
    dao::TableRows marks{QStringLiteral("FY_FL_WithMark"), {"FLID", "WithMarkKey"}, {}};
    int id = 0;
    for (const Rate &r : kRates) {
        // The ID is raised here, before the value and mark rows of the same rate use it as their
        // FLID, so this row must come first.
        rates.rows << QVariantList{++id, QString::fromUtf8(r.key)};
        // Writes one rule per grade: FL_CSF gets "工程类别=一类" with 9.8%, "工程类别=二类" with 8.6% and
        // "工程类别=三类" with 7.5%. The grade texts must equal the mark values stored by fillWork and
        // the choices in WithItem below.
        for (const auto &[grade, value] : {std::pair{"一类", r.first}, std::pair{"二类", r.second}, std::pair{"三类", r.third}})
            values.rows << QVariantList{id, QString(), kMarkKey + QLatin1Char('=') + QString::fromUtf8(grade),
                                        QString::fromUtf8(value)};
        marks.rows << QVariantList{id, kMarkKey};
    }
    dao::insertRows(db, {{QStringLiteral("KeyInfo"), {"Code", "WithCode"}, {{"Name", "示例地区其他费率标准"}}},
                         rates, values, marks,
                         {QStringLiteral("FY_Mark"), {"Key", "ShortName", "WithItem"}, {{kMarkKey, kMarkKey, "一类|二类|三类"}}}});
    db.close();
}

// The cost components of every quota item: its resources' quantities at the quota price and at
// the price used in calculation, per kind, each price found as the resource grid finds it (the
// work's own price, else the price file bound to the column); and the amount of every
// main-material and equipment item.
QList<QVariantList> componentRows(const dao::Database &p_Work, const QString &p_DataPath)
{
    const QString priceRoot = p_DataPath + kPriceRootName;
    // Remembers prices for the length of this call, since the same resource can occur under many
    // items and a lookup may go to a price file.
    QHash<QString, double> known;
    auto price = [&](short work, qint32 mate, const QString &mateKey, const QString &deKey, const QString &priceKey) {
        // The three texts are filled in by one arg call, which does not scan inserted text again.
        // With separate calls, a key containing "%5" would be taken for a place marker and two
        // resources could share an ID.
        const QString id = QStringLiteral("%1|%2|%3|%4|%5").arg(work).arg(mate).arg(mateKey, deKey, priceKey);
        if (const auto it = known.constFind(id); it != known.cend())
            return *it;
        const QString file = priceKey == QLatin1String("SC") ? GetPriceFileName_SC(p_Work, work, deKey)
                                                             : GetPriceFileName_DE(p_Work, work, deKey);
        const double p = FindMatePrice(p_Work, work, mate, mateKey, deKey, priceRoot, file, priceKey);
        // A result of zero or below counts as 0 and is remembered as well, so a resource without a
        // price is looked up once and adds nothing to the sums.
        return *known.insert(id, p > 0 ? p : 0.0);
    };
    // An ordered map, so the rows come out by item and then by prefix (CLF, JXF, RGF) in the same
    // order in each build; a hash would not promise that.
    QMap<QPair<qint32, QString>, QPair<double, double>> sums; // (item, prefix) -> (quota, calculation)
    for (dao::Recordset rs = p_Work.openRecordset(QStringLiteral(
             "SELECT a.NodeID, upper(substr(a.MateKind, 1, 1)), a.WorkID, a.MateID, a.MateKey, a.DEKey, a.Number "
             "FROM Mate_Analyz a JOIN Items i ON i.ID = a.NodeID WHERE i.ProjectKind = 'DE' ORDER BY a.NodeID"));
         !rs.eof(); rs.moveNext()) {
        const QString kind = rs.value(1).toString();
        const QString prefix = kind == QLatin1String("R")   ? QStringLiteral("RGF")
                               : kind == QLatin1String("C") ? QStringLiteral("CLF")
                               : kind == QLatin1String("J") ? QStringLiteral("JXF")
                                                            : QString();
        // Kinds are judged by their first letter, and those other than R, C and J add nothing
        // here. Main material and equipment come from the item totals further down.
        if (prefix.isEmpty())
            continue;
        const short work = short(rs.value(2).toInt());
        const qint32 mate = rs.value(3).toInt();
        const QString mateKey = rs.value(4).toString(), deKey = rs.value(5).toString();
        const double number = rs.value(6).toDouble();
        // A new entry starts at 0 for both sums. An item without labour gets no entry for RGF and
        // hence no row. The reference stays valid during the two price calls because they insert
        // into known, not into this map.
        auto &sum = sums[{rs.value(0).toInt(), prefix}];
        // With a quantity of 2.5, a quota price of 100 and a market price of 110, this line adds
        // 250 and the next adds 275.
        sum.first += number * price(work, mate, mateKey, deKey, QStringLiteral("DE"));
        sum.second += number * price(work, mate, mateKey, deKey, QStringLiteral("SC"));
    }
    QList<QVariantList> rows;
    // Rounding waits for the finished sum. Three resources worth 0.004 each give 0.012 and so
    // 0.01, where rounding them one by one would give 0.
    for (auto s = sums.cbegin(); s != sums.cend(); ++s)
        rows << QVariantList{s.key().first, QStringLiteral("$%1_DE$").arg(s.key().second), RoundHalfEven(s->first, 2)}
             << QVariantList{s.key().first, QStringLiteral("$%1_SC$").arg(s.key().second), RoundHalfEven(s->second, 2)};
    // Takes the stored total HJ as it is, without pricing or rounding.
    for (dao::Recordset rs = p_Work.openRecordset(QStringLiteral("SELECT ID, ProjectKind, HJ FROM Items WHERE ProjectKind IN "
                                                                 "('ZC', 'SB') ORDER BY ID"));
         !rs.eof(); rs.moveNext())
        rows << QVariantList{rs.value(0), rs.value(1).toString() == QLatin1String("ZC") ? "$ZCF$" : "$SBF$",
                             rs.value(2)};
    return rows;
}

void fillWork(const SampleFolders &p_F, const QString &p_SchemaDir)
{
    const dao::Database work = OpenDB(p_F.workDBFullName);
    // Creates a table just where it is missing, so the DDL file is read, and can fail, in that
    // case alone.
    for (const auto &[table, schema] : {std::pair{"Items_Price", "workdb_costs"}, std::pair{"WorkInfo", "workinfo"}})
        if (!work.hasTable(QString::fromLatin1(table)))
            work.executeScript(readDDL(schemaFile(p_SchemaDir, schema)));

    dao::TableRows fees{QStringLiteral("FY"), {"Level", "WorkID", "QFClass", "NodeID", "Code", "Key", "Name", "FL", "Wffs", "CalcKey"}, {}};
    dao::TableRows files{QStringLiteral("FY_FLFileName"), {"WorkID", "QFClass", "FL_FileName", "FY_FileName", "Coe"}, {}};
    dao::TableRows marks{QStringLiteral("FY_Mark"), {"WorkID", "QFClass", "MarkKey", "Value"}, {}};
    dao::TableRows info{QStringLiteral("WorkInfo"), {"WorkID", "Code", "Title", "Text", "Kind", "OCode"}, {}};
    for (dao::Recordset w = work.openRecordset(QStringLiteral("SELECT ID, DefaultQFClass, Name FROM WorkStruct ORDER BY ID"));
         !w.eof(); w.moveNext()) {
        const QVariant workID = w.value(0);
        const QString qfClass = w.value(1).toString();
        // The setting is stored per work, with the ID appended to the code, as in "计税方式1". Any
        // text other than the general method counts as the simple one.
        const bool generalVAT = GetKeyInfo(work, QStringLiteral("计税方式") + workID.toString()) == QStringLiteral("一般增值税");
        short code = 0;
        for (const FeeRow &r : kFeeList) {
            // A work under the simple method pays 3% instead of VAT.
            const QString rate = qstrcmp(r.key, "H") == 0 && !generalVAT ? QStringLiteral("3%") : QString::fromUtf8(r.rate);
            // Code numbers the rows in list order and restarts for each work: "A" gets 1, "H" 13
            // and "I" 14. The values must follow the column order given for fees above.
            fees.rows << QVariantList{r.level, workID, qfClass, 0, ++code, QString::fromUtf8(r.key), QString::fromUtf8(r.name),
                                      rate, QString::fromUtf8(r.wffs), QString::fromUtf8(r.calcKey)};
        }
        files.rows << QVariantList{workID, qfClass, kSampleRateStandard, QString(), 1.0};
        // Work 3 differs so that the sample shows two grades: for FL_CSF the rate standard holds
        // 7.5% under its mark and 8.6% under the others'.
        marks.rows << QVariantList{workID, qfClass, kMarkKey, workID.toInt() == 3 ? "三类" : "二类"};
        info.rows << QVariantList{workID, "M_WorkName", "工程名称", w.value(2), "基本信息.文本", 1};
    }
    // componentRows runs while the arguments are being built, so it has read the analysis and
    // totals before the first row is inserted.
    dao::insertRows(work, {{QStringLiteral("Items_Price"), {"ItemsID", "Key", "Price"}, componentRows(work, p_F.dataPath)},
                           fees, files, marks, info});
}

} // namespace

void BuildSampleFees(const SampleFolders &p_Folders, const QString &p_SchemaDir)
{
    const QString system = p_Folders.dataPath + QStringLiteral("System/");
    // The two builders below put their files straight into this folder and do not create it.
    CreatePath(system);
    buildParameters(system, p_SchemaDir);
    buildRateStandard(system, p_SchemaDir);
    fillWork(p_Folders, p_SchemaDir);
}

} // namespace qv::sample
