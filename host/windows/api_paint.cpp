// Exported calls: invalidation, painting and the device contexts of windows and of the screen.
//
// GetDC(NULL) gives a context on the screen's graphics plane itself: what is drawn there shows
// until the windows are composed again, as on the device until the windows under it repaint.
#include "gdi/gdi.h"
#include "gdi/rects.h"
#include "wince.h"
#include "windows/core.h"

using namespace unit;
using namespace unit::windows;

namespace {

// Window manager contexts carry an odd tag (handles are multiples of four): the window's handle
// plus one, or 1 for the screen.
constexpr uint32_t kScreenDcTag = 1;

void PaintNow(Window& window) {
  auto keep = window.shared_from_this();
  if (window.shown() && !window.update.empty()) Send(window, WM_PAINT, 0, 0);
  std::vector<std::shared_ptr<Object>> children;
  for (Window* child : window.children) children.push_back(child->shared_from_this());
  for (const auto& child : children) {
    auto& w = static_cast<Window&>(*child);
    if (!w.destroyed) PaintNow(w);
  }
}

}  // namespace

extern "C" {

BOOL WINAPI InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase) {
  UNIT_CALL("InvalidateRect");
  WindowManager& wm = Manager();
  // Without a window the device does nothing and answers FALSE.
  if (!hWnd) {
    SetError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (hWnd == wm.desktop()) {
    // Every window, with the rectangle in screen coordinates.
    InvalidateScreen(lpRect, bErase != FALSE);
    return TRUE;
  }
  auto window = wm.Resolve(hWnd);
  if (!window) return FALSE;
  Invalidate(*window, lpRect, bErase != FALSE);
  return TRUE;
}

BOOL WINAPI ValidateRect(HWND hWnd, const RECT* lpRect) {
  UNIT_CALL("ValidateRect");
  auto window = Manager().Resolve(hWnd);
  if (!window) return FALSE;
  Validate(*window, lpRect);
  return TRUE;
}

BOOL WINAPI InvalidateRgn(HWND hWnd, HRGN hRgn, BOOL fErase) {
  UNIT_CALL("InvalidateRgn");
  auto window = Manager().Resolve(hWnd);
  if (!window) return FALSE;
  if (!hRgn) {
    Invalidate(*window, nullptr, fErase != FALSE);
    return TRUE;
  }
  auto area = gdi::RegionPixels(hRgn);
  if (!area) return FALSE;
  InvalidateRegion(*window, *area, fErase != FALSE);
  return TRUE;
}

BOOL WINAPI ValidateRgn(HWND hWnd, HRGN hRgn) {
  UNIT_CALL("ValidateRgn");
  auto window = Manager().Resolve(hWnd);
  if (!window) return FALSE;
  if (!hRgn) {
    Validate(*window, nullptr);
    return TRUE;
  }
  auto area = gdi::RegionPixels(hRgn);
  if (!area) return FALSE;
  ValidateRegion(*window, *area);
  return TRUE;
}

BOOL WINAPI UpdateWindow(HWND hWnd) {
  UNIT_CALL("UpdateWindow");
  auto window = Manager().Resolve(hWnd);
  if (!window) return FALSE;
  if (window->thread) PaintNow(*window);
  return TRUE;
}

BOOL WINAPI GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL bErase) {
  UNIT_CALL("GetUpdateRect");
  auto window = Manager().Resolve(hWnd);
  if (!window) return FALSE;
  const gdi::RegionShape update = window->update;
  // The smallest rectangle round the update region; with nothing to repaint, every coordinate
  // zero.
  if (lpRect) *lpRect = update.Bounds();
  if (update.empty()) return FALSE;
  if (bErase && window->erase) {
    window->erase = false;
    if (HDC dc = MakeWindowDc(*window, &update)) {
      Send(*window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
      gdi::DeleteSurfaceDc(dc);
    }
  }
  return TRUE;
}

int WINAPI GetUpdateRgn(HWND hWnd, HRGN hRgn, BOOL bErase) {
  UNIT_CALL("GetUpdateRgn");
  // The device neither erases nor draws here, whatever bErase says.
  (void)bErase;
  auto window = Manager().Resolve(hWnd);
  if (!window) return ERROR;
  if (!gdi::SetRegionPixels(hRgn, window->update)) return ERROR;
  return window->update.Complexity();
}

HDC WINAPI BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint) {
  UNIT_CALL("BeginPaint");
  auto window = Manager().Resolve(hWnd);
  if (!window) return nullptr;
  if (!lpPaint) {
    SetError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The context draws only on what had to be repainted (its erase too); with nothing to repaint
  // it draws nothing. rcPaint is the smallest rectangle round it.
  const gdi::RegionShape area = window->update;
  const bool erase = window->erase;
  Validate(*window, nullptr);
  // The non-client area is the window manager's to draw; it is drawn again at every paint.
  DrawFrame(*window);
  HDC dc = MakeWindowDc(*window, &area);
  if (!dc) return nullptr;
  BOOL mustErase = FALSE;
  if (erase) mustErase = Send(*window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
  *lpPaint = PAINTSTRUCT{};
  lpPaint->hdc = dc;
  lpPaint->fErase = mustErase;
  lpPaint->rcPaint = area.Bounds();
  return dc;
}

BOOL WINAPI EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint) {
  UNIT_CALL("EndPaint");
  (void)hWnd;
  if (!lpPaint) {
    SetError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto tag = gdi::SurfaceDcTag(lpPaint->hdc);
  if (tag && (*tag & 1u)) gdi::DeleteSurfaceDc(lpPaint->hdc);
  return TRUE;
}

HDC WINAPI GetDC(HWND hWnd) {
  UNIT_CALL("GetDC");
  WindowManager& wm = Manager();
  if (!hWnd || hWnd == wm.desktop()) return gdi::CreateScreenDc(kScreenDcTag);
  Window* window = wm.Peek(hWnd);
  if (!window) return nullptr;
  return MakeWindowDc(*window, nullptr);
}

int WINAPI ReleaseDC(HWND hWnd, HDC hDC) {
  UNIT_CALL("ReleaseDC");
  (void)hWnd;
  auto tag = gdi::SurfaceDcTag(hDC);
  if (!tag || !(*tag & 1u)) return 0;
  return gdi::DeleteSurfaceDc(hDC) ? 1 : 0;
}

}  // extern "C"
