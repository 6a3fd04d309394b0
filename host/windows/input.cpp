// Pen input: from a point on the screen to the input messages of a window.
#include "windows/input.h"

#include <cstdlib>
#include <utility>

#include "windows/core.h"

namespace unit::windows {
namespace {

// The window that pen input at `screen` goes to: the capture window wherever the pen is,
// otherwise the window under it, unless that one (or its top-level window) is disabled.
Window* PenTarget(POINT screen) {
  WindowManager& wm = Manager();
  if (wm.capture && !wm.capture->destroying) return wm.capture;
  Window* window = wm.WindowAt(screen);
  if (!window || !window->enabled() || !window->top().enabled()) return nullptr;
  return window;
}

LPARAM ClientPoint(const Window& window, POINT screen) {
  const POINT origin = window.ScreenOrigin();
  // Signed 16-bit coordinates: a captured pen beyond the window's left or top edge is negative.
  return MAKELPARAM(static_cast<WORD>(static_cast<int16_t>(screen.x - origin.x)),
                    static_cast<WORD>(static_cast<int16_t>(screen.y - origin.y)));
}

bool IsDoubleClick(const WindowManager::Click& last, const Window& window, POINT pt, uint64_t now) {
  if (!(window.cls->style & CS_DBLCLKS) || last.hwnd != window.hwnd) return false;
  if (now - last.time >= kDoubleClickTimeMs) return false;
  return std::abs(pt.x - last.pt.x) <= kDoubleClickWidth / 2 && std::abs(pt.y - last.pt.y) <= kDoubleClickHeight / 2;
}

// The pen lifted after it was put down on a window's non-client area: on the button it was put
// down on, the button acts (the close button posts WM_CLOSE, the OK button WM_COMMAND with IDOK).
void PressFrameButton(WindowManager& wm, POINT pt) {
  const HWND hwnd = std::exchange(wm.framePress, nullptr);
  const FramePart part = std::exchange(wm.framePart, FramePart::Client);
  Window* target = PenTarget(pt);
  if (!target || target->hwnd != hwnd) return;
  const POINT corner = target->WindowScreenOrigin();
  if (HitFrame(*target, POINT{pt.x - corner.x, pt.y - corner.y}) != part) return;
  if (part == FramePart::Close) PostMessageW(hwnd, WM_CLOSE, 0, 0);
  if (part == FramePart::Ok) PostMessageW(hwnd, WM_COMMAND, IDOK, 0);
}

// A window's own scroll bar under the pen: which one, where it lies (window coordinates) and
// where the pen is in the window.
struct BarAt {
  int which = SB_VERT;
  RECT area{};
  POINT pt{};
};
BarAt FindBar(const Window& window, FramePart part, POINT screen) {
  const FrameLayout layout = LayoutFrame(window.style, window.exStyle, window.width(), window.height());
  const POINT corner = window.WindowScreenOrigin();
  const bool vertical = part == FramePart::VScroll;
  return BarAt{vertical ? SB_VERT : SB_HORZ, vertical ? layout.vscroll : layout.hscroll,
               POINT{screen.x - corner.x, screen.y - corner.y}};
}

void TellScroll(Window& window, int which, int code, int pos = 0) {
  if (!window.queue) return;
  Post(*window.queue, window.hwnd, which == SB_VERT ? WM_VSCROLL : WM_HSCROLL,
       MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos)), 0);
}

// An arrow or the track held down repeats, first after 400 ms and then every 100 ms, while the pen
// stays on it: a timer of the window manager's own on the window, whose procedure
// DispatchMessageW calls, so that the window's procedure never sees it.
constexpr UINT_PTR kScrollRepeatTimer = 0xFFFF5C01;
constexpr UINT kFirstRepeatMs = 400;
constexpr UINT kRepeatMs = 100;

void StopRepeat(Window& window) {
  if (window.queue)
    std::erase_if(window.queue->timers,
                  [&](const Timer& t) { return t.hwnd == window.hwnd && t.id == kScrollRepeatTimer; });
}

void CALLBACK RepeatScroll(HWND hwnd, UINT, UINT_PTR, DWORD) {
  WindowManager& wm = Manager();
  auto window = wm.Lookup(hwnd);
  if (!window) return;
  if (wm.framePress != hwnd || wm.scrollCode < 0 || wm.scrollCode == SB_THUMBTRACK) {
    StopRepeat(*window);
    return;
  }
  for (Timer& t : window->queue->timers)
    if (t.hwnd == hwnd && t.id == kScrollRepeatTimer && t.elapse != kRepeatMs) {
      t.elapse = kRepeatMs;
      t.due = TheKernel().Now() + kRepeatMs;
    }
  const BarAt at = FindBar(*window, wm.framePart, wm.penPos);
  ScrollBar& bar = window->scrollBars[at.which];
  // A page press ends once the thumb has come under the pen.
  if (HitScrollBar(LayoutScrollBar(at.area, at.which == SB_VERT, bar), bar, at.pt) == wm.scrollCode)
    TellScroll(*window, at.which, wm.scrollCode);
}

void StartRepeat(Window& window) {
  if (!window.queue) return;
  StopRepeat(window);
  window.queue->timers.push_back(
      Timer{window.hwnd, kScrollRepeatTimer, kFirstRepeatMs, RepeatScroll, TheKernel().Now() + kFirstRepeatMs});
}

