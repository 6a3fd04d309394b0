// Creating, showing, placing and destroying windows, with the messages of each as Windows CE
// sends them (there are no non-client messages):
//   creation      WM_CREATE, WM_SIZE, WM_MOVE; with WS_VISIBLE then as for a show
//   show          WM_SHOWWINDOW(TRUE), WM_WINDOWPOSCHANGING; a top-level window that is activated
//                 (SW_SHOW and SW_SHOWNORMAL, while its thread holds the foreground, nobody does, or
//                 its program has just started) then gets WM_ACTIVATE(WA_ACTIVE) and WM_SETFOCUS;
//                 then WM_WINDOWPOSCHANGED; the window repaints later (WM_PAINT, with
//                 WM_ERASEBKGND from BeginPaint)
//   hide          WM_SHOWWINDOW(FALSE), WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED; the active
//                 window then gets WM_ACTIVATE(WA_INACTIVE) and its focus WM_KILLFOCUS, and the next
//                 window below is activated
//   move, size    WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, whose default processing sends
//                 WM_MOVE and WM_SIZE for what changed
//   destroy       a visible window leaves the screen (WM_WINDOWPOSCHANGING and
//                 WM_WINDOWPOSCHANGED, no WM_SHOWWINDOW) and, when it was active, is deactivated as
//                 for a hide; then it gets WM_DESTROY and after it each of its children (theirs
//                 before the next child's), so that every child still exists while its parent
//                 handles WM_DESTROY.
// Every change of place goes through SetWindowPosCore, which tells the window of it with a
// WINDOWPOS record: first the record of what is asked (the window may change it), then the
// record of what was done, whose flags say what did not change (SWP_NOMOVE, SWP_NOSIZE).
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

// `area` (the window's client coordinates) shows anew: the window and each visible child that
// lies there repaint their part of it.
void InvalidateExposed(Window& window, const gdi::RegionShape& area) {
  if (area.empty()) return;
  InvalidateRegion(window, area, true);
  for (Window* child : window.children) {
    if (!child->visible()) continue;
    const RECT f = child->frame();
    gdi::RegionShape theirs = area;
    theirs.Offset(-(child->rect.left + f.left), -(child->rect.top + f.top));
    InvalidateExposed(*child, theirs);
  }
}

// What repaints after a visible window moved or changed size. A child is drawn into its parent's
// surface: its parent repaints what it uncovered, and a child that moved repaints all of itself.
// A window that only changed size keeps what it had drawn and repaints what it gained, or its
// whole client area where its class asks for that (CS_HREDRAW for a new width, CS_VREDRAW for a
// new height); a top-level window carries its surface along. Its frame is drawn again at once.
void RepaintMoved(Window& window, const RECT& old, bool moved) {
  if (window.parent) {
    gdi::RegionShape uncovered;
    gdi::RegionShape::Combine(gdi::RegionShape::Of(old), gdi::RegionShape::Of(window.rect),
                              gdi::RegionShape::Op::Diff, uncovered);
    InvalidateRegion(*window.parent, uncovered, true);
    if (moved) {
      InvalidateAll(window);
      return;
    }
  }
  const RECT f = window.frame();
  const RECT before{0, 0, std::max<LONG>(0, old.right - old.left - f.left - f.right),
                    std::max<LONG>(0, old.bottom - old.top - f.top - f.bottom)};
  const RECT after = window.client();
  const UINT classStyle = window.cls ? window.cls->style : 0;
  if (((classStyle & CS_HREDRAW) && before.right != after.right) ||
      ((classStyle & CS_VREDRAW) && before.bottom != after.bottom))
    Invalidate(window, nullptr, true);
  gdi::RegionShape gained;
  gdi::RegionShape::Combine(gdi::RegionShape::Of(after), gdi::RegionShape::Of(before), gdi::RegionShape::Op::Diff,
                            gained);
  InvalidateExposed(window, gained);
  DrawFrame(window);
}

// What no record of a WINDOWPOS message says: nothing moved, nothing was sized, the z-order
// stayed, nothing was shown, hidden or redrawn.
constexpr UINT kNoChange = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER;
constexpr UINT kChanges = kNoChange | SWP_FRAMECHANGED | SWP_SHOWWINDOW | SWP_HIDEWINDOW | SWP_NOREDRAW;

// Every child gets WM_DESTROY after its parent, each on its own thread; a child whose own
// destruction has begun is told by that.
void SendDestroy(Window& window) {
  auto keep = window.shared_from_this();
  window.destroying = true;
  CallProc(window, WM_DESTROY, 0, 0);
  for (const auto& child : ChildrenOf(window)) {
    if (child->destroying) continue;
    if (child->thread == CurrentThread())
      SendDestroy(*child);
    else
      CarryOut(*child, [child] {
        SendDestroy(*child);
        return LRESULT{0};
      });
  }
}

