// The update list dialog: the outline of the server's index, its marks, and the files collected.
#include "updatefixture.h"

#include "foundation/frmpub_download_price.h"
#include "dao/daoerror.h"
#include "dao/engine.h"
#include "grid/grid.h"

#include <QFile>
#include <QPixmap>
#include <QPushButton>

using namespace qv;
using namespace qv::test;
using grid::CellProperty;
using grid::Tick;

namespace {

constexpr int kRed = 0x0000FF;

class UpdateListTest : public UpdateFixture
{
protected:
    UpdateListTest()
    {
        writeIndex(localIndex, {{1, 0, QStringLiteral("x"), QStringLiteral("changed.KXJG"), {}, QStringLiteral("2024-01-01")},
                                {2, 0, QStringLiteral("y"), QStringLiteral("new.KXJG"), {}, QStringLiteral("2024-01-01")}});
        tmp.write(QStringLiteral("data/材料价格文件/K/changed.KXJG"), "x");
        tmp.write(QStringLiteral("data/材料价格文件/K/unlisted.KXJG"), "x");
        serverIndex = writeIndex(tmp.file(QStringLiteral("server.mdb")),
                                 {{1, 0, QStringLiteral("组"), {}, {}, {}},
                                  {2, 1, QStringLiteral("改"), QStringLiteral("changed.KXJG"), QStringLiteral("2024-01-01"), QStringLiteral("2024-06-01")},
                                  {3, 1, QStringLiteral("新"), QStringLiteral("new.KXJG"), QStringLiteral("2024-01-01"), QStringLiteral("2024-06-01")},
                                  {4, 1, QStringLiteral("同"), QStringLiteral("same.KXJG"), QStringLiteral("2024-06-01"), QStringLiteral("2024-06-01")},
                                  {5, 1, QStringLiteral("未列"), QStringLiteral("unlisted.KXJG"), QStringLiteral("2024-01-01"), QStringLiteral("2024-06-01")},
                                  {6, 0, QStringLiteral("顶"), QStringLiteral("top.KXJG"), {}, {}},
                                  {7, 3, QStringLiteral("坏"), QStringLiteral("../out.KXJG"), {}, {}}});
        list.SetDataPath(data);
        list.SetMateKey(QStringLiteral("K"));
        list.SetFileFullName(serverIndex);
    }

    int rowOf(const QString &file) const { return list.grid().findRow(file, 1, 7); }
    QVariant style(CellProperty p, const QString &file, int col) const { return list.grid().cell(p, rowOf(file), col); }

