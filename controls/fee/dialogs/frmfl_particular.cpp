/*
 * Edits the inputs of one particular rate, saves each change to the work's PatCoe and hands it to
 * the fee table. The rate key decides which of the three frames is shown, which fields are loaded
 * and stored, and which member of the fee table is called. Work file, work ID, rate standard and
 * rate key must be set before LoadData, which reads them. While LoadData fills the fields,
 * m_loaded keeps the change handlers silent. Afterwards a change is stored first, and a failed
 * store stops the computing and notifying that would follow.
 */
#include "frmfl_particular.h"

#include "dialogfailure.h"
#include "hostedcontrols.h"
#include "particularrates.h"

#include "com/dispatch.h"
#include "com/eventrelay.h"
#include "com/extender.h"
#include "com/twips.h"
#include "ratestandard.h"
#include "foundation/numbers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>

namespace qv::fee {

using com::InvokeKind;

namespace {

const QString kStoreWhat = QStringLiteral("保存特殊费率参数");
const QString kLoadWhat = QStringLiteral("读取特殊费率参数");
const QString kNotifyWhat = QStringLiteral("计算特殊费率");
const QStringList kRegionClasses{QStringLiteral("一类地区"), QStringLiteral("二类地区"), QStringLiteral("三类地区")};

// Positions are in twips, and row i starts at 300 + 450 * i: 300, 750, 1200 and 1650 for the four
// composite rows.
constexpr double kRowTop = 300;
constexpr double kRowStep = 450;
constexpr double kFieldHeight = 330;
constexpr double kComboHeight = 360;

// The text a drop-down list shows: its chosen entry, "" when none is chosen.
QString shownText(const QComboBox *p_Box) { return p_Box->currentIndex() < 0 ? QString() : p_Box->currentText(); }

// Shows p_Text when it is an entry of the list; otherwise no entry is chosen.
void showEntry(QComboBox *p_Box, const QString &p_Text) { p_Box->setCurrentIndex(p_Box->findText(p_Text)); }

} // namespace

frmFL_Particular::frmFL_Particular(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("特殊费率设置"));
    Frame = new QGroupBox(this);
    Frame->setObjectName(QStringLiteral("Frame"));
    Frame_GDZY = new QGroupBox(this);
    Frame_GDZY->setObjectName(QStringLiteral("Frame_GDZY"));
    Frame_GLF = new QGroupBox(this);
    Frame_GLF->setObjectName(QStringLiteral("Frame_GLF"));
    // The builders create their fields as children of the frames, so the frames have to exist
    // first.
    buildComposite();
    buildDistance();
    buildRegionClass();
    // All frames stay hidden until LoadData shows the one that fits the rate key.
    for (QGroupBox *frame : {Frame, Frame_GDZY, Frame_GLF})
        frame->hide();
    resize(com::pixelFromTwips(3650), com::pixelFromTwips(3700));
}

frmFL_Particular::~frmFL_Particular() = default;

QWidget *frmFL_Particular::placeField(QWidget *p_Frame, const QString &p_Name, double p_Left, double p_Top,
                                      double p_Width)
{
    QWidget *field = PlaceTextField(p_Frame, p_Name);
    com::Extender(field).Move(p_Left, p_Top, p_Width, kFieldHeight);
    // A field that gets the focus selects its whole text.
    com::Extender(field).onGotFocus(this, [field] {
        RunCommand(kLoadWhat, [field] { com::invoke(field, dispatchid::kTextSelText, InvokeKind::Method); });
    });
    return field;
}

QLabel *frmFL_Particular::placeLabel(QWidget *p_Frame, const QString &p_Name, const QString &p_Text, double p_Left,
                                     double p_Top, double p_Width)
{
    auto *label = new QLabel(p_Text, p_Frame);
    label->setObjectName(p_Name);
    com::Extender(label).Move(p_Left, p_Top, p_Width, kFieldHeight);
    return label;
}

