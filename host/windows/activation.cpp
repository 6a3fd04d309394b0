// The foreground window, the focus of each thread and the pen capture.
//
// One top-level window of the unit is the foreground window; it is its thread's active window,
// and key input goes to that thread's focus window. Showing a window activates it only while its
// thread holds the foreground (or nobody does), or while its program has just started: until
// one of its windows has been activated or it has looked at its message queue, a program brings
// its first window forward whoever holds the foreground. SetForegroundWindow moves the foreground
// from one program to another. When the active window is hidden or destroyed, the next window
// below it that can be activated takes its place (the windows above it only when none is below).
// When activation moves, the old window gets
// WM_ACTIVATE(WA_INACTIVE) and its thread's focus WM_KILLFOCUS, then the new one
// WM_ACTIVATE(WA_ACTIVE) and, unless the focus is already inside it, WM_SETFOCUS. A window of
// another thread is told without waiting for it: the messages reach it, in that order, as
// sent messages that its thread handles when it next looks at its queue, so that no thread is
// held up by one that does not look. The taskbar is told of each new foreground window (shell.h).
#include <algorithm>

#include "wince/errors.h"
#include "windows/core.h"
#include "windows/shell.h"

namespace unit::windows {
namespace {

HWND HandleOf(const Window* window) { return window ? window->hwnd : nullptr; }

}  // namespace

void Activate(Window* window, bool toTop) {
  WindowManager& wm = Manager();
  if (window && (window->destroying || !window->thread)) return;
  if (window && toTop) wm.BringToTop(*window);
  Window* old = wm.foreground;
  if (old == window) return;
  wm.foreground = window;
  shell::TellForeground(window);
  // Title bars show which window is active.
  if (old && !old->destroying) DrawFrame(*old);
  if (window) DrawFrame(*window);
  if (old) {
    auto keep = old->shared_from_this();
    ThreadState& state = wm.StateOf(*old->thread);
    if (state.active == old) state.active = nullptr;
    Notify(*old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(HandleOf(window)));
    // Within one thread the focus moves below, in one step from the old window to the new.
    if (state.focus && !(window && window->thread == old->thread)) {
      Window* focus = state.focus;
      state.focus = nullptr;
      Notify(*focus, WM_KILLFOCUS, reinterpret_cast<WPARAM>(HandleOf(window)), 0);
    }
  }
  if (window && wm.foreground == window && !window->destroying) {
    auto keep = window->shared_from_this();
    wm.ForegroundOf(*window->process).startup = false;
    ThreadState& state = wm.StateOf(*window->thread);
    state.active = window;
    Notify(*window, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(HandleOf(old)));
    if (wm.foreground == window && !window->destroying && !(state.focus && state.focus->IsDescendantOf(*window)))
      SetFocusCore(state, window);
  }
}

bool MayTakeForeground(const Window& window) {
  WindowManager& wm = Manager();
  const Window* foreground = wm.foreground;
  if (!foreground || foreground->destroying || foreground->thread == window.thread) return true;
  return window.process && wm.ForegroundOf(*window.process).startup;
}

namespace {

bool CanActivate(const Window& top) {
  return !top.destroying && top.thread && top.visible() && top.enabled() && (top.exStyle & WS_EX_NOACTIVATE) == 0;
}

}  // namespace

Window* NextToActivate(const Window* leaving) {
  WindowManager& wm = Manager();
  if (leaving && leaving->owner) {
    auto owner = wm.Lookup(leaving->owner);
    if (owner && !owner->child() && CanActivate(*owner)) return owner.get();
  }
  const auto& list = wm.topLevels();
  auto at = std::find(list.begin(), list.end(), leaving);
  if (at != list.end())
    for (auto it = at + 1; it != list.end(); ++it)
      if (CanActivate(**it)) return *it;
  for (Window* top : list) {
    if (top == leaving) break;
    if (CanActivate(*top)) return top;
  }
  return nullptr;
}

void SetFocusCore(ThreadState& state, Window* window) {
  Window* old = state.focus;
  if (old == window) return;
  state.focus = window;
  if (old && !old->destroyed) Notify(*old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(HandleOf(window)), 0);
  if (window && state.focus == window && !window->destroyed)
    Notify(*window, WM_SETFOCUS, reinterpret_cast<WPARAM>(HandleOf(old)), 0);
}

void SetCaptureCore(Window* window) {
  WindowManager& wm = Manager();
  Window* old = wm.capture;
  if (old == window) return;
  wm.capture = window;
  if (old && !old->destroyed) Notify(*old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(HandleOf(window)));
}

void LeaveWindow(Window& window, bool silently) {
  WindowManager& wm = Manager();
  if (wm.capture && wm.capture->IsDescendantOf(window)) {
    if (silently)
      wm.capture = nullptr;
    else
      SetCaptureCore(nullptr);
  }
  // Deactivation first, then the focus of any thread that lies in the window (a child may belong
  // to another thread).
  if (wm.foreground && wm.foreground->IsDescendantOf(window)) {
    if (silently) {
      ThreadState& state = wm.StateOf(*wm.foreground->thread);
      if (state.active == wm.foreground) state.active = nullptr;
      wm.foreground = nullptr;
    }
    Activate(NextToActivate(&window));
  }
  // Found first, told after: a WM_KILLFOCUS handler may change the windows.
  std::vector<ThreadState*> losing;
  std::vector<Window*> stack{&window};
  while (!stack.empty()) {
    Window* w = stack.back();
    stack.pop_back();
    for (Window* child : w->children) stack.push_back(child);
    if (w->thread && wm.StateOf(*w->thread).focus == w) losing.push_back(&wm.StateOf(*w->thread));
  }
  for (ThreadState* state : losing) {
    if (!state->focus || !state->focus->IsDescendantOf(window)) continue;
    if (silently)
      state->focus = nullptr;
    else
      SetFocusCore(*state, nullptr);
  }
}

}  // namespace unit::windows
