// The dialog manager's keyboard rules: IsDialogMessageW moves the focus with Tab and Shift+Tab
// between the controls with WS_TABSTOP, in the template's order; Enter presses the focused push
// button or else the default one (IDOK when there is none); Esc presses IDCANCEL. A control that
// answers WM_GETDLGCODE with the key's DLGC_ flag keeps the key. Every other message for the
// dialog or its controls is dispatched here.
#include "windows/dialogs/dialog.h"

#include <vector>

#include "kernel/text.h"
#include "windows/core.h"

namespace {

bool Takes(HWND control) {
  const LONG style = GetWindowLongW(control, GWL_STYLE);
  return (style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

bool IsButtonOfType(HWND control, DWORD a, DWORD b) {
  WCHAR cls[16];
  if (!GetClassNameW(control, cls, 16) || !unit::EqualsNoCase(unit::View(cls), u"BUTTON")) return false;
  const DWORD type = static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE)) & 0x0F;
  return type == a || type == b;
}

// The control the key goes from: the dialog's child that holds the focus or contains it.
HWND ControlOf(HWND dialog, HWND window) {
  while (window && GetParent(window) != dialog) window = GetParent(window);
  return window;
}

void Command(HWND dialog, int id, HWND control) {
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

}  // namespace

extern "C" {

HWND WINAPI GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
  UNIT_CALL("GetNextDlgTabItem");
  if (!IsWindow(hDlg)) {
    unit::SetError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  std::vector<HWND> children;
  for (HWND c = GetWindow(hDlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) children.push_back(c);
  if (children.empty()) return nullptr;
  const size_t n = children.size();
  size_t at = n;
  if (hCtl)
    for (size_t i = 0; i < n; ++i)
      if (children[i] == hCtl) at = i;
  // From the control given (or from the end, so that the first is the next) round to itself.
  for (size_t step = 1; step <= n; ++step) {
    const size_t start = at == n ? (bPrevious ? 0 : n - 1) : at;
    const size_t i = bPrevious ? (start + n - step % n) % n : (start + step) % n;
    if (at == n && step == n && !Takes(children[i])) break;
    if (Takes(children[i])) return children[i];
  }
  return hCtl && Takes(hCtl) ? hCtl : nullptr;
}

BOOL WINAPI IsDialogMessageW(HWND hDlg, LPMSG lpMsg) {
  UNIT_CALL("IsDialogMessageW");
  if (!lpMsg || !IsWindow(hDlg)) return FALSE;
  if (lpMsg->hwnd != hDlg && !IsChild(hDlg, lpMsg->hwnd)) return FALSE;
  if (lpMsg->message == WM_KEYDOWN) {
    const LRESULT code = lpMsg->hwnd == hDlg ? 0
                         : SendMessageW(lpMsg->hwnd, WM_GETDLGCODE, lpMsg->wParam,
                                        reinterpret_cast<LPARAM>(lpMsg));
    switch (lpMsg->wParam) {
      case VK_TAB:
        if (code & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) break;
        if (HWND next = GetNextDlgTabItem(hDlg, ControlOf(hDlg, GetFocus()), GetKeyState(VK_SHIFT) < 0)) SetFocus(next);
        return TRUE;
      case VK_RETURN: {
        if (code & DLGC_WANTALLKEYS) break;
        HWND focus = ControlOf(hDlg, GetFocus());
        if (focus && IsButtonOfType(focus, BS_PUSHBUTTON, BS_DEFPUSHBUTTON)) {
          Command(hDlg, GetDlgCtrlID(focus), focus);
          return TRUE;
        }
        const LRESULT def = SendMessageW(hDlg, DM_GETDEFID, 0, 0);
        const int id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
        HWND button = GetDlgItem(hDlg, id);
        if (!button || IsWindowEnabled(button)) Command(hDlg, id, button);
        return TRUE;
      }
      case VK_ESCAPE:
        if (code & DLGC_WANTALLKEYS) break;
        Command(hDlg, IDCANCEL, GetDlgItem(hDlg, IDCANCEL));
        return TRUE;
      default:
        break;
    }
  }
  TranslateMessage(lpMsg);
  DispatchMessageW(lpMsg);
  return TRUE;
}

}  // extern "C"
