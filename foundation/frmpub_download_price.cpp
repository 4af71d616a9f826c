/*
 * Lists the groups and price files of a downloaded index as an outline grid and collects the file
 * names the user ticks. Show runs Load, which lays out the columns and has LoadRec walk the index
 * by ParentID; appendRow writes each record to a grid row and SetRowFeature marks it against the
 * price folder and local index. The grid itself then holds the state: the tick handlers change its
 * cells, and startUpdate reads the file names back from a zero-width column. The paths and MateKey
 * must be set before Show, and the collected names are read after the dialog closes.
 */
#include "foundation/frmpub_download_price.h"

#include "dao/database.h"
#include "dao/recordset.h"
#include "dao/text.h"
#include "file/folderpath.h"
#include "foundation/keyinfo.h"
#include "foundation/plainname.h"
#include "foundation/pricefiles.h"
#include "grid/grid.h"
#include "ui/dialogservice.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace qv {

namespace {

using grid::Alignment;
using grid::CellProperty;
using grid::Tick;

// Integer cell colours keep red in the lowest byte and blue in the highest, so 0x0000FF is red
// here, while the QColor arguments in Load are given in red, green, blue order.
constexpr int kRed = 0x0000FF;     // RGB(255, 0, 0)
constexpr int kWhite = 0xFFFFFF;
constexpr int kCols = 8;
// Column 0 is the fixed column and kColFile the last one. Both get zero width in Load, so the file
// name travels with its row without being seen. The numbers must stay in step with the column
// table in Load, which is indexed by them.
constexpr int kColTick = 1, kColState = 2, kColName = 3, kColCreat = 4, kColModify = 5, kColSM = 6, kColFile = 7;

// The globe shown for a price file that is already in the price folder.
QPixmap globeIcon()
{
    QPixmap pixmap(16, 16);
    // A new QPixmap has undefined content, so it is cleared before the globe is drawn over it.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 70, 160), 1));
    p.setBrush(QColor(90, 160, 230));
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.drawEllipse(QRectF(5, 1.5, 6, 13));
    p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
    return pixmap;
}

// A column the recordset lacks reads as empty text, so an index without SM, for example, still
// fills its rows.
QString field(const dao::Recordset &rs, const QString &name)
{
    return rs.hasField(name) ? dao::text(rs.value(name)) : QString();
}

// The names must cover what childRows reads. ParentID is not copied into the rows and serves only
// the WHERE clause there.
const QStringList kListedColumns = {QStringLiteral("ID"),         QStringLiteral("ParentID"),   QStringLiteral("Name"),
                                    QStringLiteral("CreatDate"),  QStringLiteral("ModifyDate"), QStringLiteral("SM"),
                                    QStringLiteral("WithFileName")};

// The rows of one parent in the order the database returns them, read whole before any child is
// queried. select names the columns read (SelectIndexColumns).
QList<QVariantMap> childRows(const dao::Database &db, const QString &select, const QVariant &parentID)
{
    QList<QVariantMap> rows;
    dao::Recordset rs = db.openRecordset(select + QStringLiteral(" WHERE ParentID=?"), {parentID});
    for (; !rs.eof(); rs.moveNext()) {
        QVariantMap row;
        // The ID stays a variant, not text, because it is bound as the ParentID of the next query.
        // Without an ID column it is a null variant.
        row.insert(QStringLiteral("ID"), rs.hasField(QStringLiteral("ID")) ? rs.value(QStringLiteral("ID")) : QVariant());
        for (const QString &name : {QStringLiteral("Name"), QStringLiteral("CreatDate"), QStringLiteral("ModifyDate"),
                                    QStringLiteral("SM"), QStringLiteral("WithFileName")})
            row.insert(name, field(rs, name));
        rows.append(row);
    }
    return rows;
}

} // namespace

