#pragma once
// A fee table over a small project: the application folder's "System/Config.mdb", the data
// folder's rate standard "System/其他费率标准.KXFL" and "System/ParaFL.mdb", and a work database
// built from data/schema with the rows of the case. The control is driven as a host drives it,
// late-bound by dispatch ID, with its events logged as "ChangeQFClass:<class>", "ReCalc:<sum>",
// "AfterEdit" and "CallFL".
#include "fytableprivate.h"
#include "qv_fytable.h"

#include "bar/bar.h"
#include "com/dispatch.h"
#include "dao/database.h"
#include "dao/engine.h"
#include "dao/recordset.h"
#include "dao/text.h"
#include "foundation/numbers.h"
#include "grid/grid.h"
#include "qtprinters.h"
#include "tempfolder.h"
#include "testdb.h"
#include "ui/scripteddialogs.h"

#include <QDir>
#include <QStringList>

#include <gtest/gtest.h>

namespace feetable {

using qv::com::InvokeKind;
using qv::test::TableRows;
using Rows = QList<QVariantList>;

namespace id {
constexpr int SetWorkID = 0x68030398;
constexpr int SetWorkDBFullName = 0x68030397;
constexpr int SetQFClass = 0x68030396;
constexpr int SetQFKind = 0x68030395;
constexpr int SetNodeID = 0x68030394;
constexpr int SetFYNodeID = 0x68030393;
constexpr int ShowBorder = 0x68030392;
constexpr int SetTableClass = 0x68030391;
constexpr int ShowBar = 0x68030390;
constexpr int HideCoeComboBox = 0x680303F6;
constexpr int SetAppPath = 0x6803038F;
constexpr int SetDataPath = 0x6803038E;
constexpr int HideCol_End = 0x600303AA;
constexpr int HideCol_Wffs = 0x600303AB;
constexpr int LoadFY = 0x600303B0;
constexpr int SaveFY = 0x600303B6;
constexpr int SaveFY_One = 0x600303B8;
constexpr int CalcFY = 0x600303B9;
constexpr int CalcFY_One = 0x600303BA;
constexpr int Resize = 0x600304FE;
constexpr int AddItemCol = 0x60030399;
constexpr int InsertItemCol = 0x6003039A;
constexpr int DeleteItemCol = 0x6003039B;
constexpr int GetCols = 0x6003039C;
constexpr int GetRows = 0x6003039D;
constexpr int GetCellText = 0x6003039E;
constexpr int SetCellText = 0x6003039F;
constexpr int GetPriceByKey = 0x600303A0;
constexpr int ClearRows = 0x600303A1;
constexpr int FillSelText = 0x600303A2;
constexpr int ClearSelText = 0x600303A3;
constexpr int AddRow = 0x600303A4;
constexpr int DelRow = 0x600303A5;
constexpr int GetPriceByCalcKey = 0x600303A6;
constexpr int GetFLByCalcKey = 0x60030435;
constexpr int GetFLByKey = 0x60030436;
constexpr int GetFLKeyArray = 0x600303A7;
constexpr int AnalyzInterPolating = 0x600303C3;
constexpr int AnalyzOnePatFL = 0x600303C4;
constexpr int AnalyzeGFLCoe = 0x600303CF;
constexpr int AddStandarItems = 0x600304BE;
constexpr int CallOtherFY = 0x600303A8;
constexpr int CallDefaultFY = 0x600304BF;
constexpr int CallOtherFY_ByFileName = 0x600303A9;
constexpr int CallOtherFL = 0x600303E0;
constexpr int InputFLData = 0x600303E1;
constexpr int OutputFLData = 0x600303E2;
constexpr int OutputLayout = 0x600303E3;
constexpr int InputLayout = 0x600303E4;
constexpr int ShowSelFLDialog = 0x600303E6;
constexpr int HideToolButton_MateFY = 0x600303F5;
constexpr int GetOneRowLevel = 0x60030434;
constexpr int SetToolState_CallFL = 0x60030478;
constexpr int SetToolState_OpenFL = 0x60030479;
constexpr int SetToolState_SaveFL = 0x6003047A;
constexpr int SetToolState_OpenFY = 0x6003047B;
constexpr int SetToolState_SaveFY = 0x6003047C;
constexpr int CallFL = 1;
constexpr int AfterEdit = 2;
constexpr int ReCalc = 4;
constexpr int ChangeQFClass = 5;
} // namespace id

constexpr short kWork = 1;
inline const QString kClassA = QStringLiteral("建筑工程");
inline const QString kClassB = QStringLiteral("安装工程");
inline const QString kEditKind = QStringLiteral("GCLQD");
inline const QString kStandard = QStringLiteral("其他费率标准.KXFL");
// The tools of band "Main" before the rate tools; none is removed by a load.
inline const QStringList kFixedTools{"Edit_Call", "Edit_Kind", "Edit_Coe",    "|", "Edit_OpenFY", "Edit_SaveFY",
                                     "Edit_CallFL", "Edit_OpenFL", "Edit_SaveFL", "|", "Edit_FLFile"};

// FY rows of work 1: QFClass, NodeID, Code, Key, Name, FL, Wffs, CalcKey, Level.
inline TableRows feeRows(const Rows &rows)
{
    TableRows t{QStringLiteral("FY"), {"QFClass", "NodeID", "Code", "Key", "Name", "FL", "Wffs", "CalcKey", "Level"}, rows};
    t.columns.prepend(QStringLiteral("WorkID"));
    for (QVariantList &r : t.rows)
        r.prepend(kWork);
    return t;
}

// Items of work 1 (ID, QFClass, FLClass) and their cost components (ItemsID, Key, Price).
inline QList<TableRows> items(const Rows &items, const Rows &components)
{
    TableRows t{QStringLiteral("Items"), {"ID", "QFClass", "FLClass"}, items};
    t.columns << QStringLiteral("WorkID") << QStringLiteral("Level") << QStringLiteral("OCode");
    int ocode = 0;
    for (QVariantList &r : t.rows)
        r << kWork << 1 << ++ocode;
    return {t, {QStringLiteral("Items_Price"), {"ItemsID", "Key", "Price"}, components}};
}

// The rate standard's tables: rates (ID, Key), their values (FLID, Class, Ruler, Value), the
// marks they depend on (FLID, WithMarkKey) and the mark definitions (Key, ShortName, WithItem).
inline QList<TableRows> standard(const Rows &rates, const Rows &values, const Rows &withMarks, const Rows &marks)
{
    return {{QStringLiteral("FY_FL"), {"ID", "Key"}, rates},
            {QStringLiteral("FY_FL_Value"), {"FLID", "Class", "Ruler", "Value"}, values},
            {QStringLiteral("FY_FL_WithMark"), {"FLID", "WithMarkKey"}, withMarks},
            {QStringLiteral("FY_Mark"), {"Key", "ShortName", "WithItem"}, marks}};
}

// Overheads (FL_GLF) and profit (FL_LR) by the project grade "工程类别" (一类|二类|三类), profit
// also by the region "地区" (城区|郊区); the mark "未定义" is linked but not defined.
inline QList<TableRows> gradedStandard()
{
    return standard({{1, "FL_GLF"}, {2, "FL_LR"}, {3, "FL_GF"}},
                    {{1, "", "工程类别=一类", "28%"}, {1, "", "工程类别=二类", "24%"}, {1, "", "工程类别=三类", "20%"},
                     {2, "", "工程类别=二类,地区=城区", "15%"}, {2, "", "工程类别=二类,地区=郊区", "12%"},
                     {1, "甲类", "工程类别=二类", "30%"}, {1, "乙类", "工程类别=二类", "10%"},
                     {3, "", "未定义=1", "5%"}},
                    {{1, "工程类别"}, {2, "工程类别"}, {2, "地区"}, {3, "未定义"}},
                    {{"工程类别", "工程类别", "一类|二类|三类"}, {"地区", "地区", "城区|郊区"}});
}

class FeeTableWorld
{
public:
    FeeTableWorld()
    {
        QDir().mkpath(appPath() + QStringLiteral("System"));
        QDir().mkpath(dataPath() + QStringLiteral("System"));
        qv::test::createDatabase(dataPath() + QStringLiteral("System/ParaFL.mdb"),
                                 {QStringLiteral("keyinfo"), QStringLiteral("parafl")});
        buildConfig(false);
    }

