// QvMateTable's operations on many rows over the sample's work 4, called by name as a host calls
// them, with the rows shown and the work database read back afterwards.
#include "mateopsfixture.h"

#include "samplebuilder.h"
#include "samplemateops.h"

#include "com/comerror.h"
#include "com/dispatch.h"
#include "foundation/keyinfo.h"
#include "dao/recordset.h"
#include "dao/text.h"
#include "grid/grid.h"
#include "qvmatetable.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QMap>
#include <QTest>
#include <QTreeWidget>

using namespace qv;
using test::MateOpsTest;

namespace {

// Together with a resource's ID, these two keys name a resource; SetOnePrice takes all three.
const QString kCJ = qv::sample::kMateKey;
const QString kDE = qv::sample::kDEKey;

// The tests find rows by these names, so they must match the sample's spelling exactly.
const QString kLabour = QStringLiteral("综合工日");
const QString kWater = QStringLiteral("水");
const QString kConcrete = QStringLiteral("商品混凝土 C30");
// This name stands in the grid twice: on the lamp's own row and, further down, on the aggregate
// row of main materials. A search from row(kLamp) + 1 finds the second.
const QString kLamp = QStringLiteral("LED平板灯 600×600 36W");
const QString kMixer = QStringLiteral("双锥反转出料混凝土搅拌机 出料容量 500L");
const QString kBox = QStringLiteral("照明配电箱 AL1");

// Reads the price with tax. The ID is bound by storedMarket, which turns a name into it.
const char *const kMarketPrice = "SELECT HaveSJPrice FROM MatePrice WHERE WorkID=4 AND MateID=? AND PriceKey='SC'";

} // namespace

// Adds the two views of a market price that the price tests compare: market reads the shown cell,
// with two decimals, and storedMarket the database value, without trailing zeros ("490.00" against
// "490").
class MateOpsPrices : public MateOpsTest
{
protected:
    int sc() const { return keyCol(QStringLiteral("SC")); }
    QString market(const QString &name) const { return cell(name, sc()); }
    QString storedMarket(const QString &name) const { return stored(QString::fromLatin1(kMarketPrice), {mateID(name)}); }
    // The market-price cells of rows from..to, "|"-joined.
    QString marketColumn(int from, int to) const
    {
        // Both ends are included, and a row without a price adds an empty part, so subtotal rows
        // remain visible in the joined text.
        QStringList out;
        for (int r = from; r <= to; ++r)
            out << g().textMatrix(r, sc());
        return out.join('|');
    }
};

TEST_F(MateOpsTest, shouldAnswerRowAndColumnQuestionsAndHideOrShowColumnGroups)
{
    // The header row is not counted.
    EXPECT_EQ(call("GetRows").toInt(), g().rows() - 1);
    const int labour = row(kLabour);
    select(labour, 3);
    EXPECT_EQ(call("GetRow").toInt(), labour);
    EXPECT_EQ(call("GetMateID_CurRow").toInt(), mateID(kLabour));
    EXPECT_EQ(call("GetMateKey_CurRow").toString(), kCJ);
    // The second row is found by searching for the lamp's name from below its own row. Neither row
    // stands for a single resource, so both answer ID 0.
    for (const int r : {row(QStringLiteral("人工小计")), g().findRow(kLamp, row(kLamp) + 1, 3)}) { // subtotal, aggregate
        select(r, 3);
        EXPECT_EQ(call("GetMateID_CurRow").toInt(), 0) << r;
    }
    EXPECT_EQ(call("GetPriceColIndex", {QStringLiteral("SC")}).toInt(), col(QStringLiteral("市场价")));
    // An unknown key answers 0, not -1, so a caller has to test for 0.
    EXPECT_EQ(call("GetPriceColIndex", {QStringLiteral("无此列")}).toInt(), 0);

    const std::pair<const char *, const char *> flags[] = {
        {"HideCol_JG", "甲购"}, {"HideCol_SH", "商砼"}, {"HideCol_IsZ", "主料"}, {"HideCol_NoT", "价差单列"}, {"HideCol_ZG", "暂估"}};
    for (const auto &[member, title] : flags) {
        const int c = col(QString::fromUtf8(title));
        // The column must be visible first, or the check after the call would prove nothing.
        EXPECT_FALSE(g().colHidden(c)) << title;
        call(member);
        EXPECT_TRUE(g().colHidden(c)) << member;
    }
    const int origin = col(QStringLiteral("原价"));
    // The argument says whether to hide: false shows the columns, true hides them.
    call("ShowOrHideMateCalcCol", {false});
    EXPECT_FALSE(g().colHidden(origin));
    call("ShowOrHideMateCalcCol", {true});
    EXPECT_TRUE(g().colHidden(origin));

    // The amount columns: shown with the amounts computed, hidden again with them kept.
    const int amount = col(QStringLiteral("市场合价"));
    // The call is a toggle, so the rest of the test depends on the columns starting hidden.
    ASSERT_TRUE(g().colHidden(amount));
    call("ShowOrHideHJCol");
    EXPECT_FALSE(g().colHidden(amount));
    EXPECT_EQ(cell(kLabour, amount), "22696.20"); // 168.12 × 135.00
    const QString shown = subtotals(QStringLiteral("市场合价"));
    call("ShowOrHideHJCol");
    EXPECT_TRUE(g().colHidden(amount));
    EXPECT_EQ(subtotals(QStringLiteral("市场合价")), shown);
}

