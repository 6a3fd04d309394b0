// Exported calls: the scroll bars of a window (SB_HORZ, SB_VERT), kept by the window manager and
// drawn in the window's non-client area, and of a SCROLLBAR control (SB_CTL), which the control
// keeps itself and is asked with its SBM_ messages.
#include "kernel/kernel.h"
#include "wince.h"
#include "windows/core.h"
#include "windows/manager.h"

using namespace unit;
using namespace unit::windows;

namespace {

bool ValidInfo(const SCROLLINFO* info) {
  // The record may leave out nTrackPos, as the platform's first SCROLLINFO did.
  return info && (info->cbSize == sizeof(SCROLLINFO) || info->cbSize == sizeof(SCROLLINFO) - sizeof(int));
}

// A bar that is no longer needed leaves the window (its style bit goes and the client area grows)
// unless SIF_DISABLENOSCROLL keeps it, disabled; a bar that is needed again comes back.
void ShowOrHide(Window& window, int which, UINT mask) {
  ScrollBar& bar = window.scrollBars[which];
  const bool needed = bar.Needed();
  bar.disabled = !needed && (mask & SIF_DISABLENOSCROLL);
  const DWORD bit = which == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
  const bool shown = needed || bar.disabled;
  if (((window.style & bit) != 0) == shown) return;
  window.style = shown ? (window.style | bit) : (window.style & ~bit);
  // The client area changed size: the window repaints whole and hears of its new size.
  Invalidate(window, nullptr, true);
  DrawFrame(window);
  Send(window, WM_SIZE, 0 /* SIZE_RESTORED */, MAKELPARAM(window.clientWidth(), window.clientHeight()));
}

// Sets a window's own bar; the position after it.
int SetBar(Window& window, int which, const SCROLLINFO& info, BOOL redraw) {
  const int pos = ApplyScrollInfo(window.scrollBars[which], info);
  if (info.fMask & (SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL)) ShowOrHide(window, which, info.fMask);
  if (redraw && window.shown()) DrawFrame(window);
  return pos;
}

bool ValidBar(int bar) {
  if (bar == SB_HORZ || bar == SB_VERT || bar == SB_CTL) return true;
  SetError(ERROR_INVALID_PARAMETER);
  return false;
}

}  // namespace

extern "C" {

int WINAPI SetScrollInfo(HWND hwnd, int fnBar, LPCSCROLLINFO lpsi, BOOL fRedraw) {
  UNIT_CALL("SetScrollInfo");
  auto window = Manager().Resolve(hwnd);
  if (!window || !ValidBar(fnBar)) return 0;
  if (!ValidInfo(lpsi)) {
    SetError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (fnBar == SB_CTL)
    return static_cast<int>(Send(*window, SBM_SETSCROLLINFO, fRedraw, reinterpret_cast<LPARAM>(lpsi)));
  return SetBar(*window, fnBar, *lpsi, fRedraw);
}

BOOL WINAPI GetScrollInfo(HWND hwnd, int fnBar, LPSCROLLINFO lpsi) {
  UNIT_CALL("GetScrollInfo");
  auto window = Manager().Resolve(hwnd);
  if (!window || !ValidBar(fnBar)) return FALSE;
  if (!ValidInfo(lpsi)) {
    SetError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (fnBar == SB_CTL) return Send(*window, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(lpsi)) ? TRUE : FALSE;
  return ReadScrollInfo(window->scrollBars[fnBar], *lpsi) ? TRUE : FALSE;
}

int WINAPI SetScrollPos(HWND hWnd, int nBar, int nPos, BOOL bRedraw) {
  UNIT_CALL("SetScrollPos");
  auto window = Manager().Resolve(hWnd);
  if (!window || !ValidBar(nBar)) return 0;
  if (nBar == SB_CTL) return static_cast<int>(Send(*window, SBM_SETPOS, static_cast<WPARAM>(nPos), bRedraw));
  const int previous = window->scrollBars[nBar].pos;
  SCROLLINFO info{sizeof(info), SIF_POS, 0, 0, 0, nPos, 0};
  SetBar(*window, nBar, info, bRedraw);
  return previous;
}

BOOL WINAPI SetScrollRange(HWND hWnd, int nBar, int nMinPos, int nMaxPos, BOOL bRedraw) {
  UNIT_CALL("SetScrollRange");
  auto window = Manager().Resolve(hWnd);
  if (!window || !ValidBar(nBar)) return FALSE;
  if (static_cast<long long>(nMaxPos) - nMinPos > 0x7FFFFFFF) {
    SetError(ERROR_INVALID_SCROLLBAR_RANGE);
    return FALSE;
  }
  if (nBar == SB_CTL) {
    Send(*window, bRedraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, static_cast<WPARAM>(nMinPos), nMaxPos);
    return TRUE;
  }
  SCROLLINFO info{sizeof(info), SIF_RANGE, nMinPos, nMaxPos, 0, 0, 0};
  SetBar(*window, nBar, info, bRedraw);
  return TRUE;
}

}  // extern "C"
