// Creating, showing, placing and destroying windows, with the messages of each as Windows CE
// sends them (there are no non-client messages):
//   creation      WM_CREATE, WM_SIZE, WM_MOVE; with WS_VISIBLE then as for a show
//   show          WM_SHOWWINDOW(TRUE); a top-level window that is activated (SW_SHOW and
//                 SW_SHOWNORMAL, while its thread holds the foreground or nobody does) then gets
//                 WM_ACTIVATE(WA_ACTIVE) and WM_SETFOCUS; the window repaints later (WM_PAINT,
//                 with WM_ERASEBKGND from BeginPaint)
//   hide          WM_SHOWWINDOW(FALSE); the active window then gets WM_ACTIVATE(WA_INACTIVE) and
//                 its focus WM_KILLFOCUS, and the next window is activated
//   move, size    WM_MOVE and WM_SIZE for what changed
//   destroy       the window leaves the screen (no WM_SHOWWINDOW) and, when it was active, is
//                 deactivated as for a hide; its children are destroyed (each with its own
//                 WM_DESTROY, their children first), then it gets WM_DESTROY.
#include <algorithm>

#include "gdi/rects.h"
#include "kernel/text.h"
#include "wince/errors.h"
#include "windows/core.h"

namespace unit::windows {
namespace {

// A backing surface never exceeds this in either direction; what a larger window draws beyond it
// is clipped away (nothing of it could be on an 800 x 480 screen in any case).
constexpr int kMaxSurfaceSide = 4096;

std::shared_ptr<gdi::Surface> MakeSurface(int width, int height) {
  return std::make_shared<gdi::Surface>(std::min(width, kMaxSurfaceSide), std::min(height, kMaxSurfaceSide));
}

std::vector<std::shared_ptr<Window>> ChildrenOf(const Window& window) {
  std::vector<std::shared_ptr<Window>> children;
  for (Window* child : window.children) children.push_back(std::static_pointer_cast<Window>(child->shared_from_this()));
  return children;
}

bool TakesActivation(const Window& window) {
  return !window.child() && window.enabled() && (window.exStyle & WS_EX_NOACTIVATE) == 0;
}

// Takes a visible window off the screen: a child leaves a hole in its parent that the parent
// repaints.
void TakeOffScreen(Window& window) {
  const bool wasShown = window.shown();
  window.style &= ~WS_VISIBLE;
  ForgetUpdate(window);
  if (wasShown && window.parent && !window.parent->destroying) Invalidate(*window.parent, &window.rect, true);
}

// Every visible part of a window and its children repaints (it has just appeared or moved).
void InvalidateAll(Window& window) {
  Invalidate(window, nullptr, true);
  for (Window* child : window.children)
    if (child->visible()) InvalidateAll(*child);
}

BOOL Show(Window& window, bool toTop, bool activate, bool showMessage) {
  const bool was = window.visible();
  auto keep = window.shared_from_this();
  if (!was) {
    if (showMessage) CallProc(window, WM_SHOWWINDOW, TRUE, 0);
    if (window.destroying) return FALSE;
    window.style |= WS_VISIBLE;
    if (toTop) Manager().BringToTop(window);
    InvalidateAll(window);
  }
  if (activate && TakesActivation(window) && MayTakeForeground(window)) Activate(&window);
  return was ? TRUE : FALSE;
}

BOOL Hide(Window& window, bool showMessage) {
  if (!window.visible()) return FALSE;
  auto keep = window.shared_from_this();
  if (showMessage) CallProc(window, WM_SHOWWINDOW, FALSE, 0);
  if (window.destroying || !window.visible()) return TRUE;
  TakeOffScreen(window);
  LeaveWindow(window, false);
  return TRUE;
}

// The last step of every destruction: the window leaves every list; what was queued for it goes.
void Finalize(Window& window) {
  for (const auto& child : ChildrenOf(window))
    if (!child->destroyed) DestroySilently(*child);
  if (MessageQueue* queue = window.queue.get()) {
    std::erase_if(queue->timers, [&](const Timer& t) { return t.hwnd == window.hwnd; });
    std::erase_if(queue->posted, [&](const QueuedMessage& m) { return m.msg.hwnd == window.hwnd; });
    std::erase_if(queue->input, [&](const QueuedMessage& m) { return m.msg.hwnd == window.hwnd; });
    std::erase(queue->dirty, &window);
  }
  if (window.thread) {
    ThreadState& state = Manager().StateOf(*window.thread);
    if (state.active == &window) state.active = nullptr;
    if (state.focus == &window) state.focus = nullptr;
  }
  if (window.cls) --window.cls->windows;
  Manager().Remove(window);
  window.surface.reset();
}

}  // namespace

HWND CreateWindowCore(DWORD exStyle, const std::shared_ptr<WindowClass>& cls, LPCWSTR title, DWORD style, int x, int y,
                      int width, int height, Window* parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  WindowManager& wm = Manager();
  Thread& thread = *CurrentThread();
  ThreadState& state = wm.StateOf(thread);
  const bool child = (style & WS_CHILD) != 0;

  // CW_USEDEFAULT: a top-level window fills the screen from its position; a child starts empty
  // at its parent's corner.
  if (x == CW_USEDEFAULT) x = y = 0;
  if (y == CW_USEDEFAULT) y = 0;
  if (width == CW_USEDEFAULT) width = child ? 0 : std::max(0, wm.screen().width() - x);
  if (height == CW_USEDEFAULT) height = child ? 0 : std::max(0, wm.screen().height() - y);
  width = std::max(width, 0);
  height = std::max(height, 0);

  auto window = std::make_shared<Window>();
  window->cls = cls;
  window->thread = &thread;
  window->process = &thread.process();
  window->queue = state.queue;
  window->parent = child ? parent : nullptr;
  window->style = style & ~WS_VISIBLE;
  window->exStyle = child ? (exStyle & ~WS_EX_TOPMOST) : exStyle;
  window->proc = cls->proc;
  window->text = std::u16string(View(title));
  window->extra.assign(static_cast<size_t>(cls->windowExtra), 0);
  window->id = child ? static_cast<LONG>(reinterpret_cast<uintptr_t>(menu)) : 0;
  window->rect = gdi::ClampedRect(x, y, int64_t{x} + width, int64_t{y} + height);
  if (!child) window->surface = MakeSurface(window->width(), window->height());
  if (!wm.Add(window)) return nullptr;
  ++cls->windows;

  CREATESTRUCTW create{};
  create.lpCreateParams = param;
  create.hInstance = instance;
  create.hMenu = menu;
  create.hwndParent = parent ? parent->hwnd : nullptr;
  create.cy = window->height();
  create.cx = window->width();
  create.y = window->rect.top;
  create.x = window->rect.left;
  create.style = static_cast<LONG>(style);
  create.lpszName = title;
  create.lpszClass = cls->name.c_str();
  create.dwExStyle = exStyle;
  if (CallProc(*window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
    if (!window->destroying) DestroyWindowCore(*window);
    return nullptr;
  }
  if (window->destroying) return nullptr;
  CallProc(*window, WM_SIZE, 0, MAKELPARAM(window->width(), window->height()));
  CallProc(*window, WM_MOVE, 0, MAKELPARAM(window->rect.left, window->rect.top));
  if (window->destroying) return nullptr;
  if (style & WS_VISIBLE) Show(*window, true, true, true);
  return window->destroyed ? nullptr : window->hwnd;
}

BOOL DestroyWindowCore(Window& window) {
  if (window.destroying) return TRUE;
  window.destroying = true;
  auto keep = window.shared_from_this();
  if (window.visible()) TakeOffScreen(window);
  LeaveWindow(window, false);
  // Children first, each on its own thread.
  for (const auto& child : ChildrenOf(window)) {
    if (child->destroying) continue;
    if (child->thread == CurrentThread())
      DestroyWindowCore(*child);
    else
      CarryOut(*child, [child] { return static_cast<LRESULT>(DestroyWindowCore(*child)); });
  }
  CallProc(window, WM_DESTROY, 0, 0);
  Finalize(window);
  return TRUE;
}

void DestroySilently(Window& window) {
  if (window.destroyed) return;
  window.destroying = true;
  auto keep = window.shared_from_this();
  if (window.visible()) TakeOffScreen(window);
  LeaveWindow(window, true);
  Finalize(window);
}

BOOL ShowWindowCore(Window& window, int command) {
  switch (command) {
    case SW_HIDE:
      return Hide(window, true);
    case SW_MINIMIZE:
    case 2:   // SW_SHOWMINIMIZED
    case 7:   // SW_SHOWMINNOACTIVE
    case 11:  // SW_FORCEMINIMIZE
      // The unit's shell has no minimized state: a minimized window is a hidden one.
      return Hide(window, true);
    case SW_SHOWNOACTIVATE:
      // Shown where it is in the z-order, the active window stays active.
      return Show(window, false, false, true);
    case SW_SHOWNA:
      return Show(window, true, false, true);
    case SW_SHOW:
      if (window.visible()) return TRUE;
      return Show(window, true, true, true);
    case SW_SHOWNORMAL:
    case SW_SHOWMAXIMIZED:
    case SW_RESTORE:
    case 10:  // SW_SHOWDEFAULT
      return Show(window, true, true, true);
    default:
      SetError(ERROR_INVALID_PARAMETER);
      return FALSE;
  }
}

BOOL SetWindowPosCore(Window& window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  WindowManager& wm = Manager();
  auto keep = window.shared_from_this();
  if (!(flags & SWP_NOZORDER)) wm.PlaceAfter(window, insertAfter);

  const RECT old = window.rect;
  RECT next = old;
  if (!(flags & SWP_NOMOVE))
    next = gdi::ClampedRect(x, y, int64_t{x} + (old.right - old.left), int64_t{y} + (old.bottom - old.top));
  if (!(flags & SWP_NOSIZE))
    next = gdi::ClampedRect(next.left, next.top, int64_t{next.left} + std::max(cx, 0),
                            int64_t{next.top} + std::max(cy, 0));
  const bool moved = next.left != old.left || next.top != old.top;
  const bool sized =
      (next.right - next.left) != (old.right - old.left) || (next.bottom - next.top) != (old.bottom - old.top);
  if (moved || sized) {
    const bool wasShown = window.shown();
    window.rect = next;
    if (sized && window.surface)
      window.surface->Resize(std::min(window.width(), kMaxSurfaceSide), std::min(window.height(), kMaxSurfaceSide));
    if (!(flags & SWP_NOREDRAW) && wasShown) {
      // A child is drawn into its parent's surface: where it was must be repainted by the
      // parent, where it is now by itself. A top-level window carries its surface along.
      if (window.parent) Invalidate(*window.parent, &old, true);
      if (sized || window.parent) InvalidateAll(window);
    }
    if (moved) CallProc(window, WM_MOVE, 0, MAKELPARAM(window.rect.left, window.rect.top));
    if (sized && !window.destroying) CallProc(window, WM_SIZE, 0, MAKELPARAM(window.width(), window.height()));
  }
  if (window.destroying) return TRUE;
  if (flags & SWP_HIDEWINDOW) {
    Hide(window, false);
  } else if (flags & SWP_SHOWWINDOW) {
    Show(window, false, false, false);
  }
  if (!(flags & SWP_NOACTIVATE) && window.visible() && TakesActivation(window) && wm.foreground != &window &&
      MayTakeForeground(window)) {
    // Activation without a move in the z-order: the placement asked for above stands.
    Activate(&window, false);
  }
  return TRUE;
}

}  // namespace unit::windows
