/*
 * Computes a reserve for rising prices from a base cost, a yearly rate and a number of years.
 * formLoad adds up the base and fills the boxes with the saved texts; from then on each change of
 * a text runs showAmount. GetSumPrice gives the amount without the boxes, from the saved texts.
 * Both go through amountOf and set the same result fields, and both use the base of the last
 * formLoad, so that has to run first.
 */
#include "frmother_ybf.h"

#include "calcamounts.h"
#include "calcmessages.h"

#include "com/twips.h"
#include "dao/recordset.h"
#include "dao/text.h"
#include "foundation/keyinfo.h"
#include "foundation/numbers.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qv::calcmode {

namespace {

const QString kBaseKey = QStringLiteral("$JAF$");

// The parent owns the label, so callers may drop the pointer; the constructor keeps it just for
// the labels whose text changes. The height is 300 twips for all of them.
QLabel *fixedLabel(const QString &p_Text, QWidget *p_Parent, double p_Left, double p_Top, double p_Width)
{
    auto *label = new QLabel(p_Text, p_Parent);
    placeTwips(label, p_Left, p_Top, p_Width, 300);
    return label;
}

} // namespace

// Positions inside the frame are relative to it and set once here; layoutForm later moves the
// frame as a whole.
FrmOther_YBF::FrmOther_YBF(QWidget *parent)
    : CalcForm(parent)
    , m_frame1(new QGroupBox(this))
{
    setWindowTitle(QStringLiteral("价差预备费"));
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    // With P = 1000000, i = 5 % and n = 3 the formula gives 1000000 * (1.05^2 - 1) = 102500; with
    // n = 1 it gives 0.
    fixedLabel(QStringLiteral("价差预备费= P*[(1+i)^(n-1) -1]"), m_frame1, 300, 300, 4800);
    fixedLabel(QStringLiteral("其中：   P= 第一部分.建筑安装工程费"), m_frame1, 300, 700, 4800);
    fixedLabel(QStringLiteral("年造价增涨率(i)="), m_frame1, 300, 1160, 1700);
    m_txtInterest = new QLineEdit(m_frame1);
    placeTwips(m_txtInterest, 2000, 1120, 1100, 330);
    fixedLabel(QStringLiteral("%"), m_frame1, 3150, 1160, 300);
    fixedLabel(QStringLiteral("（按百分数填写，5 即 5%）"), m_frame1, 3450, 1160, 2400);
    fixedLabel(QStringLiteral("计费年限(n)="), m_frame1, 300, 1620, 1700);
    m_txtYear = new QLineEdit(m_frame1);
    placeTwips(m_txtYear, 2000, 1580, 1100, 330);
    fixedLabel(QStringLiteral("年"), m_frame1, 3150, 1620, 300);
    fixedLabel(QStringLiteral("价格："), m_frame1, 300, 2080, 700);
    m_lblPrice = fixedLabel(QString(), m_frame1, 1000, 2080, 2400);
    m_lblNote = fixedLabel(QString(), m_frame1, 300, 2480, 5400);
    m_lblNote->setStyleSheet(QStringLiteral("color: rgb(200, 0, 0);"));
    m_txtInterest->setObjectName(QStringLiteral("txtInterest"));
    m_txtYear->setObjectName(QStringLiteral("txtYear"));
    m_lblPrice->setObjectName(QStringLiteral("lblPrice"));
    m_lblNote->setObjectName(QStringLiteral("lblNote"));
    resize(int(com::pixelsFromTwips(6300)), int(com::pixelsFromTwips(4100)));

    connect(m_txtInterest, &QLineEdit::textChanged, this, &FrmOther_YBF::showAmount);
    connect(m_txtYear, &QLineEdit::textChanged, this, &FrmOther_YBF::showAmount);
    moveOnEnter(m_txtInterest, m_txtYear);
    moveOnEnter(m_txtYear, cmdSure());
}

FrmOther_YBF &FrmOther_YBF::shared() { return sharedForm<FrmOther_YBF>(); }