void frmFL_Particular::moveOnEnter(QWidget *p_Field, QWidget *p_Next)
{
    // Key code 13 is Enter. An event without arguments gives 0 here and moves nothing.
    com::connectEvent(p_Field, dispatchid::kTextKeyDown, this, [p_Next](QVariantList &args) {
        if (args.value(0).toInt() == 13)
            com::Extender(p_Next).SetFocus();
    });
}

void frmFL_Particular::connectChange(QWidget *p_Field, void (frmFL_Particular::*p_Handler)())
{
    // m_loaded is tested when the event arrives, not when it is connected, so this one check
    // covers every text field that LoadData fills.
    com::connectEvent(p_Field, dispatchid::kTextChange, this, [this, p_Handler](QVariantList &) {
        if (m_loaded)
            (this->*p_Handler)();
    });
}

void frmFL_Particular::buildComposite()
{
    const QStringList captions{QStringLiteral("粮食："), QStringLiteral("燃料："), QStringLiteral("蔬菜："),
                               QStringLiteral("水：")};
    for (int i = 0; i < 4; ++i) {
        const double top = kRowTop + i * kRowStep;
        placeLabel(Frame, QStringLiteral("lbl%1").arg(i), captions[i], 120, top, 700);
        txtName[i] = placeField(Frame, QStringLiteral("txtName%1").arg(i), 820, top, 1000);
        placeLabel(Frame, QStringLiteral("lbl%1").arg(i + 4), QStringLiteral("×"), 1900, top, 200)
            ->setAlignment(Qt::AlignCenter);
        txtCoe[i] = placeField(Frame, QStringLiteral("txtCoe%1").arg(i), 2140, top, 1000);
    }
    // The line lies at 300 + 4 * 450 - 60 = 2040 and the composite row at 2190.
    const double lineTop = kRowTop + 4 * kRowStep - 60;
    Line1 = new QFrame(Frame);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Sunken);
    com::Extender(Line1).Move(120, lineTop, 3020, 30);
    placeLabel(Frame, QStringLiteral("Label1"), QStringLiteral("综合："), 120, lineTop + 150, 700);
    txtResult = placeField(Frame, QStringLiteral("txtResult"), 820, lineTop + 150, 1000);
    placeLabel(Frame, QStringLiteral("lbl8"), QStringLiteral("km"), 1900, lineTop + 150, 400);

    // Enter runs down one column and then jumps to the composite, so the last distance leads to
    // txtResult; the tab order set below leads from there to the first weight instead.
    for (int i = 0; i < 4; ++i) {
        moveOnEnter(txtName[i], i < 3 ? txtName[i + 1] : txtResult);
        moveOnEnter(txtCoe[i], i < 3 ? txtCoe[i + 1] : txtResult);
        connectChange(txtName[i], &frmFL_Particular::nameChanged);
        connectChange(txtCoe[i], &frmFL_Particular::coeChanged);
    }
    connectChange(txtResult, &frmFL_Particular::resultChanged);
    // The tab order runs down the distances, then down the weights, then to the composite.
    for (int i = 0; i < 3; ++i)
        setTabOrder(txtName[i], txtName[i + 1]);
    setTabOrder(txtName[3], txtCoe[0]);
    for (int i = 0; i < 3; ++i)
        setTabOrder(txtCoe[i], txtCoe[i + 1]);
    setTabOrder(txtCoe[3], txtResult);
}

