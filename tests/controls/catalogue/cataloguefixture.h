#pragma once
// Real catalogue databases in a data folder of their own (material and quota libraries, a second
// quota library, conversion libraries, a bill-item book, a price file) and a QvView over them,
// driven as a host drives it: by dispatch ID, listening to its events late-bound.
#include "qvview.h"

#include "com/dispatch.h"
#include "com/eventrelay.h"
#include "com/propertybag.h"
#include "grid/grid.h"
#include "qtprinters.h"
#include "tempfolder.h"
#include "testdb.h"
#include "ui/richtextbox.h"
#include "ui/scripteddialogs.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QRadioButton>

#include <memory>

namespace cataloguefixture {

using qv::com::InvokeKind;
using qv::test::TableRows;
using qv::view::QvView;

namespace id {
constexpr int SetAppPath = 0x68030075;
constexpr int SetPriceDBFullPath = 0x68030031;
constexpr int FindStyle = 0x68030030;
constexpr int LoadData = 0x60030039;
constexpr int Load = 0x6003003E;
constexpr int FindOne = 0x60030043;
constexpr int GetSelectMateID = 0x60030046;
constexpr int GetSelectMateKey = 0x60030047;
constexpr int ClearPrice = 0x6003005E;
constexpr int GetDBFullName = 0x68030048;
constexpr int GetHSCode = 0x60030074;
constexpr int LoadWithDE = 0x6003008D;
constexpr int SetTreeExpandedState = 0x600300AB;
} // namespace id

inline QVariant call(QWidget *w, int dispid, QVariantList args = {})
{
    return qv::com::invoke(w, dispid, InvokeKind::Method, args);
}

inline void put(QWidget *w, int dispid, const QVariant &value)
{
    qv::com::invoke(w, dispid, InvokeKind::PropertyPut, {value});
}

inline QVariant get(QWidget *w, int dispid)
{
    return qv::com::invoke(w, dispid, InvokeKind::PropertyGet);
}

inline TableRows keyInfo(const QList<QPair<QString, QString>> &codes)
{
    TableRows t{QStringLiteral("KeyInfo"), {QStringLiteral("Code"), QStringLiteral("WithCode")}, {}};
    for (const auto &c : codes)
        t.rows << QVariantList{c.first, c.second};
    return t;
}

inline TableRows tree(const QString &table, const QList<QVariantList> &rows)
{
    return {table, {"ID", "ParentID", "OCode", "Name", "Class"}, rows};
}

// createDatabase with the file's folder made first.
inline QString createDatabase(const QString &fullName, const QStringList &schemas, const QList<TableRows> &rows = {})
{
    QDir().mkpath(QFileInfo(fullName).path());
    return qv::test::createDatabase(fullName, schemas, rows);
}

class CatalogueTest : public ::testing::Test
{
protected:
    QString appPath() const { return folder.file(QStringLiteral("程序/")); }
    QString dataPath() const { return folder.file(QStringLiteral("造价资料/")); }
    QString quotaFolder() const { return dataPath() + QStringLiteral("定额库/"); }
    QString conversionFolder() const { return quotaFolder() + QStringLiteral("换算库/"); }

    // Material library "M1": classes 01 黑色金属 (0101 钢筋 below it) and 02 水泥, and rows that
    // only look like class 01 ("1001", "0").
    QString mateLibrary()
    {
        return createDatabase(
            dataPath() + QStringLiteral("材料库/mate.KXCJ"), {QStringLiteral("keyinfo"), QStringLiteral("matelib")},
            {keyInfo({{"Key", "M1"}, {"Name", "测试材料库"}}),
             tree(QStringLiteral("MateIndex"), {{1, 0, 1, "材料", ""}, {2, 1, 2, "黑色金属", "01"},
                                                {3, 2, 3, "钢筋", "0101"}, {4, 1, 4, "水泥", "02"}}),
             {QStringLiteral("Mate"),
              {"ID", "Code", "Name", "Unit", "Class", "OCode"},
              {{1, "C001", "圆钢 Φ8", "t", "0101", 3},
               {2, "C002", "钢筋 HRB400", "t", "0101", 1},
               {3, "C003", "角钢", "t", "01", 2},
               {4, "C004", "水泥 42.5", "t", "02", 4},
               {5, "C005", "商品混凝土 C30", "m³", "0201", 5},
               {6, "X001", "含01的材料", "个", "1001", 6},
               {7, "C007", "短类材料", "个", "0", 7},
               {8, "C008", "100%纯棉布", "kg", "03", 8},
               {9, "C009", "防水_卷材", "m²", "03", 9},
               {10, "C010", "镀锌管 3'", "ft'", "03", 10},
               {11, "c011", "小写类材料", "m", "ab", 11},
               {12, "C012", "100纯棉布", "kg", "03", 12},
               {13, "C013", "", "", "03", 13},
               {14, "C014", QVariant(), QVariant(), "03", 14}}}});
    }

