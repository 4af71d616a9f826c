/*
 * Each test gets its own temporary project, and the work passes through three stages. The
 * constructor writes the lookup databases next to the work database that a member initialiser has
 * already made. SetUp() then creates the panel and starts logging its event. A test calls load()
 * to choose an item and a mode, and afterwards looks at the event log, at named child widgets or
 * at the rows the panel stored. The folder, the application path and the work database depend on
 * each other in that order, so their declaration order counts.
 */
#pragma once
// A QvCalcMode panel over a small project: the work database with fee items of each trait, the
// application folder's "System/CalcKey.mdb", "System/ParaFL.mdb" and "System/Other_GZF.mdb",
// driven as a host drives it (late-bound by dispatch ID) with its events logged "state:value".
#include "calcfixture.h"

#include "qvcalcmode.h"

#include "com/dispatch.h"
#include "com/eventrelay.h"

#include <QDir>

#include <memory>

namespace panelfixture {

using qv::com::InvokeKind;

namespace id {
// load() writes the 0x6803 numbers as properties and invokes the 0x6003 one as a method.
// ChangeOutlayState is an event number passed to connectEvent, so its small value does not clash
// with them.
constexpr int WorkFileName = 0x68030040;
constexpr int DataPath = 0x6803003F;
constexpr int WorkID = 0x6803003E;
constexpr int NodeID = 0x6803003D;
constexpr int ShowBorder = 0x6803003C;
constexpr int BorderColor = 0x6803003B;
constexpr int ShowCol_FY = 0x6803003A;
constexpr int CalcMode = 0x68030039;
constexpr int SetWffs = 0x680300A5;
constexpr int SetFLKey = 0x680300A6;
constexpr int LoadData_Vsg = 0x60030049;
constexpr int LoadData = 0x6003004A;
constexpr int SaveData_One = 0x6003004C;
constexpr int LoadDataToList = 0x60030062;
constexpr int SetOptState_DE = 0x60030081;
constexpr int RefreshParaFL = 0x600300A4;
constexpr int ChangeOutlayState = 1;
} // namespace id

// The fee items of work 1: one per trait, and a plain one.
enum Item : qint32 { Plain = 11, Furniture = 12, Furniture07 = 13, Loan = 14, Loan07 = 15, Reserve = 16, Other = 17,
                     // Far lies above 32767, the top of a signed 16-bit integer, so an item ID
                     // narrowed to 16 bits on its way to the database would miss this row.
                     Far = 40000 };

inline void put(QWidget *p_Panel, int p_Dispid, const QVariant &p_Value)
{
    qv::com::invoke(p_Panel, p_Dispid, InvokeKind::PropertyPut, {p_Value});
}

inline QVariant get(QWidget *p_Panel, int p_Dispid) { return qv::com::invoke(p_Panel, p_Dispid, InvokeKind::PropertyGet); }

inline QVariant call(QWidget *p_Panel, int p_Dispid, QVariantList p_Args = {})
{
    return qv::com::invoke(p_Panel, p_Dispid, InvokeKind::Method, p_Args);
}

class PanelTest : public ::testing::Test
{
protected:
    PanelTest()
    {
        QDir().mkpath(app + QStringLiteral("System"));
        // The keys differ in form on purpose: one is padded with blanks, one starts with "@" and
        // one contains a hyphen.
        qv::test::createDatabase(app + QStringLiteral("System/CalcKey.mdb"), {QStringLiteral("calckey")},
                                 {{QStringLiteral("FYKey"),
                                   {"Key", "Name"},
                                   {{" RGF_SC ", "人工费"}, {"@JL", "计量"}, {"A-B", "带横线的键"}}}});
        // Three rows share the name "{费率}" and are inserted with OCode 2, 1, 3, so insertion order
        // and OCode order give different lists. The third has a rate without a percent sign and a
        // null SM.
        qv::test::createDatabase(
            app + QStringLiteral("System/ParaFL.mdb"), {QStringLiteral("parafl_calcmode")},
            {{QStringLiteral("FL"),
              {"Name", "FL", "SM", "OCode"},
              {{"{费率}", "30%", "二类", 2}, {"{费率}", "3%", "一类", 1}, {"{费率}", "3", QVariant(), 3},
               {"FL_GLF", "8%", "管理费", 1}, {"{其他}", "1%", "其他", 1}}},
             {QStringLiteral("FL_SM"), {"Name", "SM"}, {{"{说明}", "按实计算"}}}});
        QList<QVariantList> rates;
        // Every key gets the same two rows, A with 500 and B with 400, so six keys make twelve
        // rows and the value depends on the DQ letter alone.
        for (const char *key : {"GSGL", "YJGL", "EJGL", "QTGL", "YBDQ", "JSDQ"})
            rates << QVariantList{key, "A", "家具购置07", 500} << QVariantList{key, "B", "家具购置07", 400};
        qv::test::createDatabase(app + QStringLiteral("System/Other_GZF.mdb"), {QStringLiteral("other_gzf")},
                                 {{QStringLiteral("Other_GZF"), {"Key", "DQ", "Class", "Value"}, rates}});
    }