void frmFL_Particular::buildDistance()
{
    placeLabel(Frame_GDZY, QStringLiteral("Label2"), QStringLiteral("距离(km)："), 120, kRowTop, 1150);
    txtDistance = placeField(Frame_GDZY, QStringLiteral("txtDistance"), 1300, kRowTop, 1800);
    connectChange(txtDistance, &frmFL_Particular::distanceChanged);
    lblGDZY = placeLabel(Frame_GDZY, QStringLiteral("lblGDZY"), QStringLiteral("区域划分："), 120, kRowTop + kRowStep + 20, 1150);
    Combo_GDZY = new QComboBox(Frame_GDZY);
    Combo_GDZY->setObjectName(QStringLiteral("Combo_GDZY"));
    com::Extender(Combo_GDZY).Move(1300, kRowTop + kRowStep, 1800, kComboHeight);
    // activated is emitted for a user's choice only, not for setCurrentIndex, so selecting an
    // entry from code does not store anything.
    connect(Combo_GDZY, &QComboBox::activated, this, [this] {
        if (m_loaded)
            divisionChosen();
    });
}

void frmFL_Particular::buildRegionClass()
{
    placeLabel(Frame_GLF, QStringLiteral("Label3"), QStringLiteral("划分："), 120, kRowTop + 20, 700);
    Combo_GLF = new QComboBox(Frame_GLF);
    Combo_GLF->setObjectName(QStringLiteral("Combo_GLF"));
    com::Extender(Combo_GLF).Move(820, kRowTop, 2280, kComboHeight);
    connect(Combo_GLF, &QComboBox::activated, this, [this] {
        if (m_loaded)
            regionClassChosen();
    });
    chkGLF = new QCheckBox(QStringLiteral("扣除上级管理费"), Frame_GLF);
    chkGLF->setObjectName(QStringLiteral("chkGLF"));
    com::Extender(chkGLF).Move(120, kRowTop + kRowStep + 50, 2980, kFieldHeight);
    // Unlike activated, toggled also fires when code changes the box. That is why
    // regionClassChosen needs m_notify.
    connect(chkGLF, &QCheckBox::toggled, this, [this] {
        if (m_loaded)
            deductionClicked();
    });
}

void frmFL_Particular::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const double width = std::max(0.0, com::twipsFromPixels(this->width()) - 50);
    const double height = std::max(0.0, com::twipsFromPixels(this->height()) - 100);
    // The three frames share one place, and the hidden ones are resized too, so whichever LoadData
    // shows next already fits.
    for (QGroupBox *frame : {Frame, Frame_GDZY, Frame_GLF})
        com::Extender(frame).Move(50, 0, width, height);
}

QString frmFL_Particular::coefficient(const QString &p_Key) const
{
    // The rate standard is passed as well because the default weights of a first opening come from
    // it; value asks the work alone.
    return GetPatCoeCoe(m_workFile, m_workID, m_rateStandard, p_Key);
}

QString frmFL_Particular::value(const QString &p_Key) const { return GetPatCoeValue(m_workFile, m_workID, p_Key); }

void frmFL_Particular::LoadData()
{
    // Cleared before any field is touched: a change event during the fill would otherwise store
    // fields that are only partly loaded.
    m_loaded = false;
    m_notify = true;
    Frame->setVisible(m_rateKey == kRateZFSBT);
    Frame_GDZY->setVisible(m_rateKey == kRateGDZY);
    Frame_GLF->setVisible(m_rateKey == kRateGLF);
    // RunCommand reports a failed read and returns, so m_loaded is set again below and later edits
    // are still handled.
    RunCommand(kLoadWhat, [this] { loadFields(); }, this);
    m_loaded = true;
}