TEST_F(MateOpsPrices, shouldSetOneRowsPriceThroughTheEditPathWithTheRowAndSubtotalsAnew)
{
    const int difference = col(QStringLiteral("差额"));
    // (482 − 495) × 46.46 = −603.98: the price of 482 less the market price, times the quantity.
    EXPECT_EQ(cell(kConcrete, difference), "-603.98");
    // The current row's price, read with its row number handed back.
    select(row(kConcrete), 3);
    // The list is passed as a variable because the call writes the row number into its second
    // element.
    QVariantList args{QStringLiteral("SC"), 0};
    EXPECT_DOUBLE_EQ(callBack("GetOneRowPrice", args).toDouble(), 495);
    EXPECT_EQ(args[1].toInt(), row(kConcrete));
    EXPECT_DOUBLE_EQ(call("GetOneRowPrice", {QStringLiteral("无此列"), 0}).toDouble(), 0);

    // Acts on the current row, and sets the market price although the name column is the one
    // selected.
    call("SetOneRowPrice", {490.0});
    EXPECT_EQ(market(kConcrete), "490.00");
    EXPECT_EQ(storedMarket(kConcrete), "490");
    EXPECT_EQ(cell(kConcrete, difference), "-371.68"); // (482 − 490) × 46.46
    // The three parts are the labour, material and machinery subtotals. The concrete is a
    // material, so the middle one moves.
    EXPECT_EQ(subtotals(QStringLiteral("差额")), "|-371.68|");
    // One edit raises one event, which shows that the call goes the same way as a typed price.
    EXPECT_EQ(events, QStringList({"ChangeNotT"}));

    // A resource named by its keys: stored, and its row and subtotals recomputed at once.
    call("SetOnePrice", {482.0, mateID(kConcrete), kCJ, kDE});
    EXPECT_EQ(market(kConcrete), "482.00");
    EXPECT_EQ(storedMarket(kConcrete), "482");
    // A difference of nothing is shown as an empty cell, not as 0.00.
    EXPECT_EQ(cell(kConcrete, difference), "");
    EXPECT_EQ(subtotals(QStringLiteral("差额")), "||");

    // A subtotal row, a resource not in the grid and a key that differs change nothing.
    const QString before = stored("SELECT count(*), sum(HaveSJPrice) FROM MatePrice");
    select(row(QStringLiteral("材料小计")), sc());
    call("SetOneRowPrice", {7.0});
    call("SetOnePrice", {7.0, 999999, kCJ, kDE});
    // Keys are compared with their case, so the lower-case key finds no row even though the ID is
    // right.
    call("SetOnePrice", {7.0, mateID(kWater), kCJ.toLower(), kDE});
    EXPECT_EQ(stored("SELECT count(*), sum(HaveSJPrice) FROM MatePrice"), before);
    EXPECT_EQ(market(kWater), "6.43");
    EXPECT_EQ(g().textMatrix(row(QStringLiteral("材料小计")), sc()), "");
}

TEST_F(MateOpsPrices, shouldFillThePriceDownTheShownResourceRowsOfTheSelectionOnly)
{
    // The last three rows of this range, end - 2 to end, are the labour, material and machinery
    // subtotals. The resource rows therefore stop at end - 3.
    const int water = row(kWater), end = row(QStringLiteral("机械小计"));
    const QString subtotalsBefore = marketColumn(end - 2, end);
    // The first argument is the current row, whose price is copied, and the third is the other end
    // of the selection.
    select(water, sc(), end);
    call("FillPrice");
    // From water to end - 3 makes end - 3 - water + 1 rows, the water's own included.
    EXPECT_EQ(marketColumn(water, end - 3), QStringList(end - 3 - water + 1, QStringLiteral("6.43")).join('|'));
    EXPECT_EQ(marketColumn(end - 2, end), subtotalsBefore) << "subtotal rows take no price";
    // One machine and one material, so the fill does not stop where the kind changes.
    for (const QString &name : {kMixer, kConcrete})
        EXPECT_EQ(storedMarket(name), "6.43") << name.toStdString();
    // The material subtotal equals the concrete's difference alone; the other filled rows add
    // nothing to it.
    EXPECT_EQ(subtotals(QStringLiteral("差额")), "|22094.98|"); // (482 − 6.43) × 46.46

    // Upwards or from the last row nothing is filled.
    select(row(kConcrete), sc(), water);
    // The 1.00 is a marker: had the fill run upwards, the mixer between the two ends would show it
    // instead of 6.43.
    call("SetOneRowPrice", {1.0});
    call("FillPrice");
    EXPECT_EQ(market(kMixer), "6.43");
}