    QString appPath() const { return m_folder.file(QStringLiteral("程序/")); }
    QString dataPath() const { return m_folder.file(QStringLiteral("造价资料/")); }
    QString work() const { return m_folder.file(QStringLiteral("work.mdb")); }
    QString standardFile(const QString &name = kStandard) const { return dataPath() + QStringLiteral("System/") + name; }

    // "System/Config.mdb" with the index-grid switch of the sample's project kind, and the
    // standard fee items of that kind when there are any.
    void buildConfig(bool indexOn, const QString &standardItems = QString()) const
    {
        QFile::remove(appPath() + QStringLiteral("System/Config.mdb"));
        Rows codes{{QStringLiteral("ShowQFIndexTable_") + kEditKind, indexOn ? "1" : "0"}};
        if (!standardItems.isEmpty())
            codes.append({QStringLiteral("StandarFYItems_") + kEditKind, standardItems});
        qv::test::createDatabase(appPath() + QStringLiteral("System/Config.mdb"), {QStringLiteral("keyinfo")},
                                 {{QStringLiteral("KeyInfo"), {"Code", "WithCode"}, codes}});
    }

    void buildStandard(const QList<TableRows> &rows, const QString &name = kStandard) const
    {
        QFile::remove(standardFile(name));
        qv::test::createDatabase(standardFile(name), {QStringLiteral("keyinfo"), QStringLiteral("ratestandard")}, rows);
    }

