// The grid reached by dispatch ID, as the layout helpers and hosted controls call it.
#include "grid/grid.h"

#include "com/comerror.h"
#include "com/dispatch.h"
#include "com/olecolor.h"

#include <gtest/gtest.h>

using qv::com::InvokeKind;
using qv::com::invoke;
using qv::grid::CellProperty;
using qv::grid::Grid;

// Values go in through invoke and are checked through the typed members, so an ID wired to the
// wrong member fails even when its own put and get agree.
TEST(GridDispatch, shouldReachTheSizeTextAndColumnMembersByDispatchId)
{
    Grid g;
    g.setRows(3);
    invoke(&g, 8, InvokeKind::PropertyPut, {5});
    EXPECT_EQ(g.cols(), 5);
    EXPECT_EQ(invoke(&g, 8, InvokeKind::PropertyGet).toInt(), 5);

    // The new value is the last argument, after the indexes: this puts the text in row 0, column
    // 2.
    invoke(&g, 130, InvokeKind::PropertyPut, {0, 2, QStringLiteral("市场价")});
    EXPECT_EQ(g.textMatrix(0, 2), QStringLiteral("市场价"));
    EXPECT_EQ(invoke(&g, 130, InvokeKind::PropertyGet, {0, 2}).toString(), QStringLiteral("市场价"));

    invoke(&g, 120, InvokeKind::PropertyPut, {2, 1200});
    invoke(&g, 121, InvokeKind::PropertyPut, {0, 350});
    invoke(&g, 119, InvokeKind::PropertyPut, {2, 7});
    invoke(&g, 127, InvokeKind::PropertyPut, {2, 14});
    invoke(&g, 172, InvokeKind::PropertyPut, {3, true});
    EXPECT_EQ(g.colWidth(2), 1200);
    EXPECT_EQ(invoke(&g, 120, InvokeKind::PropertyGet, {2}).toInt(), 1200);
    // The height may come back up to 15 off, while the column width above must return exactly as
    // put.
    EXPECT_NEAR(g.rowHeight(0), 350, 15) << "shown in whole pixels";
    EXPECT_EQ(g.colAlignment(2), 7);
    EXPECT_EQ(g.colData(2).toInt(), 14);
    EXPECT_TRUE(g.colHidden(3));
}

TEST(GridDispatch, shouldSetARangePropertyThroughTheCellMember)
{
    Grid g;
    g.setCols(4);
    g.setRows(4);
    // setting 2 is the alignment; one cell, then a rectangle
    invoke(&g, 158, InvokeKind::PropertyPut, {2, 0, 1, 0, 1, 4});
    // Two corners and then the value: rows 1 to 3 of columns 1 to 2. The check on cell 3,2 shows
    // that the far corner is part of the range.
    invoke(&g, 158, InvokeKind::PropertyPut, {int(CellProperty::BackColor), 1, 1, 3, 2, int(qv::com::rgb(250, 240, 240))});
    EXPECT_EQ(g.cell(CellProperty::Alignment, 0, 1).toInt(), 4);
    EXPECT_EQ(g.cell(CellProperty::Alignment, 0, 2).toInt(), qv::grid::General);
    EXPECT_EQ(g.cell(CellProperty::BackColor, 3, 2).toUInt(), qv::com::rgb(250, 240, 240));
    EXPECT_EQ(invoke(&g, 158, InvokeKind::PropertyGet, {2, 0, 1}).toInt(), 4);
    // The last argument is taken as the value, so {2, 0, 4} leaves setting 2 and row 0 with no
    // column to go with them.
    EXPECT_THROW(invoke(&g, 158, InvokeKind::PropertyPut, {2, 0, 4}), qv::com::ComError) << "a row without a column";
}

TEST(GridDispatch, shouldServeTheLookSettingsKnownByNumber)
{
    Grid g;
    struct Case {
        int dispid;
        QVariant value;
    };
    const Case cases[] = {
        {12, 1}, {22, int(qv::com::rgb(0, 0, 128))}, {29, 3}, {39, 300}, {42, 1}, {61, 0},
        {66, 1}, {71, 2}, {88, true}, {101, 1}, {-504, 1}, {-520, 0},
    };
    for (const Case &c : cases) {
        invoke(&g, c.dispid, InvokeKind::PropertyPut, {c.value});
        EXPECT_EQ(invoke(&g, c.dispid, InvokeKind::PropertyGet), c.value) << c.dispid;
    }
    // The typed members are read after the loop because a put and get that merely echoed a stored
    // number would pass every case above.
    EXPECT_EQ(g.editable(), qv::grid::EditMode::KeyboardMouse);
    EXPECT_EQ(g.rowHeightMin(), 300);
    EXPECT_TRUE(g.extendLastCol());
    EXPECT_EQ(g.frameShape(), QFrame::Box) << "flat look with a single-line border";
    invoke(&g, -504, InvokeKind::PropertyPut, {0});
    EXPECT_EQ(g.frameShape(), QFrame::NoFrame);
    // An unknown ID has to raise an error, not hand back an empty value.
    EXPECT_THROW(invoke(&g, 9999, InvokeKind::PropertyGet), qv::com::ComError);
}