TEST_F(MateOpsPrices, shouldWriteNothingWhenOneRowOfTheOperationFails)
{
    // The work database refuses the mixer's price part-way through the operation.
    work(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON MatePrice WHEN NEW.MateID=%1 "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END").arg(mateID(kMixer)));
    // A second trigger for updates, so the mixer is refused whether or not it already has a price
    // row in the database.
    work(QStringLiteral("CREATE TRIGGER refuseUpdate BEFORE UPDATE ON MatePrice WHEN NEW.MateID=%1 "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END").arg(mateID(kMixer)));
    load();
    // The row above the first subtotal, that is the last resource row, so the range runs over rows
    // on both sides of the mixer.
    const int labour = row(kLabour), end = row(QStringLiteral("人工小计")) - 1;
    // Column and table are both recorded, since undoing the transaction alone would leave the new
    // prices standing in the grid.
    const QString shown = marketColumn(1, g().rows() - 1);
    const QString prices = stored("SELECT group_concat(MateID || ':' || HaveSJPrice) FROM MatePrice ORDER BY ID");
    select(labour, sc(), end);
    // The failure reaches the caller as an exception through the call by name, rather than as a
    // message box.
    EXPECT_THROW(call("FillPrice"), std::exception);
    EXPECT_EQ(marketColumn(1, g().rows() - 1), shown);
    EXPECT_EQ(stored("SELECT group_concat(MateID || ':' || HaveSJPrice) FROM MatePrice ORDER BY ID"), prices);
    // The water row comes before the mixer and would have received the labour's 135.00, so 6.43
    // here means it was undone.
    EXPECT_EQ(market(kWater), "6.43") << "a row before the failure is put back too";
}

TEST_F(MateOpsPrices, shouldScalePricesByTheCoefficientOfEachKindChosenInTheForm)
{
    // One row of each kind whose price has to stay: material, machinery and equipment.
    const QString water = market(kWater), mixer = market(kMixer), box = market(kBox);
    dialogs.answerForm([](QDialog &form) {
        EXPECT_EQ(form.windowTitle(), "系数");
        // The four boxes try four kinds of input: a plain factor, a factor of 1, an empty box that
        // leaves machinery prices alone instead of making them 0, and "0.95x", read as its leading
        // number 0.95.
        type(form, "txtRCoe", QStringLiteral("1.1"));
        type(form, "txtCCoe", QStringLiteral("1"));
        type(form, "txtJCoe", QStringLiteral(""));
        type(form, "txtZCCoe", QStringLiteral("0.95x"));
        press(form, "cmdSure");
    });
    call("TPrice");
    // 135.00 × 1.1 = 148.50.
    EXPECT_EQ(market(kLabour), "148.50");
    EXPECT_EQ(storedMarket(kLabour), "148.5");
    EXPECT_EQ(market(kLamp), "180.35"); // 189.84 × 0.95
    // The aggregate row has a price of its own, which must follow the coefficient as well, so it
    // is read separately from the lamp's 180.35.
    EXPECT_EQ(g().textMatrix(g().findRow(kLamp, row(kLamp) + 1, 3), sc()), "159.60") << "the aggregate main-material row";
    EXPECT_EQ(market(kWater), water);
    EXPECT_EQ(market(kMixer), mixer);
    EXPECT_EQ(market(kBox), box) << "equipment follows the material coefficient";

    // Cancelled, nothing changes.
    dialogs.answerForm([](QDialog &form) {
        // A factor that would show at once if Cancel applied it: 148.50 would become 297.00.
        type(form, "txtRCoe", QStringLiteral("2"));
        press(form, "cmdCancel");
    });
    call("TPrice");
    EXPECT_EQ(market(kLabour), "148.50");
}

TEST_F(MateOpsTest, shouldSetAFlagOverTheSelectedResourceRowsAndPassOverSubtotalRows)
{
    const int jg = col(QStringLiteral("甲购")), concrete = row(kConcrete), materials = row(QStringLiteral("材料小计"));
    // Limited to NodeID 0, the rows of the work's own list.
    const QString analysed = QStringLiteral("SELECT group_concat(JG) FROM Mate_Analyz WHERE WorkID=4 AND NodeID=0 AND MateID IN (?, ?)");
    // Has no limit on work or node, so a flag written to another resource anywhere in the table
    // changes the sum.
    const QString others = QStringLiteral("SELECT sum(JG) FROM Mate_Analyz WHERE MateID NOT IN (?, ?)");
    const QVariantList two{mateID(QStringLiteral("混凝土振捣器 平板式")), mateID(kConcrete)};
    const QString othersBefore = stored(others, two);
    // Dragged upwards from the material subtotal to the vibrator above the concrete.
    select(materials, jg, concrete - 1);
    // A cell reads 1 when ticked, 2 when unticked and 0 when it has no box, as the subtotal rows
    // do.
    const auto ticks = [&] {
        QStringList out;
        for (int r = concrete - 1; r <= materials; ++r)
            out << g().cell(grid::CellProperty::Checked, r, jg).toString();
        return out.join(' ');
    };
    EXPECT_EQ(ticks(), "2 1 0 0");
    // The argument is the state to set and not a toggle: the concrete, ticked before, stays
    // ticked.
    call("RangeCheck", {short(1)});
    EXPECT_EQ(ticks(), "1 1 0 0") << "ticked, the subtotal rows left without a box";
    EXPECT_EQ(stored(analysed, two), "1,1");
    call("RangeCheck", {short(0)});
    EXPECT_EQ(stored(analysed, two), "0,0");
    EXPECT_EQ(ticks(), "2 2 0 0");
    EXPECT_EQ(stored(others, two), othersBefore);

    // Outside a flag column nothing happens.
    select(concrete, col(QStringLiteral("单位含量")), concrete - 1);
    const QString text = g().textMatrix(concrete, col(QStringLiteral("单位含量")));
    call("RangeCheck", {short(1)});
    EXPECT_EQ(g().textMatrix(concrete, col(QStringLiteral("单位含量"))), text);
}

// ---- price files and another work

class MateOpsFiles : public MateOpsPrices
{
protected:
    // One value (or "|"-joined row) of a price file.
    static QString inFile(const QString &file, const QString &sql, const QVariantList &params = {})
    {
        // Reads the first row at most; a query that finds nothing gives an empty string.
        dao::Recordset rs = OpenDB(file).openRecordset(sql, params);
        QStringList cells;
        for (int i = 0; !rs.eof() && i < rs.fieldCount(); ++i)
            cells << dao::text(rs.value(i));
        return cells.join('|');
    }
    // The resources of the grid as a user price file holds them: MateID:Price in MateID order.
    QString gridPrices() const
    {
        // The hidden MateID column: the one that holds the labour's and the water's IDs.
        int idCol = 1;
        // Two IDs have to match, since one number could turn up by chance in an amount or quantity
        // column.
        while (idCol < g().cols() && (cell(kLabour, idCol) != QString::number(mateID(kLabour))
                                      || cell(kWater, idCol) != QString::number(mateID(kWater))))
            ++idCol;
        // The map sorts by ID and holds one price per resource; if an ID is on two rows, the lower
        // row's price stays.
        QMap<qint32, QString> byID;
        for (int r = 1; r < g().rows(); ++r)
            if (const qint32 id = g().textMatrix(r, idCol).toInt(); id > 0)
                byID[id] = QString::number(g().textMatrix(r, sc()).toDouble());
        QStringList out;
        for (auto it = byID.cbegin(); it != byID.cend(); ++it)
            out << QString::number(it.key()) + ':' + it.value();
        return out.join(',');
    }
    static QString filePrices(const QString &file)
    {
        // Writes ID:Price in the same form and order as gridPrices, so the two strings can be
        // compared directly.
        QStringList out;
        for (dao::Recordset rs = OpenDB(file).openRecordset(QStringLiteral("SELECT MateID, Price FROM Price ORDER BY MateID"));
             !rs.eof(); rs.moveNext())
            out << rs.value(0).toString() + ':' + QString::number(rs.value(1).toDouble());
        return out.join(',');
    }
};

TEST_F(MateOpsFiles, shouldSaveTheMarketPricesIntoAUserPriceFileAndAskBeforeOverwritingIt)
{
    const QString file = folder->file(QStringLiteral("我的价格.JG"));
    // The path is answered without an extension.
    dialogs.answerPath(folder->file(QStringLiteral("我的价格")));
    call("SaveAsPrice");
    ASSERT_TRUE(QFile::exists(file)) << "the extension is added";
    const QString saved = gridPrices();
    EXPECT_EQ(filePrices(file), saved);
    EXPECT_EQ(inFile(file, QStringLiteral("SELECT MateKey, DEKey FROM Price WHERE MateID=?"), {mateID(kMixer)}),
              kCJ + '|' + kDE) << "machinery is written too";

    // A resource no longer in the grid, and a price since changed.
    OpenDB(file).execute(QStringLiteral("INSERT INTO Price (MateID, MateKey, DEKey, Price) VALUES (999, ?, ?, 1)"), {kCJ, kDE});
    select(row(kLabour), sc());
    call("SetOneRowPrice", {150.0});
    // Recorded after the extra row went in but before a second save, so it is what Cancel has to
    // leave.
    const QString withGone = filePrices(file);
    struct Case
    {
        ui::Button answer;
        bool gone;      // the row of resource 999 is there afterwards
        bool updated;   // the labour price is 150
    };
    // The order matters: Yes removes resource 999, which the cases before it still need, so it
    // comes last.
    for (const Case c : {Case{ui::Button::Cancel, true, false}, Case{ui::Button::No, true, true}, Case{ui::Button::Yes, false, true}}) {
        dialogs.answerPath(file).answer(c.answer);
        call("SaveAsPrice");
        const QString prices = filePrices(file);
        // The comma ends the price, so "999:1" cannot match the start of a longer number.
        EXPECT_EQ(prices.contains(QStringLiteral("999:1,")), c.gone) << int(c.answer) << prices.toStdString();
        EXPECT_EQ(prices.contains(QStringLiteral("%1:150,").arg(mateID(kLabour))), c.updated) << int(c.answer);
        if (c.answer == ui::Button::Cancel) {
            EXPECT_EQ(prices, withGone);
        } else if (c.answer == ui::Button::Yes) {
            EXPECT_EQ(prices, gridPrices()) << "exactly the grid's resources";
        }
    }
    // File dialogs are recorded too. Entry 0 is the first save, entry 1 the path chosen in the
    // Cancel round, and entry 2 the question that followed it.
    const ui::ShownDialog ask = dialogs.shown()[2];
    EXPECT_EQ(ask.text, "价格文件已经存在，是否覆盖！选择[是]则覆盖，选择[否]则更新价格");
    EXPECT_EQ(ask.buttons, ui::Buttons::YesNoCancel);
    EXPECT_EQ(ask.defaultButton, ui::Button::No);
}

TEST_F(MateOpsFiles, shouldTakeTheMarketPricesOfAUserPriceFileMachineryIncluded)
{
    const QString file = folder->file(QStringLiteral("价格.JG"));
    dialogs.answerPath(file);
    call("SaveAsPrice");
    // Two prices are doubled in the file, one of labour and one of machinery: 135 becomes 270 and
    // 316.40 becomes 632.80.
    OpenDB(file).execute(QStringLiteral("UPDATE Price SET Price=Price*2 WHERE MateID IN (?, ?)"), {mateID(kLabour), mateID(kMixer)});
    const QString water = market(kWater);
    dialogs.answerPath(file);
    call("CallSaveAsPrice");
    EXPECT_EQ(market(kLabour), "270.00");
    EXPECT_EQ(market(kMixer), "632.80");
    EXPECT_EQ(storedMarket(kMixer), "632.8");
    EXPECT_EQ(market(kWater), water);

    // Cancelled, missing or not a price file: said, nothing changed.
    dialogs.cancelPath();
    call("CallSaveAsPrice");
    // A text, an empty file and a zip archive: the message says in words that it is no database.
    for (const QByteArray &content : {QByteArray("not a database"), QByteArray(), QByteArray("PK\x03\x04\x14\0\0\0", 8)}) {
        // The empty content is a case of its own because SQLite opens an empty file as an empty
        // database, so a successful open does not show that it holds prices.
        QFile notPrices(folder->file(QStringLiteral("坏 价格.JG")));
        ASSERT_TRUE(notPrices.open(QIODevice::WriteOnly | QIODevice::Truncate));
        notPrices.write(content);
        notPrices.close();
        dialogs.answerPath(notPrices.fileName()).answer(ui::Button::Ok);
        call("CallSaveAsPrice");
        ASSERT_FALSE(dialogs.messages().isEmpty());
        const QString said = dialogs.messages().last();
        EXPECT_TRUE(said.startsWith(QStringLiteral("未能从"))) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("不是数据库文件"))) << said.toStdString();
        // An opened SQLite file can grow by a header or a table, and an unchanged size rules that
        // out.
        EXPECT_EQ(QFileInfo(notPrices.fileName()).size(), content.size()) << "the chosen file is left as it was";
    }
    // One message for each of the three files; cancelling the file dialog adds none.
    EXPECT_EQ(dialogs.messages().size(), 3);
    EXPECT_EQ(market(kLabour), "270.00");
}

