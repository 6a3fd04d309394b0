// The SCROLLBAR class: a scroll bar of its own (SBS_VERT or SBS_HORZ) that keeps its range, page
// and position in the window's SB_CTL record (windows/scroll_bar.h) and tells its parent of the
// pen with WM_VSCROLL or WM_HSCROLL, its own handle in lParam. An arrow or the track held down
// repeats, first after 400 ms and then every 100 ms, as long as the pen stays on the bar.
#include "windows/controls/controls.h"

#include "windows/controls/state.h"
#include "windows/scroll_bar.h"

namespace unit::controls {
namespace {

using windows::ScrollBar;

constexpr UINT_PTR kRepeatTimer = 1;
constexpr UINT kFirstRepeatMs = 400;
constexpr UINT kRepeatMs = 100;

// What the pen is doing on the bar, kept beside the bar's record.
struct Pen {
  int code = -1;  // the SB_ code it went down on
  int grab = 0;   // on the thumb: how far from its leading edge
};

ScrollBar* BarOf(HWND hwnd) {
  windows::Window* window = windows::Manager().Peek(hwnd);
  return window ? &window->scrollBars[SB_CTL] : nullptr;
}

Pen& PenOf(HWND hwnd) {
  if (Pen* pen = StateOf<Pen>(hwnd)) return *pen;
  return *MakeState<Pen>(hwnd);
}

bool Vertical(HWND hwnd) { return (GetWindowLongW(hwnd, GWL_STYLE) & SBS_VERT) != 0; }

windows::ScrollLayout Layout(HWND hwnd, const ScrollBar& bar) {
  RECT client;
  GetClientRect(hwnd, &client);
  return windows::LayoutScrollBar(client, Vertical(hwnd), bar);
}

void Tell(HWND hwnd, int code, int pos = 0) {
  HWND parent = GetParent(hwnd);
  if (!parent) return;
  SendMessageW(parent, Vertical(hwnd) ? WM_VSCROLL : WM_HSCROLL,
               MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos)), reinterpret_cast<LPARAM>(hwnd));
}

void Paint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (!dc) return;
  ScrollBar* bar = BarOf(hwnd);
  HBRUSH track = ControlColors(hwnd, dc, WM_CTLCOLORSCROLLBAR, COLOR_BTNTEXT, COLOR_SCROLLBAR);
  RECT client;
  GetClientRect(hwnd, &client);
  ScrollBar shown = *bar;
  if (!IsWindowEnabled(hwnd)) shown.disabled = true;
  windows::DrawScrollBar(dc, client, Vertical(hwnd), shown, track);
  EndPaint(hwnd, &ps);
}

int Set(HWND hwnd, const SCROLLINFO& info, BOOL redraw) {
  ScrollBar* bar = BarOf(hwnd);
  const int pos = windows::ApplyScrollInfo(*bar, info);
  if (info.fMask & (SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL))
    bar->disabled = !bar->Needed() && (info.fMask & SIF_DISABLENOSCROLL);
  if (redraw) InvalidateRect(hwnd, NULL, TRUE);
  return pos;
}

// SBS_LEFTALIGN and the like give the bar the system's thickness at one edge of the rectangle
// it was created with.
void Align(HWND hwnd, const CREATESTRUCTW& cs) {
  const LONG style = cs.style;
  const bool vertical = (style & SBS_VERT) != 0;
  const bool first = (style & SBS_TOPALIGN) != 0, last = (style & SBS_BOTTOMALIGN) != 0;
  if (!first && !last) return;
  const int w = windows::kScrollBarWidth;
  if (vertical)
    MoveWindow(hwnd, last ? cs.x + cs.cx - w : cs.x, cs.y, w, cs.cy, FALSE);
  else
    MoveWindow(hwnd, cs.x, last ? cs.y + cs.cy - w : cs.y, cs.cx, w, FALSE);
}

POINT PointOf(LPARAM lParam) { return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}; }

void PenDown(HWND hwnd, LPARAM lParam) {
  ScrollBar* bar = BarOf(hwnd);
  if (!IsWindowEnabled(hwnd)) return;
  const windows::ScrollLayout layout = Layout(hwnd, *bar);
  const POINT pt = PointOf(lParam);
  Pen& pen = PenOf(hwnd);
  pen.code = windows::HitScrollBar(layout, *bar, pt);
  if (pen.code < 0) return;
  SetCapture(hwnd);
  if (pen.code == SB_THUMBTRACK) {
    pen.grab = layout.vertical ? pt.y - layout.thumb.top : pt.x - layout.thumb.left;
    bar->trackPos = bar->pos;
    bar->tracking = true;
    return;
  }
  if (pen.code == SB_LINEUP || pen.code == SB_LINEDOWN) {
    bar->pressed = pen.code;
    InvalidateRect(hwnd, NULL, FALSE);
  }
  Tell(hwnd, pen.code);
  SetTimer(hwnd, kRepeatTimer, kFirstRepeatMs, NULL);
}

