/*
 * Maps keys and modifiers in both directions between Qt's values and the numeric codes hosts see.
 * Digits, letters and F1 to F24 are computed from their ranges, and the remaining keys go through
 * one table that both directions search from the top. The shift mask is built and taken apart bit
 * by bit, on its own.
 */
#include "com/keycodes.h"

#include <array>
#include <utility>

namespace qv::com {

namespace {

// Order matters where two keys share a code: the reverse search takes the first, so 9 gives
// Key_Tab rather than Key_Backtab and 13 gives Key_Return rather than Key_Enter.
constexpr std::array<std::pair<int, short>, 24> namedKeys{{
    {Qt::Key_Backspace, 8}, {Qt::Key_Tab, 9},      {Qt::Key_Backtab, 9},  {Qt::Key_Return, 13},
    {Qt::Key_Enter, 13},    {Qt::Key_Shift, 16},   {Qt::Key_Control, 17}, {Qt::Key_Alt, 18},
    {Qt::Key_Pause, 19},    {Qt::Key_Escape, 27},  {Qt::Key_Space, 32},   {Qt::Key_PageUp, 33},
    {Qt::Key_PageDown, 34}, {Qt::Key_End, 35},     {Qt::Key_Home, 36},    {Qt::Key_Left, 37},
    {Qt::Key_Up, 38},       {Qt::Key_Right, 39},   {Qt::Key_Down, 40},    {Qt::Key_Insert, 45},
    {Qt::Key_Delete, 46},   {Qt::Key_CapsLock, 20}, {Qt::Key_NumLock, 144}, {Qt::Key_Print, 44},
}};

} // namespace

short keyCodeFromQt(int key)
{
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
        return short(key); // the same codes in both
    // F5 gives 112 + 4 = 116.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return short(112 + (key - Qt::Key_F1));
    for (const auto &[qt, code] : namedKeys) {
        if (qt == key)
            return code;
    }
    return 0;
}

int qtKeyFromKeyCode(short code)
{
    if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z'))
        return code;
    if (code >= 112 && code <= 135)
        return Qt::Key_F1 + (code - 112);
    for (const auto &[qt, c] : namedKeys) {
        if (c == code)
            return qt;
    }
    return Qt::Key_unknown;
}

short shiftFromModifiers(Qt::KeyboardModifiers m)
{
    // Other modifiers, such as Meta, are dropped.
    return short((m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0));
}

Qt::KeyboardModifiers modifiersFromShift(short shift)
{
    Qt::KeyboardModifiers m;
    if (shift & 1)
        m |= Qt::ShiftModifier;
    if (shift & 2)
        m |= Qt::ControlModifier;
    if (shift & 4)
        m |= Qt::AltModifier;
    return m;
}

} // namespace qv::com
