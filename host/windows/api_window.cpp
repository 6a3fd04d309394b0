// Exported calls: windows, their places on the screen and their attributes.
#include <algorithm>
#include <cstring>

#include "gdi/rects.h"
#include "kernel/text.h"
#include "wince.h"
#include "windows/classes.h"
#include "windows/core.h"
#include "windows/input.h"

using namespace unit;
using namespace unit::windows;

namespace {

// The desktop window has no thread: nothing can be done to it but look at it.
std::shared_ptr<Window> Changeable(HWND hWnd) {
  auto window = Manager().Resolve(hWnd);
  if (window && !window->thread) {
    SetError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  return window;
}

bool SameProcess(const Window& window) { return window.process == CurrentProcess(); }

uint8_t* Extra(std::vector<uint8_t>& extra, int index, size_t size) {
  if (index < 0 || static_cast<size_t>(index) + size > extra.size()) return nullptr;
  return extra.data() + index;
}

// The values of GetWindowLongW and GetWindowLongPtrW other than the procedure; `size` is the
// width of the call's value (extra bytes are read as that many bytes).
LONG_PTR GetLong(Window& window, int index, size_t size) {
  switch (index) {
    case GWL_STYLE:
      return static_cast<LONG>(window.style);
    case GWL_EXSTYLE:
      return static_cast<LONG>(window.exStyle);
    case GWL_USERDATA:
      return size == sizeof(LONG) ? static_cast<LONG>(window.userData) : window.userData;
    case GWL_ID:
      return window.id;
    case GWL_HINSTANCE:
      return size == sizeof(LONG) ? static_cast<LONG>(ToValue(window.cls->instance))
                                  : reinterpret_cast<LONG_PTR>(window.cls->instance);
    case GWL_HWNDPARENT:
      if (!window.parent) return 0;
      return size == sizeof(LONG) ? static_cast<LONG>(ToValue(window.parent->hwnd))
                                  : reinterpret_cast<LONG_PTR>(window.parent->hwnd);
    default:
      break;
  }
  if (uint8_t* extra = Extra(window.extra, index, size)) {
    if (size == sizeof(LONG)) {
      LONG value;
      std::memcpy(&value, extra, sizeof value);
      return value;
    }
    LONG_PTR value;
    std::memcpy(&value, extra, sizeof value);
    return value;
  }
  SetError(ERROR_INVALID_INDEX);
  return 0;
}

LONG_PTR SetLong(Window& window, int index, LONG_PTR value, size_t size) {
  LONG_PTR old = 0;
  switch (index) {
    case GWL_STYLE: {
      // WS_VISIBLE takes effect: the window appears or leaves the screen without a message.
      old = static_cast<LONG>(window.style);
      const DWORD style = static_cast<DWORD>(value);
      window.style = (style & ~WS_VISIBLE) | (window.style & WS_VISIBLE);
      SetVisibleStyle(window, (style & WS_VISIBLE) != 0);
      return old;
    }
    case GWL_EXSTYLE:
      // The topmost bit is the window's place in the z-order, changed by SetWindowPos.
      old = static_cast<LONG>(window.exStyle);
      window.exStyle = (static_cast<DWORD>(value) & ~WS_EX_TOPMOST) | (window.exStyle & WS_EX_TOPMOST);
      return old;
    case GWL_USERDATA:
      old = GetLong(window, index, size);
      window.userData = size == sizeof(LONG) ? static_cast<LONG>(value) : value;
      return old;
    case GWL_ID:
      old = window.id;
      window.id = static_cast<LONG>(value);
      return old;
    default:
      break;
  }
  if (uint8_t* extra = Extra(window.extra, index, size)) {
    old = GetLong(window, index, size);
    if (size == sizeof(LONG)) {
      const LONG narrow = static_cast<LONG>(value);
      std::memcpy(extra, &narrow, sizeof narrow);
    } else {
      std::memcpy(extra, &value, sizeof value);
    }
    return old;
  }
  SetError(ERROR_INVALID_INDEX);
  return 0;
}

// Subclassing: the window's messages go to `proc` from now on; the procedure it had.
WNDPROC SetProc(Window& window, WNDPROC proc) {
  WNDPROC old = window.proc;
  window.proc = proc;
  return old;
}

}  // namespace

extern "C" {

HWND WINAPI CreateWindowExW(DWORD dwExStyle, LPCWSTR lpClassName, LPCWSTR lpWindowName, DWORD dwStyle, int X, int Y,
                            int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance,
                            LPVOID lpParam) {
  UNIT_CALL("CreateWindowExW");
  WindowManager& wm = Manager();
  auto cls = FindClass(lpClassName);
  if (!cls) {
    SetError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  std::shared_ptr<Window> parent;
  if (hWndParent && hWndParent != wm.desktop()) {
    parent = wm.Resolve(hWndParent);
    if (!parent) return nullptr;
    if (parent->destroying) {
      SetError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
  }
  if ((dwStyle & WS_CHILD) && !parent) {
    SetError(ERROR_TLW_WITH_WSCHILD);
    return nullptr;
  }
  // An overlapped window (neither WS_CHILD nor WS_POPUP) given a parent becomes its child: only a
  // pop-up is owned.
  if (parent && !(dwStyle & (WS_CHILD | WS_POPUP))) dwStyle |= WS_CHILD;
  return CreateWindowCore(dwExStyle, cls, lpWindowName, dwStyle, X, Y, nWidth, nHeight, parent.get(), hMenu, hInstance,
                          lpParam);
}

BOOL WINAPI DestroyWindow(HWND hWnd) {
  UNIT_CALL("DestroyWindow");
  auto window = Changeable(hWnd);
  if (!window) return FALSE;
  // Only the thread that created a window destroys it.
  if (window->thread != CurrentThread()) {
    SetError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return DestroyWindowCore(*window);
}

BOOL WINAPI IsWindow(HWND hWnd) {
  UNIT_CALL("IsWindow");
  return Manager().Lookup(hWnd) ? TRUE : FALSE;
}

BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow) {
  UNIT_CALL("ShowWindow");
  auto window = Changeable(hWnd);
  if (!window) return FALSE;
  if (nCmdShow < 0 || nCmdShow > 11) {
    SetError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return static_cast<BOOL>(
      CarryOut(*window, [window, nCmdShow] { return static_cast<LRESULT>(ShowWindowCore(*window, nCmdShow)); }));
}

BOOL WINAPI SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags) {
  UNIT_CALL("SetWindowPos");
  auto window = Changeable(hWnd);
  if (!window) return FALSE;
  const bool special = hWndInsertAfter == HWND_TOP || hWndInsertAfter == HWND_BOTTOM ||
                       hWndInsertAfter == HWND_TOPMOST || hWndInsertAfter == HWND_NOTOPMOST;
  if (!(uFlags & SWP_NOZORDER) && !special) {
    auto after = Manager().Resolve(hWndInsertAfter);
    if (!after) return FALSE;
    if (after->parent != window->parent || after == window) {
      SetError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
  }
  return static_cast<BOOL>(CarryOut(
      *window, [=] { return static_cast<LRESULT>(SetWindowPosCore(*window, hWndInsertAfter, X, Y, cx, cy, uFlags)); }));
}

BOOL WINAPI MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint) {
  UNIT_CALL("MoveWindow");
  auto window = Changeable(hWnd);
  if (!window) return FALSE;
  const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0u : static_cast<UINT>(SWP_NOREDRAW));
  return static_cast<BOOL>(CarryOut(
      *window, [=] { return static_cast<LRESULT>(SetWindowPosCore(*window, nullptr, X, Y, nWidth, nHeight, flags)); }));
}

BOOL WINAPI IsWindowVisible(HWND hWnd) {
  UNIT_CALL("IsWindowVisible");
  auto window = Manager().Lookup(hWnd);
  return window && window->shown() ? TRUE : FALSE;
}

BOOL WINAPI EnableWindow(HWND hWnd, BOOL bEnable) {
  UNIT_CALL("EnableWindow");
  auto window = Changeable(hWnd);
  if (!window) return FALSE;
  const BOOL wasDisabled = window->enabled() ? FALSE : TRUE;
  if (static_cast<bool>(bEnable) == window->enabled()) return wasDisabled;
  CarryOut(*window, [window, bEnable] {
    if (bEnable) {
      window->style &= ~WS_DISABLED;
    } else {
      window->style |= WS_DISABLED;
      // A disabled window takes no input: it loses the focus and the capture, not the activation.
      WindowManager& wm = Manager();
      if (wm.capture && wm.capture->IsDescendantOf(*window)) SetCaptureCore(nullptr);
      ThreadState& state = wm.StateOf(*window->thread);
      if (state.focus && state.focus->IsDescendantOf(*window)) SetFocusCore(state, nullptr);
    }
    CallProc(*window, WM_ENABLE, bEnable ? TRUE : FALSE, 0);
    return LRESULT{0};
  });
  return wasDisabled;
}

BOOL WINAPI IsWindowEnabled(HWND hWnd) {
  UNIT_CALL("IsWindowEnabled");
  auto window = Manager().Resolve(hWnd);
  return window && window->enabled() ? TRUE : FALSE;
}

BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect) {
  UNIT_CALL("GetClientRect");
  auto window = Manager().Resolve(hWnd);
  if (!window) return FALSE;
  if (!lpRect) {
    SetError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *lpRect = window->client();
  return TRUE;
}

BOOL WINAPI AdjustWindowRectEx(LPRECT lpRect, DWORD dwStyle, BOOL bMenu, DWORD dwExStyle) {
  UNIT_CALL("AdjustWindowRectEx");
  // The handheld platform's windows have no menu bar: bMenu changes nothing.
  (void)bMenu;
  if (!lpRect) {
    SetError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const RECT insets = FrameInsets(dwStyle, dwExStyle);
  lpRect->left -= insets.left;
  lpRect->top -= insets.top;
  lpRect->right += insets.right;
  lpRect->bottom += insets.bottom;
  return TRUE;
}

BOOL WINAPI GetWindowRect(HWND hWnd, LPRECT lpRect) {
  UNIT_CALL("GetWindowRect");
  auto window = Manager().Resolve(hWnd);
  if (!window) return FALSE;
  if (!lpRect) {
    SetError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const POINT origin = window->WindowScreenOrigin();
  *lpRect = gdi::SizedRect(origin.x, origin.y, window->width(), window->height());
  return TRUE;
}

BOOL WINAPI ClientToScreen(HWND hWnd, LPPOINT lpPoint) {
  UNIT_CALL("ClientToScreen");
  auto window = Manager().Resolve(hWnd);
  if (!window) return FALSE;
  if (!lpPoint) {
    SetError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const POINT origin = window->ScreenOrigin();
  lpPoint->x += origin.x;
  lpPoint->y += origin.y;
  return TRUE;
}

BOOL WINAPI ScreenToClient(HWND hWnd, LPPOINT lpPoint) {
  UNIT_CALL("ScreenToClient");
  auto window = Manager().Resolve(hWnd);
  if (!window) return FALSE;
  if (!lpPoint) {
    SetError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const POINT origin = window->ScreenOrigin();
  lpPoint->x -= origin.x;
  lpPoint->y -= origin.y;
  return TRUE;
}

HWND WINAPI GetParent(HWND hWnd) {
  UNIT_CALL("GetParent");
  // A child's parent; for a top-level window, its owner.
  auto window = Manager().Resolve(hWnd);
  if (!window) return nullptr;
  if (window->parent) return window->parent->hwnd;
  auto owner = Manager().Lookup(window->owner);
  return owner ? owner->hwnd : nullptr;
}

HWND WINAPI GetDesktopWindow(void) {
  UNIT_CALL("GetDesktopWindow");
  return Manager().desktop();
}

HWND WINAPI WindowFromPoint(POINT Point) {
  UNIT_CALL("WindowFromPoint");
  Window* window = Manager().WindowAt(Point);
  // A disabled child is passed over: the point belongs to the first enabled window above it.
  while (window && window->parent && !window->enabled()) window = window->parent;
  return window ? window->hwnd : nullptr;
}

HWND WINAPI FindWindowW(LPCWSTR lpClassName, LPCWSTR lpWindowName) {
  UNIT_CALL("FindWindowW");
  for (Window* window : Manager().topLevels()) {
    if (window->destroying) continue;
    if (lpClassName) {
      const bool match = IS_INTRESOURCE(lpClassName)
                             ? window->cls->atom == static_cast<ATOM>(reinterpret_cast<uintptr_t>(lpClassName))
                             : EqualsNoCase(window->cls->name, View(lpClassName));
      if (!match) continue;
    }
    if (lpWindowName && !EqualsNoCase(window->text, View(lpWindowName))) continue;
    return window->hwnd;
  }
  return nullptr;
}

LONG WINAPI GetWindowLongW(HWND hWnd, int nIndex) {
  UNIT_CALL("GetWindowLongW");
  auto window = Manager().Resolve(hWnd);
  if (!window) return 0;
  // The procedure does not fit a LONG: it is handed out as a token that the calls taking a
  // procedure take back.
  if (nIndex == GWL_WNDPROC) return Manager().ProcToken(window->proc);
  return static_cast<LONG>(GetLong(*window, nIndex, sizeof(LONG)));
}

LONG WINAPI SetWindowLongW(HWND hWnd, int nIndex, LONG dwNewLong) {
  UNIT_CALL("SetWindowLongW");
  auto window = Changeable(hWnd);
  if (!window) return 0;
  if (nIndex == GWL_WNDPROC) {
    if (!SameProcess(*window)) {
      SetError(ERROR_ACCESS_DENIED);
      return 0;
    }
    WNDPROC proc = ProcFromLong(dwNewLong, __builtin_return_address(0));
    if (!proc) {
      SetError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    WNDPROC old = SetProc(*window, proc);
    return old ? Manager().ProcToken(old) : 0;
  }
  return static_cast<LONG>(SetLong(*window, nIndex, dwNewLong, sizeof(LONG)));
}

LONG_PTR WINAPI GetWindowLongPtrW(HWND hWnd, int nIndex) {
  UNIT_CALL("GetWindowLongPtrW");
  auto window = Manager().Resolve(hWnd);
  if (!window) return 0;
  if (nIndex == GWLP_WNDPROC) return reinterpret_cast<LONG_PTR>(window->proc);
  return GetLong(*window, nIndex, sizeof(LONG_PTR));
}

LONG_PTR WINAPI SetWindowLongPtrW(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
  UNIT_CALL("SetWindowLongPtrW");
  auto window = Changeable(hWnd);
  if (!window) return 0;
  if (nIndex == GWLP_WNDPROC) {
    // A procedure's address, or what went through a LONG: a token from GetWindowLongW, or a
    // procedure of the caller's own module.
    const uint64_t value = static_cast<uint64_t>(dwNewLong);
    const bool narrow = (value >> 32) == 0 || (value >> 32) == 0xFFFFFFFFu;
    WNDPROC proc = narrow ? ProcFromLong(static_cast<LONG>(value & 0xFFFFFFFFu), __builtin_return_address(0))
                          : reinterpret_cast<WNDPROC>(dwNewLong);
    if (!SameProcess(*window)) {
      SetError(ERROR_ACCESS_DENIED);
      return 0;
    }
    if (!proc) {
      SetError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    return reinterpret_cast<LONG_PTR>(SetProc(*window, proc));
  }
  return SetLong(*window, nIndex, dwNewLong, sizeof(LONG_PTR));
}

DWORD WINAPI GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId) {
  UNIT_CALL("GetWindowThreadProcessId");
  auto window = Manager().Resolve(hWnd);
  if (!window || !window->thread) return 0;
  if (lpdwProcessId) *lpdwProcessId = window->process->id();
  return window->thread->id();
}

BOOL WINAPI SetWindowTextW(HWND hWnd, LPCWSTR lpString) {
  UNIT_CALL("SetWindowTextW");
  auto window = Changeable(hWnd);
  if (!window) return FALSE;
  return Send(*window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString)) ? TRUE : FALSE;
}

int WINAPI GetWindowTextW(HWND hWnd, LPWSTR lpString, int nMaxCount) {
  UNIT_CALL("GetWindowTextW");
  auto window = Manager().Resolve(hWnd);
  if (!window) return 0;
  if (!lpString || nMaxCount <= 0) return 0;
  // A window of the caller's own process is asked (its procedure may answer as it likes); the
  // text of another process's window is read as the window manager keeps it, so that a program
  // never waits for a stranger.
  if (window->thread && SameProcess(*window))
    return static_cast<int>(
        Send(*window, WM_GETTEXT, static_cast<WPARAM>(nMaxCount), reinterpret_cast<LPARAM>(lpString)));
  return CopyText(window->text, lpString, static_cast<size_t>(nMaxCount));
}

int WINAPI GetWindowTextLengthW(HWND hWnd) {
  UNIT_CALL("GetWindowTextLengthW");
  auto window = Manager().Resolve(hWnd);
  if (!window) return 0;
  if (window->thread && SameProcess(*window)) return static_cast<int>(Send(*window, WM_GETTEXTLENGTH, 0, 0));
  return static_cast<int>(window->text.size());
}

int WINAPI GetClassNameW(HWND hWnd, LPWSTR lpClassName, int nMaxCount) {
  UNIT_CALL("GetClassNameW");
  auto window = Manager().Resolve(hWnd);
  if (!window) return 0;
  if (!lpClassName || nMaxCount <= 0) {
    SetError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return CopyText(window->cls->name, lpClassName, static_cast<size_t>(nMaxCount));
}

int WINAPI GetSystemMetrics(int nIndex) {
  UNIT_CALL("GetSystemMetrics");
  gdi::Screen& screen = Manager().screen();
  switch (nIndex) {
    case SM_CXSCREEN:
      return screen.width();
    case SM_CYSCREEN:
      return screen.height();
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
      return kScrollBarWidth;
    case SM_CYCAPTION:
      return kCaptionHeight;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return kBorderWidth;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
      return kDialogFrameWidth;
    case SM_CXEDGE:
    case SM_CYEDGE:
      return kEdgeWidth;
    case SM_CXICON:
    case SM_CYICON:
      return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
      return 16;
    case SM_CXDOUBLECLK:
      return kDoubleClickWidth;
    case SM_CYDOUBLECLK:
      return kDoubleClickHeight;
    default:
      return 0;
  }
}

}  // extern "C"
