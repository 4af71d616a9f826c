/*
 * Lays out up to ten tab labels from two ";"-separated lists, captions and keys, and moves a bar
 * over the selected one. The setters for lists, count, widths and selection only store; Refresh
 * parses the lists, places the row and ends in LocateTab, which moves the bar without an event.
 * LoadPage adds the selected key and the Click signal to that move, and both a mouse click and the
 * arrow keys go through it. CancelChangeTab does the same for the tab that LocateTab remembered.
 * Positions are kept in twips and looked up by object name.
 */
#include "qvheadtab.h"

#include "bar/bar.h"
#include "com/comerror.h"
#include "com/dispatch.h"
#include "com/registry.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

using namespace qv::com;

namespace qv::headtab {

namespace {

const OleColor separatorColor = rgb(64, 64, 64);
// Design colour of the selection bar, which the strip colour starts from.
const OleColor designStripColor = rgb(166, 202, 240);
constexpr double labelTop = 120;
constexpr double labelHeight = 200;
constexpr double barHeight = 315;
const QString borderLine = QStringLiteral("lieBorder");

QString separatorLine(int i) { return QStringLiteral("lie%1").arg(i); }

// Items of a ";"-separated list: a missing trailing ";" is supplied, empty items stay.
QStringList listItems(QString text)
{
    // "a;b" becomes "a;b;" and splits into "a", "b" and an empty rest, which is dropped. An empty
    // text becomes ";" and so gives one empty item, not an empty list.
    if (!text.endsWith(QLatin1Char(';')))
        text += QLatin1Char(';');
    QStringList items = text.split(QLatin1Char(';'));
    items.removeLast();
    return items;
}

} // namespace

struct QvHeadTab::Private
{
    QLabel *lbl[maxTabs] = {};
    qv::bar::Bar *lblTab = nullptr;
    QWidget *lblFoot = nullptr;

