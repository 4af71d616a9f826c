// One key translation for the widgets that hand keys to hosts: the grid's keyDown and the key
// event of a bar's text box both give com/keycodes' code and shift state for the same key.
#include "bar/bar.h"
#include "com/keycodes.h"
#include "grid/grid.h"

#include <QKeySequence>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using qv::bar::Band;
using qv::bar::Bar;
using qv::bar::Tool;
using qv::grid::Grid;

namespace {

struct KeyCase
{
    Qt::Key key;
    int code; // 0: the key has none
};

// Each family of keys, with the keys either widget once translated on its own (function keys
// above F12, paging keys, Pause, the lock keys). Tab is left out: a text box gives it to the
// focus chain before its own key event sees it.
const KeyCase keyCases[] = {
    {Qt::Key_A, 65},        {Qt::Key_Z, 90},         {Qt::Key_0, 48},        {Qt::Key_9, 57},
    {Qt::Key_F1, 112},      {Qt::Key_F5, 116},       {Qt::Key_F12, 123},     {Qt::Key_F13, 124},
    {Qt::Key_F24, 135},     {Qt::Key_Backspace, 8},  {Qt::Key_Return, 13},   {Qt::Key_Enter, 13},
    {Qt::Key_Shift, 16},    {Qt::Key_Control, 17},   {Qt::Key_Alt, 18},      {Qt::Key_Pause, 19},
    {Qt::Key_CapsLock, 20}, {Qt::Key_Escape, 27},    {Qt::Key_Space, 32},    {Qt::Key_PageUp, 33},
    {Qt::Key_PageDown, 34}, {Qt::Key_End, 35},       {Qt::Key_Home, 36},     {Qt::Key_Left, 37},
    {Qt::Key_Up, 38},       {Qt::Key_Right, 39},     {Qt::Key_Down, 40},     {Qt::Key_Print, 44},
    {Qt::Key_Insert, 45},   {Qt::Key_Delete, 46},    {Qt::Key_NumLock, 144}, {Qt::Key_Hyper_L, 0},
};

struct Seen
{
    int code = -1; // -1: no event
    int shift = -1;
};

TEST(KeyTranslation, shouldGiveTheGridAndABarTextBoxTheSharedCodeOfEveryKey)
{
    Grid grid;
    grid.resize(300, 200);
    grid.setRows(3);
    grid.setCols(3);
    grid.show();
    Bar bar;
    bar.resize(300, 40);
    bar.addBand(QStringLiteral("Main"), Band::Kind::Docked)
        .addTool(QStringLiteral("Edit_Coe"), Tool::Kind::Text, QStringLiteral("系数："));
    bar.show();
    auto *box = bar.findChild<QLineEdit *>(QStringLiteral("Edit_Coe"));
    ASSERT_NE(box, nullptr);
    Seen inGrid, inBar;
    QObject::connect(&grid, &Grid::keyDown, [&](int &code, int shift) { inGrid = {code, shift}; });
    QObject::connect(&bar, &Bar::textKeyDown, [&](Tool *, int code, int shift) { inBar = {code, shift}; });

    for (const KeyCase &c : keyCases) {
        const std::string name = QKeySequence(c.key).toString().toStdString();
        ASSERT_EQ(qv::com::keyCodeFromQt(c.key), c.code) << name;
        // The key last, after the modifier keys the test sends first: Ctrl+Shift gives 3.
        for (const Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(), Qt::ShiftModifier | Qt::ControlModifier}) {
            // A modifier key counts itself as held, and is pressed alone.
            const Qt::KeyboardModifiers own = c.key == Qt::Key_Shift ? Qt::ShiftModifier
                                            : c.key == Qt::Key_Control ? Qt::ControlModifier
                                            : c.key == Qt::Key_Alt ? Qt::AltModifier : Qt::NoModifier;
            if (own != Qt::NoModifier && modifiers != Qt::NoModifier)
                continue;
            const int shift = qv::com::shiftFromModifiers(modifiers | own);
            inGrid = inBar = {};
            QTest::keyClick(&grid, c.key, modifiers);
            QTest::keyClick(box, c.key, modifiers);
            EXPECT_EQ(inBar.code, c.code) << name;
            EXPECT_EQ(inBar.shift, shift) << name;
            if (c.code == 0 && modifiers == Qt::KeyboardModifiers()) {
                EXPECT_EQ(inGrid.code, -1) << name << ": a key without a code raises nothing in the grid";
            } else if (c.code != 0) {
                EXPECT_EQ(inGrid.code, c.code) << name;
                EXPECT_EQ(inGrid.shift, shift) << name;
            }
        }
    }
}

} // namespace
