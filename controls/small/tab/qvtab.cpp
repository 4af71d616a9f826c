/*
 * Lays out and draws a strip of tabs from labels, icons and lines, whose places are kept in twips
 * in the base class's model. A tab's element is made when first needed and afterwards only shown
 * or hidden. RefreshTab is the layout pass; DrawSelectdTab runs it and then marks one tab;
 * SelectTab scrolls that tab into view first; clickTab stores the selection, draws it and raises
 * Click. The scroll bar and SelectTab share firstVisible, the tab that starts the row. Tabs count
 * from 0 in the drawing calls, but from 1 in Click, keys, tips and GetSelectTabIndex.
 */
#include "qvtab.h"

#include "com/comerror.h"
#include "com/dispatch.h"
#include "com/registry.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <climits>
#include <optional>

using namespace qv::com;

namespace qv::tab {

namespace {

const OleColor tabGrey = rgb(128, 128, 128);
const OleColor topGrey = rgb(64, 64, 64);
const QString topLeft = QStringLiteral("l_Top_Left");
const QString topRight = QStringLiteral("l_Top_Right");
const QString blanks = QStringLiteral("   ");
constexpr double captionTop = 40;
constexpr double captionHeight = 220;
constexpr double iconSize = 180; // 12 pixels
constexpr double scrollWidth = 510;
constexpr double scrollHeight = 240;

QString leftLine(int i) { return QStringLiteral("l_Border_Left%1").arg(i); }
QString rightLine(int i) { return QStringLiteral("l_Border_Right%1").arg(i); }
QString bottomLine(int i) { return QStringLiteral("l_Border_Bottom%1").arg(i); }

// The two tab icons: a grey sheet for the tabs, a blue one for the selected tab.
QPixmap sheetIcon(const QColor &colour)
{
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(colour.darker(150));
    painter.setBrush(colour);
    painter.drawRect(1, 1, 9, 9);
    painter.setPen(Qt::white);
    painter.drawLine(3, 4, 8, 4);
    painter.drawLine(3, 7, 8, 7);
    return pixmap;
}

// Name i of a ";"-terminated list; a name without its ";" does not count.
std::optional<QString> listedName(const QString &names, int index)
{
    // Splitting "a;b;" gives a, b and an empty last part, so indexes 0 and 1 are names and 2 is
    // not. The last part never counts: "a;b" names only a.
    const QStringList parts = names.split(QLatin1Char(';'));
    if (index + 1 >= parts.size())
        return std::nullopt;
    return parts.at(index);
}

} // namespace

struct QvTab::Private
{
    struct Element
    {
        QLabel *lbl = nullptr;
        QLabel *img = nullptr;
    };

    explicit Private(QvTab &control) : q(control) {}

    // Creates element i as a hidden copy of element 0 (its caption and font), with its lines.
    void createElement(int i)
    {
        // Elements are appended, so i must equal the current size of the list. The labels belong
        // to the control as their parent, and their object names are the keys under which the
        // model finds their boxes.
        Element e;
        e.lbl = new QLabel(elements.isEmpty() ? blanks + QStringLiteral("标签") : elements[0].lbl->text(), &q);
        e.img = new QLabel(&q);
        e.lbl->setObjectName(QStringLiteral("lbl%1").arg(i));
        e.img->setObjectName(QStringLiteral("img%1").arg(i));
        e.img->setPixmap(img1);
        // The icon sits in the caption's three leading blanks; keep the text clear of it in any font.
        e.lbl->setContentsMargins(6, 0, 0, 0);
        for (QLabel *part : {e.lbl, e.img}) {
            part->installEventFilter(&q);
            part->setMouseTracking(true);
            if (!elements.isEmpty()) {
                part->setFont(elements[0].lbl->font());
                part->hide();
            }
        }
        const OleColor colour = elements.isEmpty() ? tabGrey : q.twipsModel().line(leftLine(0)).color;
        for (const QString &line : {leftLine(i), rightLine(i), bottomLine(i)}) {
            q.model().addLine(line, colour);
            if (!elements.isEmpty())
                q.model().setLineVisible(line, false);
        }
        const TwipsRect box = elements.isEmpty() ? TwipsRect{50, captionTop, 800, captionHeight} : caption(0);
        q.model().place(e.lbl, box);
        q.model().place(e.img, TwipsRect{box.left + 50, captionTop, iconSize, iconSize});
        elements << e;
    }

