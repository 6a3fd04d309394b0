// Pen input for tests and the front end: where the pen touches, lifts and moves, in screen
// coordinates. Each call queues the input messages for the thread of the window under the pen
// (or of the window that captured the pen) and returns; the unit handles them when it runs.
//
// A button-down becomes WM_LBUTTONDBLCLK instead when the window's class has CS_DBLCLKS and the
// previous button-down went to the same window less than kDoubleClickTimeMs before, within
// kDoubleClickWidth x kDoubleClickHeight pixels centred on it; the button-down after a
// double-click starts afresh. The calls must come from a unit thread (an attached host thread).
#pragma once

#include <cstdint>
#include <vector>

namespace unit::windows {

inline constexpr uint32_t kDoubleClickTimeMs = 500;
inline constexpr int kDoubleClickWidth = 4;   // SM_CXDOUBLECLK
inline constexpr int kDoubleClickHeight = 4;  // SM_CYDOUBLECLK

void PenDown(int x, int y);
void PenMove(int x, int y);
void PenUp(int x, int y);
// Down and up at one point, at one moment.
void Tap(int x, int y);
// Two taps at one point: a double-click for a window that asks for them.
void DoubleTap(int x, int y);

// The virtual keys that are down now in the unit's key state (as GetAsyncKeyState reports them),
// in order; a key whose key-up never came stays in it.
std::vector<uint8_t> KeysDown();

}  // namespace unit::windows
