/*
 * Multiplies a unit price by a quantity, with a variant for reconstruction, and keeps the amount
 * current while the user types. Opening runs formLoad, which resets the one shared form, builds
 * the rate grid, fills it from the rate database and then puts back the saved input of the work
 * and class. The edit boxes and radio buttons lead to calcSum; a double-click in the grid reaches
 * it by way of the price box. The data path and the class must be set before the form opens,
 * because the queries use them.
 */
#include "frmother_gzf.h"

#include "calcamounts.h"
#include "calcmessages.h"

#include "com/olecolor.h"
#include "com/twips.h"
#include "dao/recordset.h"
#include "dao/text.h"
#include "foundation/gridsetup.h"
#include "foundation/keyinfo.h"
#include "foundation/numbers.h"
#include "grid/grid.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace qv::calcmode {

namespace {

// Leaves an empty line between the two parts of a heading; the headings in kRateColumns spell out
// the same break themselves.
const QString kTwoBreaks = QStringLiteral("\r\n\r\n");

// The rate keys in the order of grid columns 1 to 6, with their headings.
const struct
{
    // Bound to the Key column by loadRates, so it has to match the stored keys exactly.
    const char *key;
    const char *heading;
} kRateColumns[] = {{"GSGL", "高速公路"},
                    {"YJGL", "一级公路"},
                    {"EJGL", "汽车专用\r\n\r\n二级公路"},
                    {"QTGL", "二、三、\r\n\r\n四级公路"},
                    {"YBDQ", "一般大桥"},
                    {"JSDQ", "技术复杂大桥"}};

} // namespace

FrmOther_GZF::FrmOther_GZF(QWidget *parent)
    : CalcForm(parent)
    , m_lblSM(new QLabel(QStringLiteral("单公里费用(元)"), this))
    , m_txtPrice(new QLineEdit(this))
    , m_lblSM1(new QLabel(QStringLiteral("路线长度(公里)"), this))
    , m_txtNum(new QLineEdit(this))
    , m_grid(new qv::grid::Grid(this))
    , m_label1(new QLabel(QStringLiteral("费用合计："), this))
    , m_lblPrice(new QLabel(this))
    , m_lblNote(new QLabel(this))
    , m_optNew(new QRadioButton(QStringLiteral("新建"), this))
    , m_optRebuild(new QRadioButton(QStringLiteral("改建(计80%)"), this))
{
    setWindowTitle(QStringLiteral("办公及生活用家具购置费"));
    m_lblSM->setObjectName(QStringLiteral("lblSM"));
    m_txtPrice->setObjectName(QStringLiteral("txtPrice"));
    m_lblSM1->setObjectName(QStringLiteral("lblSM1"));
    m_txtNum->setObjectName(QStringLiteral("txtNum"));
    m_grid->setObjectName(QStringLiteral("F"));
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_lblPrice->setObjectName(QStringLiteral("lblPrice"));
    m_lblNote->setObjectName(QStringLiteral("lblNote"));
    m_lblNote->setStyleSheet(QStringLiteral("color: rgb(200, 0, 0);"));
    m_optNew->setObjectName(QStringLiteral("optNew"));
    m_optRebuild->setObjectName(QStringLiteral("optRebuild"));
    // Set before the connections below, so building the form starts no calculation.
    m_optNew->setChecked(true);
    setTabOrder(m_txtPrice, m_txtNum);
    resize(int(com::pixelsFromTwips(8100)), int(com::pixelsFromTwips(5700)));

    connect(m_txtPrice, &QLineEdit::textChanged, this, &FrmOther_GZF::calcSum);
    connect(m_txtNum, &QLineEdit::textChanged, this, &FrmOther_GZF::calcSum);
    // A change of choice toggles both buttons, one off and one on; reacting to the "on" alone
    // calculates once per change.
    for (QRadioButton *option : {m_optNew, m_optRebuild})
        connect(option, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                calcSum();
        });
    connect(m_grid, &qv::grid::Grid::dblClick, this, &FrmOther_GZF::takeRate);
    moveOnEnter(m_txtPrice, m_txtNum);
    moveOnEnter(m_txtNum, cmdSure());
}

FrmOther_GZF &FrmOther_GZF::shared() { return sharedForm<FrmOther_GZF>(); }

