// The window manager's operations, shared by the exported calls. All of them run on a unit thread
// inside a platform call; those that take a Window act on a live window and run on its owner's
// thread unless they say otherwise.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string_view>

#include "windows/manager.h"

namespace unit::windows {

// --- Delivery (deliver.cpp) ---
// Calls the window procedure on the calling thread (which must be the owner).
LRESULT CallProc(Window& window, UINT message, WPARAM wParam, LPARAM lParam);
// SendMessageW: a direct call on the owner's thread; from another thread the handler runs on the
// owner's thread while the caller waits, serving what is sent to it meanwhile. 0 when the owner
// ends first.
LRESULT Send(Window& window, UINT message, WPARAM wParam, LPARAM lParam);
// SendMessageTimeoutW: as Send, but the caller waits at most `timeoutMs` of unit time (false when
// it gave up), and with `serve` false it handles nothing sent to it meanwhile (SMTO_BLOCK).
bool SendWithin(Window& window, UINT message, WPARAM wParam, LPARAM lParam, uint32_t timeoutMs, bool serve,
                LRESULT* result);
// A thread that has not looked at its queue for kHungAfterMs and is not waiting on it now: it would
// not answer a sent message soon (SMTO_ABORTIFHUNG).
constexpr uint64_t kHungAfterMs = 5000;
bool IsHung(Thread& thread);
// Runs `work` on the window's owner thread: at once when that is the calling thread, otherwise
// as a sent message that the caller waits for (0 when the owner ends first).
LRESULT CarryOut(Window& window, std::function<LRESULT()> work);
// Tells a window of a message without waiting for it: a direct call on the owner's thread,
// otherwise a sent message that the owner handles when it next looks at its queue.
void Notify(Window& window, UINT message, WPARAM wParam, LPARAM lParam);
// Queues a posted message (for `hwnd`, or for the thread itself when it is null). False, with the
// error, when the queue's thread has ended or the queue is full.
bool Post(MessageQueue& queue, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Queues an input message (pen or key) for the window's thread.
void PostInput(Window& window, UINT message, WPARAM wParam, LPARAM lParam, bool translated = false);
// Handles every sent message waiting in the calling thread's queue.
void ServeSent(ThreadState& state);
// A posted message that DispatchMessageW hands to its window procedure, for a trace of the run.
void Dispatching(const MSG& msg);
// GetMessageW (wait) and PeekMessageW (no wait): the next message for `filter`, or false.
bool Retrieve(MSG* msg, const MessageFilter& filter, bool remove, bool wait);

// --- Life of a window (lifecycle.cpp) ---
HWND CreateWindowCore(DWORD exStyle, const std::shared_ptr<WindowClass>& cls, LPCWSTR title, DWORD style, int x, int y,
                      int width, int height, Window* parent, HMENU menu, HINSTANCE instance, LPVOID param);
BOOL DestroyWindowCore(Window& window);
// Destroys a window and its children without a message (their thread or process ended).
void DestroySilently(Window& window);
BOOL ShowWindowCore(Window& window, int command);
// WS_VISIBLE set or cleared through the window's style: it appears or leaves the screen, and
// nothing else happens (no message, no activation).
void SetVisibleStyle(Window& window, bool visible);
BOOL SetWindowPosCore(Window& window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);

// --- Activation, focus, capture (activation.cpp) ---
// Makes `window` (a top-level window, or null) the foreground window: it goes to the top of its
// band (unless `toTop` is false), the old foreground window is deactivated and loses the focus,
// the new one is activated and takes it.
void Activate(Window* window, bool toTop = true);
// Whether showing, placing or focusing `window` may also make it the foreground window: only while
// its thread holds the foreground, nobody does, or its program has just started (no window of it
// activated yet, its queue not looked at). A program takes the foreground from another with
// SetForegroundWindow.
bool MayTakeForeground(const Window& window);
// The window that becomes active when `leaving` no longer can be: its owner if it has one that
// can be activated, else the next visible, enabled top-level window below it that takes
// activation, else the uppermost such window above it.
Window* NextToActivate(const Window* leaving);
// Moves the focus of the window's thread (null: no focus).
void SetFocusCore(ThreadState& state, Window* window);
// Called while a window is hidden, disabled or destroyed: the foreground, focus and capture leave
// it and its children.
void LeaveWindow(Window& window, bool silently);
void SetCaptureCore(Window* window);

// --- Window procedures as LONGs (proc_address.cpp) ---
// The procedure a 32-bit GWL_WNDPROC value stands for: a token that GetWindowLongW handed out,
// or the low half of the address of a procedure in the code of the module that `caller` (a
// return address) lies in. Null when it is neither.
WNDPROC ProcFromLong(LONG value, const void* caller);

// --- Painting (paint.cpp) ---
// Adds `area` (client coordinates; null for the whole client area) to what the window must
// repaint. Its children are not touched: every window clips its children.
void Invalidate(Window& window, const RECT* area, bool erase);
void InvalidateRegion(Window& window, const gdi::RegionShape& area, bool erase);
// Every visible window, its children too, repaints what of it lies in `screen` (screen
// coordinates; null for all of it).
void InvalidateScreen(const RECT* screen, bool erase);
// Takes `area` (null: everything) out of what the window must repaint.
void Validate(Window& window, const RECT* area);
void ValidateRegion(Window& window, const gdi::RegionShape& area);
// Forgets what a window and its children had to repaint (they were hidden or destroyed).
void ForgetUpdate(Window& window);
// The window of the queue to paint next: a parent before its children.
Window* NextToPaint(MessageQueue& queue, const MessageFilter& filter);
// A device context on the window's client area within its ancestors', leaving out its visible
// children and the visible siblings above it (and above its ancestors), and limited to `area`
// (client coordinates; null for all of it).
HDC MakeWindowDc(Window& window, const gdi::RegionShape* area);

// Copies text into a caller's buffer of `size` characters, cut to fit and terminated; the number
// of characters copied.
inline int CopyText(std::u16string_view text, LPWSTR buffer, size_t size) {
  if (!buffer || size == 0) return 0;
  const size_t n = std::min(text.size(), size - 1);
  std::copy_n(text.data(), n, buffer);
  buffer[n] = 0;
  return static_cast<int>(n);
}

// --- Keys (keys.cpp) ---
// The window that key input goes to: the focus of the foreground window's thread.
Window* KeyTarget();
using KeyState = std::array<uint8_t, 256>;
// Records a key going down or up in a key state (the unit's, or a thread's as far as it has taken
// its key messages).
void SetKeyDown(KeyState& keys, BYTE vk, bool down);
// The character that TranslateMessage makes of a key-down with the given key state, or 0.
WCHAR CharacterOf(const KeyState& keys, BYTE vk);

// --- Message boxes (message_box.cpp) ---
// MessageBoxW: shows the box and runs its loop on the calling thread until it is answered; the
// button's identifier, or 0.
int MessageBoxCore(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

}  // namespace unit::windows