TEST_F(MateOpsFiles, shouldTakeALibraryPriceFileChosenInThePickerButKeepMachineryPrices)
{
    const QString mixer = market(kMixer);
    dialogs.answerForm([](QDialog &form) {
        EXPECT_EQ(form.windowTitle(), "文件目录");
        // A variable, because the call by name takes its arguments by reference.
        QVariantList node{qint32(2)}; // the base prices
        com::invoke(form.findChild<QWidget *>(QStringLiteral("QvTree")), QStringLiteral("SelectNode"), com::InvokeKind::Method, node);
        QMetaObject::invokeMethod(form.findChild<QWidget *>(QStringLiteral("cmdSure")), "Click");
        // If the click did not close the form, it is rejected here, so that the checks below fail
        // instead of the test waiting in an open dialog.
        if (form.isVisible())
            form.reject();
    });
    call("CallOtherPrice");
    // The chosen file holds the base prices, so the market price becomes equal to the quota price
    // column of the same row.
    EXPECT_EQ(market(kLabour), cell(kLabour, keyCol(QStringLiteral("DE"))));
    EXPECT_EQ(storedMarket(kLabour), QString::number(cell(kLabour, keyCol(QStringLiteral("DE"))).toDouble()));
    // A user price file does change the mixer; a library file passes machinery over.
    EXPECT_EQ(market(kMixer), mixer);
}