    void showElement(int i, bool shown)
    {
        elements[i].lbl->setVisible(shown);
        elements[i].img->setVisible(shown);
        for (const QString &line : {leftLine(i), rightLine(i), bottomLine(i)})
            q.model().setLineVisible(line, shown);
    }

    TwipsRect caption(int i) const { return q.twipsModel().box(elements[i].lbl->objectName()); }

    // Draws the stored selection when it names a shown tab, else only lays the strip out.
    void redrawSelection()
    {
        if (selected >= 0 && selected < tabCount) {
            short t = selected;
            q.DrawSelectdTab(t);
        } else {
            q.RefreshTab();
        }
    }

    QvTab &q;
    QList<Element> elements;
    QPixmap img1;
    QPixmap img2;
    QScrollBar *sc = nullptr;

    short tabCount = 3;
    QString names = QStringLiteral("标签;标签;标签");
    bool autoWidth = false;
    // With autoWidth on, RefreshTab overwrites this for each tab in turn, so it then holds the
    // width of the last one.
    double tabWidth = 800;
    bool showScBar = false;
    short selected = 0;
    short firstVisible = 0;
    // Highest element index made so far, not a count: elements holds created + 1 entries once the
    // constructor has run.
    short created = 0;
    QStringList keys; // key n belongs to tab n - 1
    QStringList tips; // tip n belongs to tab n - 1
};

namespace {

// Both bounds are inclusive. With no tabs, callers such as SetTabName pass 0 to -1, which rejects
// every index.
void checkIndex(int index, int first, int last, const char *what)
{
    if (index < first || index > last)
        throw ComError(ComError::Code::InvalidPropertyValue,
                       QStringLiteral("QvTab: %1 %2 outside %3 to %4").arg(QLatin1String(what)).arg(index).arg(first).arg(last));
}

} // namespace

QvTab::QvTab(QWidget *parent) : Control(parent), d(std::make_unique<Private>(*this))
{
    d->img1 = sheetIcon(QColor(160, 160, 160));
    d->img2 = sheetIcon(QColor(40, 110, 200));
    model().addLine(topLeft, topGrey);
    model().addLine(topRight, topGrey);
    d->createElement(0);
    d->sc = new QScrollBar(Qt::Horizontal, this);
    d->sc->setObjectName(QStringLiteral("Sc"));
    d->sc->setRange(0, 0);
    d->sc->hide();
    d->sc->setFocusPolicy(Qt::NoFocus); // the arrow keys on the strip scroll it
    model().place(d->sc, TwipsRect{0, 10, scrollWidth, scrollHeight});
    // Scrolling changes only the first tab shown, then redraws. The redraw goes through
    // FillScMaxValue, which sets the bar's value with signals blocked, so this handler is not
    // entered again.
    connect(d->sc, &QScrollBar::valueChanged, this, [this](int value) {
        d->firstVisible = short(value);
        step("scroll", [this] { d->redrawSelection(); });
    });
    // Every tab has its key from the start, so GetTabKey works before any TabCount is set.
    d->keys = QStringList(d->tabCount, QString());
    resize(400, 25);
    takeKeyboard(true);
}

QvTab::~QvTab() = default;

short QvTab::TabCount() const { return d->tabCount; }

void QvTab::setTabCount(short count)
{
    checkIndex(count, 0, SHRT_MAX, "tab count");
    d->tabCount = count;
    // A new count empties all keys. A count of 0 leaves the old ones in place, but GetTabKey then
    // accepts no number, its upper limit being the smaller of tab count and list size.
    if (count > 0)
        d->keys = QStringList(count, QString());
    RefreshTab();
}

QString QvTab::TabCaption() const { return d->names; }

void QvTab::setTabCaption(const QString &names)
{
    // listedName ignores a last name without its ";", so one is added: "a;b" becomes "a;b;" and
    // names two tabs. An empty text becomes ";", which blanks tab 0; tabs beyond the list keep the
    // text they have.
    d->names = names.endsWith(QLatin1Char(';')) ? names : names + QLatin1Char(';');
    d->redrawSelection();
}

bool QvTab::AutoWidth() const { return d->autoWidth; }

void QvTab::setAutoWidth(bool on) { d->autoWidth = on; }

void QvTab::SetTabName(short &TabIndex, QString &Name)
{
    checkIndex(TabIndex, 0, d->tabCount - 1, "tab");
    // Changes the label but not the stored list, so the next RefreshTab puts back the listed name
    // if there is one.
    d->elements[TabIndex].lbl->setText(blanks + Name);
}

void QvTab::RefreshTab()
{
    for (int i = 1; i <= d->created; ++i)
        d->showElement(i, false);
    const int s = d->firstVisible;
    for (int i = 0; i < d->tabCount; ++i) {
        // i rises by one each turn, so a new element comes directly after the last one made, as
        // createElement needs.
        if (i > d->created) {
            d->createElement(i);
            d->created = short(i);
        }
        d->showElement(i, true);
        d->elements[i].img->raise();
        QLabel *lbl = d->elements[i].lbl;
        // Names over 8 characters are cut to 6 and an ellipsis, "ABCDEFGHI" to "ABCDEF…". A tab
        // with no listed name keeps its text.
        if (const std::optional<QString> name = listedName(d->names, i))
            lbl->setText(blanks + (name->size() <= 8 ? *name : name->left(6) + QStringLiteral("…")));
        // Must follow the text: 160 twips for each character, the three blanks included, so a name
        // of two characters gives 5 times 160 = 800.
        if (d->autoWidth)
            d->tabWidth = 160.0 * double(lbl->text().size());
        // Tab s starts the row at 50 and each later one follows its neighbour. With widths of 800,
        // tab s spans 50 to 850 and the next starts at 870; their border lines, 10 outside each
        // caption, meet at 860. Tabs before s are hidden and keep their old box.
        if (i == s) {
            model().place(lbl, TwipsRect{50, captionTop, d->tabWidth, captionHeight});
        } else if (i < s) {
            d->showElement(i, false);
        } else {
            const TwipsRect before = d->caption(i - 1);
            model().place(lbl, TwipsRect{before.right() + 20, before.top, d->tabWidth, captionHeight});
        }
        const TwipsRect cap = d->caption(i);
        if (i >= s)
            model().place(d->elements[i].img, TwipsRect{cap.left + 50, captionTop, iconSize, iconSize});
        const double x1 = cap.left - 10;
        const double x2 = cap.right() + 10;
        model().moveLine(leftLine(i), TwipsLine{x1, 0, x1, 260});
        model().moveLine(rightLine(i), TwipsLine{x2, 0, x2, 260});
        model().moveLine(bottomLine(i), TwipsLine{x1, 260, x2 + 10, 260});
    }
    TwipsLine right = twipsModel().line(topRight).geometry;
    right.x2 = scaleWidth();
    model().moveLine(topRight, right);
    // Placed before FillScMaxValue, which takes the bar's left edge as the end of the room for
    // tabs.
    model().place(d->sc, TwipsRect{scaleWidth() - scrollWidth - 6, 10, scrollWidth, scrollHeight});
    d->sc->raise();
    FillScMaxValue();
    updateLines();
}

double QvTab::TabWidth() const { return d->tabWidth; }

void QvTab::setTabWidth(double twips)
{
    d->tabWidth = twips;
    d->redrawSelection();
}

void QvTab::DrawSelectdTab(short &TabIndex)
{
    // Marks TabIndex without storing it, so the next redraw returns to the stored selection. The
    // layout comes first because the marks are placed around the caption's new box.
    checkIndex(TabIndex, 0, d->tabCount - 1, "tab");
    const int t = TabIndex;
    RefreshTab();
    for (int i = 0; i <= d->created; ++i) {
        QFont font = d->elements[i].lbl->font();
        font.setBold(false);
        font.setUnderline(false);
        d->elements[i].lbl->setFont(font);
        d->elements[i].img->setPixmap(d->img1);
        for (const QString &line : {leftLine(i), rightLine(i), bottomLine(i)})
            model().setLineColor(line, tabGrey);
    }
    const TwipsRect cap = d->caption(t);
    const double x1 = cap.left - 10;
    const double x2 = cap.right() + 10;
    // The top line is split to stay open over the tab: a caption from 50 to 850 leaves a gap from
    // 40 to 860. The side lines run to 300 instead of 260, making this tab 40 twips taller.
    model().moveLine(topLeft, TwipsLine{0, 0, x1, 0});
    model().moveLine(topRight, TwipsLine{x2, 0, scaleWidth(), 0});
    model().moveLine(leftLine(t), TwipsLine{x1, 0, x1, 300});
    model().moveLine(rightLine(t), TwipsLine{x2, 0, x2, 300});
    model().moveLine(bottomLine(t), TwipsLine{x1, 300, x2 + 10, 300});
    const OleColor deep = twipsModel().line(topLeft).color;
    for (const QString &line : {leftLine(t), rightLine(t), bottomLine(t)})
        model().setLineColor(line, deep);
    d->elements[t].img->setPixmap(d->img2);
    updateLines();
}

void QvTab::SelectTab(short &TabIndex)
{
    checkIndex(TabIndex, 0, d->tabCount - 1, "tab");
    // Looks for the lowest first tab that still leaves TabIndex in front of the scroll bar,
    // counting caption widths only. With tabs of 800 and the bar at 5484, tab 7 needs 6400 from
    // tab 0, 5600 from 1 and 4800 from 2, so the row starts at 2. If not even the tab alone fits,
    // firstVisible stays. The bar's box counts whether or not the bar is shown.
    const double end = twipsModel().box(d->sc->objectName()).left;
    for (int s = 0; s <= TabIndex; ++s) {
        double sum = 0;
        for (int i = s; i <= TabIndex; ++i)
            sum += d->caption(i).width;
        if (sum < end) {
            d->firstVisible = short(s);
            // Unblocked, setValue could run the scroll handler and draw the old selection, since
            // selected is set only below.
            const QSignalBlocker block(d->sc);
            d->sc->setValue(s);
            break;
        }
    }
    d->selected = TabIndex;
    DrawSelectdTab(TabIndex);
}

short QvTab::GetSelectTabIndex() const { return short(d->selected + 1); }

void QvTab::FillScMaxValue()
{
    // Narrowing the range must not move the strip: the value comes back once the range allows it.
    const QSignalBlocker block(d->sc);
    const int value = d->sc->value();
    // The maximum stays at the minimum while all tabs fit. Otherwise it is the number of tabs from
    // the first one past the end, plus 5: ten tabs of 800 against an end of 5484 pass it at tab 6
    // (5600), so n is 4 and the maximum 9.
    d->sc->setMaximum(d->sc->minimum());
    const double end = twipsModel().box(d->sc->objectName()).left;
    double sum = 0;
    for (int i = 0; i < d->tabCount; ++i) {
        sum += d->caption(i).width;
        if (sum > end) {
            const int n = d->tabCount - i;
            if (d->sc->minimum() < n)
                d->sc->setMaximum(n + 5);
            break;
        }
    }
    d->sc->setValue(value);
}

QString QvTab::GetTabKey(short TabIndex) const
{
    checkIndex(TabIndex, 1, qMin(int(d->tabCount), int(d->keys.size())), "key number");
    return d->keys.at(TabIndex - 1);
}

void QvTab::setGetTabKey(short TabIndex, const QString &key)
{
    checkIndex(TabIndex, 1, qMin(int(d->tabCount), int(d->keys.size())), "key number");
    d->keys[TabIndex - 1] = key;
}

bool QvTab::ShowScBar() const { return d->showScBar; }

void QvTab::setShowScBar(bool show)
{
    d->showScBar = show;
    d->sc->setVisible(show);
}

void QvTab::SetToolTipText(short &index, QString &TipText)
{
    checkIndex(index, 1, SHRT_MAX, "tip number");
    // The list is set to exactly index entries: missing ones come up empty and those beyond index
    // are dropped, so tips are to be set in rising order. eventFilter hands a tip to its label
    // when the mouse moves over it.
    d->tips.resize(index);
    d->tips[index - 1] = TipText;
}

void QvTab::readProperties(const PropertyBag &bag)
{
    Control::readProperties(bag);
    // TabWidth, TabCount and TabCaption are only stored by their load functions, so the strip is
    // drawn here, after the base class has read the bag.
    step("draw", [&] { d->redrawSelection(); });
}

void QvTab::resizeControl()
{
    step("draw", [this] { d->redrawSelection(); });
    step("scroll range", [this] { FillScMaxValue(); });
}

bool QvTab::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonRelease && type != QEvent::MouseMove)
        return Control::eventFilter(watched, event);
    for (int i = 0; i < d->elements.size(); ++i) {
        const Private::Element &e = d->elements[i];
        if (watched != e.lbl && watched != e.img)
            continue;
        if (type == QEvent::MouseMove) {
            // The one handler that never fails: a tab without a tip keeps its tip.
            if (watched == e.lbl && i < d->tips.size())
                e.lbl->setToolTip(d->tips.at(i));
            return false;
        }
        if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton || i >= d->tabCount)
            return true;
        // A Click handler may raise the tab count and so grow elements, which can leave e
        // dangling; hence the return with no further use of it.
        step("Click", [&] { clickTab(i); });
        return true;
    }
    return Control::eventFilter(watched, event);
}

