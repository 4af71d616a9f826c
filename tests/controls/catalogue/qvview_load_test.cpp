// Loading the catalogue view in each find style: columns, tree and tools of the style, the rows of
// a class by its code prefix, erratum marks, the price column, persistence and layout.
#include "cataloguefixture.h"

#include "bar/bar.h"
#include "com/olecolor.h"
#include "com/registry.h"
#include "ui/splitter.h"

#include <QFile>

using namespace cataloguefixture;

namespace {

// Adds to the catalogue fixture two probes, one for the tools and one for the class tree, so that
// a test can check what a style switches on without knowing the view's internals.
class ViewLoadTest : public CatalogueTest
{
protected:
    // Goes from the view's tool bar to the bar object inside it and reads the tool's own flag in
    // band "Band1". The names must match exactly, since the found bar is used without a null
    // check.
    bool toolShown(const char *name)
    {
        auto *bar = view->toolBar()->findChild<qv::bar::Bar *>(QStringLiteral("bar"));
        return bar->band(QStringLiteral("Band1")).tool(QLatin1String(name)).isVisible();
    }
    // Calls the tree by member number, not by its C++ method. The root counts as a node, so a tree
    // with one class gives 2.
    int treeNodes() { return call(view->tree(), 0x60030003).toInt(); }
};

} // namespace

// One view goes through all three styles in turn, so a heading, width or tool left over from the
// style before would fail the next case.
TEST_F(ViewLoadTest, shouldLoadEachStyleWithItsHeaderTreeToolsAndFirstClass)
{
    const QString mate = mateLibrary();
    const QString de = quotaLibrary();
    const QString qd = book();
    const struct
    {
        // The style is also the trace text, which names the failing case in the test output.
        const char *style;
        QString file;
        QString header;
        int unitWidth;
        bool index, price, link;
        QString rows;
    } cases[] = {
        {"Mate", mate, "编号", 600, true, true, false, "C002,C003,C001"},
        {"DE", de, "定额号", 800, true, true, true, "1-1,1-2,1-10"},
        {"DataBook", qd, "清单编号", 800, false, false, false, "010101001,010101002,010101003"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.style);
        // Loading also selects the first class, which is why rows can be expected below without
        // any click in the tree.
        load(QLatin1String(c.style), c.file);
        EXPECT_EQ(get(view.get(), id::GetDBFullName).toString(), c.file);
        EXPECT_EQ(grid().cols(), 10);
        EXPECT_EQ(cell(0, 2), c.header);
        EXPECT_EQ(grid().colWidth(4), c.unitWidth);
        EXPECT_EQ(grid().colWidth(3), QLatin1String(c.style) == QLatin1String("DataBook") ? 4000 : 3000);
        // The comparison counts as 0 or 1: "Mate" expects 4 - 0 = 4 nodes, the other two styles 4
        // - 1 = 3.
        EXPECT_EQ(treeNodes(), 4 - (QLatin1String(c.style) != QLatin1String("Mate")));
        EXPECT_EQ(toolShown("tMateIndex"), c.index);
        EXPECT_EQ(toolShown("tWithPrice"), c.price);
        EXPECT_EQ(toolShown("tLink"), c.link);
        // Node 2 is the first class below the root.
        EXPECT_EQ(codes(), c.rows);
    }
}

// Selection goes by the beginning of the class code, so a longer prefix narrows the rows: "01"
// gives three, "0101" only two of them.
TEST_F(ViewLoadTest, shouldSelectRowsWhoseClassBeginsWithThePrefix)
{
    const QString mate = mateLibrary();
    // Only the style is set here, without a load: LoadData takes the file itself and needs no tree
    // selection first.
    put(view.get(), id::FindStyle, QStringLiteral("Mate"));
    const struct
    {
        const char *cls;
        const char *codes;
    } cases[] = {
        {"01", "C002,C003,C001"}, // not "1001" (contains it later) nor "0" (shorter)
        {"0101", "C002,C001"},
        {"02", "C004,C005"},
        {"AB", "c011"}, // letters compare without regard to case
        {"0", "C002,C003,C001,C004,C005,C007,C008,C009,C010,C012,C013,C014"},
        {"9", ""},
        {"'", ""},
    };
    // The same view serves all cases, so the two that expect no rows also prove that LoadData
    // clears the rows of the case before. The lone quote must simply match nothing and not break
    // the call.
    for (const auto &c : cases) {
        QString file = mate, cls = QString::fromUtf8(c.cls);
        call(view.get(), id::LoadData, {file, cls});
        EXPECT_EQ(codes(), QString::fromUtf8(c.codes)) << c.cls;
    }
    // An empty class code is a prefix of every code and so selects the whole library.
    QString all;
    call(view.get(), id::LoadData, {mate, all});
    // Row 0 is the heading, so 15 rows mean 14 materials: the twelve found by "0", c011 found by
    // "AB", and one whose class begins with neither.
    EXPECT_EQ(grid().rows(), 15);
    EXPECT_EQ(row(1), "C002|钢筋 HRB400|t|2");
    EXPECT_EQ(call(view.get(), id::GetSelectMateKey).toString(), "M1");
}