void frmFL_Particular::loadFields()
{
    // The coefficients have to be in the fields before storeCoefficients runs, since it saves what
    // the fields show; called earlier, it would write blank or outdated weights to the work.
    if (m_rateKey == kRateZFSBT) {
        for (int i = 0; i < 4; ++i)
            SetFieldText(txtCoe[i], coefficient(kZFSBTKeys[i]));
    } else if (m_rateKey == kRateGLF) {
        // The stored text is rounded to a whole number and only 1 switches the box on: "1.4" gives
        // 1, while "0.5" rounds half to even to 0 and "1.5" to 2, both off.
        chkGLF->setChecked(RoundHalfEven(Val(coefficient(kGLF)), 0) == 1);
        Combo_GLF->clear();
        Combo_GLF->addItems(kRegionClasses);
        // Adding entries to an empty box selects the first one; -1 undoes this, so a work without
        // a stored class shows none.
        Combo_GLF->setCurrentIndex(-1);
    } else if (m_rateKey == kRateGDZY) {
        loadRegionDivisions();
    }
    // A first opening copies the standard's default weights and switch into the work.
    storeCoefficients();

    if (m_rateKey == kRateZFSBT) {
        for (int i = 0; i < 4; ++i)
            SetFieldText(txtName[i], value(kZFSBTKeys[i]));
        // The stored composite is shown as it is and not computed anew, which keeps a value the
        // user typed over the computed one.
        SetFieldText(txtResult, value(kZFSBTResult));
    } else if (m_rateKey == kRateGLF) {
        const QString chosen = value(kGLF);
        if (!chosen.isEmpty())
            showEntry(Combo_GLF, chosen);
    } else if (m_rateKey == kRateGDZY) {
        SetFieldText(txtDistance, value(kGDZYResult));
        // With no stored division the first entry is preselected. A stored text that is not in the
        // list leaves the box without a choice.
        if (m_hasList) {
            const QString chosen = value(kGDZYList);
            if (!chosen.isEmpty())
                showEntry(Combo_GDZY, chosen);
            else if (Combo_GDZY->count() > 0)
                Combo_GDZY->setCurrentIndex(0);
        }
    }
}

void frmFL_Particular::loadRegionDivisions()
{
    const std::optional<QStringList> divisions = GetRegionDivisions(m_rateStandard);
    // No value and an empty list both hide the label and the box, but only a missing value clears
    // m_hasList, which makes loadFields skip the division.
    m_hasList = divisions.has_value();
    const bool shown = m_hasList && !divisions->isEmpty();
    lblGDZY->setVisible(shown);
    Combo_GDZY->setVisible(shown);
    if (!m_hasList)
        return;
    if (shown) {
        Combo_GDZY->clear();
        Combo_GDZY->addItems(*divisions);
        Combo_GDZY->setCurrentIndex(-1);
    }
}

void frmFL_Particular::storeCoefficients()
{
    // The distance rate has no coefficients, so for it the list stays empty and nothing is saved.
    QList<QPair<QString, QString>> texts;
    if (m_rateKey == kRateZFSBT) {
        for (int i = 0; i < 4; ++i)
            texts.append({kZFSBTKeys[i], FieldText(txtCoe[i])});
    } else if (m_rateKey == kRateGLF) {
        // These are the texts that the rounding test in loadFields reads back as on and off.
        texts.append({kGLF, chkGLF->isChecked() ? QStringLiteral("1") : QStringLiteral("0")});
    }
    if (!texts.isEmpty())
        SavePatCoe(m_workFile, m_workID, PatCoeField::Coe, texts);
}

void frmFL_Particular::storeValues()
{
    QList<QPair<QString, QString>> texts;
    // The composite itself is not in this list; resultChanged stores it under its own key.
    if (m_rateKey == kRateZFSBT) {
        for (int i = 0; i < 4; ++i)
            texts.append({kZFSBTKeys[i], FieldText(txtName[i])});
    } else if (m_rateKey == kRateGDZY) {
        texts.append({kGDZYResult, FieldText(txtDistance)});
        texts.append({kGDZYList, shownText(Combo_GDZY)});
    } else if (m_rateKey == kRateGLF) {
        texts.append({kGLF, shownText(Combo_GLF)});
    }
    if (!texts.isEmpty())
        SavePatCoe(m_workFile, m_workID, PatCoeField::Value, texts);
}

void frmFL_Particular::storeValue(const QString &p_Key, const QString &p_Text)
{
    SavePatCoe(m_workFile, m_workID, PatCoeField::Value, {{p_Key, p_Text}});
}