TEST_F(MateOpsFiles, shouldTakeAnotherWorksPricesWithTaxAndTheQuotaPriceOfTheWorksOwnResourceMatchedByNameAndUnit)
{
    const QString other = folder->file(QStringLiteral("另一工程.mdb"));
    // The other work starts as a copy of this one, so its resources match until the test changes
    // them.
    ASSERT_TRUE(QFile::copy(workDB, other));
    const dao::Database db = OpenDB(other);
    // Old rows go first, leaving the rows inserted below as the sole prices of these two
    // resources. ID -2 is the work's own resource, kept in Mate as ID 2.
    db.execute(QStringLiteral("DELETE FROM MatePrice WHERE WorkID=4 AND MateID IN (?, -2)"), {mateID(kMixer)});
    // Price and HaveSJPrice differ on purpose (300 and 339, 60 and 61), so the result shows which
    // column was taken.
    db.execute(QStringLiteral("INSERT INTO MatePrice (WorkID, MateID, MateKey, DEKey, PriceKey, Price, HaveSJPrice) VALUES "
                              "(4, ?, ?, ?, 'SC', 300, 339), (4, -2, ?, ?, 'DE', 50, 50), (4, -2, ?, ?, 'SC', 60, 61)"),
               {mateID(kMixer), kCJ, kDE, kCJ, kDE, kCJ, kDE});
    const QString own = QStringLiteral("现场预制混凝土盖板");
    const int quotaAmount = col(QStringLiteral("定额合价"));
    // The amount columns start hidden, and showing them has the amounts computed before the prices
    // arrive.
    call("ShowOrHideHJCol");
    call("CallPriceFromOtherWork", {other, short(4)});
    EXPECT_EQ(market(kMixer), "339.00") << "the price with tax";
    EXPECT_EQ(storedMarket(kMixer), "339");
    EXPECT_EQ(market(own), "61.00");
    EXPECT_EQ(cell(own, keyCol(QStringLiteral("DE"))), "50.00");
    EXPECT_EQ(cell(own, quotaAmount), "690.00") << "the row's amounts follow the quota price at once"; // 13.80 × 50
    EXPECT_EQ(stored(QStringLiteral("SELECT Price FROM MatePrice WHERE WorkID=4 AND MateID=-2 AND PriceKey='DE'")), "50");

    // The own resource under another name in the other work is another resource.
    OpenDB(other).execute(QStringLiteral("UPDATE Mate SET Name='别的盖板' WHERE ID=2"));
    // The 99 would appear in the grid if the match were still made by ID.
    OpenDB(other).execute(QStringLiteral("UPDATE MatePrice SET HaveSJPrice=99 WHERE MateID=-2"));
    call("CallPriceFromOtherWork", {other, short(4)});
    EXPECT_EQ(market(own), "61.00");
    // A file that is not a work database fails the call and changes nothing.
    QString missing = folder->file(QStringLiteral("无此文件.mdb"));
    // Unlike the price file commands, which report a bad file in a message, this call throws to
    // its host.
    EXPECT_THROW(call("CallPriceFromOtherWork", {missing, short(4)}), std::exception);
    EXPECT_EQ(market(kMixer), "339.00");
}

// ---- filters, main materials and ordering

class MateOpsFilters : public MateOpsTest
{
protected:
    // The rows shown, by name, from the labour row to the first library's machinery subtotal.
    QString shownNames() const
    {
        QStringList out;
        // The bound is the first machinery subtotal, so rows of later libraries are left out;
        // hidden rows are skipped one by one.
        for (int r = 1; r <= row(QStringLiteral("机械小计")); ++r)
            if (!g().rowHidden(r))
                out << g().textMatrix(r, 3);
        return out.join('|');
    }
    // The ticked boxes of a column on the material rows (kinds beginning with "C").
    QString ticks(int c) const
    {
        QStringList out;
        // The lamp and the distribution box are excluded by name: they have boxes too but are not
        // plain materials.
        for (int r = 1; r <= row(QStringLiteral("机械小计")); ++r)
            if (g().cell(grid::CellProperty::Checked, r, c).toInt() == int(grid::Tick::Checked)
                && g().textMatrix(r, 3) != kLamp && g().textMatrix(r, 3) != kBox)
                out << g().textMatrix(r, 3);
        return out.join('|');
    }
};

TEST_F(MateOpsFilters, shouldShowTheRowsOfTheKindsTickedAndKeepTheChoiceForTheNextShowing)
{
    const QString all = shownNames();
    dialogs.answerForm([](QDialog &form) {
        EXPECT_EQ(form.windowTitle(), "过滤");
        // Ticks labour and unticks the other four, whatever state the form opened with.
        for (const char *box : {"chkR", "chkC", "chkJ", "chkZC", "chkSB"})
            tick(form, box, qstrcmp(box, "chkR") == 0);
        press(form, "cmdSure");
    });
    call("Leach");
    // The heading and the three subtotals stay although the rows they sum are hidden, so a kind
    // filter hides resource rows alone.
    EXPECT_EQ(shownNames(), "建设工程材料|综合工日|人工小计|材料小计|机械小计");
    // The next showing ticks what was chosen; cancelled, the rows stay as they are.
    dialogs.answerForm([](QDialog &form) {
        // Five digits in the order labour, material, machinery, main material, equipment; "10000"
        // is labour alone, as chosen before.
        QStringList ticked;
        for (const char *box : {"chkR", "chkC", "chkJ", "chkZC", "chkSB"})
            ticked << QString::number(form.findChild<QCheckBox *>(QLatin1String(box))->isChecked());
        EXPECT_EQ(ticked.join(QString()), "10000");
        // A change that Cancel has to drop: the material rows must not come back.
        tick(form, "chkC", true);
        press(form, "cmdCancel");
    });
    call("Leach");
    EXPECT_EQ(shownNames(), "建设工程材料|综合工日|人工小计|材料小计|机械小计");
    dialogs.answerForm([](QDialog &form) {
        for (const char *box : {"chkR", "chkC", "chkJ", "chkZC", "chkSB"})
            tick(form, box, qstrcmp(box, "chkZC") != 0);
        press(form, "cmdSure");
    });
    call("Leach");
    EXPECT_FALSE(shownNames().contains(kLamp)) << "main materials hidden";
    EXPECT_TRUE(shownNames().contains(kWater));

    // The class filter replaces the kind filter; the root class shows every row again.
    const dao::Database library = OpenDB(s_sample.mateLibrary);
    // The class is looked up by name, since its ID belongs to the sample library.
    qint32 other = dao::Recordset(library.openRecordset(QStringLiteral("SELECT ID FROM MateIndex WHERE Class='其他材料'"))).value(0).toInt();
    // Labour and machinery were visible under the kind filter just applied; that they are gone now
    // shows the two filters do not add up.
    call("ClassMate", {other});
    EXPECT_EQ(shownNames(), "现场预制混凝土盖板|水|塑料薄膜|其他材料费");
    call("ClassMate", {qint32(99999)});
    EXPECT_EQ(shownNames(), "现场预制混凝土盖板|水|塑料薄膜|其他材料费") << "a class the library lacks changes nothing";
    call("ClassMate", {qint32(1)});
    // The lamp, hidden by the kind filter before, is back as well, so the root class clears both
    // filters.
    EXPECT_EQ(shownNames(), all);
}

