/*
 * Shows which nodes or bill items use one resource of the work, with each one's share of the
 * total. The caller sets the resource, work and database path first; formLoad then lays out the
 * grid, reads the kind of project and starts a load. Both loads clear the grid, open the database
 * for themselves, collect lines and hand them to showLines, which adds shares and the total row.
 * The two options start the loads through loadChosen, which reports a failure in a box.
 */
#include "frmanalyznuminde.h"

#include "com/olecolor.h"
#include "com/twips.h"
#include "dao/rowreader.h"
#include "foundation/failure.h"
#include "foundation/gridsetup.h"
#include "foundation/keyinfo.h"
#include "foundation/numbers.h"
#include "foundation/workdb.h"
#include "grid/grid.h"
#include "ui/dialogservice.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QRadioButton>
#include <QVBoxLayout>

#include <vector>

namespace qv::mate {

namespace {

// One grid column; the width is in twips, and the title is UTF-8 text that layoutGrid converts.
struct Column
{
    const char *title;
    int width;
    grid::Alignment align;
};

const Column kColumns[6] = {{"", 300, grid::LeftCenter},      {"编号", 1300, grid::LeftCenter},
                            {"名称", 4300, grid::LeftCenter},  {"单位", 800, grid::CenterCenter},
                            {"消耗量", 1000, grid::RightCenter}, {"比例", 800, grid::RightCenter}};

const QString kGoneItem = QStringLiteral("（此分析记录的节点已不存在）");
const QString kNoBill = QStringLiteral("（不在任何清单下的定额）");
// The analysis rows of the items that consume the resource themselves: a division's or a bill
// item's row sums those below it and would count them twice.
const QString kConsumers = QStringLiteral("(Items.ProjectKind IS NULL OR Items.ProjectKind NOT IN ('Node', 'DataBook'))");

} // namespace

frmAnalyzNumInDE::frmAnalyzNumInDE(QWidget *parent)
    : MateForm(parent), F(new grid::Grid(this)), fra(new QGroupBox(this)),
      optByDE(new QRadioButton(QStringLiteral("按定额分析含量"), fra)),
      optByQD(new QRadioButton(QStringLiteral("按清单分析含量"), fra))
{
    setWindowTitle(QStringLiteral("含量分析"));
    F->setObjectName(QStringLiteral("F"));
    fra->setObjectName(QStringLiteral("fra"));
    optByDE->setObjectName(QStringLiteral("optByDE"));
    optByQD->setObjectName(QStringLiteral("optByQD"));
    auto *options = new QHBoxLayout(fra);
    options->addWidget(optByDE);
    options->addWidget(optByQD);
    options->addStretch(1);
    // A click on an option that is not yet selected loads its list.
    connect(optByDE, &QRadioButton::toggled, this, [this](bool on) {
        // Switching options toggles both buttons, one off and one on; reacting only to the one
        // turned on gives a single load.
        if (on)
            loadChosen(&frmAnalyzNumInDE::LoadDataInDE);
    });
    connect(optByQD, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            loadChosen(&frmAnalyzNumInDE::LoadDataInQD);
    });
    // The window changes nothing, so its one button is the form's cancel button, although it is
    // called cmdSure.
    cmdSure = placeCancel(QStringLiteral("关闭"));
    cmdSure->setObjectName(QStringLiteral("cmdSure"));
    auto *body = new QVBoxLayout;
    body->addWidget(F, 1);
    body->addWidget(fra);
    layOut(body, {cmdSure});
    // The columns add up to 8500 twips, and 900 more make the window 9400 twips wide.
    int width = 0;
    for (const Column &c : kColumns)
        width += c.width;
    resize(com::pixelFromTwips(width + 900), com::pixelFromTwips(5400));
}

frmAnalyzNumInDE::~frmAnalyzNumInDE() = default;

