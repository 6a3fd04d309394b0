// Windows and window classes as the window manager keeps them.
//
// A window is a kernel object with a unit-wide handle (any process may use it), owned by the
// thread that created it. Top-level windows have a backing surface of their own; a child draws
// into its top-level window's surface at its offset, so that the compositor only stacks
// top-level surfaces.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gdi/region.h"
#include "gdi/surface.h"
#include "kernel/kernel.h"
#include "wince/user.h"
#include "windows/frame.h"
#include "windows/scroll_bar.h"

namespace unit::windows {

class MessageQueue;

struct WindowClass {
  ATOM atom = 0;
  std::u16string name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  HINSTANCE instance = nullptr;
  HBRUSH background = nullptr;
  int classExtra = 0;
  int windowExtra = 0;
  std::vector<uint8_t> extra;  // the class's extra bytes
  int windows = 0;             // windows of the class that exist
};

class Window final : public Object {
 public:
  Window() : Object(ObjectType::Window) {}

  HWND hwnd = nullptr;
  std::shared_ptr<WindowClass> cls;
  Thread* thread = nullptr;  // the owner; every message of the window is handled there
  Process* process = nullptr;
  std::shared_ptr<MessageQueue> queue;  // the owner's queue
  Window* parent = nullptr;             // null for a top-level window
  HWND owner = nullptr;                 // a top-level window that it belongs to (a message box's), activated after it
  std::vector<Window*> children;        // z-order, the uppermost first

  RECT rect{};  // in the parent's client coordinates (the screen's for a top-level window)
  DWORD style = 0;
  DWORD exStyle = 0;
  LONG_PTR userData = 0;
  LONG id = 0;  // a child's identifier (the hMenu argument of CreateWindowExW)
  WNDPROC proc = nullptr;
  std::u16string text;
  std::vector<uint8_t> extra;  // the class's window extra bytes
  // The window's own scroll bars (SB_HORZ, SB_VERT), and a SCROLLBAR control's (SB_CTL).
  std::array<ScrollBar, 3> scrollBars{};
  // A system control's own state (a list box's items), which goes with the window, and the tag
  // of its type (controls/state.h).
  std::shared_ptr<void> control;
  const void* controlKind = nullptr;

  // What must be repainted, in client coordinates (every invalidation since the last paint, less
  // what was validated), and whether it must be erased first.
  gdi::RegionShape update;
  bool erase = false;

  std::shared_ptr<gdi::Surface> surface;  // top-level windows only

  bool destroying = false;  // DestroyWindow has begun: no second destruction, no new children
  bool destroyed = false;   // gone: the handle is free and no message reaches it any more

  bool visible() const { return (style & WS_VISIBLE) != 0; }
  bool enabled() const { return (style & WS_DISABLED) == 0; }
  bool topmost() const { return (exStyle & WS_EX_TOPMOST) != 0; }
  bool child() const { return parent != nullptr; }
  int width() const { return rect.right - rect.left; }
  int height() const { return rect.bottom - rect.top; }
  // How far the client area lies inside the window's rectangle on each side (windows/frame.h).
  RECT frame() const { return FrameInsets(style, exStyle); }
  int clientWidth() const {
    const RECT f = frame();
    return std::max(0, width() - f.left - f.right);
  }
  int clientHeight() const {
    const RECT f = frame();
    return std::max(0, height() - f.top - f.bottom);
  }
  RECT client() const { return RECT{0, 0, clientWidth(), clientHeight()}; }

  // The top-level window this one belongs to (itself for a top-level window).
  Window& top() {
    Window* w = this;
    while (w->parent) w = w->parent;
    return *w;
  }
  // Visible together with all its ancestors: only then is it on the screen.
  bool shown() const {
    for (const Window* w = this; w; w = w->parent)
      if (!w->visible()) return false;
    return true;
  }
  bool IsDescendantOf(const Window& ancestor) const {
    for (const Window* w = this; w; w = w->parent)
      if (w == &ancestor) return true;
    return false;
  }
  // The client area's top-left corner on the screen, and within the top-level surface (which
  // holds the whole top-level window, its non-client area too).
  POINT ScreenOrigin() const {
    POINT p{0, 0};
    for (const Window* w = this; w; w = w->parent) {
      const RECT f = w->frame();
      p.x += w->rect.left + f.left;
      p.y += w->rect.top + f.top;
    }
    return p;
  }
  POINT SurfaceOrigin() const {
    POINT p{0, 0};
    for (const Window* w = this; w; w = w->parent) {
      const RECT f = w->frame();
      p.x += f.left + (w->parent ? w->rect.left : 0);
      p.y += f.top + (w->parent ? w->rect.top : 0);
    }
    return p;
  }
  // The window's own top-left corner (outside its non-client area) on the screen and within
  // the top-level surface.
  POINT WindowScreenOrigin() const {
    const POINT p = ScreenOrigin();
    const RECT f = frame();
    return POINT{p.x - f.left, p.y - f.top};
  }
  POINT WindowSurfaceOrigin() const {
    const POINT p = SurfaceOrigin();
    const RECT f = frame();
    return POINT{p.x - f.left, p.y - f.top};
  }
};

}  // namespace unit::windows
