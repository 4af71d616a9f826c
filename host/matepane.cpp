/*
 * Lays out a project tree with command buttons beside a resource grid and drives both through
 * calls that name their members at run time. Choosing a work writes its items to a temporary tree
 * database for the tree control, then hands the grid its paths and work number and loads it. A
 * node click or the whole-work button changes the grid's NodeID and loads again through the same
 * helper. Loads, edits, imports and commands end by reading the subtotal line afresh from the
 * grid's cells, so the pane stores no sums of its own.
 */
#include "matepane.h"

#include "mateopsbuttons.h"
#include "samplelocation.h"

#include "com/dispatch.h"
#include "com/eventrelay.h"
#include "dao/recordset.h"
#include "dao/tablerows.h"
#include "dao/text.h"
#include "foundation/keyinfo.h"
#include "foundation/numbers.h"
#include "foundation/workdb.h"

#include <QFile>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

#include <tuple>

namespace qv::demo {

namespace {

using com::InvokeKind;

constexpr int TextMatrix = 130; // of the grid

// The member name is resolved at run time, so a misspelt one still compiles. Nothing is caught
// here: a failure passes to the caller, which decides whether to note it.
void put(QWidget *control, const char *member, const QVariant &value)
{
    com::invoke(control, QString::fromLatin1(member), InvokeKind::PropertyPut, {value});
}

void call(QWidget *control, const char *member, QVariantList args = {})
{
    com::invoke(control, QString::fromLatin1(member), InvokeKind::Method, args);
}

// A disabled, centred label fills the place of a control that could not be created, so the layout
// keeps its shape. The parent owns it.
QLabel *absent(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setEnabled(false);
    return label;
}

} // namespace

MatePane::MatePane(const sample::SampleFolders &p_Sample, const Place &p_Place, const Note &p_Note, QWidget *parent)
    : QWidget(parent), m_sample(p_Sample), m_note(p_Note)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    if (QWidget *head = p_Place(QStringLiteral("Qv_Head.QvHeadWithClose"), QStringLiteral("hedMate"), this)) {
        head->setFixedHeight(24);
        put(head, "Caption", QStringLiteral("工料机价格 — 单击项目树节点装入其工料机"));
        put(head, "ShowCloseBotton", false);
        layout->addWidget(head);
    }
    auto *split = new QSplitter(Qt::Horizontal, this);
    split->setChildrenCollapsible(false);
    auto *left = new QWidget(split);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(4);
    if (QWidget *whole = p_Place(QStringLiteral("Qv_Button.QvButton"), QStringLiteral("cmdWholeWork"), left)) {
        whole->setFixedHeight(26);
        put(whole, "Caption", QStringLiteral("整个工作的工料机"));
        // Node 0 means the whole work, the same value setWork gives the grid at first.
        com::connectEvent(whole, QStringLiteral("Click"), this, [this](QVariantList &) { loadNode(0); });
        leftLayout->addWidget(whole);
    }
    if (QWidget *excel = p_Place(QStringLiteral("Qv_Button.QvButton"), QStringLiteral("cmdPriceFromExcel"), left)) {
        excel->setFixedHeight(26);
        put(excel, "Caption", QStringLiteral("从Excel导入市场价..."));
        com::connectEvent(excel, QStringLiteral("Click"), this, [this](QVariantList &) { importPrices(); });
        leftLayout->addWidget(excel);
    }
    // The machinery of the grid's current row: its composition in the floating panel, and the
    // analysis of machine prices after the component prices.
    for (const auto &[name, caption, member] :
         {std::tuple{"cmdMachMix", "当前行的机械/配比组成...", "ShowMachMixDialog"},
          std::tuple{"cmdAnalyzeMach", "计算机械市场价...", "ShowAnalyzeMachDialog"}}) {
        QWidget *button = p_Place(QStringLiteral("Qv_Button.QvButton"), QString::fromLatin1(name), left);
        if (!button)
            continue;
        button->setFixedHeight(26);
        // The caption is Chinese in a plain char literal and has to be decoded as UTF-8; the
        // control and member names are ASCII, so Latin-1 is enough for them.
        put(button, "Caption", QString::fromUtf8(caption));
        com::connectEvent(button, QStringLiteral("Click"), this, [this, member](QVariantList &) {
            // The grid is created further down in this constructor, so the handler reads m_grid at
            // the click instead of capturing its value here.
            if (!m_grid)
                return;
            try {
                call(m_grid, member);
            } catch (const std::exception &e) {
                m_note(QStringLiteral("%1 失败: %2").arg(QString::fromLatin1(member), QString::fromUtf8(e.what())));
            }
            // Reached after a failure as well, so the line matches whatever the grid's cells hold
            // by then.
            showSubtotals();
        });
        leftLayout->addWidget(button);
    }
    m_tree = p_Place(QStringLiteral("Qv_Tree.QvTree"), QStringLiteral("treeItems"), left);
    if (m_tree) {
        com::connectEvent(m_tree, QStringLiteral("NodeClick"), this, [this](QVariantList &args) {
            // If the event brings no argument, value(0) is an invalid variant and toInt gives 0,
            // which loads the whole work.
            loadNode(args.value(0).toInt());
        });
        leftLayout->addWidget(m_tree, 1);
    } else {
        leftLayout->addWidget(absent(QStringLiteral("节点树控件 Qv_Tree.QvTree 尚不可用"), left), 1);
    }
    auto *right = new QWidget(split);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(2);
    m_grid = p_Place(QStringLiteral("Qv_MateTable.QvMateTable"), QStringLiteral("mateTable"), right);
    if (!m_grid) {
        rightLayout->addWidget(absent(QStringLiteral("工料机控件 Qv_MateTable.QvMateTable 尚不可用"), right), 1);
    } else {
        put(m_grid, "CanEdit", true);
        // The buttons get the subtotal refresh as a callback, since their commands can change rows
        // without raising the edit event connected below.
        rightLayout->addWidget(MateOpsButtons(m_grid, p_Place, m_note, [this] { showSubtotals(); }, right));
        rightLayout->addWidget(m_grid, 1);
        m_subtotals = new QLabel(right);
        m_subtotals->setObjectName(QStringLiteral("lblSubtotals"));
        m_subtotals->setContentsMargins(6, 2, 6, 2);
        // The line takes the width the grid has and asks for none of its own, wrapping in a narrow pane.
        m_subtotals->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        m_subtotals->setWordWrap(true);
        rightLayout->addWidget(m_subtotals);
        // The grid commits an edit in its own handler, which runs first; the line follows it.
        if (QWidget *cells = m_grid->findChild<QWidget *>(QStringLiteral("F")))
            com::connectEvent(cells, QStringLiteral("afterEdit"), this, [this](QVariantList &) { showSubtotals(); });
    }
    // The grid's side takes the extra width when the pane grows. 260 and 900 are starting widths,
    // which the splitter scales to the room it has.
    split->setStretchFactor(1, 1);
    split->setSizes({260, 900});
    layout->addWidget(split, 1);
}