    short selected = 0;
    // The selection before the last LocateTab, which is where CancelChangeTab goes back to.
    short previous = 0;
    short tabCount = 3;
    short colWidth = 1000;
    QString captions;
    bool showBlowLine = true;
    OleColor stripColor = designStripColor;
    bool autoColSize = false;
    QString keyListText;
    // Parsed from keyListText at each Refresh, so a key that a Click handler assigned lasts only
    // until the next one, and a resize runs Refresh as well.
    QStringList keys;
    QString selectedKey;
};

QvHeadTab::QvHeadTab(QWidget *parent) : Control(parent), d(std::make_unique<Private>())
{
    setOwnBackColor(rgb(255, 255, 255));
    const char *const designCaptions[] = {"工程信息", "定额输入", "工料机价格"};
    // All ten labels and separators are made once; a change of the tab count later only shows or
    // hides them.
    for (int i = 0; i < maxTabs; ++i) {
        auto *label = new QLabel(QString::fromUtf8(i < 3 ? designCaptions[i] : "报    表"), this);
        label->setObjectName(QStringLiteral("lbl%1").arg(i));
        label->setCursor(Qt::PointingHandCursor);
        label->installEventFilter(this);
        d->lbl[i] = label;
        model().addLine(separatorLine(i), separatorColor);
    }
    model().addLine(borderLine);
    d->lblTab = new qv::bar::Bar(this);
    d->lblTab->setObjectName(QStringLiteral("lblTab"));
    // LocateTab finds the title by these two names, "Tool" and "Title", to give it the selected
    // tab's caption.
    d->lblTab->addBand(QStringLiteral("Tool"), qv::bar::Band::Kind::Docked)
        .addTool(QStringLiteral("Title"), qv::bar::Tool::Kind::Label);
    d->lblTab->setBackColor(toQColor(designStripColor));
    // The customisation band never opens, here as in every bar of the system.
    connect(d->lblTab, &qv::bar::Bar::bandOpen, this, [](qv::bar::Band *band, bool &cancel) {
        if (band->name() == qv::bar::Bar::CustomizeBand)
            cancel = true;
    });
    model().place(d->lblTab, TwipsRect{30, 30, 1000, barHeight});
    d->lblFoot = new QWidget(this);
    d->lblFoot->setObjectName(QStringLiteral("lblFoot"));
    paintBackground(d->lblFoot, designStripColor);
    resize(pixelFromTwips(7545), pixelFromTwips(2730));
    takeKeyboard(true);
}

QvHeadTab::~QvHeadTab() = default;

OleColor QvHeadTab::BackColor() const { return d->stripColor; }

void QvHeadTab::setBackColor(OleColor color)
{
    d->stripColor = color;
    d->lblTab->setBackColor(toQColor(color, palette()));
    paintBackground(d->lblFoot, color);
}

short QvHeadTab::TabCount() const { return d->tabCount; }

void QvHeadTab::setTabCount(short count)
{
    if (count < 0 || count > maxTabs)
        throw ComError(ComError::Code::InvalidPropertyValue,
                       QStringLiteral("QvHeadTab: tab count %1 outside 0 to %2").arg(count).arg(maxTabs));
    // Clicks, arrow keys and LocateTab heed the new count at once; the labels on show change with
    // the next Refresh.
    d->tabCount = count;
}

QString QvHeadTab::Caption() const { return d->captions; }

void QvHeadTab::setCaption(const QString &captions)
{
    d->captions = captions;
}

QString QvHeadTab::TabKey() const { return d->keyListText; }

void QvHeadTab::setTabKey(const QString &keys)
{
    d->keyListText = keys;
    // Setting "a;b" makes "a" the selected key. A text without any ";" leaves the selected key as
    // it was.
    if (keys.contains(QLatin1Char(';')))
        d->selectedKey = keys.left(keys.indexOf(QLatin1Char(';')));
}

short QvHeadTab::GetSelectIndex() const { return d->selected; }

void QvHeadTab::setGetSelectIndex(short index)
{
    // Checked against the ten labels and not the tab count, so the index may be set before the
    // count that allows it; LocateTab makes the stricter check.
    if (index < 0 || index >= maxTabs)
        throw ComError(ComError::Code::InvalidPropertyValue,
                       QStringLiteral("QvHeadTab: tab %1 outside 0 to %2").arg(index).arg(maxTabs - 1));
    d->selected = index;
}

bool QvHeadTab::ShowBlowLine() const { return d->showBlowLine; }

void QvHeadTab::setShowBlowLine(bool show)
{
    d->showBlowLine = show;
}

short QvHeadTab::ColWidth() const { return d->colWidth; }

void QvHeadTab::setColWidth(short twips)
{
    d->colWidth = twips;
}

bool QvHeadTab::AutoColSize() const { return d->autoColSize; }

void QvHeadTab::setAutoColSize(bool on)
{
    d->autoColSize = on;
}

QString QvHeadTab::SelectedTabKey() const { return d->selectedKey; }

namespace {

void checkTab(short index, short tabCount)
{
    if (index < 0 || index >= tabCount)
        throw ComError(ComError::Code::InvalidPropertyValue,
                       QStringLiteral("QvHeadTab: tab %1 outside 0 to %2").arg(index).arg(tabCount - 1));
}

} // namespace

void QvHeadTab::Refresh()
{
    // Keys: a lone "'" is no key, and the keys after it move up.
    QStringList keys;
    const QStringList keyItems = listItems(d->keyListText);
    for (int i = 0; i < maxTabs && i < keyItems.size(); ++i)
        if (keyItems.at(i) != QLatin1String("'"))
            keys << keyItems.at(i);
    if (d->keyListText.isEmpty())
        keys.clear();
    // Pads with empty keys to one more than the tab count. With three tabs, "k1;';k3" gives "k1",
    // "k3" and two empty keys, so the second tab answers to "k3".
    while (keys.size() < d->tabCount + 1)
        keys << QString();
    d->keys = keys;

    const QStringList captions = listItems(d->captions);
    for (int i = 0; i < maxTabs; ++i) {
        QLabel *label = d->lbl[i];
        // A tab beyond the end of the caption list keeps the text it already has.
        if (i < captions.size())
            label->setText(captions.at(i));
        label->show();
        // Automatic width is 200 twips a character plus 500, so four characters take 1300. With
        // the fixed width of 1000 the labels start at 60, 1120 and 2180, each 60 after the right
        // edge of the one before, which must therefore be placed first.
        const double width = d->autoColSize ? double(label->text().size()) * 200 + 500 : double(d->colWidth);
        double left = 60;
        if (i > 0)
            left = twipsModel().box(d->lbl[i - 1]->objectName()).right() + 60;
        model().place(label, TwipsRect{left, labelTop, width, labelHeight});
        model().moveLine(separatorLine(i), TwipsLine{left + width, 120, left + width, 320});
    }
    QFont bold = d->lbl[0]->font();
    bold.setBold(true);
    d->lbl[0]->setFont(bold);
    model().setLineVisible(separatorLine(0), false);
    const TwipsRect first = twipsModel().box(d->lbl[0]->objectName());
    const TwipsRect bar = twipsModel().box(d->lblTab->objectName());
    model().place(d->lblTab, TwipsRect{30, 30, first.width, bar.height});
    model().place(d->lblFoot, TwipsRect{0, 30 + bar.height, scaleWidth(), 60});
    // The loop above showed every label, so those past the count are hidden again here, with their
    // separators.
    for (int i = d->tabCount; i < maxTabs; ++i) {
        d->lbl[i]->hide();
        model().setLineVisible(separatorLine(i), false);
    }
    updateLines();
    // Without tabs the bar and its border are hidden and LocateTab is not called, since it refuses
    // any index when the count is 0.
    const bool anyTab = d->tabCount > 0;
    d->lblTab->setVisible(anyTab);
    model().setLineVisible(borderLine, anyTab);
    if (anyTab) {
        short index = d->selected;
        LocateTab(index);
    }
}

void QvHeadTab::LocateTab(short &p_Index)
{
    checkTab(p_Index, d->tabCount);
    const int p = p_Index;
    // Taken before the selection changes. Locating the tab that is already selected, as Refresh
    // does, leaves both values equal.
    d->previous = d->selected;
    d->selected = short(p);
    for (QLabel *label : d->lbl) {
        QFont font = label->font();
        font.setBold(false);
        label->setFont(font);
    }
    // Brings back the separators hidden for the tab left behind; those on either side of the new
    // one, p and p - 1, are hidden further down.
    for (int i = 0; i < d->tabCount; ++i)
        model().setLineVisible(separatorLine(i), true);
    QLabel *label = d->lbl[p];
    label->show();
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    const TwipsRect tab = twipsModel().box(label->objectName());
    TwipsRect bar = twipsModel().box(d->lblTab->objectName());
    // The bar starts 30 twips before the label and has its width: for a label at 1120, 1000 wide,
    // it runs from 1090 to 2090 and the border line stands at 2091.
    bar.left = tab.left - 30;
    bar.width = tab.width;
    model().place(d->lblTab, bar);
    d->lblTab->show();
    d->lblTab->raise();
    model().setLineVisible(separatorLine(p), false);
    // The raised bar covers the label, so it has to repeat the label's text.
    d->lblTab->band(QStringLiteral("Tool")).tool(QStringLiteral("Title")).setCaption(label->text());
    d->lblTab->recalcLayout();
    const double x = bar.right() + 1;
    model().moveLine(borderLine, TwipsLine{x, bar.top, x, bar.bottom()});
    model().setLineVisible(borderLine, true);
    if (p > 0)
        model().setLineVisible(separatorLine(p - 1), false);
    updateLines();
}

namespace {

// Raises Click with a copy of the tab's key and keeps what the handler assigned to it; the
// handler may rebuild the key list meanwhile, so no reference into it is handed out.
template <class Emit> void raiseClick(QStringList &keys, short index, Emit emitClick)
{
    // The list can be shorter than the tab count, for instance when the count was raised without a
    // Refresh, so empty keys are added up to the index.
    while (keys.size() <= index)
        keys << QString();
    const QString before = keys.at(index);
    QString key = before;
    short selectIndex = index;
    emitClick(selectIndex, key);
    // The size is tested again because the handler may have put a shorter list in place. A change
    // the handler makes to the index is dropped.
    if (key != before && index < keys.size())
        keys[index] = key;
}

} // namespace

void QvHeadTab::LoadPage(short &p_PageIndex)
{
    LocateTab(p_PageIndex);
    const short index = p_PageIndex;
    // Set before Click is raised, so that a handler reading SelectedTabKey gets the new tab's key.
    d->selectedKey = index < d->keys.size() ? d->keys.at(index) : QString();
    raiseClick(d->keys, index, [this](short &i, QString &key) { emit Click(i, key); });
}

void QvHeadTab::CancelChangeTab()
{
    // Copied because LocateTab overwrites the stored value with the tab being left. After a move
    // from 0 to 2 this returns to 0 and remembers 2, so a second call goes to 2 again.
    short previous = d->previous;
    LocateTab(previous);
    d->selectedKey = previous < d->keys.size() ? d->keys.at(previous) : QString();
    raiseClick(d->keys, previous, [this](short &i, QString &key) { emit Click(i, key); });
}

void QvHeadTab::initProperties()
{
    d->tabCount = 3;
    d->showBlowLine = true;
    d->stripColor = fromQColor(d->lblTab->backColor());
    // A stored width of zero would give every label no width, so the design width takes its place
    // before Refresh lays out the row.
    if (d->colWidth == 0)
        d->colWidth = 1000;
    Refresh();
}

void QvHeadTab::resizeControl()
{
    step("Refresh", [this] { Refresh(); });
    step("lblFoot", [this] {
        const TwipsRect bar = twipsModel().box(d->lblTab->objectName());
        model().place(d->lblFoot, TwipsRect{0, bar.bottom(), scaleWidth(), 60});
    });
}

void QvHeadTab::keyPressEvent(QKeyEvent *event)
{
    // The arrows go to the tab beside the selected one as a click on it does.
    const std::optional<int> target = entryMovedTo(*event, d->selected, d->tabCount);
    if (!target) {
        Control::keyPressEvent(event);
        return;
    }
    event->accept();
    short index = short(*target);
    step("Click", [&] { LoadPage(index); });
}

QRect QvHeadTab::focusFrame() const
{
    // Lies inside the bar: 2 pixels in at left and top, 3 at right and bottom.
    return d->lblTab->geometry().adjusted(2, 2, -3, -3);
}

bool QvHeadTab::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        for (short i = 0; i < maxTabs; ++i) {
            if (watched != d->lbl[i])
                continue;
            // The release may come with the pointer already off the label, so only one inside its
            // rectangle counts. Releases of other buttons on a label are consumed without effect.
            if (mouse->button() == Qt::LeftButton && i < d->tabCount
                && d->lbl[i]->rect().contains(mouse->position().toPoint()))
                step("Click", [&] { LoadPage(i); });
            return true;
        }
    }
    return Control::eventFilter(watched, event);
}

