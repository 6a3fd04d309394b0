// Exported calls: a dialog's controls by their identifiers.
#include "kernel/text.h"
#include "wince.h"
#include "windows/manager.h"

using namespace unit;
using namespace unit::windows;

extern "C" {

HWND WINAPI GetDlgItem(HWND hDlg, int nIDDlgItem) {
  UNIT_CALL("GetDlgItem");
  auto dialog = Manager().Resolve(hDlg);
  if (!dialog) return nullptr;
  for (const Window* child : dialog->children)
    if (child->id == nIDDlgItem) return child->hwnd;
  SetError(ERROR_CONTROL_ID_NOT_FOUND);
  return nullptr;
}

int WINAPI GetDlgCtrlID(HWND hWnd) {
  UNIT_CALL("GetDlgCtrlID");
  auto window = Manager().Resolve(hWnd);
  if (!window) return 0;
  return window->child() ? static_cast<int>(window->id) : 0;
}

LRESULT WINAPI SendDlgItemMessageW(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam, LPARAM lParam) {
  UNIT_CALL("SendDlgItemMessageW");
  HWND item = GetDlgItem(hDlg, nIDDlgItem);
  return item ? SendMessageW(item, Msg, wParam, lParam) : 0;
}

UINT WINAPI GetDlgItemTextW(HWND hDlg, int nIDDlgItem, LPWSTR lpString, int nMaxCount) {
  UNIT_CALL("GetDlgItemTextW");
  if (!lpString || nMaxCount <= 0) {
    SetError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  lpString[0] = 0;
  HWND item = GetDlgItem(hDlg, nIDDlgItem);
  return item ? static_cast<UINT>(GetWindowTextW(item, lpString, nMaxCount)) : 0;
}

BOOL WINAPI SetDlgItemTextW(HWND hDlg, int nIDDlgItem, LPCWSTR lpString) {
  UNIT_CALL("SetDlgItemTextW");
  HWND item = GetDlgItem(hDlg, nIDDlgItem);
  return item ? SetWindowTextW(item, lpString) : FALSE;
}

UINT WINAPI GetDlgItemInt(HWND hDlg, int nIDDlgItem, BOOL* lpTranslated, BOOL bSigned) {
  UNIT_CALL("GetDlgItemInt");
  if (lpTranslated) *lpTranslated = FALSE;
  WCHAR text[64];
  HWND item = GetDlgItem(hDlg, nIDDlgItem);
  if (!item) return 0;
  GetWindowTextW(item, text, 64);
  // Spaces before the number, a minus sign if signed, then digits up to the first character that
  // is none; a number beyond the range of the type is no number.
  const WCHAR* p = text;
  while (*p == ' ') ++p;
  const bool negative = bSigned && *p == '-';
  if (negative) ++p;
  if (*p < '0' || *p > '9') return 0;
  uint64_t value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + static_cast<uint64_t>(*p - '0');
    if (value > 0xFFFFFFFFull) return 0;
  }
  if (bSigned && value > (negative ? 0x80000000ull : 0x7FFFFFFFull)) return 0;
  if (lpTranslated) *lpTranslated = TRUE;
  return negative ? static_cast<UINT>(0u - static_cast<uint32_t>(value)) : static_cast<UINT>(value);
}

BOOL WINAPI SetDlgItemInt(HWND hDlg, int nIDDlgItem, UINT uValue, BOOL bSigned) {
  UNIT_CALL("SetDlgItemInt");
  WCHAR text[16];
  wsprintfW(text, bSigned ? TEXT("%d") : TEXT("%u"), uValue);
  return SetDlgItemTextW(hDlg, nIDDlgItem, text);
}

}  // extern "C"