void PenMove(HWND hwnd, LPARAM lParam) {
  ScrollBar* bar = BarOf(hwnd);
  Pen& pen = PenOf(hwnd);
  if (pen.code != SB_THUMBTRACK) return;
  const windows::ScrollLayout layout = Layout(hwnd, *bar);
  const POINT pt = PointOf(lParam);
  const int offset = (layout.vertical ? pt.y - layout.track.top : pt.x - layout.track.left) - pen.grab;
  const int pos = windows::PositionAt(layout, *bar, offset);
  if (pos == bar->trackPos) return;
  bar->trackPos = pos;
  InvalidateRect(hwnd, NULL, FALSE);
  Tell(hwnd, SB_THUMBTRACK, pos);
}

void PenUp(HWND hwnd) {
  Pen& pen = PenOf(hwnd);
  const int code = pen.code;
  if (code < 0) return;
  pen.code = -1;
  ScrollBar* bar = BarOf(hwnd);
  KillTimer(hwnd, kRepeatTimer);
  if (code == SB_THUMBTRACK) Tell(hwnd, SB_THUMBPOSITION, bar->trackPos);
  bar->tracking = false;
  bar->pressed = -1;
  InvalidateRect(hwnd, NULL, FALSE);
  if (GetCapture() == hwnd) ReleaseCapture();
  Tell(hwnd, SB_ENDSCROLL);
}

// The repeat of a held arrow or track: only while the pen is still on what it went down on (a
// page press ends once the thumb has come under the pen).
void Repeat(HWND hwnd) {
  Pen& pen = PenOf(hwnd);
  if (pen.code < 0 || pen.code == SB_THUMBTRACK) return;
  SetTimer(hwnd, kRepeatTimer, kRepeatMs, NULL);
  const DWORD at = GetMessagePos();
  POINT pt{static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
  ScreenToClient(hwnd, &pt);
  ScrollBar* bar = BarOf(hwnd);
  if (windows::HitScrollBar(Layout(hwnd, *bar), *bar, pt) == pen.code) Tell(hwnd, pen.code);
}

}  // namespace

LRESULT CALLBACK ScrollBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      Align(hwnd, *reinterpret_cast<const CREATESTRUCTW*>(lParam));
      return 0;
    case WM_PAINT:
      Paint(hwnd);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the paint fills the whole bar
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      PenDown(hwnd, lParam);
      return 0;
    case WM_MOUSEMOVE:
      PenMove(hwnd, lParam);
      return 0;
    case WM_LBUTTONUP:
      PenUp(hwnd);
      return 0;
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(lParam) != hwnd) PenUp(hwnd);
      return 0;
    case WM_TIMER:
      if (wParam == kRepeatTimer) Repeat(hwnd);
      return 0;
    case WM_ENABLE:
      InvalidateRect(hwnd, NULL, TRUE);
      return 0;
    case SBM_SETPOS: {
      const int previous = BarOf(hwnd)->pos;
      SCROLLINFO info{sizeof(info), SIF_POS, 0, 0, 0, static_cast<int>(wParam), 0};
      Set(hwnd, info, static_cast<BOOL>(lParam));
      return previous;
    }
    case SBM_GETPOS:
      return BarOf(hwnd)->pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
      const int previous = BarOf(hwnd)->pos;
      SCROLLINFO info{sizeof(info), SIF_RANGE, static_cast<int>(wParam), static_cast<int>(lParam), 0, 0, 0};
      Set(hwnd, info, message == SBM_SETRANGEREDRAW);
      return previous;
    }
    case SBM_GETRANGE: {
      const ScrollBar* bar = BarOf(hwnd);
      if (wParam) *reinterpret_cast<LPINT>(wParam) = bar->min;
      if (lParam) *reinterpret_cast<LPINT>(lParam) = bar->max;
      return 0;
    }
    case SBM_SETSCROLLINFO: {
      const auto* info = reinterpret_cast<const SCROLLINFO*>(lParam);
      if (!info) return 0;
      return Set(hwnd, *info, static_cast<BOOL>(wParam));
    }
    case SBM_GETSCROLLINFO: {
      auto* info = reinterpret_cast<SCROLLINFO*>(lParam);
      return info && windows::ReadScrollInfo(*BarOf(hwnd), *info) ? TRUE : FALSE;
    }
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

}  // namespace unit::controls