    void SetUp() override
    {
        events.clear();
        panel = std::make_unique<qv::calcmode::QvCalcMode>();
        panel->readProperties(qv::com::PropertyBag());
        panel->resize(900, 320);
        panel->show();
        // The handler is connected last, so whatever the panel raises while it is created,
        // initialised and shown stays out of the log.
        qv::com::connectEvent(panel.get(), id::ChangeOutlayState, panel.get(), [this](QVariantList &args) {
            events << QStringLiteral("%1:%2").arg(args.at(0).toInt()).arg(args.at(1).toString());
        });
    }

    // Sets the context of item p_Node and loads the panel in p_Mode.
    void load(qint32 p_Node, const QString &p_Mode, const QString &p_Wffs = {}, const QString &p_FLKey = {})
    {
        // The context must be complete before LoadData runs at the end. SetWffs and SetFLKey are
        // written even when empty, so a second load() in one test does not keep the values of the
        // first.
        put(panel.get(), id::WorkFileName, work);
        put(panel.get(), id::DataPath, app);
        put(panel.get(), id::WorkID, 1);
        put(panel.get(), id::NodeID, p_Node);
        put(panel.get(), id::CalcMode, p_Mode);
        put(panel.get(), id::SetWffs, p_Wffs);
        put(panel.get(), id::SetFLKey, p_FLKey);
        call(panel.get(), id::LoadData);
    }

    template <class W> W *child(const char *p_Name) const
    {
        // EXPECT_NE records a wrong name or type but does not stop the test, so the caller still
        // receives the null pointer.
        W *w = panel->findChild<W *>(QString::fromLatin1(p_Name));
        EXPECT_NE(w, nullptr) << p_Name;
        return w;
    }

    // The detail rows of an item as "OCode|Name|Number|DJ|YZF|CBF|HJ|Tag".
    QStringList detailRows(qint32 p_Node) const
    {
        // Reads the work database and not the widgets, so it shows what was really stored. WorkID
        // 1 matches the one load() sets.
        return calcfixture::rowsOf(work,
                                   QStringLiteral("SELECT OCode, Name, Number, DJ, YZF, CBF, HJ, Tag FROM CalcMode "
                                                  "WHERE WorkID=1 AND NodeID=? ORDER BY OCode"),
                                   {p_Node});
    }

    qv::test::TempFolder folder;
    QString app = folder.path() + QStringLiteral("程序/");
    // Other carries the loan trait with a trailing blank, which makes it a different string from
    // Loan's. Item 1 holds the price under "$JAF$" while SavePriceIndex names the key "JAF"; its
    // second row is padded with blanks and has the lower Code, so insertion order is not Code
    // order.
    QString work = calcfixture::workDatabase(
        folder,
        {{QStringLiteral("Items"),
          {"ID", "WorkID", "ParentID", "Name", "Trait"},
          {{Plain, 1, 0, "其他费用", QVariant()},
           {Furniture, 1, 0, "家具购置费", "家具购置"},
           {Furniture07, 1, 0, "家具购置费(2007)", "家具购置07"},
           {Loan, 1, 0, "建设期贷款利息", "贷款利息"},
           {Loan07, 1, 0, "建设期贷款利息(2007)", "贷款利息07"},
           {Reserve, 1, 0, "价差预备费", "预留费"},
           {Other, 1, 0, "其他", "贷款利息 "},
           {Far, 1, 0, "远处的项", "家具购置07"},
           {1, 1, 0, "建安工程", QVariant()}}},
         {QStringLiteral("Items_Price"), {"ItemsID", "Key", "Price"}, {{1, "$JAF$", 1000000}}},
         {QStringLiteral("SavePriceIndex"), {"Code", "Key", "Name"}, {{2, "JAF", "建安费"}, {1, " ZJF ", " 直接费 "}}},
         {QStringLiteral("Other_YBF"), {"WorkID", "Interest", "Year"}, {{1, "5", "3"}}}});
    std::unique_ptr<qv::calcmode::QvCalcMode> panel;
    QStringList events;
};

} // namespace panelfixture
