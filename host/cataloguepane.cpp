/*
 * Builds one tab page for each of three library files and loads each file into a view control of
 * its own. Everything happens once, in the constructor: a view gets its folder, price file and
 * style, and then the load call. view() finds a view again by its object name, so the naming in
 * the constructor and the lookup have to agree.
 */
#include "cataloguepane.h"

#include "eventlog.h"
#include "samplecatalogue.h"

#include "com/dispatch.h"

#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qv::demo {

namespace {

using com::InvokeKind;

const QString kView = QStringLiteral("Qv_View.QvView");

struct Catalogue
{
    const char *style;
    const char *caption;
    QString file;
    QString priceFile;
};

} // namespace

CataloguePane::CataloguePane(const sample::SampleFolders &p_Sample, EventLog *p_Log, const Placer &p_Place, QWidget *parent)
    : QWidget(parent), m_tabs(new QTabWidget(this))
{
    m_tabs->setObjectName(QStringLiteral("tabCatalogue"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs);
    // The libraries with the sample's market price file as their price column.
    const QString market = p_Sample.priceFolder + p_Sample.marketPriceFile;
    // The order fixes the tab indexes, and DemoWindow::locatorTool relies on it to get from the
    // current tab to a style.
    const Catalogue catalogues[] = {
        {"Mate", "材料库", p_Sample.mateLibrary, market},
        {"DE", "定额库", p_Sample.deLibrary, market},
        {"DataBook", "清单", sample::SampleBookFile(p_Sample), QString()},
    };
    for (const Catalogue &c : catalogues) {
        const QString style = QString::fromLatin1(c.style);
        auto *page = new QWidget(m_tabs);
        page->setObjectName(QStringLiteral("page") + style);
        auto *pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        m_tabs->addTab(page, QString::fromUtf8(c.caption));
        // The page is already on its tab here, so an absent view leaves a notice and does not
        // shift the later tabs.
        QWidget *view = p_Place(kView, QStringLiteral("view") + style, page);
        if (!view) {
            auto *absent = new QLabel(QStringLiteral("目录控件 Qv_View.QvView 尚不可用"), page);
            absent->setAlignment(Qt::AlignCenter);
            absent->setEnabled(false);
            pageLayout->addWidget(absent, 1);
            continue;
        }
        pageLayout->addWidget(view, 1);
        // The try block covers one view, so a library that fails is logged and the loop goes on to
        // the next.
        try {
            com::invoke(view, QStringLiteral("SetAppPath"), InvokeKind::PropertyPut, {p_Sample.appPath});
            com::invoke(view, QStringLiteral("SetPriceDBFullPath"), InvokeKind::PropertyPut, {c.priceFile});
            com::invoke(view, QStringLiteral("FindStyle"), InvokeKind::PropertyPut, {style});
            QVariantList args{c.file};
            com::invoke(view, QStringLiteral("Load"), InvokeKind::Method, args);
            // Load shows the tools of the style: "明细" chooses another library and "显示价格"
            // adds a price file's column, for the material and quota libraries.
        } catch (const std::exception &e) {
            p_Log->note(QStringLiteral("%1 载入失败: %2").arg(QString::fromUtf8(c.caption), QString::fromUtf8(e.what())));
        }
    }
}

QWidget *CataloguePane::view(const QString &p_Style) const
{
    // The search goes down through the pages: "DE" looks for "viewDE". The result is null when
    // that view was not placed.
    return m_tabs->findChild<QWidget *>(QStringLiteral("view") + p_Style);
}

} // namespace qv::demo
