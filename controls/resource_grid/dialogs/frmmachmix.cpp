/*
 * Edits the components of one composite resource and sends the result either to the work database
 * as a stored composition or to the host control as prices. LoadMixData() fills the grid and sets
 * m_MixMateID, which Save() and CancelT() need; until a save the grid holds the changes, and
 * rows() turns it back into records. m_Control may be null: the form then opens the work database
 * itself, and the handlers that pass prices on do nothing. m_ShowMachPrice says whether the
 * details panel is open and steers layoutForm(). Exceptions from loading, saving, lookup and
 * totalling end in a message box.
 */
#include "frmmachmix.h"

#include "dialogbuttons.h"
#include "mixhost.h"

#include "bar/bar.h"
#include "com/dispatch.h"
#include "com/registry.h"
#include "com/twips.h"
#include "foundation/failure.h"
#include "foundation/gridsetup.h"
#include "foundation/keyinfo.h"
#include "foundation/numbers.h"
#include "foundation/wholenumber.h"
#include "grid/grid.h"
#include "ui/dialogservice.h"
#include "ui/waitcursor.h"

#include <QLabel>

#include <cmath>

namespace qv::mate {

namespace {

const QString kToolBand = QStringLiteral("ToolBar");
// The row header plus the nine MixRow fields that rows() and fill() carry.
constexpr int ColCount = 10;
constexpr int PanelHeight = 3000; // the details panel, in twips

// Creates the text control by its registered name. It is known here as a plain QWidget, so
// setText() and textOf() reach its text by invoking the "Text" property.
QWidget *makeText(QWidget *parent, const QString &name)
{
    QWidget *box = com::ControlRegistry::instance().create(QStringLiteral("Qv_Text.QvText"), parent);
    box->setObjectName(name);
    return box;
}

void setText(QWidget *box, const QString &text)
{
    com::invoke(box, QStringLiteral("Text"), com::InvokeKind::PropertyPut, {text});
}

QString textOf(QWidget *box)
{
    return com::invoke(box, QStringLiteral("Text"), com::InvokeKind::PropertyGet).toString();
}

// An empty box counts as 0, which the sums and zero tests in refreshMachPriceDetail() rely on.
double valueOf(QWidget *box)
{
    return Val(textOf(box));
}

} // namespace

frmMachMix::frmMachMix(QWidget *parent)
    : QWidget(parent), ab(new bar::Bar(this)), vsgMach(new grid::Grid(this)), picBox(new QWidget(this))
{
    setWindowTitle(QStringLiteral("机械组成"));
    ab->setObjectName(QStringLiteral("ab"));
    vsgMach->setObjectName(QStringLiteral("vsgMach"));
    picBox->setObjectName(QStringLiteral("picBox"));
    bar::Band &band = ab->addBand(kToolBand, bar::Band::Kind::Docked, QStringLiteral("工具栏"));
    const char *const tools[][3] = {{"tAdd", "添加", "添加材料"},     {"tDelete", "删除", "删除材料"}, {"", nullptr, nullptr},
                                    {"tSum", "汇总", "汇总"},         {"tSave", "保存", "保存"},       {"", nullptr, nullptr},
                                    {"tCancelT", "恢复", "取消对组成的修改"}, {"", nullptr, nullptr}};
    for (const auto &t : tools) {
        // A null caption marks a separator; its description is null too and must not be used.
        if (!t[1]) {
            band.addTool(QString(), bar::Tool::Kind::Separator);
            continue;
        }
        band.addTool(QString::fromLatin1(t[0]), bar::Tool::Kind::Button, QString::fromUtf8(t[1]))
            .setDescription(QString::fromUtf8(t[2]));
    }
    // A placeholder caption; showTotal() finds this tool by name and writes the total into it.
    band.addTool(QStringLiteral("lblPrice"), bar::Tool::Kind::Label, QStringLiteral("[汇总:]"));
    connect(ab, &bar::Bar::toolClick, this, [this](bar::Tool *tool) { clickTool(tool->name()); });

    cmdAnalyze = placeDialogButton(this, QStringLiteral("cmdAnalyze"), QStringLiteral("重新计算"), false, [this] { clickAnalyze(); });
    cmdMachPrice =
        placeDialogButton(this, QStringLiteral("cmdMachPrice"), QStringLiteral("机械价格明细>>"), false, [this] { clickMachPrice(); });
    cmdSure = placeDialogButton(this, QStringLiteral("cmdSure"), QStringLiteral("确定"), false, [this] { clickSure(); });
    cmdCancel = placeDialogButton(this, QStringLiteral("cmdCancel"), QStringLiteral("取消"), false, [this] { clickCancel(); });
    cmdMachPrice->resize(com::pixelFromTwips(1600), cmdMachPrice->height());
    setupDetails();
    picBox->hide();

    connect(vsgMach, &grid::Grid::afterRowColChange, this, [this](int, int, int, int newCol) { cellMoved(newCol); });
    connect(vsgMach, &grid::Grid::validateEdit, this, [this](int, int col, bool &cancel) { validate(col, cancel); });
    connect(vsgMach, &grid::Grid::afterEdit, this, [this](int row, int col) { edited(row, col); });
    // The columns must exist before updateMachPriceButton() reads the kind column, and the bar and
    // all buttons before a resize reaches layoutForm().
    setupMixGrid();
    updateMachPriceButton();
    resize(com::pixelFromTwips(6000), com::pixelFromTwips(4200));
}

frmMachMix::~frmMachMix() = default;

void frmMachMix::setupMixGrid()
{
    InitGrid(*vsgMach, true, false);
    // Seven blank data rows stand here until the first load replaces them.
    vsgMach->setRows(8);
    vsgMach->setCols(ColCount);
    vsgMach->setFixedRows(1);
    vsgMach->setFixedCols(1);
    vsgMach->setTabKeyNavigation(false); // Tab goes on to the buttons and the tool bar; arrows move in the grid
    // Columns of width 0 keep the ID, the kind and the last field out of sight, yet their cells
    // are live data: rows() reads them, and the button and price handlers test them.
    const struct
    {
        const char *title;
        int width;
        grid::Alignment align;
    } cols[ColCount] = {{"", 300, grid::CenterCenter},      {"编号", 650, grid::LeftCenter},     {"名称", 1800, grid::LeftCenter},
                        {"单位", 560, grid::CenterCenter},   {"数量", 720, grid::RightCenter},    {"原价", 800, grid::RightCenter},
                        {"市场价", 800, grid::RightCenter},  {"ID", 0, grid::LeftCenter},         {"类型", 0, grid::LeftCenter},
                        {"", 0, grid::LeftCenter}};
    for (int c = 0; c < ColCount; ++c) {
        vsgMach->setColWidth(c, cols[c].width);
        vsgMach->setColAlignment(c, cols[c].align);
        vsgMach->setTextMatrix(0, c, QString::fromUtf8(cols[c].title));
    }
    vsgMach->setCell(grid::CellProperty::Alignment, 0, MixColCode, 0, MixColMarketPrice, grid::CenterCenter);
    vsgMach->setEditableCueColor(8);
}

void frmMachMix::setupDetails()
{
    // Geometry is in twips within picBox; "after" is the operator drawn to the right of the box,
    // empty where the formula ends.
    struct Box
    {
        QWidget **box;
        const char *name;
        int index;
        const char *caption;
        int left, top, width;
        const char *after;
    };
    // Read in order, each group spells its formula: index 0 is the result and the others its
    // operands, as in qvYLF 0 = 1 * 2 * 3 / 4. refreshMachPriceDetail() computes by the same
    // indexes, so a change here needs one there.
    const Box boxes[] = {
        {&qvFixed[0], "qvFixed", 0, "不变费", 600, 90, 765, "="},
        {&qvFixed[1], "qvFixed", 1, "折  旧  费", 2520, 120, 765, "+"},
        {&qvFixed[2], "qvFixed", 2, "大修理费", 4440, 120, 765, "+"},
        {&qvFixed[3], "qvFixed", 3, "经常修理费", 2520, 450, 765, "+"},
        {&qvFixed[4], "qvFixed", 4, "安装拆卸费辅助设施费", 4440, 450, 765, ""},
        {&qvYLF[0], "qvYLF", 0, "养路费", 600, 950, 765, "="},
        {&qvYLF[1], "qvYLF", 1, "养  路  费标      准", 2520, 950, 765, "*"},
        {&qvYLF[2], "qvYLF", 2, "养 路 费计量吨位", 4440, 945, 765, "*"},
        {&qvYLF[3], "qvYLF", 3, "年工作月", 2520, 1350, 765, "/"},
        {&qvYLF[4], "qvYLF", 4, "年工作台班", 4440, 1320, 765, ""},
        {&qvSYF[0], "qvSYF", 0, "使用费", 600, 1800, 735, "="},
        {&qvSYF[1], "qvSYF", 1, "车 船 使用税标准", 2520, 1800, 735, "*"},
        {&qvSYF[2], "qvSYF", 2, "车船使用税计量  吨位", 4440, 1800, 735, "/"},
        {&qvSYF[3], "qvSYF", 3, "年工作台班", 2520, 2160, 735, ""},
        {&qvRLF, "qvRLF", 0, "人  工燃料费", 600, 2640, 735, ""},
    };
    for (const Box &b : boxes) {
        *b.box = makeText(picBox, QStringLiteral("%1_%2").arg(QString::fromLatin1(b.name)).arg(b.index));
        placeTwips(*b.box, b.left, b.top, b.width, 255);
        auto *caption = new QLabel(QString::fromUtf8(b.caption), picBox);
        caption->setWordWrap(true);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Boxes at 600 belong to the result column, where a 560 caption and its 40 gap just reach
        // the left edge: 600 - 560 - 40 = 0.
        const int captionWidth = b.left == 600 ? 560 : 1000;
        // Starting 60 above the box with a height of 60 + 255 + 60 = 375 centres the caption on it
        // and leaves room for a wrapped second line.
        placeTwips(caption, b.left - captionWidth - 40, b.top - 60, captionWidth, 375);
        if (*b.after) {
            auto *op = new QLabel(QString::fromUtf8(b.after), picBox);
            placeTwips(op, b.left + b.width + 40, b.top, 160, 255);
        }
    }
    for (const int top : {820, 1700, 2540}) {
        auto *line = new QFrame(picBox);
        // layoutForm() finds the rules by this name. A QLabel is a QFrame as well, so a search by
        // type alone would stretch the captions too.
        line->setObjectName(QStringLiteral("Line"));
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        placeTwips(line, 0, top, 6000, 20);
    }
}

// Searches all descendants by object name and gives null when none matches.
QWidget *frmMachMix::button(const QString &p_Name) const
{
    return findChild<QWidget *>(p_Name);
}

// p_Index runs from 0 to 4 for qvFixed and qvYLF and from 0 to 3 for qvSYF, and is ignored for
// qvRLF. A name that matches none of the tests reads from qvSYF.
QString frmMachMix::detailText(const QString &p_Box, int p_Index) const
{
    if (p_Box == u"qvRLF")
        return textOf(qvRLF);
    if (p_Box == u"qvFixed")
        return textOf(qvFixed.at(size_t(p_Index)));
    if (p_Box == u"qvYLF")
        return textOf(qvYLF.at(size_t(p_Index)));
    return textOf(qvSYF.at(size_t(p_Index)));
}

// The host's database goes first; without a host the form opens its own at first use and keeps it.
// LoadMixData() drops that one, so a reference from here must not be held across a load.
const dao::Database &frmMachMix::workDatabase()
{
    if (m_Control)
        return m_Control->workDatabase();
    if (!m_ownWork)
        m_ownWork = OpenDB(m_ctx.workDBFullName);
    return *m_ownWork;
}

// Texts are compared whole, so the same warning about another file name is still shown.
void frmMachMix::tellOnce(const QString &text)
{
    if (m_told.contains(text))
        return;
    m_told.insert(text);
    ui::warn(text, QStringLiteral("提示"), this);
}

// Without a host nothing forbids writing. "what" completes the sentence in the warning.
bool frmMachMix::writable(const QString &what)
{
    if (!m_Control || m_Control->canEdit())
        return true;
    ui::warn(QStringLiteral("工料机表当前不允许修改, 不能%1。").arg(what), QStringLiteral("提示"), this);
    return false;
}

std::vector<MixRow> frmMachMix::rows() const
{
    std::vector<MixRow> out;
    for (int r = 1; r < vsgMach->rows(); ++r) {
        auto t = [&](int c) { return vsgMach->textMatrix(r, c); };
        // The fields go in by position, so this order must match the declaration of MixRow. Blank
        // grid rows are passed on as well.
        out.push_back({t(MixColCode), t(MixColName), t(MixColUnit), t(MixColNumber), t(MixColBasePrice),
                       t(MixColMarketPrice), t(MixColMateID), t(MixColKind), t(MixColFromMachDB)});
    }
    return out;
}

void frmMachMix::fill(const std::vector<MixRow> &rows)
{
    vsgMach->setRows(1 + int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i) {
        const MixRow &m = rows[size_t(i)];
        // The reverse of rows(): the nine texts go into consecutive columns from MixColCode on, so
        // the column constants and this order must agree.
        const QString texts[] = {m.code, m.name, m.unit, m.number, m.basePrice, m.marketPrice, m.mateID, m.kind, m.fromMachDB};
        for (int c = 0; c < 9; ++c)
            vsgMach->setTextMatrix(i + 1, MixColCode + c, texts[c]);
    }
}

void frmMachMix::LoadMixData(qint32 p_MixID)
{
    m_ownWork.reset(); // a fill may come for another work
    if (p_MixID == 0) {
        vsgMach->setRows(1);
        // An ID of 0 means nothing is loaded, and Save() and CancelT() then return at once.
        m_MixMateID = 0;
        updateMachPriceButton();
        return;
    }
    MixComposition c;
    try {
        const ui::WaitCursor hourglass;
        c = LoadMixComposition(workDatabase(), m_ctx, p_MixID);
    } catch (const std::exception &e) {
        // The old rows go as well as the ID, so a failed load can't leave one resource's
        // components on show as those of another.
        vsgMach->setRows(1);
        m_MixMateID = 0;
        updateMachPriceButton();
        ShowFailure(QStringLiteral("装入组成"), e, this);
        return;
    }
    // The ID comes from the loaded composition, not from the argument, and is what later saves
    // use.
    m_MixMateID = c.mixID;
    if (c.mixName)
        m_MixName = *c.mixName;
    fill(c.rows);
    // Must come before the test below: for a resource without the special rows it closes the panel
    // and clears m_ShowMachPrice.
    updateMachPriceButton();
    if (m_ShowMachPrice)
        refreshMachPriceDetail();
    showTotal();
    if (!c.missingMachineDB.isEmpty())
        tellOnce(QStringLiteral("养路费车船税标准文件 %1 不存在, 组成中未列出其中的项目。").arg(QuotedFile(c.missingMachineDB)));
}

double frmMachMix::GetMixTotal() const
{
    return MixTotal(m_ctx, rows());
}

void frmMachMix::showTotal()
{
    try {
        ab->band(kToolBand).tool(QStringLiteral("lblPrice")).setCaption(QStringLiteral("[汇总：") + FormatNumber(GetMixTotal(), u"0.00")
                                                                         + QStringLiteral("]"));
    } catch (const std::exception &e) {
        ShowFailure(QStringLiteral("计算组成的汇总价"), e, this);
    }
    // The new caption may differ in width, so the bar is laid out again, also after a failed
    // total.
    ab->recalcLayout();
}

// Shows the details button when the context's kind is "J" and at least one row is of kind "QX_A"
// or "QX_B". Otherwise it also folds an open panel, since the button that would close it is gone.
void frmMachMix::updateMachPriceButton()
{
    bool special = false;
    for (int r = 1; r < vsgMach->rows(); ++r) {
        const QString kind = vsgMach->textMatrix(r, MixColKind);
        special |= kind == u"QX_A" || kind == u"QX_B";
    }
    if (m_ctx.mateKind == u"J" && special) {
        cmdMachPrice->show();
        return;
    }
    cmdMachPrice->hide();
    if (m_ShowMachPrice) {
        if (m_Control)
            m_Control->SetFloatFormSize(false, 0, 0);
        picBox->hide();
        m_ShowMachPrice = false;
        com::invoke(cmdMachPrice, QStringLiteral("Caption"), com::InvokeKind::PropertyPut, {QStringLiteral("机械价格明细>>")});
        layoutForm();
    }
}

void frmMachMix::refreshMachPriceDetail()
{
    if (vsgMach->rows() <= 1)
        return;
    // All boxes are emptied first: a kind missing from the new rows would otherwise leave its old
    // number, and the formulas below read their operands back from the boxes.
    for (QWidget *box : qvFixed)
        setText(box, QString());
    for (QWidget *box : qvYLF)
        setText(box, QString());
    for (QWidget *box : qvSYF)
        setText(box, QString());
    // Ties a row's kind to the operand box that shows its quantity. Kinds not listed yield null
    // from value() and fall through to "TB" or the remaining sum.
    const QHash<QString, QWidget *> byKind{{QStringLiteral("ZJ"), qvFixed[1]}, {QStringLiteral("DX"), qvFixed[2]},
                                           {QStringLiteral("JX"), qvFixed[3]}, {QStringLiteral("AC"), qvFixed[4]},
                                           {QStringLiteral("YA"), qvYLF[1]},   {QStringLiteral("YB"), qvYLF[2]},
                                           {QStringLiteral("YE"), qvYLF[3]},   {QStringLiteral("YC"), qvSYF[1]},
                                           {QStringLiteral("YD"), qvSYF[2]}};
    double other = 0;
    for (const MixRow &r : rows()) {
        const double n = Val(r.number);
        if (QWidget *box = byKind.value(r.kind)) {
            setText(box, NumberText(n));
        } else if (r.kind == u"TB") {
            // One quantity serves as the divisor of both the qvYLF and the qvSYF formula.
            setText(qvYLF[4], NumberText(n));
            setText(qvSYF[3], NumberText(n));
        } else {
            // Rounded row by row before adding: two rows of 0.334 at price 1 give 0.33 + 0.33 =
            // 0.66, not 0.67.
            other += Round2(n * Val(r.marketPrice));
        }
    }
    setText(qvFixed[0], FormatNumber(valueOf(qvFixed[1]) + valueOf(qvFixed[2]) + valueOf(qvFixed[3]) + valueOf(qvFixed[4]), u"0.00"));
    // A divisor of 0 or an empty one leaves the result blank instead of dividing. With operands
    // 200, 5, 12 and 240 the box shows 200 * 5 * 12 / 240 = 50.00.
    setText(qvYLF[0], valueOf(qvYLF[4]) == 0
                          ? QString()
                          : FormatNumber(valueOf(qvYLF[1]) * valueOf(qvYLF[2]) * valueOf(qvYLF[3]) / valueOf(qvYLF[4]), u"0.00"));
    setText(qvSYF[0],
            valueOf(qvSYF[3]) == 0 ? QString() : FormatNumber(valueOf(qvSYF[1]) * valueOf(qvSYF[2]) / valueOf(qvSYF[3]), u"0.00"));
    setText(qvRLF, FormatNumber(other, u"0.00"));
}

void frmMachMix::clickTool(const QString &p_Name)
{
    const int row = vsgMach->row();
    if (p_Name == u"tAdd") {
        if (row > 0 && row < vsgMach->rows()) {
            // With a current data row the blank line goes in at that row's index; otherwise it is
            // appended and made current, ready for a code.
            vsgMach->addItem(QString(), row);
        } else {
            vsgMach->addItem(QString());
            vsgMach->setRow(vsgMach->rows() - 1);
        }
    } else if (p_Name == u"tDelete") {
        if (row > 0 && row < vsgMach->rows())
            vsgMach->removeItem(row);
    } else if (p_Name == u"tSum") {
        clickAnalyze();
    } else if (p_Name == u"tSave") {
        Save();
    } else if (p_Name == u"tCancelT") {
        CancelT();
    }
}

void frmMachMix::cellMoved(int col)
{
    // Name, unit and base price are filled by the code lookup in edited(), so typing is limited to
    // these three columns.
    const bool editable = col == MixColCode || col == MixColNumber || col == MixColMarketPrice;
    SetGridEditable(editable, *vsgMach);
    vsgMach->setEditableCueColor(editable ? 1 : 8);
}

// A quantity or price typed must be all a number (or nothing): "abc" or "1e400" would be stored as 0.
void frmMachMix::validate(int col, bool &cancel)
{
    if (col != MixColNumber && col != MixColMarketPrice)
        return;
    // The check runs on the text still in the editor, before it reaches the cell.
    const QString text = vsgMach->editText().trimmed();
    bool ok = text.isEmpty();
    if (!ok) {
        const double value = text.toDouble(&ok);
        ok = ok && std::isfinite(value);
    }
    if (ok)
        return;
    cancel = true;
    // Long input is cut to 40 characters to keep the message box readable.
    const QString shown = text.size() > 40 ? text.left(40) + QStringLiteral("……") : text;
    ui::warn(QStringLiteral("“%1” 不是数字, %2未改动。").arg(shown, col == MixColNumber ? QStringLiteral("数量") : QStringLiteral("市场价")),
             QStringLiteral("提示"), this);
}

void frmMachMix::edited(int row, int col)
{
    if (row < 1 || row >= vsgMach->rows())
        return;
    if (col == MixColMarketPrice || col == MixColNumber) {
        // A price is brought to two decimals, 3.456 to 3.46; a quantity keeps the digits typed.
        if (col == MixColMarketPrice)
            vsgMach->setTextMatrix(row, col, FormatNumber(Val(vsgMach->textMatrix(row, col)), u"0.00"));
        showTotal();
    } else if (col == MixColCode) {
        try {
            const std::optional<MixRow> found = LookUpMixComponent(workDatabase(), m_ctx, vsgMach->textMatrix(row, col));
            if (!found)
                return; // an unknown code stays as typed
            // The typed code and the quantity stay, while the other fields take the found
            // resource's values. ID and kind must change along with the name, because saving and
            // the details panel go by them.
            vsgMach->setTextMatrix(row, MixColName, found->name);
            vsgMach->setTextMatrix(row, MixColUnit, found->unit);
            vsgMach->setTextMatrix(row, MixColBasePrice, found->basePrice);
            vsgMach->setTextMatrix(row, MixColMarketPrice, found->marketPrice);
            vsgMach->setTextMatrix(row, MixColKind, found->kind);
            vsgMach->setTextMatrix(row, MixColMateID, found->mateID);
            showTotal();
        } catch (const std::exception &e) {
            ShowFailure(QStringLiteral("查找编号 “%1”").arg(vsgMach->textMatrix(row, col)), e, this);
        }
    }
}

void frmMachMix::clickAnalyze()
{
    vsgMach->finishEdit();
    // Needs a host to compare with and a first row that names a resource; otherwise the click has
    // no effect.
    if (vsgMach->rows() < 2 || vsgMach->textMatrix(1, MixColMateID).isEmpty() || !m_Control)
        return;
    double total = 0;
    try {
        total = GetMixTotal();
    } catch (const std::exception &e) {
        ShowFailure(QStringLiteral("计算组成的汇总价"), e, this);
        return;
    }
    const double current = m_Control->GetOneRowPrice(QStringLiteral("SC"));
    // Sums of doubles seldom match to the last bit, so a difference below 0.00001 counts as no
    // change.
    if (std::abs(total - current) < 0.00001) {
        ui::message(m_MixName + QStringLiteral(" 现价为：") + NumberText(current), QStringLiteral("提示"), ui::Buttons::Ok,
                    ui::Icon::Information, ui::Button::Ok, this);
    } else if (ui::message(m_MixName + QStringLiteral("\n\n原价为：") + NumberText(current) + QStringLiteral(" 现价为：")
                               + NumberText(total) + QStringLiteral("， 是否改动？"),
                           QStringLiteral("提示"), ui::Buttons::YesNo, ui::Icon::Question, ui::Button::Yes, this)
               == ui::Button::Yes
               && writable(QStringLiteral("改动价格"))) {
        m_Control->SetOneRowPrice(total);
    }
    if (m_ShowMachPrice)
        refreshMachPriceDetail();
}

// Hands the component prices to the host and leaves the stored composition alone; Save() writes
// that.
void frmMachMix::clickSure()
{
    vsgMach->finishEdit();
    if (vsgMach->rows() < 2 || vsgMach->textMatrix(1, MixColMateID).isEmpty() || !m_Control
        || !writable(QStringLiteral("保存组成材料的价格")))
        return;
    // Index 0 is filler, so index r belongs to grid row r: two components give vectors of size 3.
    // A row without an ID goes in with ID 0.
    std::vector<qint32> ids{0};
    std::vector<double> prices{0};
    for (int r = 1; r < vsgMach->rows(); ++r) {
        ids.push_back(WholeNumber<qint32>(Val(vsgMach->textMatrix(r, MixColMateID))));
        prices.push_back(Round2(Val(vsgMach->textMatrix(r, MixColMarketPrice))));
    }
    m_Control->SetSubMatePrice(ids, prices, m_ctx.deKey, m_ctx.mateKey);
}

void frmMachMix::clickCancel()
{
    if (m_Control)
        m_Control->CloseFloatForm();
    // Unloaded: the next fill starts afresh; what was not saved is gone.
    vsgMach->setRows(1);
    m_MixMateID = 0;
    updateMachPriceButton();
}

void frmMachMix::clickMachPrice()
{
    if (!m_ShowMachPrice) {
        com::invoke(cmdMachPrice, QStringLiteral("Caption"), com::InvokeKind::PropertyPut, {QStringLiteral("机械价格明细<<")});
        // Set before the host is asked for a new size, so that a resize arriving from that call is
        // already laid out with the panel.
        m_ShowMachPrice = true;
        picBox->show();
        // Asks for room below the present form: at a height of 4200 twips that is 3000 + 4200 +
        // 700 = 7900.
        if (m_Control)
            m_Control->SetFloatFormSize(true, 6000, qint32(std::lround(PanelHeight + com::twipsFromPixels(height()) + 700)));
        refreshMachPriceDetail();
    } else {
        com::invoke(cmdMachPrice, QStringLiteral("Caption"), com::InvokeKind::PropertyPut, {QStringLiteral("机械价格明细>>")});
        m_ShowMachPrice = false;
        picBox->hide();
        if (m_Control)
            m_Control->SetFloatFormSize(false, qint32(std::lround(com::twipsFromPixels(width()))),
                                        qint32(std::lround(com::twipsFromPixels(height()))));
    }
    // Needed even after a host call, since without a host, or with an unchanged size, no resize
    // event would place the controls.
    layoutForm();
}

void frmMachMix::Save()
{
    // Commits the cell being edited, so that rows() below includes it.
    vsgMach->finishEdit();
    if (m_MixMateID == 0 || !writable(QStringLiteral("保存组成")))
        return;
    try {
        const ui::WaitCursor hourglass;
        SaveMixComposition(workDatabase(), m_ctx, m_MixMateID, rows());
    } catch (const std::exception &e) {
        ShowFailure(QStringLiteral("保存组成"), e, this);
        return;
    }
    // Reached only after a successful save, so the host doesn't refresh from a composition that
    // was not written.
    if (m_Control)
        m_Control->UpdateOneMate();
}

void frmMachMix::CancelT()
{
    // Takes positive IDs only, whereas Save() turns away just 0.
    if (m_MixMateID <= 0 || !writable(QStringLiteral("恢复标准组成")))
        return;
    try {
        DeleteMixComposition(workDatabase(), m_ctx, m_MixMateID);
    } catch (const std::exception &e) {
        ShowFailure(QStringLiteral("恢复标准组成"), e, this);
        return;
    }
    // With the stored composition deleted, loading the same ID again replaces the grid, and edits
    // not yet saved go with it.
    LoadMixData(m_MixMateID);
    if (m_Control)
        m_Control->UpdateOneMate();
}

void frmMachMix::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutForm();
}