// An erratum shows in three places: a suffix to the name, red text in the name column, and the
// mark alone in column 9. Quota 2-2 has none and shows that the mark does not spread to its
// neighbour.
TEST_F(ViewLoadTest, shouldMarkQuotasWithErrataOnceInRedAndBillItemsAsSuch)
{
    load(QStringLiteral("DE"), quotaLibrary());
    // The path is read back from the view, so class "02" is taken from the very file just loaded.
    QString file = get(view.get(), id::GetDBFullName).toString(), cls = QStringLiteral("02");
    call(view.get(), id::LoadData, {file, cls});
    EXPECT_EQ(row(1), "2-1|砖基础 [勘误]|10m³|120");
    EXPECT_EQ(cell(1, 9), "勘误");
    EXPECT_EQ(grid().cell(qv::grid::CellProperty::ForeColor, 1, 3).toInt(), int(qv::com::rgb(250, 0, 0)));
    EXPECT_EQ(row(2), "2-2|砖墙|10m³|121");
    EXPECT_EQ(cell(2, 9), "");
    // Both quotas are subtotal rows at outline level 0, with or without an erratum. Their column 7
    // stays empty, whereas bill items carry "DataBook" there.
    for (int r = 1; r <= 2; ++r) {
        EXPECT_TRUE(grid().isSubtotal(r));
        EXPECT_EQ(grid().rowOutlineLevel(r), 0);
        EXPECT_EQ(cell(r, 7), "");
    }

    load(QStringLiteral("DataBook"), book());
    for (int r = 1; r < grid().rows(); ++r)
        EXPECT_EQ(cell(r, 7), "DataBook");
}

// Two cases in which a load must not touch the rows: a tree with nothing below its root, and a
// view whose style was not set.
TEST_F(ViewLoadTest, shouldLeaveRowsAsTheyAreForATreeOfOneNodeOrAnUnknownStyle)
{
    const QString mate = mateLibrary();
    load(QStringLiteral("Mate"), mate);
    const QString before = codes();
    // The database holds a single tree row, the root, so there is no first class to select.
    const QString single = createDatabase(
        folder.file(QStringLiteral("single.KXCJ")), {QStringLiteral("keyinfo"), QStringLiteral("matelib")},
        {tree(QStringLiteral("MateIndex"), {{1, 0, 1, "材料", ""}})});
    // The tree is replaced but the grid is not: the node count drops to 1 while the rows of the
    // library loaded before stay.
    load(QStringLiteral("Mate"), single);
    EXPECT_EQ(treeNodes(), 1);
    EXPECT_EQ(codes(), before);

    // A new view has an empty style, yet its grid already has the heading and unit width of
    // "Mate".
    QvView fresh;
    EXPECT_EQ(fresh.FindStyle(), "");
    EXPECT_EQ(fresh.grid()->textMatrix(0, 2), "编号");
    EXPECT_EQ(fresh.grid()->colWidth(4), 600);
    QString file = mate, cls;
    fresh.LoadData(file, cls);
    // Only the heading row is there: without a known style LoadData adds nothing, although the
    // file is a good one.
    EXPECT_EQ(fresh.grid()->rows(), 1);
}

// Errors must reach the caller as exceptions, both for a database lacking the style's index table
// and for a path where no file exists.
TEST_F(ViewLoadTest, shouldFailTheHostsCallForAFileThatIsNoCatalogue)
{
    put(view.get(), id::FindStyle, QStringLiteral("DE"));
    const QString wrong = mateLibrary(); // no DMIndex
    EXPECT_THROW(call(view.get(), id::Load, {wrong}), std::exception);
    QString missing = folder.file(QStringLiteral("none.KXDE")), cls;
    EXPECT_THROW(call(view.get(), id::LoadData, {missing, cls}), std::exception);
}