frmPub_DownLoad_Price::frmPub_DownLoad_Price(QWidget *parent)
    : QDialog(parent), m_F(new grid::Grid(this)), m_lblTitle(new QLabel(QStringLiteral("更新材料价格"), this)),
      m_cmdClose(new QPushButton(QStringLiteral("×"), this)),
      m_cmdRange(new QPushButton(QStringLiteral("批量选择"), this)),
      m_cmdStar(new QPushButton(QStringLiteral("开始更新"), this)),
      m_cmdCancel(new QPushButton(QStringLiteral("取消"), this)), m_img(globeIcon())
{
    setWindowTitle(QStringLiteral("更新材料价格"));
    m_F->setObjectName(QStringLiteral("F"));
    m_cmdClose->setObjectName(QStringLiteral("cmdClose"));
    m_cmdRange->setObjectName(QStringLiteral("cmdRange"));
    m_cmdStar->setObjectName(QStringLiteral("cmdStar"));
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto *top = new QHBoxLayout;
    top->addWidget(m_lblTitle, 1);
    top->addWidget(m_cmdClose);
    auto *line = new QLabel(this);
    line->setObjectName(QStringLiteral("lblLie"));
    line->setFrameShape(QFrame::HLine);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_cmdRange);
    buttons->addStretch();
    buttons->addWidget(m_cmdStar);
    buttons->addWidget(m_cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_F, 1);
    layout->addWidget(line);
    layout->addLayout(buttons);
    resize(720, 460);

    // Closing by either button collects nothing, so the count stays at the 0 that Load set.
    connect(m_cmdClose, &QPushButton::clicked, this, [this] { reject(); });
    connect(m_cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(m_cmdRange, &QPushButton::clicked, this, &frmPub_DownLoad_Price::tickSelectedRows);
    connect(m_cmdStar, &QPushButton::clicked, this, &frmPub_DownLoad_Price::startUpdate);
    connect(m_F, &grid::Grid::rowColChange, this, &frmPub_DownLoad_Price::onRowColChange);
    connect(m_F, &grid::Grid::dblClick, this, &frmPub_DownLoad_Price::onDoubleClick);
}

frmPub_DownLoad_Price::~frmPub_DownLoad_Price() = default;

// SetRowFeature appends file names directly to this path, so it has to end with a separator.
QString frmPub_DownLoad_Price::priceFolder() const
{
    return PriceFolder(file::folderPath(m_DataPath) + kPriceRootName, m_MateKey);
}

int frmPub_DownLoad_Price::Show()
{
    Load();
    return ui::execDialog(*this);
}

// Safe to repeat for another showing only because it resets the count first. m_UpdateNames keeps
// its old entries, which GetUpdateName hides by checking the count.
void frmPub_DownLoad_Price::Load()
{
    m_UpdateCount = 0;
    m_ColorGroup = 0xF0F0FA; // RGB(250, 240, 240)
    m_ColorFile = kWhite;

    grid::Grid &F = *m_F;
    F.setRows(1);
    F.setCols(kCols);
    F.setFixedRows(1);
    F.setFixedCols(1);
    const struct { const char *header; int width; int alignment; } columns[kCols] = {
        {"", 0, Alignment::General},         {"更新", 600, Alignment::CenterCenter},
        {"状态", 600, Alignment::CenterCenter}, {"价格文件", 3000, Alignment::LeftCenter},
        {"创建日期", 1000, Alignment::CenterCenter}, {"更新日期", 1000, Alignment::CenterCenter},
        {"说明", 1000, Alignment::CenterCenter}, {"", 0, Alignment::General}};
    for (int c = 0; c < kCols; ++c) {
        F.setTextMatrix(0, c, QString::fromUtf8(columns[c].header));
        F.setColWidth(c, columns[c].width);
        F.setColAlignment(c, columns[c].alignment);
    }
    F.setCell(CellProperty::Alignment, 0, 0, 0, kCols - 1, int(Alignment::CenterCenter));
    F.setCell(CellProperty::FontUnderline, 0, 0, 0, kCols - 1, true);
    F.setForeColorFixed(Qt::white);
    F.setBackColorFixed(QColor(200, 6, 6));
    F.setBackColorBkg(QColor(250, 240, 240));
    F.setGridColor(QColor(250, 240, 240));
    F.setTreeColor(QColor(200, 6, 6));
    F.setOutlineCol(kColName);
    F.setEditable(grid::EditMode::None);
    LoadRec();
}

