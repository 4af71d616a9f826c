#pragma once
// Key codes and shift states as key events hand them to hosts: the original platform's virtual
// key codes (13 Enter, 27 Esc, 65 'A', 112 F1 ...) and the shift mask (1 Shift, 2 Ctrl, 4 Alt).
// It does not translate characters typed through an input method.

#include <Qt>

namespace qv::com {

// 0 for a key without a code.
short keyCodeFromQt(int qtKey);
// Qt::Key_unknown for a code without a key.
int qtKeyFromKeyCode(short keyCode);
short shiftFromModifiers(Qt::KeyboardModifiers modifiers);
Qt::KeyboardModifiers modifiersFromShift(short shift);

} // namespace qv::com