// GetSelectIndex has no persist entry, so the selected index is not part of a saved state, unlike
// the tab count and both lists.
DispatchTable QvHeadTab::dispatchTable()
{
    return DispatchBuilder<QvHeadTab>()
        .property(0x68030017, QStringLiteral("TabCount"), &QvHeadTab::TabCount, &QvHeadTab::setTabCount)
        .persist(3, Write::Always)
        .property(0x68030016, QStringLiteral("Caption"), &QvHeadTab::Caption, &QvHeadTab::setCaption)
        .persist(QString(), Write::Always)
        .property(0x68030013, QStringLiteral("ShowBlowLine"), &QvHeadTab::ShowBlowLine, &QvHeadTab::setShowBlowLine)
        .persist(false, Write::Always)
        // The colour read is also kept, so that the next save writes it back rather than the design's.
        .property(0x68030018, QStringLiteral("BackColor"), &QvHeadTab::BackColor, &QvHeadTab::setBackColor)
        .persist(designStripColor, Write::Always)
        .keepIfAbsent()
        .property(0x68030012, QStringLiteral("ColWidth"), &QvHeadTab::ColWidth, &QvHeadTab::setColWidth)
        .persist(1000, Write::Always)
        .property(0x68030011, QStringLiteral("AutoColSize"), &QvHeadTab::AutoColSize, &QvHeadTab::setAutoColSize)
        .persist(false, Write::Always)
        .property(0x68030015, QStringLiteral("TabKey"), &QvHeadTab::TabKey, &QvHeadTab::setTabKey)
        .persist(QString(), Write::Always)
        // Read back from a saved state, never written.
        .get(0x68030022, QStringLiteral("SelectedTabKey"), &QvHeadTab::SelectedTabKey)
        .persist(QString(), Write::Never)
        .load([](QvHeadTab &c, const QString &key) { c.d->selectedKey = key; })
        .property(0x68030014, QStringLiteral("GetSelectIndex"), &QvHeadTab::GetSelectIndex, &QvHeadTab::setGetSelectIndex)
        .method(0x6003001A, QStringLiteral("LoadPage"), &QvHeadTab::LoadPage)
        .method(0x6003001B, QStringLiteral("LocateTab"), &QvHeadTab::LocateTab)
        .method(0x6003001C, QStringLiteral("Refresh"), &QvHeadTab::Refresh)
        .method(0x60030021, QStringLiteral("CancelChangeTab"), &QvHeadTab::CancelChangeTab)
        .event(1, QStringLiteral("Click"), &QvHeadTab::Click)
        .table();
}

namespace {
const DispatchRegistration registration(&QvHeadTab::staticMetaObject, &QvHeadTab::dispatchTable);
} // namespace

} // namespace qv::headtab

QV_COM_CONTROL_LIBRARY(registry)
{
    registry.registerClass<qv::headtab::QvHeadTab>(QStringLiteral("Qv_HeadTab.QvHeadTab"));
}