void QvTab::clickTab(int p_Index)
{
    d->selected = short(p_Index);
    short t = d->selected;
    DrawSelectdTab(t);
    // The host counts from 1 and gets the label's text without its three blanks: tab 0 showing
    // "标签" gives 1 and "标签". Both are local copies, so a handler that assigns to them changes
    // nothing here.
    short selectIndex = short(p_Index + 1);
    QString caption = d->elements[p_Index].lbl->text().mid(3);
    emit Click(selectIndex, caption);
}

void QvTab::keyPressEvent(QKeyEvent *event)
{
    // The arrows go to the tab beside the selected one as a click on it does, scrolled into view.
    const std::optional<int> target = entryMovedTo(*event, d->selected, d->tabCount);
    if (!target) {
        Control::keyPressEvent(event);
        return;
    }
    event->accept();
    step("Click", [&] {
        short t = short(*target);
        SelectTab(t);
        clickTab(*target);
    });
}

QRect QvTab::focusFrame() const
{
    if (d->selected < 0 || d->selected >= d->tabCount)
        return Control::focusFrame();
    // The frame keeps the caption's width, moved one pixel right, and is one pixel taller.
    const QRect caption = d->elements[d->selected].lbl->geometry();
    return caption.adjusted(1, 0, 1, 1);
}