// The old rows go before either index is opened, so a failed opening leaves just the header row.
// The select text is rebuilt for each loading because it depends on the columns of the index just
// opened.
void frmPub_DownLoad_Price::LoadRec()
{
    m_F->setRows(1);
    m_Listed.clear();
    const dao::Database index = OpenUntrustedDB(m_FileFullName);
    const dao::Database local = OpenDB(priceFolder() + kPriceIndexName);
    local.quoteTable(QStringLiteral("Index")); // a local index without the table fails here, not per row
    const QVariant top(qint64(0));
    // The root counts as listed from the start; otherwise a row with ID 0 would list all top rows
    // again beneath itself.
    m_Listed.insert(dao::text(top));
    m_Select = SelectIndexColumns(index, kListedColumns);
    for (const QVariantMap &record : childRows(index, m_Select, top)) {
        appendRow(record, 0, true, local);
        const QVariant id = record.value(QStringLiteral("ID"));
        if (!m_Listed.contains(dao::text(id))) {
            m_Listed.insert(dao::text(id));
            LoadRec_Child(id, index, local, 0);
        }
    }
}

// p_Level is the level of the parent, and its children are added one deeper. With kMaxLevel at 64,
// a parent at level 63 still lists its children at 64, while a parent at 64 returns at once.
void frmPub_DownLoad_Price::LoadRec_Child(const QVariant &p_ParentID, const dao::Database &p_DB,
                                         const dao::Database &p_LocalIndex, int p_Level)
{
    if (p_Level + 1 > kMaxLevel)
        return;
    for (const QVariantMap &record : childRows(p_DB, m_Select, p_ParentID)) {
        appendRow(record, p_Level + 1, false, p_LocalIndex);
        const QVariant id = record.value(QStringLiteral("ID"));
        if (!m_Listed.contains(dao::text(id))) {
            // The ID is recorded before descending, so a descendant that carries the same ID is
            // shown but not expanded again.
            m_Listed.insert(dao::text(id));
            LoadRec_Child(id, p_DB, p_LocalIndex, p_Level + 1);
        }
    }
}

void frmPub_DownLoad_Price::appendRow(const QVariantMap &record, int level, bool topLevel,
                                      const dao::Database &localIndex)
{
    grid::Grid &F = *m_F;
    const int r = F.rows();
    F.setRows(r + 1);
    F.setIsSubtotal(r, true);
    F.setRowOutlineLevel(r, level);
    F.setTextMatrix(r, kColName, record.value(QStringLiteral("Name")).toString());
    F.setTextMatrix(r, kColCreat, record.value(QStringLiteral("CreatDate")).toString());
    F.setTextMatrix(r, kColModify, record.value(QStringLiteral("ModifyDate")).toString());
    F.setTextMatrix(r, kColSM, record.value(QStringLiteral("SM")).toString());
    F.setTextMatrix(r, kColFile, record.value(QStringLiteral("WithFileName")).toString());
    // An empty file name is what makes a row a group: it gets the group colour and bold type, and
    // no tick box.
    if (F.textMatrix(r, kColFile).isEmpty()) {
        F.setCell(CellProperty::BackColor, r, 0, r, kCols - 1, m_ColorGroup);
        F.setCell(CellProperty::FontBold, r, 0, r, kCols - 1, true);
    } else {
        F.setCell(CellProperty::BackColor, r, 0, r, kCols - 1, m_ColorFile);
        // A file directly under the root gets no tick box at loading, unlike files at deeper
        // levels.
        if (!topLevel) {
            F.setCell(CellProperty::Checked, r, kColTick, int(Tick::Unchecked));
            F.setCell(CellProperty::Alignment, r, kColTick, int(Alignment::CenterCenter));
        }
    }
    // Must come last, since the marks are worked out from the texts just written to the row.
    SetRowFeature(r, localIndex);
}