// Leaves only the title row, with column 0 as a fixed, untitled margin; the data columns are 1 to
// 5.
void frmAnalyzNumInDE::layoutGrid()
{
    InitGrid(*F, true, false);
    F->setRows(1);
    F->setCols(6);
    F->setFixedRows(1);
    F->setFixedCols(1);
    for (int c = 0; c < 6; ++c) {
        F->setColWidth(c, kColumns[c].width);
        F->setColAlignment(c, kColumns[c].align);
        F->setTextMatrix(0, c, QString::fromUtf8(kColumns[c].title));
    }
    F->setCell(grid::CellProperty::Alignment, 0, 1, 0, 5, grid::CenterCenter);
    F->setCell(grid::CellProperty::FontBold, 0, 1, 0, 5, true);
}

void frmAnalyzNumInDE::formLoad()
{
    layoutGrid();
    QString kind;
    {
        // The block ends this use of the database before a load opens it again.
        const dao::Database work = OpenDB(m_workDB);
        kind = GetEditKind(work);
    }
    // Positions count from 0 here, so mid(3, 2) takes characters 4 and 5. A shorter text cannot
    // match and counts as a project without bill items.
    const bool billOfQuantities = kind.mid(3, 2) == QLatin1String("QD");
    fra->setVisible(billOfQuantities);
    if (!billOfQuantities) {
        // Called directly, so an error leaves formLoad and reaches its caller.
        LoadDataInDE();
        return;
    }
    // An option already selected emits no toggled signal, so the load is called here. Otherwise
    // selecting it loads through loadChosen, and a failure there ends in its box instead of
    // reaching the caller.
    if (optByDE->isChecked())
        LoadDataInDE(); // selecting it again would not load
    else
        optByDE->setChecked(true);
}

void frmAnalyzNumInDE::loadChosen(void (frmAnalyzNumInDE::*load)())
{
    // The options call this from a signal handler, and Qt does not support exceptions passing out
    // of one.
    try {
        (this->*load)();
    } catch (const std::exception &e) {
        ui::warn(QStringLiteral("含量分析未能读取工程数据库 “%1”。\n%2").arg(m_workDB, FailureCause(e)),
                 QStringLiteral("提示"), this);
    }
}

void frmAnalyzNumInDE::LoadDataInDE()
{
    // Clearing first means that a failed read leaves the title row and not the lines of an earlier
    // load.
    F->setRows(1);
    std::vector<Line> lines;
    {
        const dao::Database work = OpenDB(m_workDB);
        // The LEFT JOIN keeps analysis rows whose item is gone. Their ProjectKind is NULL, which
        // kConsumers admits explicitly, because NOT IN alone would drop them.
        dao::RowReader reader(work,
                              QStringLiteral("SELECT Mate_Analyz.Number, Items.ID, Items.Code, Items.Name, Items.Unit "
                                             "FROM Mate_Analyz LEFT JOIN Items ON Items.ID=Mate_Analyz.NodeID "
                                             "WHERE Mate_Analyz.WorkID=? AND Mate_Analyz.MateID=? AND Mate_Analyz.MateKey=? "
                                             "AND Mate_Analyz.NodeID>0 AND ")
                                  + kConsumers + QStringLiteral(" ORDER BY Mate_Analyz.rowid"),
                              {m_workID, m_mateID, m_mateKey});
        while (reader.next()) {
            bool isNumber = false;
            const double n = reader.number(0, &isNumber);
            // A quantity not held as a number is taken from its text by Val.
            Line line{reader.text(2), reader.text(3), reader.text(4), isNumber ? n : Val(reader.text(0))};
            // Items.ID is NULL only where the join found no item.
            if (reader.isNull(1))
                line.name = kGoneItem;
            lines.push_back(line);
        }
    }
    showLines(lines);
}