TEST_F(MateOpsFilters, shouldFilterByEachClassClickedInTheClassPicker)
{
    QString whileOpen;
    dialogs.answerForm([&](QDialog &form) {
        EXPECT_EQ(form.windowTitle(), "分类");
        auto *tree = form.findChild<QTreeWidget *>();
        ASSERT_NE(tree, nullptr);
        // The search has to be recursive, as a plain search would look at the top-level items
        // alone.
        const QList<QTreeWidgetItem *> found = tree->findItems(QStringLiteral("其他材料"), Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1);
        // A mouse click needs a place inside the visible part of the tree, so the item is brought
        // into view first.
        tree->scrollToItem(found[0]);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(found[0]).center());
        // Read before the form closes, which shows that the click filters at once and does not
        // wait for the button.
        whileOpen = shownNames();
        press(form, "cmdSure");
    });
    call("ShowClassForm");
    EXPECT_EQ(whileOpen, "现场预制混凝土盖板|水|塑料薄膜|其他材料费");
    EXPECT_EQ(shownNames(), whileOpen) << "the filter stays after the picker closes";
}

TEST_F(MateOpsFilters, shouldPickTheMainMaterialsByTheRuleChosenAndStoreTheirBoxes)
{
    const int isZ = col(QStringLiteral("主料"));
    // One rule of the form with its two inputs, and the names expected to be ticked. They are in
    // grid order, not by rank: water stands before 其他材料费 although its quantity is smaller.
    struct Case
    {
        const char *option, *number, *share;
        const char *picked;
    };
    // Materials by quantity: 其他材料费 180, 水 53.30, 商品混凝土 46.46, 塑料薄膜 23, 盖板 13.80, 镀锌铁丝 1.20;
    // by amount the concrete alone is above 5 % of the total.
    const Case cases[] = {
        {"opt1", "3", "", "水|其他材料费|商品混凝土 C30"},
        {"opt1", "2.5", "", "水|其他材料费"},
        {"opt1", "abc", "", ""},
        {"opt2", "1", "", "商品混凝土 C30"},
        {"opt3", "2", "", "水|商品混凝土 C30"},
        {"opt4", "", "5%", "商品混凝土 C30"},
    };
    // The cases run on the same grid without a reload, so each one also has to clear the boxes of
    // the one before: "abc" follows a case that ticked two rows and must end with none.
    for (const Case &c : cases) {
        dialogs.answerForm([&](QDialog &form) {
            EXPECT_EQ(form.windowTitle(), "筛选主要材料");
            choose(form, c.option);
            type(form, "txtNum", QString::fromLatin1(c.number));
            type(form, "txtScale", QString::fromLatin1(c.share));
            press(form, "cmdSure");
        });
        call("LeachByNum");
        EXPECT_EQ(ticks(isZ), QString::fromUtf8(c.picked)) << c.option << " " << c.number;
        EXPECT_EQ(g().cell(grid::CellProperty::Checked, row(kLamp), isZ).toInt(), int(grid::Tick::Checked))
            << "a main material is not a material";
        // Kinds beginning with "C" leave the lamp's box out of the count. The test of picked[0] is
        // needed because splitting an empty string gives one empty part, which would count as 1
        // instead of 0.
        EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM Mate_Analyz WHERE WorkID=4 AND NodeID=0 AND IsZ=1 AND MateKind LIKE 'C%'")),
                  QString::number(c.picked[0] ? QString::fromUtf8(c.picked).split('|').size() : 0))
            << c.option << " " << c.number;
    }
    // Cancelled, no box is cleared.
    dialogs.answerForm([](QDialog &form) { press(form, "cmdCancel"); });
    call("LeachByNum");
    EXPECT_EQ(ticks(isZ), "商品混凝土 C30");
}

TEST_F(MateOpsTest, shouldSortAnArrayByExchangesMovingTheIDsAlongThroughDispatch)
{
    // Element 0 is unused, so three values need lists of four. The IDs follow their values: 3, 1,
    // 2 with 30, 10, 20 become 1, 2, 3 with 10, 20, 30.
    QVariantList args{QVariantList{0, 3, 1, 2}, QVariantList{0, 30, 10, 20}, qint32(3)};
    callBack("OrderArray", args);
    EXPECT_EQ(args[0].toList(), QVariantList({0, 1.0, 2.0, 3.0}));
    EXPECT_EQ(args[1].toList(), QVariantList({0, 10, 20, 30}));
    QVariantList notNumbers{QVariantList{0, 3, QStringLiteral("x")}, QVariantList{0, 1, 2}, qint32(2)};
    EXPECT_THROW(callBack("OrderArray", notNumbers), std::exception);
    // The count of 4 goes beyond the lists, which has to be refused before an element outside them
    // is read.
    QVariantList tooShort{QVariantList{0, 3}, QVariantList{0, 1}, qint32(4)};
    EXPECT_THROW(callBack("OrderArray", tooShort), std::exception);
}

// ---- calculation items, the fee sheet of a material and where a quantity comes from

TEST_F(MateOpsTest, shouldRemoveTheCalculationItemsOfTheCurrentResourceOnly)
{
    // Two resources get the same items, so a removal that reached beyond the current one would
    // show on the labour.
    const qint32 water = mateID(kWater), labour = mateID(kLabour);
    for (const qint32 id : {water, labour}) {
        // Items belong to a resource through TableClass, the letter C followed by its ID;
        // MateItems holds the ID directly.
        work(QStringLiteral("INSERT INTO Items (WorkID, ParentID, TableClass, ProjectKind, Code, Name) VALUES (4, 0, ?, 'C', 'A', '原价')"),
             {QStringLiteral("C%1").arg(id)});
        work(QStringLiteral("INSERT INTO MateItems (WorkID, MateID, MateKey, DEKey, CalcKey, \"Value\") VALUES (4, ?, ?, ?, 'YJ', '5.2')"),
             {id, kCJ, kDE});
    }
    // One query counts both tables, and takes the class name first and the ID second.
    const QString items = QStringLiteral("SELECT (SELECT count(*) FROM Items WHERE TableClass=?) || '|' || "
                                         "(SELECT count(*) FROM MateItems WHERE MateID=?)");
    const int origin = col(QStringLiteral("原价"));
    // The items were written behind the grid's back, so it has to load again before the column
    // shows their 5.2.
    load();
    ASSERT_EQ(cell(kWater, origin), "5.2");
    const QString waterItems = stored(items, {QStringLiteral("C%1").arg(water), water});
    // Without this check the removal below would pass even if there had been nothing to remove.
    ASSERT_NE(waterItems, "0|0");
    select(row(QStringLiteral("材料小计")), 3);
    call("DelMateCalcItems");
    EXPECT_EQ(stored(items, {QStringLiteral("C%1").arg(water), water}), waterItems) << "a subtotal row removes nothing";
    select(row(kWater), 3);
    call("DelMateCalcItems");
    EXPECT_EQ(stored(items, {QStringLiteral("C%1").arg(water), water}), "0|0");
    EXPECT_EQ(stored(items, {QStringLiteral("C%1").arg(labour), labour}), "1|1");
    // The cell is emptied by the call itself, without another load.
    EXPECT_EQ(cell(kWater, origin), "");
}

