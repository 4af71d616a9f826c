// Saving fee lists: the whole list and a range of rows replace the stored list of the control's
// node in one transaction, with the rate values of each row; the list kept as it was when a
// write fails; a row saved in place; the list saved with each row's own class.
#include "feetablefixture.h"

#include "dao/daoerror.h"

using namespace feetable;

namespace {

class SaveTest : public FeeTableTest
{
protected:
    void SetUp() override
    {
        world.buildStandard(gradedStandard());
        QList<TableRows> rows = items({{1, kClassA, ""}}, {{1, "$RGF$", 1000}});
        rows << feeRows({
            {kClassA, 0, 1, "A", "人工费", "", "$RGF$", "RGF", 1},
            {kClassA, 0, 2, "B", "管理费", "FL_GLF", "[A]", "GLF", 2},
            {kClassA, 0, 3, "D", "规费", "5%", "[A]", "GF", 2},
            {kClassA, 0, 4, "E", "附加", "", "[A]*0.1", "FJ", 2},
            {kClassA, 0, 5, "F", "税前", "", "[A]+[B]", "SQ", 1},
            {kClassA, 0, 6, "G", "税金", "9%", "[F]", "SJ", 1},
            {kClassA, 0, 7, "Z", "工程造价", "", "[F]+[G]", "总合计", 1},
            {kClassA, 7, 1, "N", "另一节点的行", "", "1", "", 1},
        });
        world.buildWork(rows);
    }

    QStringList stored(qint32 p_Node = 0)
    {
        return world.query("SELECT Code, \"Key\", Name, FL, Wffs, CalcKey, QFClass, \"Level\" FROM FY WHERE NodeID=? "
                           "ORDER BY Code",
                           {p_Node});
    }
};

} // namespace

TEST_F(SaveTest, shouldStoreTheListAsShownAndReloadTheSameRows)
{
    load();
    const QStringList shown = rows();
    const QStringList before = stored();
    call(id::SaveFY);

    EXPECT_EQ(stored(), before);
    // The new IDs are in the grid, and the other node's row is left alone
    EXPECT_EQ(grid().textMatrix(2, d().m_Col.id), world.query("SELECT ID FROM FY WHERE \"Key\"='B'").value(0));
    EXPECT_EQ(stored(7), (QStringList{"1|N|另一节点的行||1||" + kClassA + "|1"}));
    load();
    EXPECT_EQ(rows(), shown);
}

TEST_F(SaveTest, shouldStoreARangeUnderTheGivenClassNumberedFromOne)
{
    load();
    QVariantList args{short(4), short(7), QStringLiteral("安装工程")};
    call(id::SaveFY_One, args);
    EXPECT_EQ(world.query("SELECT Code, \"Key\", CalcKey, QFClass FROM FY WHERE QFClass=? ORDER BY Code", {kClassB}),
              (QStringList{"1|E|FJ|" + kClassB, "2|F|SQ|" + kClassB, "3|G|SJ|" + kClassB, "4|Z|总合计|" + kClassB}));
    // The rate values go with the class given: the percentage under its own code
    EXPECT_EQ(world.query("SELECT FL, Class, \"Value\" FROM FY_FL WHERE QFClass=? ORDER BY rowid", {kClassB}),
              (QStringList{"E||", "F||", "G||9%", "Z||"}));
}

TEST_F(SaveTest, shouldSaveARowNeverStoredWithAnEmptyCalculationKey)
{
    load();
    const int r = grid().rows();
    grid().setRows(r + 1);
    grid().setTextMatrix(r, d().m_Col.code, QStringLiteral("X"));
    grid().setTextMatrix(r, d().m_Col.name, QStringLiteral("新增"));
    grid().setTextMatrix(r, d().m_Col.fl, QStringLiteral("..."));
    grid().setTextMatrix(r, d().m_Col.flKey, QStringLiteral("XS_X*"));
    call(id::SaveFY);
    EXPECT_EQ(stored().last(), "8|X|新增|XS_X*|||" + kClassA + "|0");
    // A formula rate waiting for its value is not stored
    EXPECT_TRUE(world.query("SELECT \"Value\" FROM FY_FL WHERE FL='XS_X*'").isEmpty());
}

TEST_F(SaveTest, shouldLeaveTheClassWithoutRowsOfTheNodeWhenTheGridIsEmpty)
{
    load();
    grid().setRows(1);
    call(id::SaveFY);
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_EQ(stored(7).size(), 1);
}

TEST_F(SaveTest, shouldKeepTheStoredListAndTheGridsIDsWhenAWriteFails)
{
    load();
    const QStringList before = stored();
    const QString id = grid().textMatrix(1, d().m_Col.id);
    // The database refuses the sixth row
    world.openWork().execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON FY WHEN NEW.\"Key\"='G' "
                                            "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    EXPECT_THROW(call(id::SaveFY), qv::dao::DaoError);
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(grid().textMatrix(1, d().m_Col.id), id);
    EXPECT_EQ(world.query("SELECT count(*) FROM FY_FL WHERE FL IN ('A', 'E')").value(0), "0");
}