// Fills the two text fields and leaves the boxes alone, so GetSumPrice can use it without
// disturbing what is being typed.
bool FrmOther_YBF::readSavedInput()
{
    const dao::Recordset rs = OpenDB(m_workFile).openRecordset(QStringLiteral("SELECT * FROM Other_YBF WHERE WorkID=?"), {m_workId});
    if (rs.eof())
        return false;
    m_rateText = dao::text(rs.value(QStringLiteral("Interest")));
    m_yearsText = dao::text(rs.value(QStringLiteral("Year")));
    return true;
}

void FrmOther_YBF::formLoad()
{
    const dao::Database db = OpenDB(m_workFile);
    // The form is shared between openings, so the sum has to start from 0 each time; a work
    // without matching rows then has a base of 0.
    m_base = 0;
    // The price rows carry only the item's ID, so the join with Items finds the work. Prices of
    // several items add up: 1000 and 2500 give 3500.
    for (dao::Recordset rs = db.openRecordset(QStringLiteral("SELECT Items_Price.Price FROM Items_Price LEFT JOIN Items ON "
                                                             "Items_Price.ItemsID=Items.ID WHERE Items.WorkID=? AND "
                                                             "Items_Price.Key=?"),
                                              {m_workId, kBaseKey});
         !rs.eof(); rs.moveNext())
        m_base += Val(dao::text(rs.value(0)));
    readSavedInput();
    // The boxes start empty as designed; the texts put into them compute the amount.
    m_loading = true;
    m_txtInterest->clear();
    m_txtYear->clear();
    m_lblPrice->clear();
    m_lblNote->clear();
    m_loading = false;
    // These calls come after m_loading is off. The rate text may bring up a passing amount; the
    // years text, set last, completes it.
    m_txtInterest->setText(m_rateText);
    m_txtYear->setText(m_yearsText);
}

// Replaces the row of the work. Other_YBF is keyed by WorkID alone, without a class, and takes the
// texts as typed.
void FrmOther_YBF::saveInputs(const dao::Database &p_DB)
{
    p_DB.execute(QStringLiteral("DELETE FROM Other_YBF WHERE WorkID=?"), {m_workId});
    p_DB.execute(QStringLiteral("INSERT INTO Other_YBF (Interest, Year, WorkID) VALUES (?, ?, ?)"),
                 {m_txtInterest->text(), m_txtYear->text(), m_workId});
}

void FrmOther_YBF::layoutForm()
{
    const double w = widthTwips(this);
    placeTwips(m_frame1, 120, 60, std::max(0.0, w - 240), 2900);
    // The frame ends at 60 + 2900 = 2960, which leaves 190 twips above the buttons.
    placeTwips(cmdSure(), w - 2900, 3150, 1300, 400);
    placeTwips(cmdCancel(), w - 1480, 3150, 1300, 400);
}

// The rate is passed on as a percentage: "5" goes in as 5, not as 0.05.
std::optional<double> FrmOther_YBF::amountOf(const QString &p_Rate, const QString &p_Years) const
{
    return PriceRiseReserve(m_base, Val(p_Rate), Val(p_Years), m_sumKind);
}

// Slot for both boxes; it does nothing while formLoad clears them. On overflow the price shows 0
// and the red note gives the reason.
void FrmOther_YBF::showAmount()
{
    if (m_loading)
        return;
    const std::optional<double> amount = amountOf(m_txtInterest->text(), m_txtYear->text());
    m_overflow = !amount;
    m_amount = amount.value_or(0);
    m_lblPrice->setText(NumberText(m_amount));
    m_lblNote->setText(amount ? QString() : kOverflow);
}

// Ignores text in the boxes that has not been saved, and leaves the labels as they are. After an
// overflow it returns 0 with m_overflow set, so a caller can tell this from a true 0.
double FrmOther_YBF::GetSumPrice()
{
    readSavedInput();
    const std::optional<double> amount = amountOf(m_rateText, m_yearsText);
    m_overflow = !amount;
    m_amount = amount.value_or(0);
    return m_amount;
}

} // namespace qv::calcmode