// Sets two independent marks: the state column tells whether the file is in the price folder, and
// a red modify date tells that the local index holds another date for it. Group rows get neither.
void frmPub_DownLoad_Price::SetRowFeature(int p_Row, const dao::Database &p_LocalIndex)
{
    grid::Grid &F = *m_F;
    const QString name = F.textMatrix(p_Row, kColFile);
    if (name.isEmpty())
        return;
    // A name that is not a plain file name never matches a file: nothing outside the folder is looked at.
    if (IsPlainName(name) && QFileInfo(priceFolder() + name).isFile()) {
        F.setCell(CellProperty::Picture, p_Row, kColState, m_img);
        F.setCell(CellProperty::PictureAlignment, p_Row, kColState, int(Alignment::CenterCenter));
    } else {
        F.setTextMatrix(p_Row, kColState, QStringLiteral("[新]"));
        F.setCell(CellProperty::ForeColor, p_Row, kColState, kRed);
        F.setCell(CellProperty::FontUnderline, p_Row, kColState, true);
    }
    // Equal dates mean no change since creation, so the local index is not asked.
    if (F.textMatrix(p_Row, kColCreat) == F.textMatrix(p_Row, kColModify))
        return;
    if (!p_LocalIndex.hasField(QStringLiteral("Index"), QStringLiteral("ModifyDate")))
        return;
    const dao::Recordset rs = p_LocalIndex.openRecordset(
        QStringLiteral("SELECT ModifyDate FROM %1 WHERE WithFileName=?").arg(p_LocalIndex.quoteTable(QStringLiteral("Index"))),
        {name});
    // The dates are compared as text, so any difference counts, older or newer. With 2020-03-01 in
    // the list and 2020-02-01 in the local index the date turns red; without a local row it keeps
    // its colour.
    if (!rs.eof() && dao::text(rs.value(0)) != F.textMatrix(p_Row, kColModify))
        F.setCell(CellProperty::ForeColor, p_Row, kColModify, kRed);
}

QString frmPub_DownLoad_Price::GetUpdateName(int p_Index) const
{
    if (p_Index < 1 || p_Index > m_UpdateCount || p_Index > m_UpdateNames.size())
        return QString();
    // Callers count from 1, the list from 0.
    return m_UpdateNames.at(p_Index - 1);
}

// Editing is on only while the current cell is in the tick column, so the other texts cannot be
// typed over.
void frmPub_DownLoad_Price::onRowColChange()
{
    m_F->setEditable(m_F->col() == kColTick ? grid::EditMode::KeyboardMouse : grid::EditMode::None);
}

void frmPub_DownLoad_Price::onDoubleClick()
{
    grid::Grid &F = *m_F;
    const int r = F.row();
    // The tick column is left to the grid's own editing; the header row and positions outside the
    // grid are ignored.
    if (F.col() == kColTick || r < F.fixedRows() || r >= F.rows())
        return;
    const auto tick = Tick(F.cell(CellProperty::Checked, r, kColTick).toInt());
    // Any state but Checked becomes Checked, so a row without a box gets a ticked one.
    F.setCell(CellProperty::Checked, r, kColTick, int(tick == Tick::Checked ? Tick::Unchecked : Tick::Checked));
}

// Only sets ticks and never clears them. Group rows in the range are ticked too, but startUpdate
// passes over them.
void frmPub_DownLoad_Price::tickSelectedRows()
{
    grid::Grid &F = *m_F;
    if (F.row() < F.fixedRows() || F.rows() <= F.fixedRows())
        return;
    // A selection can run upwards, so its ends are sorted and then kept inside the data rows: row
    // 7 with rowSel 3 gives 3 to 7, and rowSel 0 starts at 1, below the header.
    const int from = std::max(std::min(F.row(), F.rowSel()), F.fixedRows());
    const int to = std::min(std::max(F.row(), F.rowSel()), F.rows() - 1);
    for (int r = from; r <= to; ++r)
        F.setCell(CellProperty::Checked, r, kColTick, int(Tick::Checked));
}

// Collects in grid order and counts from 0 again, whatever an earlier run left.
void frmPub_DownLoad_Price::startUpdate()
{
    grid::Grid &F = *m_F;
    m_UpdateCount = 0;
    for (int r = F.fixedRows(); r < F.rows(); ++r) {
        if (F.textMatrix(r, kColFile).isEmpty()
            || Tick(F.cell(CellProperty::Checked, r, kColTick).toInt()) != Tick::Checked)
            continue;
        ++m_UpdateCount;
        // The list grows but never shrinks. After a run with three files, one with a single file
        // overwrites entry 0 and leaves two old names, which the count of 1 keeps out of reach.
        if (m_UpdateNames.size() < m_UpdateCount)
            m_UpdateNames.append(QString());
        m_UpdateNames[m_UpdateCount - 1] = F.textMatrix(r, kColFile);
    }
    // Accepts even when nothing was ticked, so a caller has to look at the count as well as the
    // result.
    accept();
}

} // namespace qv
