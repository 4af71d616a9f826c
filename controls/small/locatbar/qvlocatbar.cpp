/*
 * Builds a fixed tool bar from a table of names and captions and passes its clicks on. The
 * constructor does nearly all the work: it fills the band, then connects the bar's signals, so a
 * click goes from toolClick to ToolClick carrying the tool's name. resizeControl keeps the bar as
 * large as the control, and dispatchTable publishes the single event.
 */
#include "qvlocatbar.h"

#include "bar/bar.h"
#include "com/dispatch.h"
#include "com/registry.h"

using namespace qv::com;
using qv::bar::Band;
using qv::bar::Bar;
using qv::bar::Tool;

namespace qv::locatbar {

QvLocatBar::QvLocatBar(QWidget *parent) : Control(parent), m_bar(new Bar(this))
{
    m_bar->setObjectName(QStringLiteral("bar"));
    Band &main = m_bar->addBand(QStringLiteral("Main"), Band::Kind::Docked);
    struct Entry
    {
        const char *name;
        const char *caption;
        const char *description;
    };
    const Entry tools[] = {
        {"tMateIndex", "明细", "所有材料库明细"}, {"tWithPrice", "价格", "价格明细"}, {"lie", nullptr, nullptr},
        {"tFind", "查找", "查找材机"},           {"tCall", "调用", nullptr},       {"lie", nullptr, nullptr},
        {"tClose", "关闭", nullptr},
    };
    // A null caption marks a separator, so the two "lie" entries leave the loop body early and
    // share one name. The captions hold Chinese text and are decoded as UTF-8; the names are plain
    // ASCII.
    for (const Entry &e : tools) {
        const QString name = QString::fromLatin1(e.name);
        if (!e.caption) {
            main.addTool(name, Tool::Kind::Separator);
            continue;
        }
        main.addTool(name, Tool::Kind::Button, QString::fromUtf8(e.caption))
            .setDescription(e.description ? QString::fromUtf8(e.description) : QString());
    }
    connect(m_bar, &Bar::toolClick, this, [this](Tool *tool) { emit ToolClick(tool->name()); });
    connect(m_bar, &Bar::bandOpen, this, [](Band *band, bool &cancel) {
        if (band->name() == Bar::CustomizeBand)
            cancel = true;
    });
}

QvLocatBar::~QvLocatBar() = default;

void QvLocatBar::resizeControl()
{
    step("bar", [this] { model().place(m_bar, TwipsRect{0, 0, scaleWidth(), scaleHeight()}); });
}

DispatchTable QvLocatBar::dispatchTable()
{
    return DispatchBuilder<QvLocatBar>().event(1, QStringLiteral("ToolClick"), &QvLocatBar::ToolClick).table();
}

namespace {
const DispatchRegistration registration(&QvLocatBar::staticMetaObject, &QvLocatBar::dispatchTable);
} // namespace

} // namespace qv::locatbar

QV_COM_CONTROL_LIBRARY(registry)
{
    registry.registerClass<qv::locatbar::QvLocatBar>(QStringLiteral("Qv_LocatBar.QvLocatBar"));
}
