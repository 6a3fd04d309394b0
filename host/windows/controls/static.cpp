// The STATIC class: a line or block of text on the background its parent chooses with
// WM_CTLCOLORSTATIC, the system's COLOR_STATIC and COLOR_STATICTEXT unless it does.
#include "windows/controls/controls.h"

namespace unit::controls {
namespace {

void Paint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (!dc) return;
  RECT client;
  GetClientRect(hwnd, &client);
  const DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
  HBRUSH back = ControlColors(hwnd, dc, WM_CTLCOLORSTATIC, COLOR_STATICTEXT, COLOR_STATIC);
  FillRect(dc, &client, back);
  if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  UINT format = DT_LEFT | DT_WORDBREAK;
  switch (style & 0x1F) {
    case SS_CENTER:
      format = DT_CENTER | DT_WORDBREAK;
      break;
    case SS_RIGHT:
      format = DT_RIGHT | DT_WORDBREAK;
      break;
    case SS_LEFTNOWORDWRAP:
      format = DT_LEFT;
      break;
    default:
      break;
  }
  if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
  WCHAR text[512];
  const int length = GetWindowTextW(hwnd, text, 512);
  SetBkMode(dc, TRANSPARENT);
  DrawTextW(dc, text, length, &client, format);
  EndPaint(hwnd, &ps);
}

}  // namespace

LRESULT CALLBACK StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      Paint(hwnd);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the paint fills the whole control
    case WM_SETTEXT: {
      const LRESULT done = DefWindowProcW(hwnd, message, wParam, lParam);
      InvalidateRect(hwnd, NULL, TRUE);
      return done;
    }
    case WM_ENABLE:
      InvalidateRect(hwnd, NULL, TRUE);
      return 0;
    case WM_LBUTTONUP:
      // Only SS_NOTIFY tells the parent of a tap.
      if (GetWindowLongW(hwnd, GWL_STYLE) & SS_NOTIFY) Notify(hwnd, STN_CLICKED);
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

}  // namespace unit::controls