    // Quota library "DE1" (material library "M1", one listed conversion library): classes 01 and
    // 02, quotas ordered by their code parts, errata for 101 (one) and 120 (two).
    QString quotaLibrary(const QString &withHSK = QStringLiteral("extra.KXHS"))
    {
        return createDatabase(
            quotaFolder() + QStringLiteral("de.KXDE"), {QStringLiteral("keyinfo"), QStringLiteral("delib")},
            {keyInfo({{"Key", "DE1"}, {"Name", "测试定额库"}, {"WithMateKey", "M1"}, {"WithHSK", withHSK}}),
             tree(QStringLiteral("DMIndex"), {{1, 0, 1, "定额", ""}, {2, 1, 2, "土石方工程", "01"}, {3, 1, 3, "砌筑工程", "02"}}),
             {QStringLiteral("DM"),
              {"ID", "DECode", "Name", "Unit", "Class", "Code1", "Code2", "Code3", "Code4", "WorkInfo", "DESM"},
              {{100, "1-1", "人工挖一般土方", "10m³", "01", 1, 1, 0, 0, "挖土、装土", "适用于一、二类土"},
               {101, "1-10", "人工挖沟槽", "10m³", "01", 1, 10, 0, 0, "挖沟槽", ""},
               {102, "1-2", "人工挖基坑", "10m³", "0101", 1, 2, 0, 0, "挖基坑", QVariant()},
               {120, "2-1", "砖基础", "10m³", "02", 2, 1, 0, 0, "调运砂浆、砌砖", "基础与墙身的划分"},
               {121, "2-2", "砖墙", "10m³", "02", 2, 2, 0, 0, "砌砖", ""}}},
             {QStringLiteral("EditRecord"), {"DMID", "SM"}, {{101, "单位更正"}, {120, "人工调整"}, {120, "材料调整"}}}});
    }

    // Conversion rules: the system library numbers kind 0 rules 1 and 2 around a kind 1 rule and
    // holds a rule of another library's key; the user library adds rule 3 of quota 100.
    void conversionLibraries()
    {
        const QStringList schema{QStringLiteral("keyinfo"), QStringLiteral("hslib")};
        const QStringList cols{"DMID", "DEKey", "Code", "Kind", "HSName", "SM"};
        createDatabase(conversionFolder() + QStringLiteral("de_系统换算库.KXHS"), schema,
                                 {{QStringLiteral("HS"), cols,
                                   {{100, "DE1", 1, 0, "厚度每增减1cm<PN>H=1", "按比例调整"},
                                    {100, "DE1", 2, 1, "机械换算", "机械说明"},
                                    {100, "DE1", 3, 0, "<PN>系数", "系数说明"},
                                    {100, "DE2", 4, 0, "他库规则", ""},
                                    {120, "DE1", 1, 0, "砂浆换算", "砂浆说明"},
                                    {120, "DE1", 2, 0, "砖换算", "砖说明"},
                                    {120, "DE1", 3, 0, "弧形墙", "弧形说明"},
                                    {121, "DE1", 1, 1, "只有一类", ""}}}});
        createDatabase(conversionFolder() + QStringLiteral("de_用户换算库.KXHS"), schema,
                                 {{QStringLiteral("HS"), cols, {{100, "DE1", 1, 0, "用户换算", "用户说明"}}}});
        createDatabase(conversionFolder() + QStringLiteral("extra.KXHS"), schema,
                                 {{QStringLiteral("HS"), cols, {{101, "DE1", 1, 0, "附加换算", "附加说明"}}}});
    }

    // A second quota library "DE2" with quota 120 of its own.
    QString secondQuotaLibrary()
    {
        return createDatabase(
            quotaFolder() + QStringLiteral("de2.KXDE"), {QStringLiteral("keyinfo"), QStringLiteral("delib")},
            {keyInfo({{"Key", "DE2"}, {"Name", "安装定额"}}),
             {QStringLiteral("DM"), {"ID", "DECode", "Name", "Unit", "WorkInfo", "DESM"},
              {{120, "A1-1", "配管", "100m", "配管敷设", "暗配"}}}});
    }