void frmFL_Particular::computeComposite()
{
    // Each product is rounded to cents before the four are added.
    double sum = 0;
    // With four products of 1 × 0.333 each becomes 0.33 and the sum is 1.32, whereas rounding only
    // the total of 1.332 would give 1.33.
    for (int i = 0; i < 4; ++i)
        sum += Val(FormatNumber(Val(FieldText(txtName[i])) * Val(FieldText(txtCoe[i])), QStringLiteral("0.00")));
    // The change event of txtResult leads to resultChanged, which stores the composite and
    // notifies the fee table.
    SetFieldText(txtResult, NumberText(sum));
}

void frmFL_Particular::notifyFeeTable()
{
    // The QPointer turns null when the fee table is destroyed, so this covers a panel that
    // outlives it as well as one that was never given a control.
    if (!m_control)
        return;
    RunCommand(kNotifyWhat, [this] {
        QString cls = m_class;
        // The two distance rates call the same member: the composite passes an empty list text,
        // the other the division shown. The region class goes to a separate member with the
        // deduction switch as 1 or 0.
        if (m_rateKey == kRateZFSBT) {
            QString text = FieldText(txtResult);
            QString list;
            short row = 0;
            com::invoke(m_control, dispatchid::kFeeTableAnalyzInterPolating, InvokeKind::Method, {text, cls, row, list});
        } else if (m_rateKey == kRateGDZY) {
            QString text = FieldText(txtDistance);
            QString list = shownText(Combo_GDZY);
            short row = 0;
            com::invoke(m_control, dispatchid::kFeeTableAnalyzInterPolating, InvokeKind::Method, {text, cls, row, list});
        } else if (m_rateKey == kRateGLF) {
            QString text = shownText(Combo_GLF);
            short tag = chkGLF->isChecked() ? 1 : 0;
            com::invoke(m_control, dispatchid::kFeeTableAnalyzeGFLCoe, InvokeKind::Method, {text, cls, tag});
        }
    }, this);
}

void frmFL_Particular::coeChanged()
{
    // The weights are stored before the composite is computed and the fee table called, so that
    // the table finds the new weights in the work.
    if (!RunCommand(kStoreWhat, [this] { storeCoefficients(); }, this))
        return;
    computeComposite();
    notifyFeeTable();
}

void frmFL_Particular::nameChanged()
{
    // There is no direct notification here; the fee table hears of a new distance through the
    // change of txtResult.
    if (RunCommand(kStoreWhat, [this] { storeValues(); }, this))
        computeComposite();
}

void frmFL_Particular::resultChanged()
{
    if (RunCommand(kStoreWhat, [this] { storeValue(kZFSBTResult, FieldText(txtResult)); }, this))
        notifyFeeTable();
}

void frmFL_Particular::distanceChanged()
{
    if (RunCommand(kStoreWhat, [this] { storeValue(kGDZYResult, FieldText(txtDistance)); }, this))
        notifyFeeTable();
}

void frmFL_Particular::divisionChosen()
{
    // storeValues writes the distance together with the division, so the two stay in step in the
    // work.
    if (RunCommand(kStoreWhat, [this] { storeValues(); }, this))
        notifyFeeTable();
}

void frmFL_Particular::deductionClicked()
{
    // The switch is stored even while m_notify is false; only the call to the fee table is held
    // back.
    if (RunCommand(kStoreWhat, [this] { storeCoefficients(); }, this) && m_notify)
        notifyFeeTable();
}

void frmFL_Particular::regionClassChosen()
{
    // Unchecking a ticked box runs deductionClicked, which stores "0". With m_notify off it does
    // not call the fee table, so the table is called once, after the new class is stored too.
    m_notify = false;
    chkGLF->setChecked(false);
    if (RunCommand(kStoreWhat, [this] { storeValues(); }, this))
        notifyFeeTable();
    // Restored after a failed store as well, or later clicks on the deduction box would no longer
    // reach the fee table.
    m_notify = true;
}

} // namespace qv::fee