void frmAnalyzNumInDE::LoadDataInQD()
{
    F->setRows(1);
    std::vector<Line> lines;
    {
        const dao::Database work = OpenDB(m_workDB);
        struct Item
        {
            qint32 parent;
            bool bill;
            QString code, name, unit;
        };
        // The whole tree is read once, so that climbing from a node to its bill item needs no
        // query per step.
        QHash<qint32, Item> items;
        {
            dao::RowReader reader(work, QStringLiteral("SELECT ID, ParentID, ProjectKind, Code, Name, Unit FROM Items WHERE WorkID=?"),
                                  {m_workID});
            while (reader.next())
                items.insert(qint32(reader.integer(0)),
                             {qint32(reader.integer(1)), reader.text(2).compare(QLatin1String("DataBook"), Qt::CaseInsensitive) == 0,
                              reader.text(3), reader.text(4), reader.text(5)});
        }
        // The bill items in order of first appearance: index of each in lines; 0 for none above.
        QHash<qint32, size_t> lineOf;
        dao::RowReader reader(work,
                              QStringLiteral("SELECT Mate_Analyz.Number, Items.ParentID, Items.ID FROM Mate_Analyz "
                                             "LEFT JOIN Items ON Mate_Analyz.NodeID=Items.ID WHERE Mate_Analyz.WorkID=? "
                                             "AND Mate_Analyz.MateID=? AND Mate_Analyz.MateKey=? AND NodeID>0 AND ")
                                  + kConsumers + QStringLiteral(" ORDER BY Mate_Analyz.rowid"),
                              {m_workID, m_mateID, m_mateKey});
        while (reader.next()) {
            bool isNumber = false;
            double n = reader.number(0, &isNumber);
            if (!isNumber)
                n = Val(reader.text(0));
            // The nearest bill item above the node; a walk no longer than the tree ends a loop.
            qint32 bill = 0;
            // The climb starts at the node's parent. If that is 12, an ordinary item under 7, and
            // 7 is a DataBook, at goes 12, 7 and bill becomes 7. A node whose item is gone starts
            // at 0 and stays without a bill item.
            qint32 at = reader.isNull(2) ? 0 : qint32(reader.integer(1));
            for (qsizetype steps = 0; at != 0 && steps <= items.size(); ++steps) {
                const auto it = items.constFind(at);
                // A parent that is not among the work's items ends the climb with bill still 0.
                if (it == items.cend())
                    break;
                if (it->bill) {
                    bill = at;
                    break;
                }
                at = it->parent;
            }
            auto found = lineOf.constFind(bill);
            if (found == lineOf.cend()) {
                const Item *item = bill != 0 ? &items[bill] : nullptr;
                // The index is taken before push_back, while the size is still the position of the
                // line about to be added.
                found = lineOf.insert(bill, lines.size());
                lines.push_back(item ? Line{item->code, item->name, item->unit, 0} : Line{QString(), kNoBill, QString(), 0});
            }
            // Quantities 2 and 3 under one bill item make a single line of 5.
            lines[*found].number += n;
        }
    }
    showLines(lines);
}

void frmAnalyzNumInDE::showLines(const std::vector<Line> &lines)
{
    const int n = int(lines.size());
    F->setRows(1 + n);
    double total = 0;
    for (int i = 0; i < n; ++i) {
        const Line &l = lines[size_t(i)];
        const QString texts[4] = {l.code, l.name, l.unit, NumberText(l.number)};
        F->setTextRange(i + 1, 1, i + 1, 4, texts);
        // The total adds the numbers as displayed, so it agrees with the column the user sees.
        total += Val(texts[3]);
    }
    // A total of 0, which quantities of opposite sign can also give, would make the shares divide
    // by zero; the lines then stand without shares or a total row.
    if (n == 0 || total == 0)
        return;
    // Quantities 2, 3 and 5 total 10 and give 20.00%, 30.00% and 50.00%. Each share is rounded by
    // itself: three equal ones show 33.33% and add up to 99.99%.
    for (int i = 1; i <= n; ++i)
        F->setTextMatrix(i, 5, FormatNumber(Val(F->textMatrix(i, 4)) / total * 100, u"0.00") + QLatin1Char('%'));
    // The rows are now the title, n lines and the total, which makes n + 1 the last index.
    F->setRows(n + 2);
    F->setTextMatrix(n + 1, 2, QStringLiteral("  合  计"));
    F->setTextMatrix(n + 1, 4, NumberText(total));
    F->setCell(grid::CellProperty::BackColor, n + 1, 1, n + 1, 5, int(com::rgb(240, 240, 240)));
}

} // namespace qv::mate