// m_work is stored first because loadTree reads it for both the query and the file name. The tree
// is loaded even when the grid is absent.
void MatePane::setWork(short p_WorkID)
{
    m_work = p_WorkID;
    loadTree();
    if (!m_grid)
        return;
    try {
        const dao::Database work = OpenDB(m_sample.workDBFullName);
        // InitTable and LoadMate are given neither paths nor a work number, so these properties
        // must be in place before either is called.
        put(m_grid, "Path_App", m_sample.appPath);
        put(m_grid, "Path_Data", m_sample.dataPath);
        put(m_grid, "WorkDBFullName", m_sample.workDBFullName);
        put(m_grid, "WorkID", p_WorkID);
        put(m_grid, "TableClass", QStringLiteral("1"));
        put(m_grid, "deKey", GetWithDEKey(work, p_WorkID));
        // Drops the node chosen in the work shown before, so that the new work opens with its
        // whole list.
        put(m_grid, "NodeID", 0);
        call(m_grid, "InitTable");
    } catch (const std::exception &e) {
        // With no table set up, load is skipped and the subtotal line keeps its last text.
        m_note(QStringLiteral("InitTable 失败: %1").arg(QString::fromUtf8(e.what())));
        return;
    }
    load(false);
}

void MatePane::importPrices()
{
    if (!m_grid)
        return;
    try {
        call(m_grid, "CallPriceFromExcel");
    } catch (const std::exception &e) {
        m_note(QStringLiteral("CallPriceFromExcel 失败: %1").arg(QString::fromUtf8(e.what())));
    }
    showSubtotals();
}

void MatePane::loadNode(qint32 p_NodeID)
{
    if (!m_grid)
        return;
    put(m_grid, "NodeID", p_NodeID);
    try {
        call(m_grid, "InitTable"); // the unit-content column shows for a node only
    } catch (const std::exception &e) {
        m_note(QStringLiteral("InitTable 失败: %1").arg(QString::fromUtf8(e.what())));
        return;
    }
    load(false);
}