    // Bill-item book "QD1": items 1 and 2 with linked quotas in WithDE_01 (headings, quotas of DE1,
    // DE2 and the uninstalled DE9), item 3 without entries, item 4 without a table for its code.
    QString book()
    {
        return createDatabase(
            dataPath() + QStringLiteral("清单库/book.KXQD"), {QStringLiteral("keyinfo"), QStringLiteral("databook")},
            {keyInfo({{"Key", "QD1"}, {"Name", "测试清单"}}),
             tree(QStringLiteral("QDIndex"), {{1, 0, 1, "清单", ""}, {2, 1, 2, "土石方工程", "0101"}, {3, 1, 3, "其他", "99"}}),
             {QStringLiteral("DataBook"),
              {"ID", "Code", "Name", "Unit", "Class", "OCode", "Feature", "Content", "Ruler"},
              {{1, "010101001", "平整场地", "m²", "0101", 1, "土壤类别", "场地找平", "按设计图示尺寸"},
               {2, "010101002", "挖一般土方", "m³", "0101", 2, QVariant(), "", "按体积计算"},
               {3, "010101003", "挖沟槽土方", "m³", "0101", 3, "", "", ""},
               {4, "990101001", "其他项目", "项", "99", 4, "说明", "", ""}}},
             {QStringLiteral("WithDE_01"),
              {"QDID", "Code", "Level", "Name", "Kind", "DMID", "DEKey"},
              {{1, 2, 1, "", "DE", 100, "DE1"},
               {1, 1, 0, "人工平整", "", 0, ""},
               {1, 3, 1, "自定名称", "DE", 102, "DE1"},
               {1, 4, 1, "外库定额", "DE", 5, "DE9"},
               {1, 5, 0, "机械平整", "标题", 0, ""},
               {1, 6, 1, "", "DE", 120, "DE2"},
               {2, 1, 0, "", "DE", 120, "DE1"}}}});
    }

    // Price file "信息价" of M1 with quota prices; MateID 2 has two rows, the first counts.
    QString priceFile(const QString &name = QStringLiteral("p.KXJG"), const QString &shortName = QStringLiteral("信息价"))
    {
        return createDatabase(
            dataPath() + QStringLiteral("材料价格文件/M1/") + name, {QStringLiteral("keyinfo"), QStringLiteral("pricefile")},
            {keyInfo({{"Key", "M1"}, {"ShortName", shortName}}),
             {QStringLiteral("Price"), {"MateID", "MateKey", "DEKey", "Price"},
              {{1, "M1", "", 4200.5}, {2, "M1", "", 10}, {2, "M1", "DE1", 20}, {3, "M1", "", "12.345"}}},
             {QStringLiteral("DMPrice"), {"DMID", "CorePrice"}, {{100, 88.456}, {120, 1000}}}});
    }

    void SetUp() override
    {
        view = std::make_unique<QvView>();
        view->readProperties(qv::com::PropertyBag());
        view->resize(600, 500);
        put(view.get(), id::SetAppPath, appPath());
        for (int dispid = 1; dispid <= 8; ++dispid) {
            const auto *event = qv::com::findEvent(view.get(), dispid);
            const QString name = event->name;
            qv::com::connectEvent(view.get(), dispid, view.get(), [this, name](QVariantList &args) {
                QStringList parts{name};
                for (const QVariant &a : args)
                    parts << a.toString();
                events << parts.join(QLatin1Char('|'));
            });
        }
    }

    void load(const QString &style, const QString &file)
    {
        put(view.get(), id::FindStyle, style);
        call(view.get(), id::Load, {file});
    }

    qv::grid::Grid &grid() { return *view->grid(); }

    // Columns 2 to 5 of a row, "|"-joined.
    QString row(int r) { return QStringList{cell(r, 2), cell(r, 3), cell(r, 4), cell(r, 5)}.join(QLatin1Char('|')); }
    QString cell(int r, int c) { return grid().textMatrix(r, c); }
    // Code column of every data row, ","-joined.
    QString codes()
    {
        QStringList out;
        for (int r = 1; r < grid().rows(); ++r)
            out << cell(r, 2);
        return out.join(QLatin1Char(','));
    }
    // Moves the current cell to row r as the user does; on the current row to another column,
    // which is a move too.
    void moveTo(int r)
    {
        if (grid().row() == r)
            grid().setCol(grid().col() == 2 ? 3 : 2);
        else
            grid().setRow(r);
    }
    void doubleClick(int r)
    {
        moveTo(r);
        emit grid().dblClick();
    }
    QString notes() { return view->notes()->text(); }

    qv::test::TempFolder folder;
    std::unique_ptr<QvView> view;
    QStringList events;
};

} // namespace cataloguefixture