TEST_F(ViewLoadTest, shouldShowThePriceFilesColumnOnceAndFillItOnEveryLoad)
{
    const QString mate = mateLibrary();
    const QString price = priceFile();
    put(view.get(), id::SetPriceDBFullPath, price);
    load(QStringLiteral("Mate"), mate);
    // The second load must reuse the price column: the count is 10 + 1 = 11 afterwards, not 12.
    load(QStringLiteral("Mate"), mate);
    ASSERT_EQ(grid().cols(), 11);
    EXPECT_EQ(grid().colKey(10), price);
    EXPECT_EQ(cell(0, 10), "信息价");
    EXPECT_EQ(grid().colWidth(10), 1000);
    EXPECT_EQ(grid().colAlignment(10), int(qv::grid::RightCenter));
    // C002 (first of two price rows), C003, C001.
    EXPECT_EQ(cell(1, 10), "10.00");
    EXPECT_EQ(cell(2, 10), "12.35");
    EXPECT_EQ(cell(3, 10), "4200.50");

    // Another class keeps the column and refills it; a row without a price stays empty.
    QString file = mate, cls = QStringLiteral("02");
    call(view.get(), id::LoadData, {file, cls});
    EXPECT_EQ(cell(1, 10), "");

    // Clearing removes the column only. The heading and the two rows of class "02" stay, which
    // makes 3.
    call(view.get(), id::ClearPrice);
    EXPECT_EQ(grid().cols(), 10);
    EXPECT_EQ(grid().rows(), 3);

    // A quota column holds the quota prices.
    put(view.get(), id::SetPriceDBFullPath, price);
    // The same price file serves both styles; the style loaded decides which prices fill the
    // column.
    load(QStringLiteral("DE"), quotaLibrary());
    EXPECT_EQ(cell(1, 10), "88.46");
    EXPECT_EQ(cell(2, 10), "");

    // A price file that does not exist is no error: the load succeeds, and the column of the
    // former price file is gone as well.
    put(view.get(), id::SetPriceDBFullPath, folder.file(QStringLiteral("none.KXJG")));
    load(QStringLiteral("DE"), get(view.get(), id::GetDBFullName).toString());
    EXPECT_EQ(grid().cols(), 10);
}

// The default on reading is "Mate", but a view that was never read has an empty style. Writing the
// value even when it equals the default keeps the two apart.
TEST_F(ViewLoadTest, shouldAlwaysWriteTheFindStyleAndReadMateByDefault)
{
    qv::com::PropertyBag bag;
    view->setFindStyle(QStringLiteral("Mate"));
    view->writeProperties(bag);
    // The empty default given here tells a stored "Mate" from a property that was not written.
    EXPECT_EQ(bag.readProperty(QStringLiteral("FindStyle"), QString()).toString(), "Mate");

    QvView loaded;
    loaded.readProperties(qv::com::PropertyBag());
    EXPECT_EQ(loaded.FindStyle(), "Mate");
    loaded.setFindStyle(QStringLiteral("书"));
    qv::com::PropertyBag other;
    loaded.writeProperties(other);
    EXPECT_EQ(other.readProperty(QStringLiteral("FindStyle"), QString()).toString(), "书");

    QStringList changed;
    // Connected only now, so the list records just the change that follows. It must hold one
    // entry, as the style goes from "Mate" to "DE".
    QObject::connect(view.get(), &qv::com::Control::propertyChanged, [&](const QString &name) { changed << name; });
    put(view.get(), id::FindStyle, QStringLiteral("DE"));
    EXPECT_EQ(changed, QStringList{"FindStyle"});
    EXPECT_EQ(get(view.get(), id::FindStyle).toString(), "DE");
}