    // The work database: work 1 of the project kind, and these rows.
    void buildWork(const QList<TableRows> &rows) const
    {
        QList<TableRows> all{{QStringLiteral("KeyInfo"), {"Code", "WithCode"}, {{"EditKind", kEditKind}}},
                             {QStringLiteral("WorkStruct"), {"ID", "Name", "OCode", "DefaultQFClass"}, {{kWork, "1#楼", 1, kClassA}}}};
        all << rows;
        qv::test::createDatabase(work(),
                                 {QStringLiteral("keyinfo"), QStringLiteral("workdb"), QStringLiteral("workdb_fee"),
                                  QStringLiteral("workdb_costs"), QStringLiteral("workinfo")},
                                 all);
    }

    qv::dao::Database openWork() const { return qv::dao::Engine().openDatabase(work()); }

    // The rows of a query as "a|b|c" texts, for comparing stored rows.
    QStringList query(const QString &sql, const QVariantList &params = {}) const
    {
        QStringList out;
        for (qv::dao::Recordset rs = openWork().openRecordset(sql, params); !rs.eof(); rs.moveNext()) {
            QStringList fields;
            for (int i = 0; i < rs.fieldCount(); ++i)
                fields << qv::dao::text(rs.value(i));
            out << fields.join(QLatin1Char('|'));
        }
        return out;
    }

private:
    qv::test::TempFolder m_folder;
};

class FeeTableTest : public ::testing::Test
{
protected:
    FeeTableTest()
    {
        QObject::connect(&table, &qv::fytable::Qv_FYTable::ChangeQFClass, [this](QString &c) {
            events << QStringLiteral("ChangeQFClass:") + c;
        });
        QObject::connect(&table, &qv::fytable::Qv_FYTable::ReCalc, [this](double &sum) {
            events << QStringLiteral("ReCalc:") + qv::FormatNumber(sum, u"0.00");
        });
        QObject::connect(&table, &qv::fytable::Qv_FYTable::AfterEdit, [this] { events << QStringLiteral("AfterEdit"); });
        QObject::connect(&table, &qv::fytable::Qv_FYTable::CallFL, [this] { events << QStringLiteral("CallFL"); });
        table.resize(900, 500);
    }

    void put(int dispid, const QVariant &value) { qv::com::invoke(&table, dispid, InvokeKind::PropertyPut, {value}); }
    QVariant call(int dispid, QVariantList args = {})
    {
        return qv::com::invoke(&table, dispid, InvokeKind::Method, args);
    }

    // Gives the control the world's context and loads fee class p_Class.
    void load(const QString &p_Class = kClassA, qint32 p_Node = 0, qint32 p_FYNode = 0)
    {
        put(id::SetAppPath, world.appPath());
        put(id::SetDataPath, world.dataPath());
        put(id::SetWorkDBFullName, world.work());
        put(id::SetWorkID, kWork);
        put(id::SetQFClass, p_Class);
        put(id::SetNodeID, p_Node);
        put(id::SetFYNodeID, p_FYNode);
        call(id::LoadFY);
    }

    qv::fytable::FYTablePrivate &d() { return table.implementation(); }
    qv::grid::Grid &grid() { return *table.grid(); }
    qv::bar::Band &mainBand() { return table.toolBar()->band(QStringLiteral("Main")); }

    // Code, name, rate, description, amount and formula of fee row p_Row.
    QString row(int p_Row)
    {
        const qv::fytable::FeeColumns &c = d().m_Col;
        QStringList cells;
        for (int col : {c.code, c.name, c.fl, c.sm, c.price, c.wffs})
            cells << grid().textMatrix(p_Row, col);
        return cells.join(QLatin1Char('|'));
    }
    QStringList rows()
    {
        QStringList out;
        for (int r = 1; r < grid().rows(); ++r)
            out << row(r);
        return out;
    }
    // The texts of row p_Row from column p_From to p_To.
    QString cells(int p_Row, int p_From, int p_To)
    {
        QStringList out;
        for (int c = p_From; c <= p_To; ++c)
            out << grid().textMatrix(p_Row, c);
        return out.join(QLatin1Char('|'));
    }

    FeeTableWorld world;
    qv::fytable::Qv_FYTable table;
    QStringList events;
};

} // namespace feetable