    QString serverIndex;
    frmPub_DownLoad_Price list;
};

TEST_F(UpdateListTest, shouldListTheIndexDepthFirstWithMarksAgainstFolderAndLocalIndex)
{
    dialogs.answerForm([](QDialog &form) { form.reject(); });
    list.Show();
    const grid::Grid &g = list.grid();

    // Rows: group, its children depth first (the bad name's row under new.KXJG), then the top file
    QStringList names;
    for (int r = 1; r < g.rows(); ++r)
        names.append(g.textMatrix(r, 3) + QString::number(g.rowOutlineLevel(r)));
    EXPECT_EQ(names, (QStringList{"组0", "改1", "新1", "坏2", "同1", "未列1", "顶0"}));
    EXPECT_EQ(g.textMatrix(0, 3), QStringLiteral("价格文件"));

    // New files are marked "[新]" in red; present ones get the globe picture
    EXPECT_EQ(g.textMatrix(rowOf("new.KXJG"), 2), QStringLiteral("[新]"));
    EXPECT_EQ(style(CellProperty::ForeColor, "new.KXJG", 2).toInt(), kRed);
    EXPECT_EQ(g.textMatrix(rowOf("../out.KXJG"), 2), QStringLiteral("[新]"));
    EXPECT_TRUE(g.textMatrix(rowOf("changed.KXJG"), 2).isEmpty());
    EXPECT_FALSE(style(CellProperty::Picture, "changed.KXJG", 2).value<QPixmap>().isNull());
    // The update date is red only when the server changed the file since the local index was written
    EXPECT_EQ(style(CellProperty::ForeColor, "changed.KXJG", 5).toInt(), kRed);
    EXPECT_EQ(style(CellProperty::ForeColor, "new.KXJG", 5).toInt(), kRed);
    EXPECT_NE(style(CellProperty::ForeColor, "same.KXJG", 5).toInt(), kRed);
    EXPECT_NE(style(CellProperty::ForeColor, "unlisted.KXJG", 5).toInt(), kRed);
    // Tick boxes only below the top level; groups bold without one
    EXPECT_EQ(Tick(style(CellProperty::Checked, "new.KXJG", 1).toInt()), Tick::Unchecked);
    EXPECT_EQ(Tick(style(CellProperty::Checked, "top.KXJG", 1).toInt()), Tick::None);
    EXPECT_EQ(Tick(g.cell(CellProperty::Checked, 1, 1).toInt()), Tick::None);
    EXPECT_TRUE(g.cell(CellProperty::FontBold, 1, 3).toBool());
}

TEST_F(UpdateListTest, shouldCollectTickedFilesInGridOrderButNeverGroups)
{
    dialogs.answerForm([this](QDialog &) {
        grid::Grid &g = list.grid();
        // A double-click outside column 1 ticks the top-level file and the group
        g.select(rowOf("top.KXJG"), 3);
        emit g.dblClick();
        g.select(1, 3);
        emit g.dblClick();
        // "批量选择" ticks a range, whichever end is current
        g.select(rowOf("unlisted.KXJG"), 3, rowOf("same.KXJG"), 3);
        list.tickSelectedRows();
        list.startUpdate();
    });
    list.Show();

    EXPECT_EQ(list.GetUpdateCount(), 3);
    EXPECT_EQ((QStringList{list.GetUpdateName(1), list.GetUpdateName(2), list.GetUpdateName(3)}),
              (QStringList{"same.KXJG", "unlisted.KXJG", "top.KXJG"}));
    EXPECT_EQ(list.GetUpdateName(4), QString());
}

TEST_F(UpdateListTest, shouldCountNothingWhenClosedAfterTicking)
{
    dialogs.answerForm([this](QDialog &) {
        list.grid().setCell(CellProperty::Checked, rowOf("new.KXJG"), 1, int(Tick::Checked));
        list.findChild<QPushButton *>(QStringLiteral("cmdClose"))->click();
    });
    list.Show();
    EXPECT_EQ(list.GetUpdateCount(), 0);
}

TEST_F(UpdateListTest, shouldEndLoadingOfCyclicOrSelfParentedIndex)
{
    // Given a damaged index without unique IDs: a top row with ID 0 and a row that is its own parent
    QFile::remove(serverIndex);
    dao::Engine().createDatabase(serverIndex, QStringLiteral(
        "CREATE TABLE \"Index\" (ID, ParentID, Name, WithFileName);"
        "INSERT INTO \"Index\" VALUES (0, 0, 'z', NULL), (1, 0, 'a', ''), (1, 1, 'b', 'b.KXJG');"));

    // When it is listed
    list.Load();

    // Then every row is listed once and the loading ends
    QStringList names;
    for (int r = 1; r < list.grid().rows(); ++r)
        names.append(list.grid().textMatrix(r, 3));
    EXPECT_EQ(names, (QStringList{"z", "a", "b"}));
}

TEST_F(UpdateListTest, shouldFailLoadingNamingTheFileWhenServerIndexIsDamaged)
{
    tmp.write(QStringLiteral("server.mdb"), "not a database at all");
    try {
        list.Load();
        FAIL() << "loaded a damaged index";
    } catch (const dao::DaoError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("server.mdb")));
    }
}

} // namespace

TEST_F(UpdateListTest, shouldReadOnlyTheColumnsItShowsFromAServerIndexUnderLimits)
{
    // Given server indexes whose rows make 2 MB values: in a generated column nobody reads (the
    // attack: a few hundred bytes of archive, gigabytes read), or in the description the list shows
    const char *tail = ", ID INTEGER PRIMARY KEY, ParentID LONG, OCode LONG, Name TEXT(255), WithFileName TEXT(255), "
                       "CreatDate DATETIME, ModifyDate DATETIME";
    const QString unread = tmp.file(QStringLiteral("unread.mdb"));
    dao::Engine().createDatabase(unread, QStringLiteral("CREATE TABLE \"Index\" (SM LONGTEXT, Big BLOB AS (zeroblob(2000000))%1);"
                                                        "INSERT INTO \"Index\" (ID, ParentID, Name, WithFileName) VALUES "
                                                        "(1, 0, '组', ''), (2, 1, '价', 'a.KXJG');")
                                             .arg(QLatin1String(tail)))
        .close();
    const QString shown = tmp.file(QStringLiteral("shown.mdb"));
    dao::Engine().createDatabase(shown, QStringLiteral("CREATE TABLE \"Index\" (SM LONGTEXT%1);"
                                                       "INSERT INTO \"Index\" (ID, ParentID, Name, WithFileName, SM) VALUES "
                                                       "(1, 0, '组', '', zeroblob(2000000)), (2, 1, '价', 'a.KXJG', '');")
                                            .arg(QLatin1String(tail)))
        .close();

    // When the list loads the first, Then it lists its rows without reading the unused column
    list.SetFileFullName(unread);
    list.Load();
    ASSERT_EQ(list.grid().rows(), 3);
    EXPECT_EQ(list.grid().textMatrix(2, 7), QStringLiteral("a.KXJG"));

    // When it loads the second, Then the oversized value is refused, naming the file
    list.SetFileFullName(shown);
    try {
        list.Load();
        ADD_FAILURE() << "an oversized value was read";
    } catch (const dao::DaoError &e) {
        EXPECT_EQ(e.reason(), dao::DaoError::Reason::TooBig) << e.what();
        EXPECT_EQ(e.fileName(), shown);
    }
}