// The ID belongs to the current row and is read from column 5; the rule number is read from column
// 2 of the row passed in.
TEST_F(ViewLoadTest, shouldReadTheRuleNumberOfAConversionRowAndTheSelectedID)
{
    load(QStringLiteral("Mate"), mateLibrary());
    EXPECT_EQ(call(view.get(), id::GetSelectMateID).toInt(), 2);
    // Row 3 is C001, whose ID is 1, while the load had left row 1 with ID 2 current.
    grid().setRow(3);
    EXPECT_EQ(call(view.get(), id::GetSelectMateID).toInt(), 1);

    // The number is what follows the dash: " -12" gives 12 and "1-23" gives 23, not 1 or 123.
    // Empty text gives 0, but a row outside the grid throws.
    grid().setTextMatrix(1, 2, QStringLiteral(" -12"));
    grid().setTextMatrix(2, 2, QString());
    grid().setTextMatrix(3, 2, QStringLiteral("1-23"));
    EXPECT_EQ(call(view.get(), id::GetHSCode, {short(1)}).toInt(), 12);
    EXPECT_EQ(call(view.get(), id::GetHSCode, {short(2)}).toInt(), 0);
    EXPECT_EQ(call(view.get(), id::GetHSCode, {short(3)}).toInt(), 23);
    EXPECT_THROW(call(view.get(), id::GetHSCode, {short(99)}), std::out_of_range);

    // Row 3 is still current, so this spoils the ID about to be read; text that is no number gives
    // 0.
    grid().setTextMatrix(3, 5, QStringLiteral("abc"));
    EXPECT_EQ(call(view.get(), id::GetSelectMateID).toInt(), 0);
}

TEST_F(ViewLoadTest, shouldExpandAndCollapseEveryClassNode)
{
    load(QStringLiteral("Mate"), mateLibrary());
    // Adds up the flags of nodes 1 to 4, the whole "Mate" tree; node numbers start at 1.
    const auto expandedCount = [&] {
        int n = 0;
        for (short i = 1; i <= 4; ++i)
            n += call(view->tree(), 0x60030004, {i}).value<QObject *>()->property("Expanded").toBool();
        return n;
    };
    call(view.get(), id::SetTreeExpandedState, {QStringLiteral("全展开")});
    EXPECT_EQ(expandedCount(), 4);
    // An unknown word must change nothing. It is tried while all nodes are open, so that treating
    // it as "collapse" would show.
    call(view.get(), id::SetTreeExpandedState, {QStringLiteral("其他")});
    EXPECT_EQ(expandedCount(), 4);
    call(view.get(), id::SetTreeExpandedState, {QStringLiteral("全关闭")});
    EXPECT_EQ(expandedCount(), 0);
}

// The tree lies above the splitter and the grid's frame below it; the notes box takes its share of
// the lower part only in the styles that have notes.
TEST_F(ViewLoadTest, shouldLayTheNotesBoxOutForQuotasAndBillItemsOnly)
{
    view->resize(400, 600); // 6000 x 9000 twips
    const qv::ui::Splitter *sp = view->splitter();

    load(QStringLiteral("DE"), quotaLibrary());
    QWidget *notes = view->findChild<QWidget *>(QStringLiteral("QvHead1"));
    QWidget *frame = view->findChild<QWidget *>(QStringLiteral("box"));
    const int barHeight = view->toolBar()->height();
    // The layout model counts in twips, 15 to a pixel, while the widgets and the splitter are
    // compared in pixels.
    EXPECT_EQ(view->twipsModel().box(QStringLiteral("Sp")).top, barHeight * 15.0);
    EXPECT_EQ(view->tree()->height(), sp->upperHeight());
    EXPECT_EQ(frame->y(), barHeight + sp->lowerTop());
    // isVisibleTo asks whether the box would show along with the view, so the answer does not
    // depend on the view being on screen.
    EXPECT_TRUE(notes->isVisibleTo(view.get()));
    EXPECT_NEAR(notes->y(), frame->y() + frame->height() + 1, 1);
    // Frame and notes box with 3 pixels of spacing fill the lower part; the tolerance of 1 allows
    // for rounding between twips and pixels.
    EXPECT_NEAR(frame->height() + notes->height() + 3, sp->bottom() - sp->lowerTop(), 1);

    load(QStringLiteral("Mate"), mateLibrary());
    EXPECT_FALSE(notes->isVisibleTo(view.get()));
    // With the notes box hidden, the frame gets the whole lower part.
    EXPECT_NEAR(frame->height(), sp->bottom() - sp->lowerTop(), 1);

    // Smaller than the tool bar: the layout goes on without an error.
    view->resize(400, 5);
    EXPECT_EQ(view->tree()->y(), barHeight);
}