// Rows 0 and 1 become headings and rows 2 and 3 the two regions; column 0 names the region.
// loadRates and takeRate depend on these positions.
void FrmOther_GZF::initRateGrid()
{
    InitGrid(*m_grid, true, false);
    // Without fixed rows and columns the headings are ordinary cells that can become current,
    // which is why takeRate has to exclude them itself.
    m_grid->setFixedRows(0);
    m_grid->setFixedCols(0);
    m_grid->setRows(4);
    m_grid->setCols(7);
    m_grid->setWordWrapCells(true);
    m_grid->setRowHeightMin(650);
    for (int r = 0; r < 4; ++r)
        m_grid->setRowHeight(r, 800); // three lines of the two-part headings
    const int heading = int(com::rgb(240, 240, 240));
    // A range is given as top row, left column, bottom row, right column: here both heading rows,
    // then the whole region column.
    m_grid->setCell(qv::grid::CellProperty::BackColor, 0, 0, 1, 6, heading);
    m_grid->setCell(qv::grid::CellProperty::BackColor, 0, 0, 3, 0, heading);
    m_grid->setColWidth(0, 1800);
    for (int c = 0; c < 7; ++c) {
        if (c > 0)
            m_grid->setColWidth(c, 1000);
        m_grid->setColAlignment(c, qv::grid::CenterCenter);
    }
    // Merging joins neighbouring cells of equal text, so below each shared heading is written into
    // every cell of its range, for example the road heading into columns 1 to 4 of row 0.
    m_grid->setMergeCells(1);
    m_grid->setMergeCol(0, true);
    m_grid->setMergeRow(0, true);
    m_grid->setCell(qv::grid::CellProperty::Text, 0, 0, 1, 0, QStringLiteral("工程所在地"));
    m_grid->setCell(qv::grid::CellProperty::Text, 0, 1, 0, 4, QStringLiteral("路    线") + kTwoBreaks + QStringLiteral("(元/公里)"));
    m_grid->setCell(qv::grid::CellProperty::Text, 0, 5, 0, 6,
                    QStringLiteral("有看桥房的独立大桥") + kTwoBreaks + QStringLiteral("(元/座)"));
    for (int c = 1; c <= 6; ++c)
        m_grid->setTextMatrix(1, c, QString::fromUtf8(kRateColumns[c - 1].heading));
    m_grid->setTextMatrix(2, 0, QStringLiteral("内蒙古、黑龙江、") + kTwoBreaks + QStringLiteral("青海、新疆、西藏"));
    m_grid->setTextMatrix(3, 0, QStringLiteral("其他省、自治区、") + kTwoBreaks + QStringLiteral("直辖市"));
}

// Runs one query per rate cell. Row 2 takes region "A" and row 3 region "B"; row 3, column 4
// therefore shows key "QTGL" of region "B".
void FrmOther_GZF::loadRates()
{
    // The path is joined without a separator, so m_dataPath must end with one.
    const dao::Database db = OpenDB(m_dataPath + QStringLiteral("System/Other_GZF.mdb"));
    const char *const regions[] = {"A", "B"};
    for (int row = 2; row <= 3; ++row) {
        for (int c = 1; c <= 6; ++c) {
            const dao::Recordset rs =
                db.openRecordset(QStringLiteral("SELECT * FROM Other_GZF WHERE Key=? AND DQ=? AND Class=?"),
                                 {QString::fromLatin1(kRateColumns[c - 1].key), QString::fromLatin1(regions[row - 2]), m_class});
            // A rate that the edition does not have empties the cell, so no rate of a previously
            // shown class remains.
            m_grid->setTextMatrix(row, c, rs.eof() ? QString() : dao::text(rs.value(QStringLiteral("Value"))));
        }
    }
}

// Without a saved row the form keeps the reset state from formLoad. The restored texts fire
// textChanged, so the amount is computed here and not read from the database.
void FrmOther_GZF::loadSavedInput()
{
    const dao::Database db = OpenDB(m_workFile);
    const dao::Recordset rs =
        db.openRecordset(QStringLiteral("SELECT * FROM Other_GZF WHERE WorkID=? AND Class=?"), {m_workId, m_class});
    if (rs.eof())
        return;
    m_txtPrice->setText(dao::text(rs.value(QStringLiteral("Price"))));
    m_txtNum->setText(dao::text(rs.value(QStringLiteral("Number"))));
    const QString tag = dao::text(rs.value(QStringLiteral("Tag")));
    // Any other tag leaves the choice at new construction, as formLoad set it.
    if (tag == QLatin1String("1"))
        m_optNew->setChecked(true);
    else if (tag == QLatin1String("2"))
        m_optRebuild->setChecked(true);
}