// The windows that `owner` owns go before it: those of its own thread are destroyed, and those of
// another thread, which only their thread may destroy, are owned by nobody from then on.
void DestroyOwned(Window& owner) {
  std::vector<std::shared_ptr<Window>> owned;
  for (Window* top : Manager().topLevels())
    if (top->owner == owner.hwnd && top != &owner)
      owned.push_back(std::static_pointer_cast<Window>(top->shared_from_this()));
  for (const auto& window : owned) {
    if (window->destroying) continue;
    if (window->thread == owner.thread)
      DestroyWindowCore(*window);
    else
      window->owner = nullptr;
  }
}

// The last step of every destruction: the window leaves every list; what was queued for it goes.
void Finalize(Window& window) {
  for (const auto& child : ChildrenOf(window))
    if (!child->destroyed) DestroySilently(*child);
  if (MessageQueue* queue = window.queue.get()) {
    std::erase_if(queue->timers, [&](const Timer& t) { return t.hwnd == window.hwnd; });
    erase_if(queue->posted, [&](const QueuedMessage& m) { return m.msg.hwnd == window.hwnd; });
    erase_if(queue->input, [&](const QueuedMessage& m) { return m.msg.hwnd == window.hwnd; });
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

  // CW_USEDEFAULT: an overlapped window fills the screen from its position; for a pop-up or a
  // child it means 0, and a default width stands for the height too.
  const bool overlapped = (style & (WS_CHILD | WS_POPUP)) == 0;
  if (x == CW_USEDEFAULT) x = y = 0;
  if (y == CW_USEDEFAULT) y = 0;
  if (width == CW_USEDEFAULT) {
    width = overlapped ? std::max(0, wm.screen().width() - x) : 0;
    height = overlapped ? std::max(0, wm.screen().height() - y) : 0;
  }
  if (height == CW_USEDEFAULT) height = overlapped ? std::max(0, wm.screen().height() - y) : 0;
  width = std::max(width, 0);
  height = std::max(height, 0);

  auto window = std::make_shared<Window>();
  window->cls = cls;
  window->thread = &thread;
  window->process = &thread.process();
  window->queue = state.queue;
  window->parent = child ? parent : nullptr;
  // A top-level window created with a parent is owned by that window's top-level window.
  if (!child && parent) window->owner = parent->top().hwnd;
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
  CallProc(*window, WM_SIZE, 0, MAKELPARAM(window->clientWidth(), window->clientHeight()));
  CallProc(*window, WM_MOVE, 0, MAKELPARAM(window->rect.left + window->frame().left, window->rect.top + window->frame().top));
  if (window->destroying) return nullptr;
  if (style & WS_VISIBLE) ShowWindowCore(*window, SW_SHOW);
  return window->destroyed ? nullptr : window->hwnd;
}

BOOL DestroyWindowCore(Window& window) {
  if (window.destroying) return TRUE;
  window.destroying = true;
  auto keep = window.shared_from_this();
  if (window.visible())
    SetWindowPosCore(window, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER);
  if (window.destroyed) return TRUE;
  DestroyOwned(window);
  LeaveWindow(window, false);
  SendDestroy(window);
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

void SetVisibleStyle(Window& window, bool visible) {
  if (visible == window.visible()) return;
  if (visible) {
    window.style |= WS_VISIBLE;
    InvalidateAll(window);
  } else {
    TakeOffScreen(window);
  }
}

BOOL ShowWindowCore(Window& window, int command) {
  auto keep = window.shared_from_this();
  const bool was = window.visible();
  // A child is never activated and keeps its place among its siblings.
  const UINT child = window.child() ? SWP_NOACTIVATE | SWP_NOZORDER : 0u;
  UINT flags = 0;
  switch (command) {
    case SW_HIDE:
    case SW_MINIMIZE:
    case 2:   // SW_SHOWMINIMIZED
    case 7:   // SW_SHOWMINNOACTIVE
    case 11:  // SW_FORCEMINIMIZE
      // The unit's shell has no minimized state: a minimized window is a hidden one.
      if (!was) return FALSE;
      CallProc(window, WM_SHOWWINDOW, FALSE, 0);
      if (window.destroyed) return TRUE;
      SetWindowPosCore(window, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | child);
      return TRUE;
    case SW_SHOWNOACTIVATE:
      // Shown where it is in the z-order, the active window stays active.
      flags = SWP_NOACTIVATE | SWP_NOZORDER;
      break;
    case SW_SHOWNA:
      flags = SWP_NOACTIVATE;
      break;
    case SW_SHOW:
      break;
    case SW_SHOWNORMAL:
    case SW_SHOWMAXIMIZED:
    case SW_RESTORE:
    case 10:  // SW_SHOWDEFAULT
      // These activate a window that is already visible too.
      if (was) {
        SetWindowPosCore(window, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | child);
        return TRUE;
      }
      break;
    default:
      SetError(ERROR_INVALID_PARAMETER);
      return FALSE;
  }
  if (was) return TRUE;
  CallProc(window, WM_SHOWWINDOW, TRUE, 0);
  if (window.destroying) return FALSE;
  SetWindowPosCore(window, HWND_TOP, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE | flags | child);
  return FALSE;
}

BOOL SetWindowPosCore(Window& window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  WindowManager& wm = Manager();
  auto keep = window.shared_from_this();

  // The record of WM_WINDOWPOSCHANGING is what the caller asked; the window may change it.
  WINDOWPOS pos{window.hwnd, insertAfter, x, y, cx, cy, flags};
  if (!(flags & SWP_NOSENDCHANGING)) {
    CallProc(window, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    if (window.destroyed) return TRUE;
    // Whether it activates is not the window's to change.
    pos.hwnd = window.hwnd;
    pos.flags = (pos.flags & ~SWP_NOACTIVATE) | (flags & SWP_NOACTIVATE);
  }
  // Then the flags say what stays as it is: the place, the size, the z-order (a window already
  // just below the one it is to follow), and for a hidden window the screen.
  const RECT old = window.rect;
  pos.cx = std::max(pos.cx, 0);
  pos.cy = std::max(pos.cy, 0);
  if (pos.flags & SWP_NOMOVE) pos.x = old.left, pos.y = old.top;
  if (pos.flags & SWP_NOSIZE) pos.cx = old.right - old.left, pos.cy = old.bottom - old.top;
  if (pos.cx == old.right - old.left && pos.cy == old.bottom - old.top) pos.flags |= SWP_NOSIZE;
  if (pos.x == old.left && pos.y == old.top) pos.flags |= SWP_NOMOVE;
  if (window.visible()) {
    pos.flags &= ~SWP_SHOWWINDOW;
  } else {
    pos.flags &= ~SWP_HIDEWINDOW;
    if (!(pos.flags & SWP_SHOWWINDOW)) pos.flags |= SWP_NOREDRAW;
  }
  const bool special = pos.hwndInsertAfter == HWND_TOP || pos.hwndInsertAfter == HWND_BOTTOM ||
                       pos.hwndInsertAfter == HWND_TOPMOST || pos.hwndInsertAfter == HWND_NOTOPMOST;
  if (!(pos.flags & SWP_NOZORDER)) {
    // A window handle that is not a sibling (the record may have been changed) puts it at the
    // top. A window already where it is asked to go keeps its place, and the record says so.
    auto after = special ? nullptr : wm.Lookup(pos.hwndInsertAfter);
    const auto& siblings = window.parent ? window.parent->children : wm.topLevels();
    const std::vector<Window*> before = siblings;
    const DWORD exStyle = window.exStyle;
    wm.PlaceAfter(window, special || (after && after->parent == window.parent) ? pos.hwndInsertAfter : HWND_TOP);
    if (siblings == before && window.exStyle == exStyle) pos.flags |= SWP_NOZORDER;
  }
  flags = pos.flags;

  RECT next = old;
  if (!(flags & SWP_NOMOVE))
    next = gdi::ClampedRect(pos.x, pos.y, int64_t{pos.x} + (old.right - old.left),
                            int64_t{pos.y} + (old.bottom - old.top));
  if (!(flags & SWP_NOSIZE))
    next = gdi::ClampedRect(next.left, next.top, int64_t{next.left} + pos.cx, int64_t{next.top} + pos.cy);
  const bool moved = next.left != old.left || next.top != old.top;
  const bool sized =
      (next.right - next.left) != (old.right - old.left) || (next.bottom - next.top) != (old.bottom - old.top);
  if (moved || sized) {
    const bool wasShown = window.shown();
    window.rect = next;
    if (sized && window.surface)
      window.surface->Resize(std::min(window.width(), kMaxSurfaceSide), std::min(window.height(), kMaxSurfaceSide));
    if (!(flags & SWP_NOREDRAW) && wasShown && (sized || window.parent)) RepaintMoved(window, old, moved);
  }
  if (flags & SWP_HIDEWINDOW) {
    TakeOffScreen(window);
  } else if (flags & SWP_SHOWWINDOW) {
    window.style |= WS_VISIBLE;
    InvalidateAll(window);
  }
  if (!(flags & (SWP_NOACTIVATE | SWP_HIDEWINDOW)) && window.visible() && TakesActivation(window) &&
      wm.foreground != &window && MayTakeForeground(window)) {
    // Activation without a move in the z-order: the placement asked for above stands.
    Activate(&window, false);
  }
  if (window.destroyed) return TRUE;
  if ((flags & kChanges) != kNoChange) {
    WINDOWPOS done{window.hwnd, pos.hwndInsertAfter, window.rect.left, window.rect.top, window.width(), window.height(),
                   flags};
    CallProc(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&done));
    if (window.destroyed) return TRUE;
  }
  // The active window, hidden, hands the activation on.
  if (flags & SWP_HIDEWINDOW) LeaveWindow(window, false);
  return TRUE;
}

}  // namespace unit::windows
