// The demo's catalogue pane: the sample's three catalogues, each in a view placed by identifier,
// loaded with the sample's context, their events in the log.
#include "cataloguepane.h"
#include "demowindow.h"
#include "eventlog.h"
#include "samplebuilder.h"
#include "samplelocation.h"

#include "com/dispatch.h"
#include "grid/grid.h"

#include "tempfolder.h"

#include <QTabWidget>

#include <gtest/gtest.h>

using namespace qv;

TEST(CataloguePane, shouldLoadTheSamplesCataloguesAndLogTheirEvents)
{
    test::TempFolder folder;
    const sample::SampleFolders s = sample::BuildSample(folder.path(), demo::SchemaDir());
    demo::DemoWindow window(s);
    auto *pane = window.findChild<demo::CataloguePane *>();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->tabs()->count(), 3);
    for (const char *style : {"Mate", "DE", "DataBook"}) {
        QWidget *view = pane->view(QLatin1String(style));
        ASSERT_NE(view, nullptr) << window.log()->toPlainText().toStdString();
        auto *grid = view->findChild<grid::Grid *>(QStringLiteral("F"));
        ASSERT_NE(grid, nullptr);
        EXPECT_GT(grid->rows(), 1) << style;
    }
    // The material view shows the market prices as its price column.
    auto *mate = pane->view(QStringLiteral("Mate"))->findChild<grid::Grid *>(QStringLiteral("F"));
    EXPECT_EQ(mate->cols(), 11);
    EXPECT_EQ(mate->textMatrix(0, 10), "二季度价");

    emit mate->dblClick();
    EXPECT_TRUE(window.log()->toPlainText().contains(QStringLiteral("viewMate.DoubleClickMate(")))
        << window.log()->toPlainText().toStdString();
}
