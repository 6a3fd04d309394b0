// A control's own state, kept with its window (Window::control) and tagged with its type, so that
// a procedure handed a window of another kind (a subclass calling the wrong procedure) finds none
// rather than another control's record.
#pragma once

#include <memory>

#include "windows/manager.h"

namespace unit::controls {

template <class State>
const void* KindOf() {
  static const char kind = 0;
  return &kind;
}

// The state of `hwnd` if it is a `State`, or null.
template <class State>
State* StateOf(HWND hwnd) {
  windows::Window* window = windows::Manager().Peek(hwnd);
  if (!window || window->controlKind != KindOf<State>()) return nullptr;
  return static_cast<State*>(window->control.get());
}

// Gives `hwnd` a new `State`, replacing whatever it held.
template <class State>
State* MakeState(HWND hwnd) {
  windows::Window* window = windows::Manager().Peek(hwnd);
  if (!window) return nullptr;
  auto state = std::make_shared<State>();
  window->control = state;
  window->controlKind = KindOf<State>();
  return state.get();
}

}  // namespace unit::controls