TEST_F(SaveTest, shouldSaveTheListWithEachRowsOwnClass)
{
    load();
    grid().setTextMatrix(7, d().m_Col.qfClass, kClassB);
    d().SaveFYList();
    EXPECT_EQ(world.query("SELECT Code, \"Key\", QFClass FROM FY WHERE NodeID=0 ORDER BY Code").mid(5),
              (QStringList{"6|G|" + kClassA, "7|Z|" + kClassB}));
    EXPECT_EQ(grid().textMatrix(7, 0), "7");
    EXPECT_TRUE(world.query("SELECT * FROM FY_FL WHERE FL='Z'").isEmpty());
}

TEST_F(SaveTest, shouldSaveARowInPlaceWhenItHasAnIDAndItsRatesWhenItHasARateKey)
{
    load();
    // A row with neither code nor stored rate keeps its texts but stores no rate value
    grid().setTextMatrix(4, d().m_Col.code, QString());
    grid().setTextMatrix(4, d().m_Col.name, QStringLiteral("改名"));
    d().SaveFYRow(4);
    EXPECT_EQ(world.query("SELECT \"Key\", Name FROM FY WHERE Code=4 AND NodeID=0"), (QStringList{"|改名"}));
    EXPECT_TRUE(world.query("SELECT * FROM FY_FL WHERE FL=''").isEmpty());
    // A row never stored saves nothing
    grid().setTextMatrix(4, d().m_Col.id, QString());
    grid().setTextMatrix(4, d().m_Col.name, QStringLiteral("再改"));
    d().SaveFYRow(4);
    EXPECT_EQ(world.query("SELECT Name FROM FY WHERE Code=4 AND NodeID=0"), (QStringList{"改名"}));
    grid().setTextMatrix(4, d().m_Col.id, world.query("SELECT ID FROM FY WHERE Code=4 AND NodeID=0").value(0));

    grid().setTextMatrix(4, d().m_Col.code, QStringLiteral("E2"));
    grid().setTextMatrix(4, d().m_Col.fl, QStringLiteral("2%"));
    d().SaveFYRow(4);
    EXPECT_EQ(world.query("SELECT Code, \"Key\", Name FROM FY WHERE Code=4 AND NodeID=0"), (QStringList{"4|E2|再改"}));
    EXPECT_EQ(world.query("SELECT \"Value\" FROM FY_FL WHERE FL='E2'"), (QStringList{"2%"}));
}

namespace {

// Project classes 甲 and 乙 in work 1; item 7 is of class 乙.
class ClassSaveTest : public SaveTest
{
protected:
    void SetUp() override
    {
        SaveTest::SetUp();
        const qv::dao::Database work = world.openWork();
        work.execute(QStringLiteral("INSERT INTO Class (WorkID, Name, OCode) VALUES (1, '甲', 1), (1, '乙', 2)"));
        work.execute(QStringLiteral("INSERT INTO Items (ID, WorkID, QFClass, FLClass) VALUES (7, 1, ?, '乙')"), {kClassA});
    }
};

} // namespace

TEST_F(ClassSaveTest, shouldStoreOneRateValuePerClassAtWorkLevelAndTheNodeClassesAtNodeLevel)
{
    load();
    const int first = d().m_ClassColFirst;
    grid().setTextMatrix(3, first, QStringLiteral("4%"));
    call(id::SaveFY);
    EXPECT_EQ(world.query("SELECT Class, \"Value\" FROM FY_FL WHERE FL='D' ORDER BY Class"), (QStringList{"乙|5%", "甲|4%"}));
    EXPECT_EQ(world.query("SELECT count(*) FROM FY_FL WHERE FL='FL_GLF'").value(0), "2");

    load(kClassA, 7);
    grid().setTextMatrix(3, d().m_Col.fl, QStringLiteral("6%"));
    call(id::SaveFY);
    EXPECT_EQ(world.query("SELECT Class, \"Value\" FROM FY_FL WHERE FL='D' ORDER BY Class"), (QStringList{"乙|6%", "甲|4%"}));
}

TEST_F(ClassSaveTest, shouldSaveARowsClassRatesOnlyForAKeyOfTheBoundStandard)
{
    load();
    const int first = d().m_ClassColFirst;
    grid().setRow(2);
    grid().setTextMatrix(2, first, QStringLiteral("7%"));
    grid().setTextMatrix(2, d().m_Col.name, QStringLiteral("管理费用"));
    d().SaveFYRow(2);
    EXPECT_EQ(world.query("SELECT Name FROM FY WHERE \"Key\"='B' AND NodeID=0"), (QStringList{"管理费用"}));
    // The class has no binding row, so FL_GLF counts as no rate of its standard: nothing stored
    EXPECT_TRUE(world.query("SELECT * FROM FY_FL WHERE FL='FL_GLF'").isEmpty());

    world.openWork().execute(QStringLiteral("INSERT INTO FY_FLFileName (WorkID, QFClass, FL_FileName, Coe) VALUES (1, ?, ?, 1)"),
                             {kClassA, kStandard});
    d().SaveFYRow(2);
    EXPECT_EQ(world.query("SELECT Class, \"Value\" FROM FY_FL WHERE FL='FL_GLF' ORDER BY Class"), (QStringList{"乙|", "甲|7%"}));
}
