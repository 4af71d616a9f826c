/*
 * Runs a panel with four radio options, one for each way of costing a fee item, and reports the
 * chosen way and its value to the host. LoadData lays out the children, loads the detail list and
 * the formula data, and then checks the option that matches calcMode. The option's toggled signal
 * runs its handler, which shows the children it needs and raises ChangeOutlayState. Changes in the
 * detail list and in a calculator dialog reach the host through the same signal. The children, the
 * context and the flags are shared through QvCalcModePrivate, and the host must set the context
 * before calling LoadData.
 */
#include "qvcalcmode.h"

#include "qvcalcmode_p.h"

#include "calcform.h"
#include "calcmessages.h"
#include "othercalc.h"

#include "bar/bar.h"
#include "com/dispatch.h"
#include "com/registry.h"
#include "dao/recordset.h"
#include "dao/text.h"
#include "foundation/keyinfo.h"
#include "foundation/numbers.h"
#include "grid/grid.h"
#include "ui/dialogservice.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

using namespace qv::com;

namespace qv::calcmode {

namespace {

const OleColor kDefaultBorder = rgb(128, 128, 128);

// Design sizes of the children (twips); the layout keeps those it does not set.
struct Design
{
    const char *name;
    double width;
    double height;
};
// The constructor looks up each child by these names, so they must equal the object names set
// there.
const Design kDesign[] = {{"optDE", 1935, 300}, {"optGS", 2415, 300},    {"optQD", 1935, 300},
                          {"optBZ", 1815, 300}, {"cboEdit", 7455, 300},  {"lblParaName", 2775, 330},
                          {"cboParaFL", 4680, 300}, {"txtSM", 7455, 1200}, {"btnMore", 1335, 375},
                          {"F", 7455, 3000}};

} // namespace

ShapeBox::ShapeBox(QWidget *parent) : QWidget(parent), m_color(kDefaultBorder)
{
    // The frame spans the whole panel, so it must let mouse events through.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ShapeBox::setLineColor(OleColor color)
{
    toQColor(color); // refuses a value that is no colour before anything changes
    m_color = color;
    update();
}

void ShapeBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(toQColor(m_color, palette()));
    // A one-pixel pen draws the right and bottom lines just outside the given rectangle. A 100 by
    // 50 widget therefore draws 99 by 49, which puts those lines on its last column and row.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// Each widget gets the control as its Qt parent, which deletes it; the pointers here do not own
// them.
QvCalcModePrivate::QvCalcModePrivate(QvCalcMode *owner)
    : q(owner)
    , shape(new ShapeBox(owner))
    , optDE(new QRadioButton(QStringLiteral("1、定额组价"), owner))
    , optGS(new QRadioButton(QStringLiteral("2、公式计算或输入金额"), owner))
    , optQD(new QRadioButton(QStringLiteral("3、输入费用明细"), owner))
    , optBZ(new QRadioButton(QStringLiteral("4、特殊计费项"), owner))
    , cboEdit(new QComboBox(owner))
    , lblParaName(new QLabel(owner))
    , cboParaFL(new QComboBox(owner))
    , txtSM(new QTextEdit(owner))
    , btnMore(new QPushButton(QStringLiteral("设置…"), owner))
    , grid(new qv::grid::Grid(owner))
    , detail(new DetailList(grid, context, owner))
{
}

// Handlers run from Qt signals go through here, so a std::exception such as a database error
// becomes a message headed by p_What instead of escaping into the event loop.
void QvCalcModePrivate::guarded(const QString &p_What, const std::function<void()> &p_Handler)
{
    try {
        p_Handler();
    } catch (const std::exception &e) {
        ShowFailure(p_What, e, q);
    }
}

void QvCalcModePrivate::raise(QvCalcMode::OutlayState p_State, const QString &p_Value)
{
    // The signal takes non-const references, so it needs variables of its own to bind to. Whatever
    // a handler writes into them is dropped when this returns.
    QvCalcMode::OutlayState state = p_State;
    QString value = p_Value;
    emit q->ChangeOutlayState(state, value);
}

// Positions each child from the boxes of those placed before it, so the order of the calls
// matters. With the design sizes optDE spans 100 to 400 from the top, optGS starts at 450, optQD
// at 800 and optBZ at 1150.
void QvCalcModePrivate::resizeControls()
{
    TwipsLayout &m = q->model();
    const double w = q->scaleWidth(), h = q->scaleHeight();
    const auto box = [&m](const char *name) { return m.box(QString::fromLatin1(name)); };
    // The rectangle comes as a callable, so its box lookups run inside the named step together
    // with the placement.
    const auto place = [&](const char *what, QWidget *widget, auto &&rect) {
        q->step(what, [&] { m.place(widget, rect()); });
    };
    place("Shape", shape, [&] { return TwipsRect{0, 0, w, h}; });
    place("optDE", optDE, [&] { return TwipsRect{100, 100, box("optDE").width, box("optDE").height}; });
    place("optGS", optGS, [&] { return TwipsRect{100, box("optDE").bottom() + 50, box("optGS").width, box("optGS").height}; });
    place("optQD", optQD, [&] { return TwipsRect{100, box("optGS").bottom() + 50, box("optQD").width, box("optQD").height}; });
    place("optBZ", optBZ, [&] { return TwipsRect{100, box("optQD").bottom() + 50, box("optBZ").width, box("optBZ").height}; });
    place("cboEdit", cboEdit, [&] {
        return TwipsRect{box("optGS").right() + 100, box("optGS").top - 15, box("cboEdit").width, box("cboEdit").height};
    });
    place("lblParaName", lblParaName, [&] {
        return TwipsRect{box("cboEdit").left, box("cboEdit").bottom() + 100, box("lblParaName").width,
                         box("lblParaName").height};
    });
    // Fills what the label leaves of the formula box's width: the label ends at 2615 + 2775 = 5390
    // and cboEdit at 10070, which leaves 4680.
    place("cboParaFL", cboParaFL, [&] {
        return TwipsRect{box("lblParaName").right(), box("cboEdit").bottom() + 30,
                         box("cboEdit").right() - box("lblParaName").right(), box("cboParaFL").height};
    });
    // Shares its area with the parameter label and rate box. It starts 50 below cboEdit and ends
    // 50 above the panel's bottom: with h 3000 it runs from 785 to 2950.
    place("txtSM", txtSM, [&] {
        return TwipsRect{box("cboEdit").left, box("cboEdit").bottom() + 50, box("cboEdit").width,
                         h - box("cboEdit").bottom() - 100};
    });
    place("btnMore", btnMore, [&] {
        return TwipsRect{box("optBZ").right() + 100, box("optBZ").top - 15, box("btnMore").width, box("btnMore").height};
    });
    // The list lies over the area of the formula controls, which works because showControlsByMode
    // hides them all before it shows the grid.
    place("F", grid, [&] {
        const double left = box("cboEdit").left + 100;
        return TwipsRect{left, 10, w - left - 30, h - 35};
    });
    // Shape covers the whole panel, so it has to stay beneath its siblings.
    shape->lower();
}

void QvCalcModePrivate::showControlsByMode()
{
    // Hiding everything first means no branch needs to know which option was active before. With
    // optDE checked nothing is shown again.
    for (QWidget *w : std::initializer_list<QWidget *>{cboEdit, cboParaFL, lblParaName, txtSM, btnMore, grid})
        w->hide();
    if (optGS->isChecked()) {
        cboEdit->show();
        // The label, rate box and note are still hidden at this point; showing them is left to
        // this call.
        q->RefreshParaFL();
    } else if (optQD->isChecked()) {
        grid->show();
    } else if (optBZ->isChecked()) {
        btnMore->show();
    }
}

// Turns the stored mode text into a checked option. The toggled signal then runs that option's
// handler, so the report to the host happens inside this call.
void QvCalcModePrivate::selectOptionByMode()
{
    QRadioButton *option = nullptr;
    if (calcMode.isEmpty() || calcMode == QLatin1String("DE"))
        option = optDE;
    else if (calcMode == QLatin1String("GS"))
        option = optGS;
    else if (calcMode == QLatin1String("QD"))
        option = optQD;
    else if (calcMode == QLatin1String("BZ"))
        option = optBZ;
    // An unknown mode keeps the present selection and reports nothing.
    if (!option)
        return;
    // An option already selected runs its handler again, so each load reports the item just
    // loaded, not the one before.
    if (option->isChecked())
        emit option->toggled(true);
    else
        option->setChecked(true);
}

void QvCalcModePrivate::optionDE()
{
    showControlsByMode();
    raise(QvCalcMode::DE, QString());
}

void QvCalcModePrivate::optionGS()
{
    showControlsByMode();
    // LoadData clears typed and a key press in the formula box sets it. After such a press,
    // selecting this option again no longer reports the stored formula.
    if (!typed)
        raise(QvCalcMode::GS, formula);
}

void QvCalcModePrivate::optionQD()
{
    showControlsByMode();
    raise(QvCalcMode::QD, qv::NumberText(detail->listSum()));
}

// No value means that Items has no such row, while an empty string means the row's trait is null
// or empty. Both lead to no calculator.
std::optional<QString> QvCalcModePrivate::itemTrait() const
{
    const qv::dao::Recordset rs =
        qv::OpenDB(context.workFile).openRecordset(QStringLiteral("SELECT Trait FROM Items WHERE ID=?"), {context.nodeId});
    if (rs.eof())
        return std::nullopt;
    const QVariant trait = rs.value(0);
    return trait.isValid() && !trait.isNull() ? trait.toString() : QString();
}

CalcForm *QvCalcModePrivate::calculator(const QString &p_Trait) const
{
    // The braces fill CalculatorContext in its field order. The context is passed on each call
    // because the calculator is shared and may still hold another work's.
    return CalculatorForTrait(p_Trait, {appPath, context.workFile, context.workId});
}

void QvCalcModePrivate::optionBZ()
{
    // The trait is read before any child changes, so a failing read leaves the panel as it was.
    const std::optional<QString> trait = itemTrait();
    showControlsByMode();
    CalcForm *form = trait ? calculator(*trait) : nullptr;
    if (!form)
        return;
    // The stored inputs of this work and class are read again on every selection.
    form->Reload();
    const double amount = form->GetSumPrice();
    // The warning does not stop the report; the amount is still sent below.
    if (form->overflowed())
        qv::ui::warn(kOverflow, kTitle, q);
    raise(QvCalcMode::BZ, qv::NumberText(amount));
}

void QvCalcModePrivate::openCalculator()
{
    const std::optional<QString> trait = itemTrait();
    CalcForm *form = trait ? calculator(*trait) : nullptr;
    if (!form)
        return;
    form->ShowModal();
    // The host hears of the new amount only when the dialog closed with state 0; otherwise the
    // amount it last received stands.
    if (form->UnloadState() != 0)
        return;
    raise(QvCalcMode::BZ, qv::NumberText(form->GetSumPrice()));
}

QvCalcMode::QvCalcMode(QWidget *parent) : Control(parent), d(std::make_unique<QvCalcModePrivate>(this))
{
    // By name, so late-bound handlers of ChangeOutlayState receive the state as a number.
    qRegisterMetaType<QvCalcMode::OutlayState>();
    // The names must be set before the kDesign loop below, whose findChild calls depend on them.
    d->shape->setObjectName(QStringLiteral("Shape"));
    d->optDE->setObjectName(QStringLiteral("optDE"));
    d->optGS->setObjectName(QStringLiteral("optGS"));
    d->optQD->setObjectName(QStringLiteral("optQD"));
    d->optBZ->setObjectName(QStringLiteral("optBZ"));
    d->cboEdit->setObjectName(QStringLiteral("cboEdit"));
    d->lblParaName->setObjectName(QStringLiteral("lblParaName"));
    d->cboParaFL->setObjectName(QStringLiteral("cboParaFL"));
    d->txtSM->setObjectName(QStringLiteral("txtSM"));
    d->btnMore->setObjectName(QStringLiteral("btnMore"));
    d->grid->setObjectName(QStringLiteral("F"));
    d->detail->bar()->setObjectName(QStringLiteral("bar"));

    QFont bold(QStringLiteral("宋体"), 9);
    bold.setBold(true);
    d->lblParaName->setFont(bold);
    for (QComboBox *box : {d->cboEdit, d->cboParaFL}) {
        box->setEditable(true);
        // NoInsert keeps Enter from adding the typed formula to the list, and removing the
        // completer keeps Qt from completing the text while the user types.
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setCompleter(nullptr);
    }
    d->txtSM->setReadOnly(true);
    d->txtSM->setAcceptRichText(false);
    // Only the sizes matter here; resizeControls replaces the zero positions and reads back the
    // widths and heights it keeps.
    for (const Design &design : kDesign)
        model().place(findChild<QWidget *>(QString::fromLatin1(design.name)), TwipsRect{0, 0, design.width, design.height});

    const struct
    {
        QRadioButton *option;
        void (QvCalcModePrivate::*handler)();
        const char *what;
    } options[] = {{d->optDE, &QvCalcModePrivate::optionDE, "定额组价"},
                   {d->optGS, &QvCalcModePrivate::optionGS, "公式计算"},
                   {d->optQD, &QvCalcModePrivate::optionQD, "费用明细"},
                   {d->optBZ, &QvCalcModePrivate::optionBZ, "特殊计费项的计算"}};
    for (const auto &o : options) {
        // The handler and text are captured by value because the options array is gone once the
        // constructor returns, while the connections remain.
        connect(o.option, &QRadioButton::toggled, this, [this, handler = o.handler, what = o.what](bool on) {
            // A switch from one option to another emits toggled twice, once with false for the old
            // one. Only the newly checked option may act, or the host would get two reports.
            if (on)
                d->guarded(QString::fromUtf8(what), [this, handler] { (d.get()->*handler)(); });
        });
    }
    connect(d->btnMore, &QPushButton::clicked, this, [this] {
        d->guarded(QStringLiteral("特殊计费项的计算"), [this] { d->openCalculator(); });
    });
    // textEdited and activated come from user action only, so filling the boxes from code does not
    // count as an edit.
    connect(d->cboEdit->lineEdit(), &QLineEdit::textEdited, this, [this](const QString &text) { d->formulaChanged(text); });
    connect(d->cboEdit, &QComboBox::activated, this, [this](int index) { d->feeKeyPicked(index); });
    connect(d->cboParaFL, &QComboBox::activated, this, [this](int index) { d->rateChosen(index); });
    d->cboEdit->lineEdit()->installEventFilter(this);
    // A new list total goes to the host at once, without the option being selected again.
    connect(d->detail, &DetailList::totalChanged, this,
            [this](double total) { d->raise(QvCalcMode::QD, qv::NumberText(total)); });

    RefreshF();
    LoasSerial();
}

QvCalcMode::~QvCalcMode() = default;

void QvCalcMode::initProperties()
{
    // These defaults match the persist values in dispatchTable; change them together.
    d->showBorder = true;
    d->shape->setLineColor(kDefaultBorder);
    d->shape->setVisible(true);
}

void QvCalcMode::resizeControl() { d->resizeControls(); }

QString QvCalcMode::WorkFileName() const { return d->context.workFile; }
void QvCalcMode::setWorkFileName(const QString &p_FileName) { d->context.workFile = p_FileName; }
void QvCalcMode::setDataPath(const QString &p_DataPath) { d->appPath = p_DataPath; }
short QvCalcMode::WorkID() const { return d->context.workId; }
void QvCalcMode::setWorkID(short p_WorkID) { d->context.workId = p_WorkID; }
qint32 QvCalcMode::NodeID() const { return d->context.nodeId; }
void QvCalcMode::setNodeID(qint32 p_NodeID) { d->context.nodeId = p_NodeID; }

bool QvCalcMode::ShowBorder() const { return d->showBorder; }

void QvCalcMode::setShowBorder(bool p_Border)
{
    // The flag is stored because isVisible would also be false while the panel itself is hidden.
    d->showBorder = p_Border;
    d->shape->setVisible(p_Border);
}

OleColor QvCalcMode::BorderColor() const { return d->shape->lineColor(); }

void QvCalcMode::setBorderColor(OleColor p_Color)
{
    d->shape->setLineColor(p_Color);
}

bool QvCalcMode::ShowCol_FY() const { return d->context.showFeeColumns; }
void QvCalcMode::setShowCol_FY(bool p_State) { d->context.showFeeColumns = p_State; }
QString QvCalcMode::CalcMode() const { return d->calcMode; }
void QvCalcMode::setCalcMode(const QString &p_Mode) { d->calcMode = p_Mode; }
void QvCalcMode::SetWffs(const QString &p_Wffs) { d->wffs = p_Wffs; }
void QvCalcMode::SetFLKey(const QString &p_FLKey) { d->flKey = p_FLKey; }

void QvCalcMode::LoadData()
{
    // typed must be cleared before the option is selected, or optionGS would keep back the formula
    // just loaded.
    d->typed = false;
    d->loaded = false;
    d->resizeControls();
    InitOptionByTableClass();
    // Both loads come before the selection because the handlers report from their data: optionQD
    // sends the list's sum, for example.
    LoadData_Vsg();
    LoadDataToList();
    d->selectOptionByMode();
    // Reached only when no step above threw, so a failed load leaves the flag false.
    d->loaded = true;
    // An unknown mode runs no handler, so this call still fits the children to the option that is
    // checked.
    d->showControlsByMode();
}

void QvCalcMode::LoadData_Vsg() { d->detail->load(); }

void QvCalcMode::InitOptionByTableClass() { d->optDE->setVisible(true); }

void QvCalcMode::SaveData_One(short &p_Row) { d->detail->saveRow(p_Row); }

void QvCalcMode::RefreshF() { d->detail->refreshF(); }

void QvCalcMode::LoasSerial() { d->detail->numberRows(); }

void QvCalcMode::SetOptState_DE(bool &p_State) { d->optDE->setEnabled(p_State); }
void QvCalcMode::SetOptState_GS(bool &p_State) { d->optGS->setEnabled(p_State); }
void QvCalcMode::SetOptState_QD(bool &p_State) { d->optQD->setEnabled(p_State); }
void QvCalcMode::SetOptState_BZ(bool &p_State) { d->optBZ->setEnabled(p_State); }

qv::grid::Grid *QvCalcMode::grid() const { return d->grid; }
QComboBox *QvCalcMode::formulaBox() const { return d->cboEdit; }
QComboBox *QvCalcMode::rateBox() const { return d->cboParaFL; }

// Notes that the user pressed a key in the formula box, arrow keys included. The event is then
// passed on, so the line edit still handles it.
bool QvCalcMode::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == d->cboEdit->lineEdit() && event->type() == QEvent::KeyPress)
        d->typed = true;
    return Control::eventFilter(watched, event);
}