// Puts a stone that has a default fee sheet into the work's list and makes it the current row,
// which is the row CallMateFY works on.
class MateOpsSheet : public MateOpsPrices
{
protected:
    void SetUp() override
    {
        // The base class opens the work and the grid, so it has to run before the insert; the load
        // afterwards brings the new row into view.
        MateOpsPrices::SetUp();
        // Gathered stone in the work's list.
        work(QStringLiteral("INSERT INTO Mate_Analyz (WorkID, NodeID, MateID, MateKey, DEKey, MateKind, Number, OCode) "
                            "VALUES (4, 0, ?, ?, ?, 'C', 12, 99)"),
             {stone(), kCJ, kDE});
        load();
        select(row(kStone), 3);
    }
    qint32 stone() const { return mateID(kStone); }
    const QString kStone = qv::sample::kFeeSheetMaterial;
};

TEST_F(MateOpsSheet, shouldTakeTheSheetsUnitPriceAsTheMarketPriceOnOkAndWriteNothingOnCancel)
{
    // The sheet as the work holds it: the price at the pit, the haul, 2 % for purchase and storage.
    const QString feeClass = QStringLiteral("材料费用%1").arg(stone());
    // Code, key, name, rate and formula. The formulas refer to keys: A + B = 98.5, C is 2 % of
    // that, 1.97, and DJ adds them up to 100.47.
    const std::tuple<int, const char *, const char *, const char *, const char *> sheet[] = {
        {1, "A", "原价", "", "86"}, {2, "B", "运杂费", "", "12.5"}, {3, "C", "采购及保管费", "2%", "[A]+[B]"}, {4, "DJ", "材料单价", "", "[A]+[B]+[C]"}};
    for (const auto &[code, key, name, rate, wffs] : sheet)
        work(QStringLiteral("INSERT INTO FY (\"Level\", WorkID, QFClass, NodeID, Code, \"Key\", Name, FL, Wffs) VALUES (1, 4, ?, 0, ?, ?, ?, ?, ?)"),
             {feeClass, code, QString::fromUtf8(key), QString::fromUtf8(name), QString::fromUtf8(rate), QString::fromUtf8(wffs)});
    const QString price = market(kStone), prices = stored(QStringLiteral("SELECT count(*), total(HaveSJPrice) FROM MatePrice"));
    // Code, name and formula of the rows in one string, so a changed formula and an added row both
    // alter it.
    const QString rows = QStringLiteral("SELECT group_concat(Code || Name || Wffs) FROM FY WHERE WorkID=4 AND QFClass=?");
    const QString kept = stored(rows, {feeClass});

    // Cancelled after the sheet was edited and saved: the rows as they were, no price.
    int shown = 0;
    dialogs.answerForm([&](QDialog &form) {
        EXPECT_EQ(form.windowTitle(), "单价计算");
        shown = form.findChild<grid::Grid *>()->rows();
        // Written straight to the database as the open sheet would save them: a changed row, a new
        // row and a mark. Cancel has to undo the three of them, in both tables.
        work(QStringLiteral("UPDATE FY SET Wffs='90' WHERE QFClass=? AND \"Key\"='A'"), {feeClass});
        work(QStringLiteral("INSERT INTO FY (WorkID, QFClass, NodeID, Code, Name) VALUES (4, ?, 0, 5, '其他')"), {feeClass});
        work(QStringLiteral("INSERT INTO FY_Mark (WorkID, MarkKey, QFClass, \"Value\") VALUES (4, 'M1', ?, '1')"), {feeClass});
        press(form, "cmdCancel");
    });
    call("CallMateFY");
    // "At least", since the sheet may show rows beyond the stored ones.
    EXPECT_GE(shown, 5) << "the four rows of the sheet under the header";
    EXPECT_EQ(stored(rows, {feeClass}), kept);
    EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM FY_Mark WHERE QFClass=?"), {feeClass}), "0");
    EXPECT_EQ(market(kStone), price);
    EXPECT_EQ(stored(QStringLiteral("SELECT count(*), total(HaveSJPrice) FROM MatePrice")), prices);

    dialogs.answerForm([](QDialog &form) { press(form, "cmdSure"); });
    call("CallMateFY");
    EXPECT_EQ(market(kStone), "100.47"); // (86 + 12.5) × 1.02
    EXPECT_EQ(storedMarket(kStone), "100.47");
    // OK stores the price and leaves the sheet's own rows as they were.
    EXPECT_EQ(stored(rows, {feeClass}), kept);

    // A subtotal row opens nothing.
    select(row(QStringLiteral("材料小计")), 3);
    // A message is answered and no form is queued, so an opened sheet would find no answer here.
    dialogs.answer(ui::Button::Ok);
    call("CallMateFY");
    EXPECT_EQ(dialogs.messages().value(0), "当前行不是工料机, 无法计算单价。");
}

TEST_F(MateOpsSheet, shouldStartTheSheetFromTheMaterialsDefaultFeeFileKeptOnlyOnOk)
{
    const QString feeClass = QStringLiteral("材料费用%1").arg(stone());
    const QString rows = QStringLiteral("SELECT count(*) FROM FY WHERE WorkID=4 AND QFClass=?");
    QStringList names;
    // Column 3 holds the names, and row 0 is the header.
    const auto read = [&](QDialog &form) {
        names.clear();
        const grid::Grid *fees = form.findChild<grid::Grid *>();
        for (int r = 1; r < fees->rows(); ++r)
            names << fees->textMatrix(r, 3);
    };
    dialogs.answerForm([&](QDialog &form) {
        read(form);
        press(form, "cmdCancel");
    });
    call("CallMateFY");
    EXPECT_EQ(names, QStringList({"原价", "运杂费", "采购及保管费", "材料单价"})) << "taken in from the fee file";
    // The rows were taken in for the form to show, so with no earlier sheet Cancel has to remove
    // them from the work again.
    EXPECT_EQ(stored(rows, {feeClass}), "0") << "Cancel puts back the sheet the work had: none";

    dialogs.answerForm([&](QDialog &form) { press(form, "cmdSure"); });
    call("CallMateFY");
    EXPECT_EQ(market(kStone), "100.47");
    // After OK the four rows stay and from now on count as the work's own sheet.
    EXPECT_EQ(stored(rows, {feeClass}), "4");
    // The next opening shows the sheet the work holds, not the fee file again.
    work(QStringLiteral("UPDATE FY SET Wffs='90' WHERE QFClass=? AND \"Key\"='A'"), {feeClass});
    dialogs.answerForm([&](QDialog &form) { press(form, "cmdSure"); });
    call("CallMateFY");
    // Reading the fee file again would give 100.47, because the changed 90 exists in the work
    // alone.
    EXPECT_EQ(market(kStone), "104.55"); // (90 + 12.5) × 1.02
}

