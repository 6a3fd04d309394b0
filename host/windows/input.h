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
#include <functional>
#include <string>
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

// What went into the keyboard input: a key event (keybd_event, PostKeybdMessage with a key) or
// characters (PostKeybdMessage), with the process that gave it. For the front end's status and
// debug lines; the observer is called on the giving thread while it holds the unit, so it must
// neither block nor call the platform.
struct KeyInput {
  uint64_t time = 0;       // unit milliseconds
  uint32_t processId = 0;  // the process of the thread that gave the input
  uint8_t vk = 0;          // 0: characters without a key
  bool down = false;
  uint32_t flags = 0;         // the key-state flags (PostKeybdMessage) or KEYEVENTF_ bits (keybd_event)
  std::u16string characters;  // the characters that go with it (PostKeybdMessage)
};
using KeyObserver = std::function<void(const KeyInput&)>;
// Replaces the unit's observer (empty: none).
void ObserveKeys(KeyObserver observer);

}  // namespace unit::windows
