// The catalogue grid's handlers as the user drives them: double clicks and clicks become the host's
// events with their arguments, each move refreshes the notes, inserts a quota's conversion rows
// once and a bill item's linked quotas; the tool bar's tools run the same handling.
#include "cataloguefixture.h"

#include "com/olecolor.h"

#include <QHeaderView>
#include <QTest>
#include <QToolButton>

using namespace cataloguefixture;

namespace {

class ViewEventsTest : public CatalogueTest
{
protected:
    void loadQuotas(const QString &cls)
    {
        conversionLibraries();
        load(QStringLiteral("DE"), quotaLibrary());
        QString file = get(view.get(), id::GetDBFullName).toString(), c = cls;
        call(view.get(), id::LoadData, {file, c});
    }
    void enter()
    {
        int key = 13;
        emit grid().keyDown(key, 0);
    }
    void clickTool(const char *name)
    {
        QTest::mouseClick(view->toolBar()->findChild<QToolButton *>(QLatin1String(name)), Qt::LeftButton);
    }
};

} // namespace

TEST_F(ViewEventsTest, shouldHandTheDoubleClickedMaterialToTheHostWithTheLibraryKey)
{
    load(QStringLiteral("Mate"), mateLibrary());
    doubleClick(2);
    clickTool("tCall");
    EXPECT_EQ(events, (QStringList{"DoubleClickMate|3|C003|M1", "DoubleClickMate|3|C003|M1"}));

    events.clear();
    QString file = get(view.get(), id::GetDBFullName).toString(), none = QStringLiteral("9");
    call(view.get(), id::LoadData, {file, none});
    emit grid().dblClick();
    clickTool("tCall");
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(ViewEventsTest, shouldIgnoreADoubleClickOnTheHeaderRow)
{
    load(QStringLiteral("Mate"), mateLibrary());
    grid().show();
    QTest::mouseDClick(grid().horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(20, 5));
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(ViewEventsTest, shouldInsertAQuotasConversionRowsOnceNumberedAcrossLibraries)
{
    loadQuotas(QStringLiteral("01"));
    moveTo(1);
    EXPECT_EQ(notes(), "挖土、装土\r适用于一、二类土");
    // Kind 0 only: the system library's 1 and 2 (around a kind 1 rule), then the user library's 3.
    EXPECT_EQ(codes(), "1-1, -1, -2, -3,1-2,1-10");
    EXPECT_EQ(row(2), " -1|厚度每增减1cm||");
    EXPECT_EQ(row(3), " -2|<PN>系数||");
    EXPECT_EQ(cell(4, 9), "换算");
    EXPECT_EQ(grid().rowOutlineLevel(3), 1);
    EXPECT_EQ(grid().cell(qv::grid::CellProperty::BackColor, 3, 1).toInt(), int(qv::com::rgb(245, 245, 245)));
    EXPECT_EQ(grid().cell(qv::grid::CellProperty::ForeColor, 3, 9).toInt(), int(qv::com::rgb(0, 0, 180)));
    EXPECT_EQ(grid().isCollapsed(1), 2);
    EXPECT_EQ(grid().rowData(1).toInt(), 1);

    // Back on the quota (another column): nothing inserted again.
    moveTo(1);
    EXPECT_EQ(grid().rows(), 7);

    // Enter opens the collapsed quota; a second Enter and other keys change nothing.
    enter();
    EXPECT_EQ(grid().isCollapsed(1), 0);
    enter();
    int other = 40;
    emit grid().keyDown(other, 0);
    EXPECT_EQ(grid().isCollapsed(1), 0);

    // A conversion row shows its rule's note.
    moveTo(3);
    EXPECT_EQ(notes(), "系数说明");
    moveTo(4);
    EXPECT_EQ(notes(), "用户说明");
}

TEST_F(ViewEventsTest, shouldHandTheQuotaAndTheRuleNumberOfADoubleClickedConversionRow)
{
    loadQuotas(QStringLiteral("02"));
    moveTo(1);
    enter();
    ASSERT_EQ(codes(), "2-1, -1, -2, -3,2-2");
    doubleClick(4);
    doubleClick(1);
    EXPECT_EQ(events, (QStringList{"DoubleClickDE|120|2-1|DE1|3", "DoubleClickDE|120|2-1|DE1|0"}));

    // A quota whose rules are all of other kinds gets no rows, but is done.
    moveTo(5);
    EXPECT_EQ(grid().rows(), 6);
    EXPECT_EQ(grid().rowData(5).toInt(), 1);
    EXPECT_EQ(grid().isCollapsed(5), 0);
}

TEST_F(ViewEventsTest, shouldRaiseTheErratumEventOnlyForAClickOnTheErratumMark)
{
    load(QStringLiteral("DE"), quotaLibrary());
    QString file = get(view.get(), id::GetDBFullName).toString(), cls = QStringLiteral("02");
    call(view.get(), id::LoadData, {file, cls});
    grid().select(1, 3);
    emit grid().click();
    EXPECT_TRUE(events.isEmpty());
    grid().select(1, 9);
    emit grid().click();
    grid().select(2, 9);
    emit grid().click();
    EXPECT_EQ(events, QStringList{"CallDEEditRecord|120|DE1"});
}

TEST_F(ViewEventsTest, shouldRaiseTheLinkEventForTheCurrentQuota)
{
    loadQuotas(QStringLiteral("01"));
    moveTo(1);
    clickTool("tLink");
    EXPECT_EQ(events, QStringList{"CallDELink|100|DE1"});
}

TEST_F(ViewEventsTest, shouldLeaveAnUnreadableConversionLibraryOutWithOneMessage)
{
    conversionLibraries();
    QFile::remove(conversionFolder() + QStringLiteral("de_用户换算库.KXHS"));
    folder.write(QStringLiteral("造价资料/定额库/换算库/de_用户换算库.KXHS"), "not a database");
    qv::ui::ScriptedDialogs script;
    script.answer(qv::ui::Button::Ok);
    load(QStringLiteral("DE"), quotaLibrary());
    moveTo(1);
    EXPECT_EQ(codes(), "1-1, -1, -2,1-2,1-10");
    moveTo(4);
    moveTo(5);
    ASSERT_EQ(script.messages().size(), 1);
    EXPECT_TRUE(script.messages().first().startsWith(QStringLiteral("换算库文件无法读取，已跳过：")));
}

TEST_F(ViewEventsTest, shouldShowABillItemsNotesAndInsertItsLinkedQuotasOnce)
{
    quotaLibrary();
    secondQuotaLibrary();
    qv::ui::ScriptedDialogs script;
    script.answer(qv::ui::Button::Ok);
    load(QStringLiteral("DataBook"), book());
    moveTo(1);
    EXPECT_EQ(notes(), "【项目特征】\r\n土壤类别\r\n【工作内容】\r\n场地找平\r\n【计算规则】\r\n按设计图示尺寸");
    EXPECT_EQ(codes(), "010101001,人工平整,1-1 人工挖一般土方,1-2 自定名称,外库定额,机械平整,A1-1 配管,010101002,010101003");
    EXPECT_EQ(script.messages(), QStringList{"定额库“DE9”未安装，其关联定额只显示清单中的名称。"});
    EXPECT_EQ(grid().isCollapsed(1), 2);
    const struct
    {
        int row;
        const char *cells; // Code|Name|Unit|ID, RowKind, DEKey
        int level;
        bool bold;
    } rows[] = {
        {2, "人工平整|人工平整||0||", 1, true},
        {3, "1-1 人工挖一般土方|1-1 人工挖一般土方|10m³|100|DE|DE1", 2, false},
        {4, "1-2 自定名称|1-2 自定名称|10m³|102|DE|DE1", 2, false},
        {5, "外库定额|外库定额||5|DE|DE9", 2, false},
        {6, "机械平整|机械平整||0|标题|", 1, true},
        {7, "A1-1 配管|A1-1 配管|100m|120|DE|DE2", 2, false},
    };
    for (const auto &r : rows) {
        EXPECT_EQ(row(r.row) + QLatin1Char('|') + cell(r.row, 7) + QLatin1Char('|') + cell(r.row, 8), QString::fromUtf8(r.cells));
        EXPECT_EQ(grid().rowOutlineLevel(r.row), r.level);
        EXPECT_EQ(grid().cell(qv::grid::CellProperty::FontBold, r.row, 2).toBool(), r.bold);
        EXPECT_TRUE(grid().mergeRow(r.row));
        EXPECT_EQ(grid().cell(qv::grid::CellProperty::BackColor, r.row, 1).toInt(), int(qv::com::rgb(240, 240, 240)));
    }

    moveTo(1);
    EXPECT_EQ(grid().rows(), 10);

    // The linked rows: notes from their own library, a heading empties the box, a missing library
    // leaves it; a double click hands over the quota code and the row's library key.
    enter();
    moveTo(7);
    EXPECT_EQ(notes(), "配管敷设\r暗配");
    moveTo(5);
    EXPECT_EQ(notes(), "配管敷设\r暗配");
    moveTo(6);
    EXPECT_EQ(notes(), "");
    doubleClick(3);
    doubleClick(1);
    doubleClick(6);
    EXPECT_EQ(events, (QStringList{"DoubleClickDE|100|1-1|DE1|0", "DoubleClickDataBook|010101001"}));

    // An item with only a rule has no line break before it; its list comes from its table.
    moveTo(8);
    EXPECT_EQ(notes(), "【计算规则】\r\n按体积计算");
    EXPECT_EQ(cell(9, 2), "2-1 砖基础");
    // An item without entries is collapsed all the same.
    moveTo(10);
    EXPECT_EQ(grid().rows(), 11);
    EXPECT_EQ(grid().isCollapsed(10), 2);
}

TEST_F(ViewEventsTest, shouldLoadTheListOfTheLastRowAndNothingWithoutATable)
{
    quotaLibrary();
    load(QStringLiteral("DataBook"), book());
    QString file = get(view.get(), id::GetDBFullName).toString(), cls = QStringLiteral("99");
    call(view.get(), id::LoadData, {file, cls});
    moveTo(1);
    EXPECT_EQ(grid().rows(), 2);
    EXPECT_EQ(grid().isCollapsed(1), 0);
    EXPECT_EQ(notes(), "【项目特征】\r\n说明");

    // The one hit of a search is the last row.
    qv::ui::ScriptedDialogs script;
    script.answerForm([](QDialog &form) {
        put(form.findChild<QWidget *>(QStringLiteral("txtFindName")), 0x68030000, QStringLiteral("挖一般土方"));
        QMetaObject::invokeMethod(form.findChild<QWidget *>(QStringLiteral("cmdSure")), "Click");
    });
    call(view.get(), id::FindOne);
    moveTo(1);
    EXPECT_EQ(codes(), "010101002,2-1 砖基础");
    call(view.get(), id::LoadWithDE);
    EXPECT_EQ(grid().rows(), 3);
}

TEST_F(ViewEventsTest, shouldKeepTheOwnNamesOfAnUnreadableLibrarysQuotasWithOneMessage)
{
    quotaLibrary();
    createDatabase(quotaFolder() + QStringLiteral("de2.KXDE"), {QStringLiteral("keyinfo")}, {keyInfo({{"Key", "DE2"}})});
    qv::ui::ScriptedDialogs script;
    script.answer(qv::ui::Button::Ok).answer(qv::ui::Button::Ok);
    load(QStringLiteral("DataBook"), book());
    moveTo(1);
    EXPECT_EQ(cell(3, 2), "1-1 人工挖一般土方");
    EXPECT_EQ(row(7), "||" "" "|120");
    ASSERT_EQ(script.messages().size(), 2);
    EXPECT_TRUE(script.messages().last().startsWith(QStringLiteral("定额库文件无法读取，其关联定额只显示清单中的名称：")));
}

TEST_F(ViewEventsTest, shouldRunTheFindAndExpansionToolsOfTheToolBar)
{
    load(QStringLiteral("Mate"), mateLibrary());
    qv::ui::ScriptedDialogs script;
    script.answerForm([](QDialog &form) { form.reject(); });
    clickTool("tFind");
    EXPECT_EQ(script.shown().size(), 1);

    script.answerPopup(QStringLiteral("Ex_Extend"));
    QTest::mouseClick(view->toolBar()->findChild<QToolButton *>(QStringLiteral("tEx")), Qt::LeftButton);
    QObject *root = call(view->tree(), 0x60030004, {short(1)}).value<QObject *>();
    EXPECT_TRUE(root->property("Expanded").toBool());
}