void MatePane::load(bool p_LoadNode)
{
    try {
        call(m_grid, "LoadMate", {p_LoadNode});
    } catch (const std::exception &e) {
        m_note(QStringLiteral("LoadMate 失败: %1").arg(QString::fromUtf8(e.what())));
    }
    // Also runs when LoadMate failed, so the line describes the cells as they are now and not the
    // list before.
    showSubtotals();
}

// Empty when the grid could not be created, because the label is made only together with it.
QString MatePane::subtotalText() const
{
    return m_subtotals ? m_subtotals->text() : QString();
}

// Works purely from displayed text: it finds the difference column by its heading in row 0, then
// adds that column's value for each row whose column 3 names one of the three subtotals. Changing
// a heading or a subtotal caption in the grid therefore breaks the match here.
void MatePane::showSubtotals()
{
    QWidget *cells = m_grid ? m_grid->findChild<QWidget *>(QStringLiteral("F")) : nullptr;
    if (!cells || !m_subtotals)
        return;
    const auto text = [cells](int row, int col) {
        return com::invoke(cells, TextMatrix, InvokeKind::PropertyGet, {row, col}).toString();
    };
    const int rows = cells->property("Rows").toInt(), cols = cells->property("Cols").toInt();
    // -1 means not found. The search starts at column 1, so a hit is above 0, and without one the
    // row loop below does not run.
    int difference = -1;
    for (int c = 1; c < cols && difference < 0; ++c)
        if (text(0, c) == QStringLiteral("差额"))
            difference = c;
    const QString kinds[3] = {QStringLiteral("人工小计"), QStringLiteral("材料小计"), QStringLiteral("机械小计")};
    double sums[3] = {};
    bool any = false;
    for (int r = 1; r < rows && difference > 0; ++r)
        for (int k = 0; k < 3; ++k)
            if (text(r, 3) == kinds[k]) {
                // Added and not assigned, because a list can hold several subtotal rows of one
                // kind: material rows of 12.5 and -2.5 show as 10.00.
                sums[k] += Val(text(r, difference));
                any = true;
            }
    // The flag tells a list without subtotal rows from one whose subtotals add up to 0.00.
    m_subtotals->setText(any ? QStringLiteral("价差小计：人工 %1　材料 %2　机械 %3")
                                   .arg(FormatNumber(sums[0], u"0.00"), FormatNumber(sums[1], u"0.00"),
                                        FormatNumber(sums[2], u"0.00"))
                             : QStringLiteral("此列表无价差小计"));
}

void MatePane::loadTree()
{
    if (!m_tree)
        return;
    // The host's item tree of the work's first section, written as a tree table: ID, ParentID,
    // OCode and the code with the name.
    const QString file = m_dir.filePath(QStringLiteral("项目树%1.mdb").arg(m_work));
    try {
        // Each work has its own file, such as 项目树3.mdb for work 3. One left by an earlier load is
        // removed, so the tree is built again from the current Items rows.
        QFile::remove(file);
        // Name takes code and name joined by a space. With an empty name, "0101" becomes "0101 ",
        // and trimming cuts it back to "0101".
        dao::TableRows rows{QStringLiteral("PlainTree"), {"ID", "ParentID", "OCode", "Name"}, {}};
        {
            // The inner block ends the lifetime of the recordset and of this database object
            // before the tree file is created; the rows are in memory by then.
            const dao::Database work = OpenDB(m_sample.workDBFullName);
            for (dao::Recordset rs = work.openRecordset(
                     QStringLiteral("SELECT ID, ParentID, OCode, Code, Name FROM Items WHERE WorkID=? AND TableClass='1' "
                                    "ORDER BY OCode"),
                     {m_work});
                 !rs.eof(); rs.moveNext())
                rows.rows << QVariantList{rs.value(0), rs.value(1), rs.value(2),
                                          (dao::text(rs.value(3)) + QLatin1Char(' ') + dao::text(rs.value(4))).trimmed()};
        }
        dao::Database tree = m_DBEngine().createDatabaseFromFiles(file, {SchemaDir() + QStringLiteral("/treetable.sql")});
        dao::insertRows(tree, {rows});
        // Closed before the tree control is told to load the same file by its path.
        tree.close();
        call(m_tree, "LoadTree", {file, QStringLiteral("PlainTree")});
    } catch (const std::exception &e) {
        m_note(QStringLiteral("项目树装入失败: %1").arg(QString::fromUtf8(e.what())));
    }
}

} // namespace qv::demo
