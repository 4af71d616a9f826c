/*
 * Builds the list of grid columns from left to right and records the index of each column that
 * other code has to find. BuildMateLayout opens the databases and calls the append steps in a
 * fixed order: the seven fixed columns, the price, settlement and amount columns, the calculation
 * items, then the tax, flag and key columns. An index is the position a column got when it was
 * appended, so the order of the calls decides the indexes. Switches that hide a column by its
 * index are applied after these steps, once the indexes are known.
 */
#include "matelayout.h"

#include "foundation/gridsetup.h"
#include "foundation/keyinfo.h"
#include "foundation/numbers.h"
#include "foundation/text.h"
#include "foundation/wholenumber.h"
#include "foundation/workdb.h"
#include "grid/gridtypes.h"

#include <stdexcept>

namespace qv::mate {

namespace {

constexpr int Right = grid::RightCenter;
constexpr int Centre = grid::CenterCenter;

QString configPath(const MateContext &ctx)
{
    return ctx.appPath + QStringLiteral("System/Config.mdb");
}

// A configuration switch as a number: its leading number, 0 when missing.
double switchNumber(const dao::Database &config, const QString &code)
{
    return Val(GetKeyInfo(config, code));
}

// Returns the index the new column got. Columns go at the end, since inserting one further left
// would shift indexes already stored in the layout.
int addColumn(MateLayout &layout, const QString &title, int width, int align)
{
    MateColumn c;
    c.title = title;
    c.width = width;
    c.align = align;
    layout.columns.push_back(c);
    return layout.cols() - 1;
}

// A column of the market, quota or regional price is remembered by its key; other keys get none.
void rememberByKey(const QString &key, int col, int &sc, int &de, int &dq)
{
    // The comparison is exact, and when a key occurs twice the later column replaces the earlier
    // one.
    if (key == QLatin1String("SC"))
        sc = col;
    else if (key == QLatin1String("DE"))
        de = col;
    else if (key == QLatin1String("DQ"))
        dq = col;
}

// Columns 0 to 6 from the layout table: column 0 from its rows of Code 0 or less, then the first
// six other rows in Code order; a missing one keeps the defaults.
void addFixedColumns(MateLayout &layout, const MateContext &ctx)
{
    // All seven columns exist before the table is read, so the fixed indexes below are valid even
    // when the table has fewer rows or none.
    layout.columns.assign(7, MateColumn());
    const auto setup = ReadGridSetup(ctx.appPath + QStringLiteral("System/TableSetup.mdb"),
                                     QStringLiteral("TableStruct_Mate"));
    int next = 1;
    for (const GridColumnSetup &row : setup.value_or(std::vector<GridColumnSetup>())) {
        int c = 0;
        if (row.append) {
            // Once next is 7, columns 1 to 6 are taken and further rows are passed over. The loop
            // goes on, because a row for column 0 may still follow.
            if (next > Col_ScaleNum)
                continue;
            c = next++;
        }
        MateColumn &col = layout.columns[size_t(c)];
        col.title = row.name;
        col.data = row.id;
        col.width = row.width;
        // An alignment of 0 counts as not given and leaves the default, so code 0 cannot be set
        // from the table.
        if (row.align)
            col.align = row.align;
        // This lasts only for column 0: BuildMateLayout centres the headers of the other columns
        // at the end.
        if (row.fixAlign)
            col.headerAlign = row.fixAlign;
        col.hidden = row.hide;
    }
    // These lines come after the table has been read and override what it says of these columns.
    layout.columns[Col_ScaleNum].title = QStringLiteral("单位含量");
    layout.columns[Col_ScaleNum].hidden = ctx.nodeID < 1; // a work-wide list has no unit content
    layout.columns[0].width = 400;
    layout.columns[Col_Kind].headerPicture = true;
}

void addCalcColumns(MateLayout &layout, const dao::Database &work)
{
    // Taken before the append. With no calculation items this is the index of the next column
    // appended, which is why isCalcCol checks the count first.
    layout.m_Col_CalcFirst = layout.cols();
    const QString keys = GetKeyInfo(work, QStringLiteral("MateCalcKey"));
    layout.m_CalcKeyCount = GetStrItemCount(keys, QLatin1Char('|'));
    for (int i = 1; i <= layout.m_CalcKeyCount; ++i) {
        // The title is the item's key itself, and the loader finds the column of a value by it.
        const int c = addColumn(layout, GetStrItem(keys, QLatin1Char('|'), i), 1100, Right);
        layout.columns[size_t(c)].hidden = true;
    }
}

// Runs after AppendPriceColumns, since the title of the difference column depends on whether a
// settlement and a regional price column were laid out.
void addFlagAndKeyColumns(MateLayout &layout, const MateContext &ctx)
{
    layout.m_Col_SLCoe = addColumn(layout, QStringLiteral("税率%"), 1100, Centre);
    layout.m_Col_NoSJPrice = addColumn(layout, QStringLiteral("除税价"), 1100, Centre);
    layout.m_Col_EditNoSJ = addColumn(layout, QStringLiteral("编辑除税价"), 1200, Centre);
    layout.m_Col_JC = addColumn(layout, QStringLiteral("差价"), 1100, Right);
    layout.m_Col_JCHJ = addColumn(layout, QStringLiteral("差额"), 1000, Right);
    // The title names the two prices compared. A settlement column decides first; without one,
    // m_Col_DQ = 0 gives "价差[市-省]" and m_Col_DQ = 9 gives "价差[市-地]".
    layout.columns[size_t(layout.m_Col_JC)].title = layout.m_Col_JS > 0  ? QStringLiteral("价差[结-市]")
                                                    : layout.m_Col_DQ < 1 ? QStringLiteral("价差[市-省]")
                                                                          : QStringLiteral("价差[市-地]");
    layout.m_Col_RealNum = addColumn(layout, QStringLiteral("施工用量"), 1000, Right);
    layout.columns[size_t(layout.m_Col_RealNum)].hidden = !ctx.realNumColState;

    layout.m_Col_JG = addColumn(layout, QStringLiteral("甲购"), 500, Centre);
    layout.m_Col_NumJG = addColumn(layout, QStringLiteral("甲购量"), 0, Right);
    layout.m_Col_SH = addColumn(layout, QStringLiteral("商砼"), 500, Centre);
    layout.m_Col_NumSH = addColumn(layout, QStringLiteral("商砼量"), 0, Right);
    layout.m_Col_IsZ = addColumn(layout, QStringLiteral("主料"), 500, Centre);
    layout.m_Col_NoT = addColumn(layout, QStringLiteral("价差单列"), 800, Centre);
    layout.m_Col_ZG = addColumn(layout, QStringLiteral("暂估"), 500, Centre);
    layout.columns[size_t(layout.m_Col_NumJG)].headerBold = true;
    layout.columns[size_t(layout.m_Col_NumSH)].headerBold = true;

    // Width 0 and no title: these columns carry the identity of each row for the code that reads
    // the cells.
    for (int *index : {&layout.m_Col_ID, &layout.m_Col_MateID, &layout.m_Col_MateKey, &layout.m_Col_DEKey,
                       &layout.m_Col_MateKind, &layout.m_Col_Class})
        *index = addColumn(layout, QString(), 0, -1);
    for (int c : {layout.m_Col_JG, layout.m_Col_SH, layout.m_Col_IsZ, layout.m_Col_NoT, layout.m_Col_ZG,
                  layout.m_Col_EditNoSJ})
        layout.columns[size_t(c)].checkBox = true;
    addColumn(layout, QString(), -1, -1); // the empty trailing column
}

} // namespace

void AppendPriceColumns(MateLayout &layout, const dao::Database &work, const MateContext &ctx)
{
    const int count = GetWithPriceCount(work, ctx.deKey, ctx.workID);
    const QString titles = GetWithPriceTitle(work, ctx.deKey, ctx.workID);
    const QString keys = GetWithPriceKey(work, ctx.deKey, ctx.workID);
    for (int *index : {&layout.m_Col_SC, &layout.m_Col_DE, &layout.m_Col_DQ, &layout.m_Col_HJ_SC, &layout.m_Col_HJ_DE,
                       &layout.m_Col_HJ_DQ})
        *index = 0;
    // isPriceCol counts from the constant FirstPriceCol, so with any other number of columns here
    // it would take the wrong columns for prices.
    if (layout.cols() != FirstPriceCol)
        throw std::logic_error("AppendPriceColumns: the price columns follow the seven fixed columns");
    layout.priceTitles.clear();
    layout.priceKeys.clear();
    QStringList skipped;
    for (int i = 1; i <= count; ++i) {
        const QString title = GetStrItem(titles, QLatin1Char('|'), i);
        const QString key = GetStrItem(keys, QLatin1Char('|'), i);
        // With seven prices in the library, the first five become columns 7 to 11 and the titles
        // of the last two go into the note.
        if (i > MaxPriceCount) {
            skipped << title;
            continue;
        }
        const int c = addColumn(layout, title, 1000, Right);
        layout.columns[size_t(c)].key = key;
        rememberByKey(key, c, layout.m_Col_SC, layout.m_Col_DE, layout.m_Col_DQ);
        layout.priceTitles << title;
        layout.priceKeys << key;
    }
    // Counted from the columns laid out, not from the library's own count, so that the amount
    // columns and isPriceCol match what the grid holds.
    layout.m_PriceCount = int(layout.priceKeys.size());
    if (!skipped.isEmpty())
        layout.notes.add(QStringLiteral("定额库的价格列多于%1列, 未显示: %2").arg(MaxPriceCount).arg(skipped.join(QStringLiteral("、"))));

    const dao::Database config = OpenDB(configPath(ctx));
    const QString js = QStringLiteral("Mate_ShowJSPrice_%1_%2")
                           .arg(GetEditKind(work), GetKeyInfo(work, WorkKeyCode(QStringLiteral("UnitWorkSecondKind_"), ctx.workID)));
    // The settlement column stands between the prices and the amounts. With three prices in
    // columns 7 to 9 it is column 10 and the amounts are 11 to 13; without it the amounts are 10
    // to 12 and m_Col_JS is 0.
    layout.m_Col_JS = switchNumber(config, js) == 1 ? addColumn(layout, QStringLiteral("结算价"), 1000, Right) : 0;

    for (int i = 0; i < layout.m_PriceCount; ++i) {
        // The amount title is made from the price title, so "市场价" becomes "市场合价". The amounts keep
        // the order of the prices, and their keys fill the m_Col_HJ_ indexes.
        const int c = addColumn(layout, ReplaceStr(layout.priceTitles[i], QStringLiteral("价"), QStringLiteral("合价")),
                                1000, Right);
        rememberByKey(layout.priceKeys[i], c, layout.m_Col_HJ_SC, layout.m_Col_HJ_DE, layout.m_Col_HJ_DQ);
    }
}

MateLayout BuildMateLayout(const MateContext &ctx)
{
    const dao::Database work = OpenDB(ctx.workDBFullName);
    const dao::Database config = OpenDB(configPath(ctx));
    const QString kind = GetEditKind(work);

    MateLayout layout;
    // A switch of any size that is not 1 hides; none can fail the layout.
    layout.m_ShowJC = WholeNumber<int>(switchNumber(config, QStringLiteral("Mate_ShowJC_") + kind));
    // The order matters: AppendPriceColumns accepts only the seven fixed columns before it, and
    // addFlagAndKeyColumns reads the price indexes.
    addFixedColumns(layout, ctx);
    AppendPriceColumns(layout, work, ctx);
    addCalcColumns(layout, work);
    addFlagAndKeyColumns(layout, ctx);

    // An index of 0 means an absent column and is skipped, otherwise the row-header column would
    // be hidden. An amount column with another key is not touched by the switch.
    for (int c : {layout.m_Col_HJ_DE, layout.m_Col_HJ_DQ, layout.m_Col_HJ_SC})
        if (c > 0)
            layout.columns[size_t(c)].hidden = !ctx.showHJCol;
    // A missing switch leaves this column shown, whereas the next one is hidden unless its switch
    // is 1.
    if (GetKeyInfo(config, QStringLiteral("Mate_HideNoT_") + kind) == QLatin1String("1"))
        layout.columns[size_t(layout.m_Col_NoT)].hidden = true;
    layout.columns[size_t(layout.m_Col_ZG)].hidden =
        WholeNumber<int>(switchNumber(config, QStringLiteral("Mate_ShowZG_") + kind)) != 1;
    layout.columns[size_t(layout.m_Col_JC)].hidden = layout.m_ShowJC != 1;
    layout.columns[size_t(layout.m_Col_JCHJ)].hidden = layout.m_ShowJC != 1;
    for (int c = 1; c < layout.cols(); ++c)
        layout.columns[size_t(c)].headerAlign = Centre;

    layout.generalVAT = IsGeneralVAT(work, ctx.workID);
    for (int c : {layout.m_Col_SLCoe, layout.m_Col_NoSJPrice, layout.m_Col_EditNoSJ})
        layout.columns[size_t(c)].hidden = !layout.generalVAT;
    return layout;
}

} // namespace qv::mate