// The pen put down on a window's scroll bar: an arrow or the track tells the window at once
// (WM_VSCROLL or WM_HSCROLL), the thumb waits for the pen to move.
void PressScrollBar(WindowManager& wm, Window& window, FramePart part, POINT screen) {
  const BarAt at = FindBar(window, part, screen);
  ScrollBar& bar = window.scrollBars[at.which];
  const ScrollLayout layout = LayoutScrollBar(at.area, at.which == SB_VERT, bar);
  wm.scrollCode = HitScrollBar(layout, bar, at.pt);
  if (wm.scrollCode < 0) return;
  if (wm.scrollCode == SB_THUMBTRACK) {
    wm.scrollGrab = at.which == SB_VERT ? at.pt.y - layout.thumb.top : at.pt.x - layout.thumb.left;
    bar.trackPos = bar.pos;
    bar.tracking = true;
    return;
  }
  if (wm.scrollCode == SB_LINEUP || wm.scrollCode == SB_LINEDOWN) {
    bar.pressed = wm.scrollCode;
    DrawFrame(window);
  }
  TellScroll(window, at.which, wm.scrollCode);
  StartRepeat(window);
}

void DragScrollThumb(WindowManager& wm, POINT screen) {
  auto window = wm.Lookup(wm.framePress);
  if (!window || wm.scrollCode != SB_THUMBTRACK) return;
  const BarAt at = FindBar(*window, wm.framePart, screen);
  ScrollBar& bar = window->scrollBars[at.which];
  const ScrollLayout layout = LayoutScrollBar(at.area, at.which == SB_VERT, bar);
  const RECT& track = layout.track;
  const int offset = (at.which == SB_VERT ? at.pt.y - track.top : at.pt.x - track.left) - wm.scrollGrab;
  const int pos = PositionAt(layout, bar, offset);
  if (pos == bar.trackPos) return;
  bar.trackPos = pos;
  DrawFrame(*window);
  TellScroll(*window, at.which, SB_THUMBTRACK, pos);
}

// The pen lifted after it went down on a scroll bar: a dragged thumb tells where it was left,
// and every press ends with SB_ENDSCROLL.
void ReleaseScrollBar(WindowManager& wm) {
  const HWND hwnd = std::exchange(wm.framePress, nullptr);
  const FramePart part = std::exchange(wm.framePart, FramePart::Client);
  const int code = std::exchange(wm.scrollCode, -1);
  auto window = wm.Lookup(hwnd);
  if (!window || code < 0) return;
  const int which = part == FramePart::VScroll ? SB_VERT : SB_HORZ;
  ScrollBar& bar = window->scrollBars[which];
  if (code == SB_THUMBTRACK) TellScroll(*window, which, SB_THUMBPOSITION, bar.trackPos);
  bar.tracking = false;
  bar.pressed = -1;
  StopRepeat(*window);
  DrawFrame(*window);
  TellScroll(*window, which, SB_ENDSCROLL);
}

bool OnScrollBar(FramePart part) { return part == FramePart::VScroll || part == FramePart::HScroll; }

}  // namespace

void PenDown(int x, int y) {
  UNIT_CALL("PenDown");
  WindowManager& wm = Manager();
  const POINT pt{x, y};
  wm.penPos = pt;
  wm.penDown = true;
  SetKeyDown(wm.keys, VK_LBUTTON, true);
  Window* target = PenTarget(pt);
  if (!target) return;
  if (wm.capture != target) {
    const POINT corner = target->WindowScreenOrigin();
    const FramePart part = HitFrame(*target, POINT{pt.x - corner.x, pt.y - corner.y});
    if (part != FramePart::Client) {
      wm.framePress = target->hwnd;
      wm.framePart = part;
      if (OnScrollBar(part)) PressScrollBar(wm, *target, part, pt);
      return;
    }
  }
  const uint64_t now = TheKernel().Now();
  UINT message = WM_LBUTTONDOWN;
  if (IsDoubleClick(wm.lastClick, *target, pt, now)) {
    message = WM_LBUTTONDBLCLK;
    wm.lastClick = WindowManager::Click{};
  } else {
    wm.lastClick = WindowManager::Click{target->hwnd, now, pt};
  }
  PostInput(*target, message, MK_LBUTTON, ClientPoint(*target, pt));
}

void PenMove(int x, int y) {
  UNIT_CALL("PenMove");
  WindowManager& wm = Manager();
  const POINT pt{x, y};
  wm.penPos = pt;
  if (wm.framePress) {
    if (OnScrollBar(wm.framePart)) DragScrollThumb(wm, pt);
    return;
  }
  if (Window* target = PenTarget(pt))
    PostInput(*target, WM_MOUSEMOVE, wm.penDown ? MK_LBUTTON : 0, ClientPoint(*target, pt));
}

void PenUp(int x, int y) {
  UNIT_CALL("PenUp");
  WindowManager& wm = Manager();
  const POINT pt{x, y};
  wm.penPos = pt;
  wm.penDown = false;
  SetKeyDown(wm.keys, VK_LBUTTON, false);
  if (wm.framePress) {
    if (OnScrollBar(wm.framePart))
      ReleaseScrollBar(wm);
    else
      PressFrameButton(wm, pt);
    return;
  }
  if (Window* target = PenTarget(pt)) PostInput(*target, WM_LBUTTONUP, 0, ClientPoint(*target, pt));
}

void ObserveKeys(KeyObserver observer) {
  UNIT_CALL("ObserveKeys");
  Manager().keyObserver = std::move(observer);
}

void Tap(int x, int y) {
  PenDown(x, y);
  PenUp(x, y);
}

void DoubleTap(int x, int y) {
  Tap(x, y);
  Tap(x, y);
}

std::vector<uint8_t> KeysDown() {
  std::vector<uint8_t> down;
  const auto& keys = Manager().keys;
  for (size_t vk = 0; vk < keys.size(); ++vk)
    if (keys[vk] & 0x80) down.push_back(static_cast<uint8_t>(vk));
  return down;
}

}  // namespace unit::windows
