/*
 * Builds a bar of named tools and turns clicks on them into signals without arguments. The
 * constructor fills a docked band and a popup band, then routes the bar's toolClick to
 * toolClicked, which looks the tool's name up in a fixed table and emits the paired signal. The
 * hide and show methods go the other way, passing a name to setToolVisible, which changes the
 * docked band. The names are plain strings repeated in these places, so renaming a tool means
 * changing each of them.
 */
#include "qvbar.h"

#include "bar/bar.h"
#include "com/dispatch.h"
#include "com/twips.h"

using namespace qv::com;

namespace qv::view {

namespace {
const QString kBand = QStringLiteral("Band1");
const QString kExMenu = QStringLiteral("mnuEx");
} // namespace

QvBar::QvBar(QWidget *parent) : Control(parent), m_bar(new qv::bar::Bar(this))
{
    m_bar->setObjectName(QStringLiteral("bar"));
    bar::Band &band = m_bar->addBand(kBand, bar::Band::Kind::Docked);
    band.addTool(QStringLiteral("tMateIndex"), bar::Tool::Kind::Button, QStringLiteral("明细"));
    band.addTool(QStringLiteral("tWithPrice"), bar::Tool::Kind::Button, QStringLiteral("显示价格"));
    band.addTool(QStringLiteral("tFind"), bar::Tool::Kind::Button, QStringLiteral("查找"));
    band.addTool(QStringLiteral("tCall"), bar::Tool::Kind::Button, QStringLiteral("调用"));
    band.addTool(QStringLiteral("tLink"), bar::Tool::Kind::Button, QStringLiteral("信息链"));
    // The menu tool refers to its popup by band name, so it can be set up before that band is
    // added on the next line.
    band.addTool(QStringLiteral("tEx"), bar::Tool::Kind::Menu, QStringLiteral("展开/关闭")).setMenuBand(kExMenu);
    bar::Band &menu = m_bar->addBand(kExMenu, bar::Band::Kind::Popup);
    menu.addTool(QStringLiteral("Ex_Close"), bar::Tool::Kind::Button, QStringLiteral("全部关闭"));
    menu.addTool(QStringLiteral("Ex_Extend"), bar::Tool::Kind::Button, QStringLiteral("全部展开"));
    connect(m_bar, &bar::Bar::toolClick, this, [this](bar::Tool *tool) { toolClicked(tool->name()); });
    // The height is read after both bands are filled, so that the size hint can take the tools
    // into account.
    resize(pixelFromTwips(4800), m_bar->sizeHint().height());
}

QvBar::~QvBar() = default;

qv::bar::Bar *QvBar::bar() const { return m_bar; }

void QvBar::toolClicked(const QString &name)
{
    using Signal = void (QvBar::*)();
    // A new tool needs a row here besides its addTool call. A name without a row, such as tEx,
    // falls through the loop and emits nothing.
    static const std::pair<const char *, Signal> events[] = {
        {"tMateIndex", &QvBar::ToolClickMateIndex}, {"tWithPrice", &QvBar::ToolClickWithPrice},
        {"tFind", &QvBar::ToolClickFind},           {"tCall", &QvBar::ToolClickCall},
        {"tLink", &QvBar::ToolClickLink},           {"tClose", &QvBar::CloseMe},
        {"Ex_Extend", &QvBar::ToolClickExExtend},   {"Ex_Close", &QvBar::ToolClickExClose},
    };
    for (const auto &[tool, signal] : events) {
        if (name == QLatin1String(tool)) {
            emit(this->*signal)();
            return;
        }
    }
}

void QvBar::setToolVisible(const QString &name, bool visible)
{
    // Only the docked band is searched, so Ex_Close and Ex_Extend, which sit in the popup band,
    // cannot be hidden this way.
    m_bar->band(kBand).tool(name).setVisible(visible);
    m_bar->recalcLayout();
}

void QvBar::HideTool_Index() { setToolVisible(QStringLiteral("tMateIndex"), false); }
void QvBar::HideTool_WithPrice() { setToolVisible(QStringLiteral("tWithPrice"), false); }
void QvBar::ShowTool_Index() { setToolVisible(QStringLiteral("tMateIndex"), true); }
void QvBar::ShowTool_WithPrice() { setToolVisible(QStringLiteral("tWithPrice"), true); }
void QvBar::HideTool_Link() { setToolVisible(QStringLiteral("tLink"), false); }
void QvBar::ShowTool_Link() { setToolVisible(QStringLiteral("tLink"), true); }

void QvBar::resizeControl()
{
    step("bar", [&] { model().place(m_bar, TwipsRect{0, 0, scaleWidth(), scaleHeight()}); });
}

DispatchTable QvBar::dispatchTable()
{
    // The view repeats these numbers in namespace barId of qvview_p.h to call this control and to
    // receive its events: HideTool_Link is 0x60030008 in both. Change the two together, or the
    // view will address the wrong member.
    return DispatchBuilder<QvBar>()
        .method(0x60030002, QStringLiteral("HideTool_Index"), &QvBar::HideTool_Index)
        .method(0x60030003, QStringLiteral("HideTool_WithPrice"), &QvBar::HideTool_WithPrice)
        .method(0x60030004, QStringLiteral("ShowTool_Index"), &QvBar::ShowTool_Index)
        .method(0x60030005, QStringLiteral("ShowTool_WithPrice"), &QvBar::ShowTool_WithPrice)
        .method(0x60030008, QStringLiteral("HideTool_Link"), &QvBar::HideTool_Link)
        .method(0x60030009, QStringLiteral("ShowTool_Link"), &QvBar::ShowTool_Link)
        .event(1, QStringLiteral("CloseMe"), &QvBar::CloseMe)
        .event(2, QStringLiteral("ToolClickMateIndex"), &QvBar::ToolClickMateIndex)
        .event(3, QStringLiteral("ToolClickWithPrice"), &QvBar::ToolClickWithPrice)
        .event(4, QStringLiteral("ToolClickFind"), &QvBar::ToolClickFind)
        .event(5, QStringLiteral("ToolClickCall"), &QvBar::ToolClickCall)
        .event(6, QStringLiteral("ToolClickLink"), &QvBar::ToolClickLink)
        .event(7, QStringLiteral("ToolClickExExtend"), &QvBar::ToolClickExExtend)
        .event(8, QStringLiteral("ToolClickExClose"), &QvBar::ToolClickExClose)
        .table();
}

namespace {
const DispatchRegistration registration(&QvBar::staticMetaObject, &QvBar::dispatchTable);
} // namespace

} // namespace qv::view