void FrmOther_GZF::formLoad()
{
    // A new opening starts from the design-time state: empty boxes, new construction, no amount.
    m_loading = true;
    m_txtPrice->clear();
    m_txtNum->clear();
    m_optNew->setChecked(true);
    m_lblPrice->clear();
    m_lblNote->clear();
    m_amount = 0;
    // Must be off before loadSavedInput, or the restored texts would show without an amount.
    m_loading = false;
    initRateGrid();
    loadRates();
    loadSavedInput();
}

// Deleting first leaves one row per work and class however often the form is confirmed. The texts
// are stored as typed, and loadSavedInput puts them back the same way.
void FrmOther_GZF::saveInputs(const dao::Database &p_DB)
{
    p_DB.execute(QStringLiteral("DELETE FROM Other_GZF WHERE WorkID=? AND Class=?"), {m_workId, m_class});
    // The digits are the ones loadSavedInput compares with; change both together.
    const QString tag = m_optNew->isChecked() ? QStringLiteral("1") : m_optRebuild->isChecked() ? QStringLiteral("2") : QString();
    p_DB.execute(QStringLiteral("INSERT INTO Other_GZF (Price, Number, Class, WorkID, Tag) VALUES (?, ?, ?, ?, ?)"),
                 {m_txtPrice->text(), m_txtNum->text(), m_class, m_workId, tag});
}

// Works in twips. The grid and the note stretch with the form, the two buttons keep their distance
// from the right edge, and the other widgets stay where they are.
void FrmOther_GZF::layoutForm()
{
    const double w = widthTwips(this);
    placeTwips(m_lblSM, 100, 160, 1400, 300);
    placeTwips(m_txtPrice, 1500, 120, 2000, 330);
    placeTwips(m_lblSM1, 3800, 160, 1400, 300);
    placeTwips(m_txtNum, 5200, 120, 2000, 330);
    const double gridTop = 120 + 330 + 100;
    placeTwips(m_grid, 50, gridTop, std::max(0.0, w - 100), 3300);
    // The grid starts at 550, so this line lies at 550 + 3300 + 200 = 4050 and the note at 4500.
    const double y = gridTop + 3300 + 200;
    placeTwips(m_label1, 100, y + 40, 1000, 300);
    placeTwips(m_lblPrice, 1100, y + 40, 1700, 300);
    placeTwips(m_optNew, 2900, y + 20, 900, 330);
    placeTwips(m_optRebuild, 3800, y + 20, 1500, 330);
    // At the initial width of 8100 this button starts at 5300, exactly where the reconstruction
    // option ends (3800 + 1500); widening either one means moving the other.
    placeTwips(cmdSure(), w - 2800, y, 1250, 400);
    placeTwips(cmdCancel(), w - 1400, y, 1250, 400);
    placeTwips(m_lblNote, 100, y + 450, std::max(0.0, w - 200), 300);
}

// Slot for both boxes and the radio buttons. It reads everything from the widgets again, so it
// does not matter which of them changed.
void FrmOther_GZF::calcSum()
{
    if (m_loading)
        return;
    const std::optional<double> amount = FurnitureFee(Val(m_txtPrice->text()), Val(m_txtNum->text()),
                                                      m_optRebuild->isChecked(), m_sumKind);
    // No result means overflow: the amount falls back to 0, and the note tells this 0 from a
    // computed one.
    m_overflow = !amount;
    m_amount = amount.value_or(0);
    m_lblNote->setText(amount ? QString() : kOverflow);
    const QString text = NumberText(m_amount);
    // A blank takes the place of the minus sign when the amount is not negative.
    m_lblPrice->setText(m_amount < 0 ? text : QLatin1Char(' ') + text);
}

// Writes to the price box instead of calculating, so a rate taken from the grid follows the same
// path as a typed one. Taking an empty cell empties the box.
void FrmOther_GZF::takeRate()
{
    if (m_grid->col() >= 1 && m_grid->row() >= 2)
        m_txtPrice->setText(m_grid->textMatrix(m_grid->row(), m_grid->col()));
}

} // namespace qv::calcmode