DispatchTable QvTab::dispatchTable()
{
    // A load keeps the values as they are; the strip is drawn once afterwards.
    return DispatchBuilder<QvTab>()
        .property(0x68030004, QStringLiteral("AutoWidth"), &QvTab::AutoWidth, &QvTab::setAutoWidth)
        .persist(true)
        .silent()
        .property(0x68030003, QStringLiteral("TabWidth"), &QvTab::TabWidth, &QvTab::setTabWidth)
        .persist(1200.0)
        .load([](QvTab &c, double twips) { c.d->tabWidth = twips; })
        .property(0x68030006, QStringLiteral("TabCount"), &QvTab::TabCount, &QvTab::setTabCount)
        .persist(3)
        .load([](QvTab &c, short count) {
            // Checked before storing, so a bad count leaves the tab count and keys as they were.
            checkIndex(count, 0, SHRT_MAX, "tab count");
            c.d->tabCount = count;
            // Keys come with the tabs, so GetTabKey works on a loaded strip too.
            c.d->keys = QStringList(count, QString());
        })
        .property(0x68030005, QStringLiteral("TabCaption"), &QvTab::TabCaption, &QvTab::setTabCaption)
        .persist(QStringLiteral("标签;标签;标签;标签;标签;标签;"))
        .load([](QvTab &c, const QString &names) { c.d->names = names; })
        .property(0x68030000, QStringLiteral("ShowScBar"), &QvTab::ShowScBar, &QvTab::setShowScBar)
        .persist(true)
        .method(0x60030007, QStringLiteral("SetTabName"), &QvTab::SetTabName)
        .method(0x6003000E, QStringLiteral("RefreshTab"), &QvTab::RefreshTab)
        .method(0x6003000F, QStringLiteral("DrawSelectdTab"), &QvTab::DrawSelectdTab)
        .method(0x60030010, QStringLiteral("SelectTab"), &QvTab::SelectTab)
        .get(0x68030002, QStringLiteral("GetSelectTabIndex"), &QvTab::GetSelectTabIndex)
        .method(0x60030013, QStringLiteral("FillScMaxValue"), &QvTab::FillScMaxValue)
        .property(0x68030001, QStringLiteral("GetTabKey"), &QvTab::GetTabKey, &QvTab::setGetTabKey)
        .method(0x60030014, QStringLiteral("SetToolTipText"), &QvTab::SetToolTipText)
        .event(1, QStringLiteral("Click"), &QvTab::Click)
        .table();
}

namespace {
const DispatchRegistration registration(&QvTab::staticMetaObject, &QvTab::dispatchTable);
} // namespace

} // namespace qv::tab

QV_COM_CONTROL_LIBRARY(registry)
{
    registry.registerClass<qv::tab::QvTab>(QStringLiteral("Qv_Tab.QvTab"));
}