// Places everything in twips from the current size: bar, grid, a row of buttons, then the panel if
// it is open. It runs on each resize and whenever the panel opens or closes.
void frmMachMix::layoutForm()
{
    const int w = int(com::twipsFromPixels(width())), h = int(com::twipsFromPixels(height()));
    const int barHeight = int(com::twipsFromPixels(ab->sizeHint().height()));
    placeTwips(ab, 0, 0, w, barHeight);
    const int cancelHeight = int(com::twipsFromPixels(cmdCancel->height()));
    int gridHeight = int(com::twipsFromPixels(vsgMach->height()));
    // Folded, the grid takes what is left: with height 4200, bar 400 and button 300 that is 4200 -
    // 300 - 240 - 400 - 60 = 3200. Open, it keeps its height and shrinks only past the limit: at
    // 7900 the limit is 3700, so 3200 stays and the added room goes to the panel.
    if (!m_ShowMachPrice)
        gridHeight = std::max(0, h - cancelHeight - 240 - barHeight - 60);
    else
        gridHeight = std::max(0, std::min(gridHeight, h - cancelHeight - 240 - barHeight - 60 - PanelHeight - 200));
    placeTwips(vsgMach, 0, barHeight, w, gridHeight);
    const int top = barHeight + gridHeight + 100;
    const int cancelWidth = int(com::twipsFromPixels(cmdCancel->width()));
    // The cancel and OK buttons are placed from the right edge, the other two from the left, so a
    // narrow form brings the pairs together.
    const int cancelLeft = w - cancelWidth - 50;
    placeTwips(cmdCancel, cancelLeft, top, cancelWidth, cancelHeight);
    const int sureWidth = int(com::twipsFromPixels(cmdSure->width()));
    placeTwips(cmdSure, cancelLeft - sureWidth - 50, top, sureWidth, cancelHeight);
    const int analyzeWidth = int(com::twipsFromPixels(cmdAnalyze->width()));
    placeTwips(cmdAnalyze, 100, top, analyzeWidth, cancelHeight);
    placeTwips(cmdMachPrice, 100 + analyzeWidth + 50, top, int(com::twipsFromPixels(cmdMachPrice->width())), cancelHeight);
    if (m_ShowMachPrice) {
        placeTwips(picBox, 0, top + cancelHeight + 200, w, PanelHeight);
        // The rules were made 6000 wide; they follow the panel's width here, while the boxes and
        // captions keep their places.
        for (QFrame *line : picBox->findChildren<QFrame *>(QStringLiteral("Line")))
            line->resize(picBox->width(), line->height());
    }
}

} // namespace qv::mate
