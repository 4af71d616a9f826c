/*
 * Sets up the catalogue view: it creates the child controls, formats the grid for the current
 * style, arranges everything around a splitter and connects the controls' events. The tool bar,
 * tree and frames are created by ProgID and addressed through dispatch IDs, while the grid,
 * splitter and notes box are used directly. What the user starts goes through userAction to a
 * procedure of QvViewPrivate, so a failure there ends in a message box; calls made by the host let
 * the exception out. Both paths share the paths, style and control pointers held in QvViewPrivate.
 */
#include "qvview.h"

#include "qvbar.h"
#include "qvview_p.h"

#include "com/comerror.h"
#include "com/dispatch.h"
#include "com/eventrelay.h"
#include "com/extender.h"
#include "com/olecolor.h"
#include "com/propertybag.h"
#include "com/registry.h"
#include "dao/daoerror.h"
#include "foundation/failure.h"
#include "foundation/gridsetup.h"
#include "foundation/numbers.h"
#include "foundation/wholenumber.h"
#include "grid/grid.h"
#include "ui/dialogservice.h"
#include "ui/richtextbox.h"
#include "ui/splitter.h"

#include <QDir>
#include <QPixmap>
#include <QtDebug>

using namespace qv::com;

namespace qv::view {

namespace {

constexpr double kTwips = 15; // the splitter's pixels, as the layout converts them

// The bag carries properties that the control must have from its creation on; without one the
// control starts with its own defaults.
QWidget *createHosted(const QString &progId, QWidget *parent, const QString &name, const PropertyBag *bag = nullptr)
{
    QWidget *w = ControlRegistry::instance().create(progId, parent, bag);
    w->setObjectName(name);
    return w;
}

PropertyBag emptyCaption()
{
    PropertyBag bag;
    bag.writeProperty(QStringLiteral("Caption"), QString());
    return bag;
}

} // namespace

QvViewPrivate::QvViewPrivate(QvView *owner) : q(owner) {}

QString QvViewPrivate::text(int row, int col) const { return F->textMatrix(row, col); }

// The grid keeps the ID as text in a zero-width column, so it is parsed again on each call.
qint32 QvViewPrivate::idOf(int row) const { return WholeNumber<qint32>(Val(text(row, QvView::ID))); }

// Logs the failure as well as showing it, because userAction does not pass the exception on
// afterwards.
void QvViewPrivate::report(const std::exception &e) const
{
    qWarning().noquote() << "QvView:" << e.what();
    ShowFailure(QStringLiteral("目录操作"), e, q);
}

void QvViewPrivate::noteOnce(const QString &library, const QString &message)
{
    if (m_Noted.contains(library))
        return;
    // Recorded before the message is shown, so a repeated call while it is open, or after it has
    // thrown, stays silent. The key is the library alone: a second, different message about the
    // same library is dropped too.
    m_Noted.insert(library);
    ui::warn(message, QStringLiteral("提示"), q);
}

void QvViewPrivate::initViewGrid()
{
    // The shared look comes first, since the settings below override parts of it.
    InitGrid(*F, false, false);
    // The common look stretches the last column; here the price columns come last. A name wider
    // than its column can be read by widening the column.
    F->setExtendLastCol(false);
    // A list to pick from, never edited: Tab leaves it for the class tree and the notes box
    // instead of moving between its cells, so the keyboard can reach the tree again.
    F->setTabKeyNavigation(false);
    F->setAllowUserResizing(1);
    F->setRowHeightMin(330);
    // The fixed column 0 and the nine of Col_F. Price columns start at index 10, and ClearPrice
    // relies on the same number to cut them off.
    F->setCols(10);
    F->setTextMatrix(0, 1, QString());
    F->setTextMatrix(0, 2, QStringLiteral("编号"));
    F->setTextMatrix(0, 3, QStringLiteral("名称"));
    F->setTextMatrix(0, 4, QStringLiteral("单位"));
    // A zero width keeps a column out of sight while code can still read it by index: Tag, ID,
    // State, RowKind, DEKey and Other start that way. The styles below widen what they need.
    const int widths[10] = {300, 0, 1000, 3000, 600, 0, 0, 0, 0, 0};
    for (int c = 0; c < 10; ++c)
        F->setColWidth(c, widths[c]);
    for (int c : {1, 4, 9})
        F->setColAlignment(c, grid::CenterCenter);
    for (int c : {2, 3})
        F->setColAlignment(c, grid::LeftCenter);
    // Removes the picture that an earlier pass in quota style may have put into this header cell.
    F->setCell(grid::CellProperty::Picture, 0, 9, QVariant());
    switch (style()) {
    case Style::DE:
        F->setTextMatrix(0, 2, QStringLiteral("定额号"));
        F->setColWidth(4, 800);
        // Visible, so that the erratum mark and the conversion rows' mark in it can be clicked.
        F->setColWidth(9, 500);
        // The path is joined without a separator, so m_AppPath has to end in one.
        F->setCell(grid::CellProperty::Picture, 0, 9, QPixmap(m_AppPath + QStringLiteral("System/Ico/Edit/Kind.ico")));
        F->setCell(grid::CellProperty::PictureAlignment, 0, 9, int(grid::CenterCenter));
        break;
    case Style::DataBook:
        // Wide enough for a bill item's code under its outline mark, and for the units of the
        // linked quotas shown below it.
        F->setColWidth(2, 1800);
        F->setColWidth(3, 4000);
        F->setColWidth(4, 800);
        F->setTextMatrix(0, 2, QStringLiteral("清单编号"));
        break;
    case Style::Mate:
    case Style::Other:
        break;
    }
    F->setOutlineCol(2);
}

// Works in twips from top to bottom, each step using what the earlier ones placed. It runs on
// every resize and whenever the splitter reports a change.
void QvViewPrivate::layout()
{
    const double w = q->scaleWidth();
    const double h = q->scaleHeight();
    double b = 0;
    q->step("QvBar", [&] {
        Extender bar(QvBar);
        b = bar.Height();
        bar.Move(0, 0, w, b);
    });
    // Has to come before the tree and the frames, whose sizes are read back from the splitter.
    q->step("Sp", [&] { q->model().place(Sp, TwipsRect{0, b, w, h - b}); });
    q->step("tree", [&] { Extender(tree).Move(0, b, w, Sp->upperHeight() * kTwips); });
    // With any other style the two frames are left where they are.
    const Style s = style();
    if (s != Style::DE && s != Style::DataBook && s != Style::Mate)
        return;
    // The splitter counts in pixels from its own top. With a bar 400 high, a lowerTop of 104 and a
    // bottom of 370, the lower part starts at 400 + 104 * 15 = 1960 and is 266 * 15 = 3990 high.
    const double lowerTop = b + Sp->lowerTop() * kTwips;
    const double lowerHeight = (Sp->bottom() - Sp->lowerTop()) * kTwips;
    q->step("box", [&] {
        // Materials have no notes, so the grid's frame takes the whole lower part. Otherwise room
        // is kept for the notes frame and 30 twips of gaps: a frame 1500 high leaves 3990 - 1530 =
        // 2460 for the box.
        const double notes = s == Style::Mate ? 0 : Extender(QvHead1).Height() + 30;
        Extender(box).Move(0, lowerTop, w, lowerHeight - notes);
    });
    q->step("F", [&] {
        Extender frame(box);
        // F is a child of the box, so its place is relative to that frame and not to the view.
        q->model().place(F, TwipsRect{10, 10, frame.Width() - 20, frame.Height() - 30});
    });
    if (s == Style::Mate) {
        q->step("QvHead1", [&] { Extender(QvHead1).setVisible(false); });
        return;
    }
    q->step("QvHead1", [&] {
        Extender frame(box);
        // No height is passed, as the box step has already reserved the frame's present one. In
        // the example above the top is 1960 + 2460 + 20 = 4440, which leaves 10 twips below the
        // frame.
        Extender(QvHead1).Move(0, frame.Top() + frame.Height() + 20, w);
    });
    q->step("txtSM", [&] {
        Extender frame(QvHead1);
        q->model().place(txtSM, TwipsRect{10, 10, frame.Width() - 30, frame.Height() - 30});
    });
    // Needed after a layout in material style, which hides this frame.
    q->step("QvHead1", [&] { Extender(QvHead1).setVisible(true); });
}

// Creates the controls first, then gives them places, formats the grid and only then connects
// events, so the handlers never meet a control pointer that is still null.
QvView::QvView(QWidget *parent) : Control(parent), d(std::make_unique<QvViewPrivate>(this))
{
    resize(pixelFromTwips(4800), pixelFromTwips(6000));
    d->Sp = new ui::Splitter(this);
    d->Sp->setObjectName(QStringLiteral("Sp"));
    d->QvBar = createHosted(QStringLiteral("Qv_View.QvBar"), this, QStringLiteral("QvBar"));

    PropertyBag treeBag;
    treeBag.writeProperty(QStringLiteral("EditEnble"), false);
    treeBag.writeProperty(QStringLiteral("PopupMenu"), false);
    d->tree = createHosted(QStringLiteral("Qv_Tree.QvTree"), this, QStringLiteral("tree"), &treeBag);

    const PropertyBag frame = emptyCaption();
    d->box = createHosted(QStringLiteral("Qv_Head.QvHeadWithClose"), this, QStringLiteral("box"), &frame);
    d->F = new grid::Grid(d->box);
    d->F->setObjectName(QStringLiteral("F"));
    d->QvHead1 = createHosted(QStringLiteral("Qv_Head.QvHeadWithClose"), this, QStringLiteral("QvHead1"), &frame);
    d->txtSM = new ui::RichTextBox(d->QvHead1);
    d->txtSM->setObjectName(QStringLiteral("txtSM"));

    // Design places, kept by a style that lays out only the tool bar and the tree.
    Extender(d->box).Move(0, 2400, 4800, 2000);
    Extender(d->QvHead1).Move(0, 4500, 4800, 1500);
    model().place(d->F, TwipsRect{10, 10, 4780, 1970});
    model().place(d->txtSM, TwipsRect{10, 10, 4770, 1470});
    // The splitter covers the whole area below the tool bar, so it has to lie beneath the tree and
    // the frames placed over it.
    d->Sp->lower();

    // The grid's signals are not connected yet, so formatting it does not run the handlers. No
    // style has been set at this point; the headings and widths are the general ones.
    d->initViewGrid();

    connectEvent(d->QvBar, barId::CloseMe, this, [this](QVariantList &) { emit CloseMe(); });
    connectEvent(d->QvBar, barId::ToolClickMateIndex, this,
                 [this](QVariantList &) { d->userAction([&] { d->chooseLibrary(); }); });
    connectEvent(d->QvBar, barId::ToolClickWithPrice, this,
                 [this](QVariantList &) { d->userAction([&] { d->choosePriceFile(); }); });
    // Runs the same public method a host calls, but here a failure is shown to the user instead of
    // being thrown.
    connectEvent(d->QvBar, barId::ToolClickFind, this, [this](QVariantList &) { d->userAction([&] { FindOne(); }); });
    // The call tool does the same as a double click on the current row.
    connectEvent(d->QvBar, barId::ToolClickCall, this,
                 [this](QVariantList &) { d->userAction([&] { d->doubleClick(); }); });
    connectEvent(d->QvBar, barId::ToolClickLink, this,
                 [this](QVariantList &) { d->userAction([&] { d->linkAction(); }); });
    connectEvent(d->QvBar, barId::ToolClickExExtend, this, [this](QVariantList &) {
        d->userAction([&] {
            // A named variable is needed because SetTreeExpandedState takes its text by non-const
            // reference.
            QString kind = QStringLiteral("全展开");
            SetTreeExpandedState(kind);
        });
    });
    connectEvent(d->QvBar, barId::ToolClickExClose, this, [this](QVariantList &) {
        d->userAction([&] {
            QString kind = QStringLiteral("全关闭");
            SetTreeExpandedState(kind);
        });
    });
    connectEvent(d->tree, treeId::NodeClick, this, [this](QVariantList &args) {
        // The first argument is the node's number; if the event came without arguments, value(0)
        // yields an invalid variant and the number becomes 0.
        d->userAction([&] { d->classClick(args.value(0).value<short>()); });
    });
    connect(d->Sp, &ui::Splitter::changed, this, [this] { d->layout(); });

    connect(d->F, &grid::Grid::click, this, [this] { d->userAction([&] { d->click(); }); });
    connect(d->F, &grid::Grid::dblClick, this, [this] {
        // A double click on the header row is not one on the current row.
        if (d->F->mouseRow() != 0)
            d->userAction([&] { d->doubleClick(); });
    });
    // The key code is handed on by reference, so keyDown can change it for the grid that emitted
    // the signal.
    connect(d->F, &grid::Grid::keyDown, this, [this](int &keyCode, int) { d->userAction([&] { d->keyDown(keyCode); }); });
    connect(d->F, &grid::Grid::rowColChange, this, [this] { d->userAction([&] { d->rowColChange(); }); });
}

// Defined here, where QvViewPrivate is a complete type; the unique_ptr could not delete it from
// the header, which only declares the class.
QvView::~QvView() = default;

void QvView::SetAppPath(const QString &p_Path) { d->m_AppPath = p_Path; }
void QvView::SetPriceDBFullPath(const QString &p_Path) { d->m_PriceDBFullPath = p_Path; }
QString QvView::FindStyle() const { return d->m_FindStyle; }
void QvView::setFindStyle(const QString &p_Style) { d->m_FindStyle = p_Style; }
QString QvView::GetDBFullName() const { return d->m_DBFullName; }
QString QvView::GetSelectMateKey() const { return d->m_MateKey; }

qint32 QvView::GetSelectMateID() const
{
    // Row 0 holds the headings, so a current row below 1 counts as no selection.
    const int row = d->F->row();
    return row >= 1 ? d->idOf(row) : 0;
}

short QvView::GetHSCode(short &p_Row) const
{
    // Skips the first two characters, so a code of HS12 gives 12. The view points into a temporary
    // string that lives until the end of this statement; do not store it in a variable.
    return WholeNumber<short>(Val(QStringView(d->text(p_Row, Code)).mid(2)));
}

void QvView::ClearPrice() { d->F->setCols(10); }

void QvView::SetTreeExpandedState(QString &p_Kind)
{
    bool expanded = false;
    if (p_Kind == QStringLiteral("全展开"))
        expanded = true;
    else if (p_Kind != QStringLiteral("全关闭"))
        return;
    // Nodes are numbered from 1 to this count.
    const short count = WholeNumber<short>(invoke(d->tree, treeId::GetNodeCount, InvokeKind::Method).toDouble());
    // The test for i > 0 ends the loop at the largest short: after 32767 the increment wraps to
    // -32768, which would still be below a count of 32767.
    for (short i = 1; i <= count && i > 0; ++i) {
        QObject *node = invoke(d->tree, treeId::GetNode, InvokeKind::Method, {i}).value<QObject *>();
        if (node)
            invoke(node, QStringLiteral("Expanded"), InvokeKind::PropertyPut, {expanded});
    }
}

void QvView::resizeControl() { d->layout(); }

qv::grid::Grid *QvView::grid() const { return d->F; }
QWidget *QvView::tree() const { return d->tree; }
QWidget *QvView::toolBar() const { return d->QvBar; }
qv::ui::RichTextBox *QvView::notes() const { return d->txtSM; }
qv::ui::Splitter *QvView::splitter() const { return d->Sp; }

DispatchTable QvView::dispatchTable()
{
    // Late-bound callers use these numbers, so an existing one must keep its meaning. SetAppPath
    // and SetPriceDBFullPath are registered as write-only properties although they are ordinary
    // methods in C++, and persist applies to FindStyle, the entry just before it.
    return DispatchBuilder<QvView>()
        .put(0x68030075, QStringLiteral("SetAppPath"), &QvView::SetAppPath)
        .put(0x68030031, QStringLiteral("SetPriceDBFullPath"), &QvView::SetPriceDBFullPath)
        .property(0x68030030, QStringLiteral("FindStyle"), &QvView::FindStyle, &QvView::setFindStyle)
        .persist(QStringLiteral("Mate"), Write::Always)
        .method(0x60030039, QStringLiteral("LoadData"), &QvView::LoadData)
        .method(0x6003003E, QStringLiteral("Load"), &QvView::Load)
        .method(0x60030043, QStringLiteral("FindOne"), &QvView::FindOne)
        .method(0x60030046, QStringLiteral("GetSelectMateID"), &QvView::GetSelectMateID)
        .method(0x60030047, QStringLiteral("GetSelectMateKey"), &QvView::GetSelectMateKey)
        .method(0x6003005E, QStringLiteral("ClearPrice"), &QvView::ClearPrice)
        .get(0x68030048, QStringLiteral("GetDBFullName"), &QvView::GetDBFullName)
        .method(0x60030074, QStringLiteral("GetHSCode"), &QvView::GetHSCode)
        .method(0x6003008D, QStringLiteral("LoadWithDE"), &QvView::LoadWithDE)
        .method(0x600300AB, QStringLiteral("SetTreeExpandedState"), &QvView::SetTreeExpandedState)
        .event(1, QStringLiteral("CallMate"), &QvView::CallMate)
        .event(2, QStringLiteral("DoubleClickMate"), &QvView::DoubleClickMate)
        .event(3, QStringLiteral("CloseMe"), &QvView::CloseMe)
        .event(4, QStringLiteral("CallDE"), &QvView::CallDE)
        .event(5, QStringLiteral("DoubleClickDE"), &QvView::DoubleClickDE)
        .event(6, QStringLiteral("DoubleClickDataBook"), &QvView::DoubleClickDataBook)
        .event(7, QStringLiteral("CallDEEditRecord"), &QvView::CallDEEditRecord)
        .event(8, QStringLiteral("CallDELink"), &QvView::CallDELink)
        .table();
}

namespace {
const DispatchRegistration registration(&QvView::staticMetaObject, &QvView::dispatchTable);
} // namespace

} // namespace qv::view

QV_COM_CONTROL_LIBRARY(registry)
{
    // The names must match the ones callers create by: QvView's own constructor asks the registry
    // for Qv_View.QvBar, so the view cannot be built without the second entry.
    registry.registerClass<qv::view::QvView>(QStringLiteral("Qv_View.QvView"));
    registry.registerClass<qv::view::QvBar>(QStringLiteral("Qv_View.QvBar"));
}
