/*
 * Builds a small but complete project on disk and hands it to a live sheet, so tests can act on
 * the grid and then read the results from the database files. The set-up writes the template,
 * reference, library and work databases first, then creates the sheet and gives it its two
 * folders; no work is loaded until a test calls load. Grid helpers show what the sheet displays,
 * while the query helpers open the databases separately and show what was stored. The rows are
 * chosen to contain blanks, duplicates and overlapping IDs that the tests rely on.
 */
#pragma once
// A project on disk for the information sheet: an application folder with its templates, the
// information template database and the reference value database, a data folder with two quota
// libraries and their price folders, and a work database with three works. The sheet is driven
// as hosts drive it: late-bound by dispatch ID, and through its grid as a user.
#include "qvworkinfo.h"

#include "qtprinters.h"
#include "tempfolder.h"
#include "testdb.h"

#include "com/dispatch.h"
#include "com/eventrelay.h"
#include "dao/engine.h"
#include "dao/recordset.h"
#include "dao/text.h"
#include "foundation/paths.h"
#include "foundation/pricefiles.h"
#include "grid/grid.h"
#include "ui/scripteddialogs.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QStringList>

#include <memory>

namespace workinfofixture {

using qv::com::InvokeKind;
using qv::test::TableRows;
using qv::workinfo::QvWorkInfo;

namespace id {
// How an ID is used depends on its member: SetAppPath, SetDataPath and AllowEdit are written
// through put, while LoadWorkInfo and ClearPriceInfo go through call.
constexpr int SetAppPath = 0x6803002D;
constexpr int SetDataPath = 0x6803004C;
constexpr int BorderColor = 0x68030032;
constexpr int RowHeight = 0x68030031;
constexpr int ColWidth0 = 0x68030030;
constexpr int TableName = 0x6803002F;
constexpr int AllowEdit = 0x6803002E;
constexpr int LoadWorkInfo = 0x60030033;
constexpr int AddOneTitle = 0x60030034;
constexpr int AddOneInfo = 0x60030035;
constexpr int SetOneInfo = 0x60030036;
constexpr int GetOneInfo = 0x60030037;
constexpr int ClearPriceInfo = 0x60030038;
constexpr int RefreshWorkInfo = 0x60030039;
constexpr int ChangeCellCombolist = 0x60030045;
constexpr int UpdateRow = 0x60030047;
constexpr int CopyInfo = 0x60030048;
constexpr int PastInfo = 0x60030049;
constexpr int EditLinkWorkInfo = 0x6003004A;
constexpr int GetDataKind = 0x6003004B;
constexpr int WorkInfoRowChange = 1;
// An event number given to connectEvent, not to invoke, so it has nothing to do with the range of
// the method IDs above.
constexpr int ChangeWithPrice = 2;
} // namespace id

// The arguments are taken by value, so the list of the caller stays as it was whatever happens to
// this copy.
inline QVariant call(QWidget *w, int dispid, QVariantList args = {})
{
    return qv::com::invoke(w, dispid, InvokeKind::Method, args);
}

// A property put passes the new value as its single argument; any result is dropped.
inline void put(QWidget *w, int dispid, const QVariant &value)
{
    qv::com::invoke(w, dispid, InvokeKind::PropertyPut, {value});
}

inline QVariant get(QWidget *w, int dispid)
{
    return qv::com::invoke(w, dispid, InvokeKind::PropertyGet);
}

// Each row must hold exactly a code and its value in that order, for example {"CanQF", "1"}.
inline TableRows keyInfo(const QList<QVariantList> &rows)
{
    return {QStringLiteral("KeyInfo"), {QStringLiteral("Code"), QStringLiteral("WithCode")}, rows};
}

// Month and day carry no leading zero: 5 March 2024 gives "2024年3月5日", the form the template's own
// date text uses.
inline QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy年M月d日")); }

// Template rows: class, OCode, kind, code, title, text.
inline QList<QVariantList> templateRows()
{
    // OCode restarts at 1 in each class and codes recur between them: M_WorkName is "项目名称" under
    // XM but "工程名称" under DW. A lookup by code alone would mix the two.
    return {
        {"XM", 1, "标题信息", "T1", "项目信息", ""},
        {"XM", 2, "基本信息.文本", "M_WorkName", "项目名称", "项目"},
        {"XM", 3, "基本信息.日期", "M_Date", "编制日期", ""},
        {"XM", 4, "基本信息.文本", "M_JGLX", "结构类型", ""},
        {"DW", 1, "标题信息", "T1", "工程概况", ""},
        {"DW", 2, "概况.文本", "M_WorkName", "工程名称", "单位工程"},
        {"DW", 3, "概况.文本", "M_Coe", "调整系数", ""},
        {"DW", 4, "概况.价格", "M_Price", "工程造价", "0"},
        {"DW", 5, "概况.价格", "M_UnitPrice", "单方造价", "0"},
        {"DW", 6, "概况.文本", "M_List", "建设单位", "A"},
        {"DW", 7, "标题信息*", "T2", "其他信息", ""},
        {"DW", 8, "其他.备注", "M_SM", "备注", "无"},
        {"DW", 9, "其他.日期", "M_Date", "编制日期", "2024年3月1日"},
        {"DW", 10, "其他", "M_Other", "其他", ""},
    };
}

// GoogleTest constructs a new fixture object for every test, so each one starts with its own
// folder, databases and sheet and may alter them freely.
class WorkInfoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A dialog that does not match the script becomes a failure of the running test. The
        // reporter replaced here is kept, since the setting is shared beyond this object and
        // TearDown has to put it back.
        m_previousReporter =
            qv::ui::ScriptedDialogs::setFailureReporter([](const QString &why) { ADD_FAILURE() << why.toStdString(); });
        qv::CreatePriceTemplates(app(), QStringLiteral(QV_SCHEMA_DIR));
        buildTemplate(templateRows());
        // The reference values overlap the template's choices on purpose of coverage: "B" and
        // "砖混结构" occur in both, and M_List also has an empty one, so a combined list meets
        // duplicates and blanks.
        qv::test::createDatabase(app() + QStringLiteral("系统配置文件"), {"keyinfo", "linkworkinfo"},
                                 {{QStringLiteral("LinkWorkInfo"), {"Key", "WithName"},
                                   {{"M_List", "D"}, {"M_List", "B"}, {"M_List", ""}, {"M_JGLX", "砖混结构"}}}});
        buildLibraries();
        buildWork();
        sheet = std::make_unique<QvWorkInfo>();
        sheet->readProperties(qv::com::PropertyBag());
        sheet->resize(420, 600);
        sheet->show();
        // Both folders are set before any load, as the sheet needs them to find the reference
        // values and the quota libraries.
        put(sheet.get(), id::SetAppPath, app());
        put(sheet.get(), id::SetDataPath, data());
    }
    void TearDown() override { qv::ui::ScriptedDialogs::setFailureReporter(m_previousReporter); }

    // Folder helpers return a trailing slash, and callers append file names directly; without it
    // "系统配置文件" would fuse with the folder's name.
    QString app() const { return root.path() + QStringLiteral("程序/"); }
    // Not the application folder's "造价资料/": the sheet must take the folder the host gives.
    QString data() const { return root.path() + QStringLiteral("资料/"); }
    QString templateDB() const { return app() + QStringLiteral("System/WorkInfo.mdb"); }
    QString workDB() const { return root.file(QStringLiteral("工程.mdb")); }
    // Takes a library's WithMateKey, such as "CJ1", and not its own key "DE1".
    QString priceFolder(const QString &mateKey) const { return data() + qv::kPriceRootName + mateKey + QLatin1Char('/'); }

    void buildTemplate(const QList<QVariantList> &rows)
    {
        // Lets a test build the template again with other rows. On the first call there is no
        // file, and the removal just returns false.
        QFile::remove(templateDB());
        qv::test::createDatabase(templateDB(), {"keyinfo", "workinfo_template"},
                                 {{QStringLiteral("WorkInfo"), {"Class", "OCode", "Kind", "Code", "Title", "Text"}, rows},
                                  {QStringLiteral("WithItem"), {"ParentCode", "Name"},
                                   {{"M_Date", "*Date"}, {"M_JGLX", "框架结构"}, {"M_JGLX", "砖混结构"},
                                    {"M_Coe", "1"}, {"M_Coe", "1.05"}, {"M_List", "*Date"}, {"M_List", "A"},
                                    {"M_List", "B"}}}});
    }

    // canQF decides whether the file may serve as a quota price: "1" is accepted for a DE column
    // and "0" is refused. The stored Name is the file name without its extension.
    void priceFile(const QString &folder, const QString &name, const QString &canQF) const
    {
        qv::test::createDatabase(folder + name, {"keyinfo", "pricefile"},
                                 {keyInfo({{"Name", qv::GetFileNameNoExt(name)}, {"CanQF", canQF}})});
    }

    void buildLibraries()
    {
        const QString de = data() + QStringLiteral("定额库/");
        qv::CreatePath(de);
        // WithMateKey is the link from library to price folder: DE1 leads to CJ1 and DE2 to CJ2.
        // The differing names catch code that uses the library key for the folder.
        qv::test::createDatabase(de + QStringLiteral("房建.KXDE"), {"keyinfo", "delib"},
                                 {keyInfo({{"Key", "DE1"}, {"ShortName", "房建"}, {"WithMateKey", "CJ1"}})});
        qv::test::createDatabase(de + QStringLiteral("安装.KXDE"), {"keyinfo", "delib"},
                                 {keyInfo({{"Key", "DE2"}, {"ShortName", "安装"}, {"WithMateKey", "CJ2"}})});
        const QStringList indexColumns{"ID", "ParentID", "OCode", "Name", "WithFileName"};
        qv::CreatePath(priceFolder("CJ1"));
        // Row 1 has no file name and is the parent of rows 2 and 3, so it acts as a folder. Index
        // names and file names must match the price files written below.
        qv::test::createDatabase(priceFolder("CJ1") + qv::kPriceIndexName, {"keyinfo", "index"},
                                 {{QStringLiteral("Index"), indexColumns,
                                   {{1, 0, 1, "2024年", ""},
                                    {2, 1, 2, "基期价", "基期价.KXJG"},
                                    {3, 1, 3, "2024.05补充价", "2024.05补充价.KXJG"}}}});
        priceFile(priceFolder("CJ1"), QStringLiteral("基期价.KXJG"), QStringLiteral("1"));
        priceFile(priceFolder("CJ1"), QStringLiteral("2024.05补充价.KXJG"), QStringLiteral("0"));
        qv::CreatePath(priceFolder("CJ2"));
        // ID 1 is used again, here for a file at the top level, so an index ID has meaning only
        // within its own folder.
        qv::test::createDatabase(priceFolder("CJ2") + qv::kPriceIndexName, {"keyinfo", "index"},
                                 {{QStringLiteral("Index"), indexColumns, {{1, 0, 1, "安装价", "安装价.KXJG"}}}});
        priceFile(priceFolder("CJ2"), QStringLiteral("安装价.KXJG"), QStringLiteral("1"));
    }

    // Works 1 (a project), 2 and 3 (unit works); work 3 already has a row coded M_List "C".
    // Work 2 has the quota libraries DE1 (SC, DE, DQ) and DE2 (SC).
    void buildWork()
    {
        // The parts of the DEIndex strings correspond by position and their number equals
        // WithPriceCount: DE1 has three titles, names and keys, the first name being empty. DE2
        // has one column, hence no bars and a wholly empty name. The files b.KXJG and c.KXJG are
        // bound by name only and are not created in the price folder.
        qv::test::createDatabase(
            workDB(), {"keyinfo", "workdb", "workinfo"},
            {keyInfo({{"CanEditWithPriceFileName", "1"}}),
             {QStringLiteral("WorkStruct"), {"ID", "Kind", "Name", "OCode"},
              {{1, "项目", "示例项目", 1}, {2, "单位工程", "土建工程", 2}, {3, "单位工程", "安装工程", 3}}},
             {QStringLiteral("Items"), {"ID", "WorkID", "AnalyzState"}, {{1, 2, "1"}, {2, 2, "10"}, {3, 3, "1"}}},
             {QStringLiteral("DEIndex"), {"WorkID", "DEKey", "WithPriceCount", "WithPriceTitle", "WithPriceName", "WithPriceKey"},
              {{2, "DE1", 3, "市场价|定额价|地区价", "|b.KXJG|c.KXJG", "SC|DE|DQ"},
               {2, "DE2", 1, "安装市场价", "", "SC"}}},
             {QStringLiteral("WorkInfo"), {"WorkID", "Code", "Title", "Text", "Kind", "OCode"},
              {{3, "M_List", "建设单位", "C", "概况.文本", 1}}}});
    }

    // Calling this again for the same work rereads the database, which is how a test checks that a
    // shown value was really stored.
    void load(short work, const QString &cls = QStringLiteral("DW"))
    {
        call(sheet.get(), id::LoadWorkInfo, {workDB(), work, templateDB(), cls});
    }

    qv::grid::Grid &grid() const { return *sheet->grid(); }
    // Compares column 2, which holds the code, and returns the first match. A miss records a
    // failure but does not stop the test, so the caller goes on with -1.
    int rowOf(const QString &code) const
    {
        for (int r = 0; r < grid().rows(); ++r)
            if (grid().textMatrix(r, 2) == code)
                return r;
        ADD_FAILURE() << "no row coded " << code.toStdString();
        return -1;
    }
    // The sheet as "code:label=value", one entry per grid row.
    QStringList shown() const
    {
        // The remark row, for instance, reads "M_SM:备注=无", so one comparison covers the order,
        // labels and values of the whole grid.
        QStringList rows;
        for (int r = 0; r < grid().rows(); ++r)
            rows << grid().textMatrix(r, 2) + QLatin1Char(':') + grid().textMatrix(r, 0) + QLatin1Char('=')
                        + grid().textMatrix(r, 1);
        return rows;
    }
    // The work's stored rows as "code=text" in display order.
    QStringList stored(short work, const QString &table = QStringLiteral("WorkInfo")) const
    {
        // In SQL, joining NULL to a string gives NULL, which would lose the code as well.
        // Replacing it keeps the entry and tells a missing text from an empty one. ID settles the
        // order of rows with equal OCode.
        return column(QStringLiteral("SELECT Code || '=' || ifnull(\"Text\", '<null>') FROM %1 WHERE WorkID=%2 ORDER BY OCode, ID")
                          .arg(table)
                          .arg(work));
    }
    QStringList column(const QString &sql, const QString &file = {}) const
    {
        // Opens the file afresh for each query, so the answer comes from the database and not from
        // anything the sheet holds. An empty file name means the work database.
        const qv::dao::Database db = qv::dao::Engine().openDatabase(file.isEmpty() ? workDB() : file);
        qv::dao::Recordset rs = db.openRecordset(sql);
        QStringList out;
        // Only the first column of each record is taken; a query without records gives an empty
        // list.
        for (; !rs.eof(); rs.moveNext())
            out << qv::dao::text(rs.value(0));
        return out;
    }
    void execute(const QString &sql, const QString &file = {}) const
    {
        qv::dao::Engine().openDatabase(file.isEmpty() ? workDB() : file).executeScript(sql);
    }
    // Moves the current cell as the user does, raising the row change.
    void moveTo(int row, int col = 1) { grid().select(row, col); }

    // Declared before the sheet and so destroyed after it: the folder object outlives the control
    // that works on its files.
    qv::test::TempFolder root;
    std::unique_ptr<QvWorkInfo> sheet;
    qv::ui::ScriptedDialogs::FailureReporter m_previousReporter;
};

} // namespace workinfofixture