DispatchTable QvCalcMode::dispatchTable()
{
    // Ties each member to the number and name under which it is called from outside, so neither
    // may change while hosts use them. A persist call belongs directly after the property whose
    // default it gives.
    return DispatchBuilder<QvCalcMode>()
        .property(0x68030040, QStringLiteral("WorkFileName"), &QvCalcMode::WorkFileName, &QvCalcMode::setWorkFileName)
        .put(0x6803003F, QStringLiteral("DataPath"), &QvCalcMode::setDataPath)
        .property(0x6803003E, QStringLiteral("WorkID"), &QvCalcMode::WorkID, &QvCalcMode::setWorkID)
        .property(0x6803003D, QStringLiteral("NodeID"), &QvCalcMode::NodeID, &QvCalcMode::setNodeID)
        .property(0x6803003C, QStringLiteral("ShowBorder"), &QvCalcMode::ShowBorder, &QvCalcMode::setShowBorder)
        .persist(true)
        .property(0x6803003B, QStringLiteral("BorderColor"), &QvCalcMode::BorderColor, &QvCalcMode::setBorderColor)
        .persist(kDefaultBorder)
        .property(0x6803003A, QStringLiteral("ShowCol_FY"), &QvCalcMode::ShowCol_FY, &QvCalcMode::setShowCol_FY)
        .property(0x68030039, QStringLiteral("CalcMode"), &QvCalcMode::CalcMode, &QvCalcMode::setCalcMode)
        .put(0x680300A5, QStringLiteral("SetWffs"), &QvCalcMode::SetWffs)
        .put(0x680300A6, QStringLiteral("SetFLKey"), &QvCalcMode::SetFLKey)
        .method(0x60030049, QStringLiteral("LoadData_Vsg"), &QvCalcMode::LoadData_Vsg)
        .method(0x6003004A, QStringLiteral("LoadData"), &QvCalcMode::LoadData)
        .method(0x6003004B, QStringLiteral("InitOptionByTableClass"), &QvCalcMode::InitOptionByTableClass)
        .method(0x6003004C, QStringLiteral("SaveData_One"), &QvCalcMode::SaveData_One)
        .method(0x6003005D, QStringLiteral("RefreshF"), &QvCalcMode::RefreshF)
        .method(0x6003005E, QStringLiteral("LoasSerial"), &QvCalcMode::LoasSerial)
        .method(0x60030062, QStringLiteral("LoadDataToList"), &QvCalcMode::LoadDataToList)
        .method(0x60030081, QStringLiteral("SetOptState_DE"), &QvCalcMode::SetOptState_DE)
        .method(0x60030082, QStringLiteral("SetOptState_GS"), &QvCalcMode::SetOptState_GS)
        .method(0x60030083, QStringLiteral("SetOptState_QD"), &QvCalcMode::SetOptState_QD)
        .method(0x60030084, QStringLiteral("SetOptState_BZ"), &QvCalcMode::SetOptState_BZ)
        .method(0x600300A4, QStringLiteral("RefreshParaFL"), &QvCalcMode::RefreshParaFL)
        .event(1, QStringLiteral("ChangeOutlayState"), &QvCalcMode::ChangeOutlayState)
        .table();
}

namespace {
// As a namespace-scope object this is constructed when the library loads, which joins the class to
// its dispatch table without a call from elsewhere.
const DispatchRegistration registration(&QvCalcMode::staticMetaObject, &QvCalcMode::dispatchTable);
} // namespace

} // namespace qv::calcmode

QV_COM_CONTROL_LIBRARY(registry)
{
    // The string has the library.class form of a COM ProgID, and a host that creates the control
    // by name depends on its exact spelling.
    registry.registerClass<qv::calcmode::QvCalcMode>(QStringLiteral("QvCalcMode.QvCalcMode"));
}
