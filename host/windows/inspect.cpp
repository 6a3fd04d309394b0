// The window manager's state for tests and the simulator.
#include "kernel/text.h"
#include "windows/core.h"
#include "windows/inspect.h"

namespace unit::windows {
namespace {

WindowState StateOf(const Window& window) {
  WindowState state;
  state.hwnd = window.hwnd;
  state.parent = window.parent ? window.parent->hwnd : nullptr;
  state.className = window.cls->name;
  state.title = window.text;
  const POINT origin = window.WindowScreenOrigin();
  state.rect = RECT{origin.x, origin.y, origin.x + window.width(), origin.y + window.height()};
  state.visible = window.shown();
  state.topmost = window.topmost();
  state.foreground = Manager().foreground == &window;
  state.enabled = window.enabled();
  state.threadId = window.thread ? window.thread->id() : 0;
  state.processId = window.process ? window.process->id() : 0;
  return state;
}

}  // namespace

std::optional<WindowState> DescribeWindow(HWND hwnd) {
  UNIT_CALL("DescribeWindow");
  auto window = Manager().Lookup(hwnd);
  if (!window) return std::nullopt;
  return StateOf(*window);
}

std::vector<WindowState> TopLevelWindows() {
  UNIT_CALL("TopLevelWindows");
  std::vector<WindowState> list;
  for (const Window* window : Manager().topLevels()) list.push_back(StateOf(*window));
  return list;
}

std::vector<HWND> FindWindows(std::u16string_view className, std::u16string_view title) {
  UNIT_CALL("FindWindows");
  std::vector<HWND> found;
  for (const Window* window : Manager().topLevels()) {
    if (!className.empty() && !EqualsNoCase(window->cls->name, className)) continue;
    if (!title.empty() && !EqualsNoCase(window->text, title)) continue;
    found.push_back(window->hwnd);
  }
  return found;
}

gdi::Surface Screenshot() {
  UNIT_CALL("Screenshot");
  return Manager().screen().Compose();
}

gdi::Surface WindowPicture(HWND hwnd) {
  UNIT_CALL("WindowPicture");
  auto window = Manager().Lookup(hwnd);
  if (!window || window->parent || !window->surface) return {};
  return *window->surface;
}

bool SaveScreenshot(const std::string& pngPath) {
  UNIT_CALL("SaveScreenshot");
  return Manager().screen().SavePng(pngPath);
}

}  // namespace unit::windows
