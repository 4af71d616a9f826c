/*
 * Fills three sample databases with information rows: the template rows of two work classes, the
 * reference values, and the WorkInfo table of the work database. The constant tables supply the
 * texts, except a work's name, which is read from WorkStruct. The unit rows serve twice, as
 * template class "DW" and as the pattern for each work's own rows. The two stand-alone databases
 * are built first; then the work database, which must already hold WorkStruct, is filled, and last
 * the quota library gets a short name if it has none.
 */
#include "sampleworkinfo.h"

#include "dao/daoerror.h"
#include "dao/recordset.h"
#include "dao/tablerows.h"
#include "dao/text.h"
#include "dao/transaction.h"
#include "foundation/keyinfo.h"

#include <QFile>

namespace qv::sample {

namespace {

// One information row. Heading rows have a kind that starts with "标题信息"; in the others the kind is
// the heading's title, a dot and a value type, so "工程概况.文本" belongs under the heading titled
// "工程概况". The position in the array becomes the row's OCode.
struct InfoRow
{
    const char *code;
    const char *kind;
    const char *title;
    const char *text;
};

// The rows of a unit work; texts are the template's ("" for most: a work fills them in).
const InfoRow kUnitRows[] = {
    {"T_GK", "标题信息", "工程概况", ""},
    {"M_WorkName", "工程概况.文本", "工程名称", ""},
    {"M_JSDW", "工程概况.文本", "建设单位", ""},
    {"M_SJDW", "工程概况.文本", "设计单位", ""},
    {"M_SGDW", "工程概况.文本", "施工单位", ""},
    {"M_GCDD", "工程概况.文本", "工程地点", ""},
    {"M_JGLX", "工程概况.文本", "结构类型", ""},
    {"M_JZMJ", "工程概况.文本", "建筑面积", ""},
    {"T_ZJ", "标题信息", "造价信息", ""},
    {"M_Price", "造价信息.价格", "工程造价", "0"},
    {"M_UnitPrice", "造价信息.价格", "单方造价", "0"},
    {"M_FH_Price", "造价信息.价格", "复核造价", "0"},
    {"M_Coe", "造价信息.文本", "调整系数", ""},
    {"T_BZ", "标题信息", "编制信息", ""},
    {"M_BZR", "编制信息.文本", "编制人", ""},
    {"M_BZRQ", "编制信息.日期", "编制日期", ""},
    {"M_SHR", "编制信息.文本", "审核人", ""},
    {"M_SHRQ", "编制信息.日期", "审核日期", ""},
    {"T_QT", "标题信息*", "其他信息", ""},
    {"M_SM", "其他信息.备注", "编制说明", ""},
};

// Used for the template class "XM" only; fillWorks takes its rows from kUnitRows.
const InfoRow kProjectRows[] = {
    {"T_XM", "标题信息", "项目概况", ""},
    {"M_WorkName", "项目概况.文本", "项目名称", ""},
    {"M_JSDW", "项目概况.文本", "建设单位", ""},
    {"M_GCDD", "项目概况.文本", "项目地点", ""},
    {"M_BZRQ", "项目概况.日期", "编制日期", ""},
    {"M_SM", "项目概况.备注", "编制说明", ""},
};

// Allowed values, the first of each code its default.
const char *const kWithItems[][2] = {
    {"M_JGLX", "框架结构"},   {"M_JGLX", "框架-剪力墙结构"}, {"M_JGLX", "砖混结构"}, {"M_JGLX", "钢结构"},
    {"M_Coe", "1"},           {"M_Coe", "1.05"},            {"M_Coe", "1.1"},      {"M_BZRQ", "*Date"},
    {"M_GCDD", "示例市高新区"}, {"M_GCDD", "示例市经开区"},
};

// Reference values, as users keep them with the reference value list editor.
const char *const kReferences[][2] = {
    {"M_JSDW", "示例市城市建设投资有限公司"}, {"M_JSDW", "示例市教育局"},
    {"M_SGDW", "示例建设集团有限公司"},       {"M_SGDW", "示例市政工程有限公司"},
    {"M_BZR", "张工"},                        {"M_BZR", "李工"},
    {"M_SHR", "王工"},
};

// The values the sample's works have been given; a code not listed keeps the template's text.
struct WorkValue
{
    // 0 gives the value to every work, any other number to the work with that ID in WorkStruct.
    short work;
    const char *code;
    const char *text;
};

// Order counts, because the last match wins: the entries for work 0 must stand before those for a
// single work. Work 3 first matches "示例市高新区" for M_GCDD and then ends with "示例市经开区".
const WorkValue kValues[] = {
    {0, "M_JSDW", "示例市城市建设投资有限公司"}, {0, "M_SJDW", "示例建筑设计研究院"},
    {0, "M_SGDW", "示例建设集团有限公司"},       {0, "M_GCDD", "示例市高新区"},
    {0, "M_Coe", "1"},                           {0, "M_BZR", "张工"},
    {0, "M_BZRQ", "2024年5月20日"},              {0, "M_SHR", "王工"},
    {1, "M_JGLX", "框架结构"},                   {1, "M_JZMJ", "12600"},
    {2, "M_JGLX", "框架结构"},                   {2, "M_JZMJ", "12600"},
    {3, "M_GCDD", "示例市经开区"},
    {1, "M_SM", "依据施工图及2024年消耗量定额编制。\n材料采用二季度信息价。"},
};

// Appends one class to the shared template rows. OCode restarts at 1 on each call, so it orders
// rows within a class only. The values must keep the column order BuildWorkInfoSample declares.
template <std::size_t N> void addTemplate(dao::TableRows &p_Rows, const char *p_Class, const InfoRow (&p_Info)[N])
{
    int ocode = 0;
    for (const InfoRow &r : p_Info)
        p_Rows.rows << QVariantList{QString::fromLatin1(p_Class), QString::fromLatin1(r.code), QString::fromUtf8(r.title),
                                    QString::fromUtf8(r.text), QString::fromUtf8(r.kind), ++ocode};
}

QString valueOf(short p_Work, const InfoRow &p_Row, const QString &p_WorkName)
{
    // The name comes from the work itself, so neither the template's text nor kValues can override
    // it.
    if (qstrcmp(p_Row.code, "M_WorkName") == 0)
        return p_WorkName;
    QString text = QString::fromUtf8(p_Row.text);
    // The loop has no early exit, so that a later entry for one work replaces an earlier one for
    // all works.
    for (const WorkValue &v : kValues)
        if ((v.work == 0 || v.work == p_Work) && qstrcmp(v.code, p_Row.code) == 0)
            text = QString::fromUtf8(v.text);
    return text;
}

void fillWorks(const SampleFolders &p_F, const QString &p_SchemaDir)
{
    const dao::Database work = OpenDB(p_F.workDBFullName);
    // The table may have been created already; running its DDL only when it is absent leaves an
    // existing table's definition alone.
    if (!work.hasTable(QStringLiteral("WorkInfo"))) {
        QFile ddl(SampleSchemaFiles(p_SchemaDir, {"workinfo"}).first());
        if (!ddl.open(QIODevice::ReadOnly))
            throw dao::DaoError(ddl.fileName(), QString(), QStringLiteral("cannot read the DDL file (%1)").arg(ddl.errorString()));
        work.executeScript(QString::fromUtf8(ddl.readAll()));
    }
    dao::TableRows info{QStringLiteral("WorkInfo"), {"WorkID", "Code", "Title", "Text", "Kind", "OCode"}, {}};
    // All rows are collected before the transaction starts, so the recordset is gone by the time
    // WorkInfo is rewritten.
    for (dao::Recordset w = work.openRecordset(QStringLiteral("SELECT ID, Name FROM WorkStruct ORDER BY ID")); !w.eof();
         w.moveNext()) {
        const short id = short(w.value(0).toInt());
        // Numbering restarts for each work: its 20 rows get OCode 1 to 20.
        int ocode = 0;
        for (const InfoRow &r : kUnitRows)
            info.rows << QVariantList{id, QString::fromLatin1(r.code), QString::fromUtf8(r.title),
                                      valueOf(id, r, dao::text(w.value(1))), QString::fromUtf8(r.kind), ++ocode};
    }
    // Both deletions and the insertion belong together: if one of them throws, commit is not
    // reached. Deleting first also lets the sample be built again without doubling the information
    // rows or the KeyInfo switch.
    dao::Transaction transaction(work);
    work.execute(QStringLiteral("DELETE FROM WorkInfo"));
    // The sheet lists the price files bound to each quota library's columns.
    work.execute(QStringLiteral("DELETE FROM KeyInfo WHERE Code='CanEditWithPriceFileName'"));
    dao::insertRows(work, {info, {QStringLiteral("KeyInfo"), {"Code", "WithCode"}, {{"CanEditWithPriceFileName", "1"}}}});
    transaction.commit();
}

} // namespace

// The path is joined without a separator, so appPath must already end in one.
QString WorkInfoTemplate(const SampleFolders &p_Folders) { return p_Folders.appPath + QStringLiteral("System/WorkInfo.mdb"); }

void BuildWorkInfoSample(const SampleFolders &p_Folders, const QString &p_SchemaDir)
{
    dao::TableRows rows{QStringLiteral("WorkInfo"), {"Class", "Code", "Title", "Text", "Kind", "OCode"}, {}};
    // Both classes go into the same table, told apart by the Class column.
    addTemplate(rows, "XM", kProjectRows);
    addTemplate(rows, "DW", kUnitRows);
    dao::TableRows items{QStringLiteral("WithItem"), {"ParentCode", "Name"}, {}};
    for (const auto &w : kWithItems)
        items.rows << QVariantList{QString::fromLatin1(w[0]), QString::fromUtf8(w[1])};
    BuildSampleDatabase(WorkInfoTemplate(p_Folders), SampleSchemaFiles(p_SchemaDir, {"keyinfo", "workinfo_template"}),
                        {rows, items});

    dao::TableRows references{QStringLiteral("LinkWorkInfo"), {"Key", "WithName"}, {}};
    for (const auto &r : kReferences)
        references.rows << QVariantList{QString::fromLatin1(r[0]), QString::fromUtf8(r[1])};
    BuildSampleDatabase(p_Folders.appPath + QStringLiteral("系统配置文件"),
                        SampleSchemaFiles(p_SchemaDir, {"keyinfo", "linkworkinfo"}), {references});

    // Works on the existing work database in place, unlike the two databases above, which are
    // built from their schema files.
    fillWorks(p_Folders, p_SchemaDir);

    // The short name the sheet titles the quota library's price files with.
    const dao::Database library = OpenDB(p_Folders.deLibrary);
    // An existing short name is kept, and a second run adds no second row.
    if (GetKeyInfo(library, QStringLiteral("ShortName")).isEmpty())
        library.execute(QStringLiteral("INSERT INTO KeyInfo (Code, WithCode) VALUES ('ShortName', ?)"),
                        {QStringLiteral("房建装饰(2024)")});
}

} // namespace qv::sample