TEST_F(MateOpsSheet, shouldSayADefaultFeeFileNamedOutsideItsFolderAndTakeNothingFromIt)
{
    // This is the sample's own Config.mdb and not the work database, so the row added here has to
    // be taken out again.
    const dao::Database config = OpenDB(s_sample.appPath + QStringLiteral("System/Config.mdb"));
    config.execute(QStringLiteral("INSERT INTO MateFY (MateID, MateKey, WithFileName) VALUES (?, ?, ?)"),
                   {mateID(kWater), kCJ, QStringLiteral("..\\..\\程序\\System\\Config.mdb")});
    select(row(kWater), 3);
    // Starts at -1 so that a form that did not open differs from an empty sheet, which has 1 row,
    // the header.
    int shown = -1;
    // The order of the answers is part of the check: the message comes first, and the sheet still
    // opens after it.
    dialogs.answer(ui::Button::Ok).answerForm([&](QDialog &form) {
        shown = form.findChild<grid::Grid *>()->rows();
        press(form, "cmdCancel");
    });
    call("CallMateFY");
    // Removed before the assertions, because a failed ASSERT leaves the test at once and the row
    // would stay behind.
    config.execute(QStringLiteral("DELETE FROM MateFY WHERE MateID=?"), {mateID(kWater)});
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages()[0].startsWith(QStringLiteral("默认费用文件 “..\\..\\程序"))) << dialogs.messages()[0].toStdString();
    EXPECT_EQ(shown, 1) << "the sheet starts empty";
}

TEST_F(MateOpsSheet, shouldListWhereTheQuantityComesFromAndChangeNothing)
{
    select(row(kWater), 3);
    // Kept as text for the comparison at the end, and as the figure both totals have to reach.
    const QString quantity = cell(kWater, 5);
    QStringList lines;
    dialogs.answerForm([&](QDialog &form) {
        EXPECT_EQ(form.windowTitle(), "含量分析");
        auto *list = form.findChild<grid::Grid *>(QStringLiteral("F"));
        ASSERT_NE(list, nullptr);
        // Columns 4 and 5 are the quantity and its share in percent; the last row of the list is
        // the total.
        for (int r = 1; r < list->rows(); ++r)
            lines << QStringList{list->textMatrix(r, 1), list->textMatrix(r, 2), list->textMatrix(r, 4), list->textMatrix(r, 5)}.join('|');
        press(form, "cmdSure");
    });
    call("AnalyzNumInDE");
    // At least one item and the total row.
    ASSERT_GE(lines.size(), 2) << lines.join('\n').toStdString();
    // By bill item: the quota items' quantities summed under the bill item above each, once.
    QStringList bills;
    dialogs.answerForm([&](QDialog &form) {
        // Choosing the option refills the open list, so the rows are read after it.
        choose(form, "optByQD");
        auto *list = form.findChild<grid::Grid *>(QStringLiteral("F"));
        for (int r = 1; r < list->rows(); ++r)
            bills << QStringList{list->textMatrix(r, 2), list->textMatrix(r, 4)}.join('|');
        press(form, "cmdSure");
    });
    call("AnalyzNumInDE");
    // The grid's text goes through a double because the list shows no trailing zeros: "53.30" is
    // compared as 53.3.
    EXPECT_EQ(bills.last(), QStringLiteral("  合  计|%1").arg(quantity.toDouble())) << bills.join('\n').toStdString();
    ASSERT_GE(bills.size(), 2);
    EXPECT_NE(bills[0].section('|', 0, 0), lines[0].section('|', 1, 1)) << "bill items, not quota items: " << bills.join('\n').toStdString();
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("|  合  计|"))) << lines.join('\n').toStdString();
    // The quota items alone: the bill items' analysis rows sum theirs and are not counted again.
    EXPECT_EQ(lines.last(), QStringLiteral("|  合  计|%1|").arg(quantity.toDouble()));
    double share = 0;
    // Stops before the total row. Dropping the last character removes the percent sign so that the
    // rest reads as a number.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        share += lines[i].section('|', 3, 3).chopped(1).toDouble();
    // The shares are rounded one by one, so their sum may miss 100 by a little.
    EXPECT_NEAR(share, 100, 0.02);
    EXPECT_EQ(cell(kWater, 5), quantity);
}

TEST_F(MateOpsTest, shouldMarkTheItemsUsingARowsResourceStaleAfterItsCompositionChanged)
{
    // Every item analysed; the water is used by some of them.
    work(QStringLiteral("UPDATE Items SET AnalyzState='1abc' WHERE WorkID=4"));
    // A null state counts as stale too; a plain comparison with null would leave such rows out.
    const QString stale = QStringLiteral("SELECT count(*) FROM Items WHERE WorkID=4 AND ifnull(AnalyzState, '') <> '1abc'");
    ASSERT_EQ(stored(stale), "0");
    // Takes a grid row number, not a resource ID.
    call("UpdateOneMate", {qint32(row(kWater))});
    EXPECT_NE(stored(stale), "0");
    // Joins the quota items to their analysis rows and looks for one that uses the water and still
    // has its old state. The check above cannot show this, as it is content with a single stale
    // item.
    EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM Items i JOIN Mate_Analyz a ON a.NodeID=i.ID WHERE i.WorkID=4 "
                                    "AND a.MateID=? AND i.ProjectKind='DE' AND i.AnalyzState='1abc'"),
                     {mateID(kWater)}),
              "0") << "every quota item that uses the water";
    // A row past the end throws instead of being ignored.
    EXPECT_THROW(call("UpdateOneMate", {qint32(g().rows() + 5)}), std::exception);

    // The property is set on one control by name and read back through the class, so the address
    // is shared by the grids and not kept in this one.
    com::invoke(control.get(), QStringLiteral("SetURL"), com::InvokeKind::PropertyPut, {QStringLiteral("http://价格.example/更新/")});
    EXPECT_EQ(mate::QvMateTable::updateURL(), "http://价格.example/更新/");
}
