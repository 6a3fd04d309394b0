// Exported calls: dialog boxes.
#include "windows/dialogs/dialog.h"

#include "kernel/kernel.h"

using namespace unit;
using namespace unit::windows;

namespace {

// Templates a program hands over are read as the platform reads them, to their end.
constexpr size_t kProgramTemplateLimit = size_t{1} << 20;

std::optional<DialogTemplate> FromMemory(LPCDLGTEMPLATEW dialog) {
  auto read = ReadDialogTemplate(reinterpret_cast<const uint8_t*>(dialog), kProgramTemplateLimit);
  if (!read) SetError(ERROR_INVALID_PARAMETER);
  return read;
}

std::optional<DialogTemplate> FromResource(HINSTANCE instance, LPCWSTR name) {
  HRSRC found = FindResourceW(instance, name, RT_DIALOG);
  if (!found) return std::nullopt;
  auto* data = static_cast<const uint8_t*>(LoadResource(instance, found));
  auto read = ReadDialogTemplate(data, SizeofResource(instance, found));
  if (!read) SetError(ERROR_RESOURCE_DATA_NOT_FOUND);
  return read;
}

bool ParentIsValid(HWND parent) {
  if (parent && !IsWindow(parent)) {
    SetError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  return true;
}

}  // namespace

extern "C" {

HWND WINAPI CreateDialogIndirectParamW(HINSTANCE hInstance, LPCDLGTEMPLATEW lpTemplate, HWND hWndParent,
                                       DLGPROC lpDialogFunc, LPARAM dwInitParam) {
  UNIT_CALL("CreateDialogIndirectParamW");
  if (!ParentIsValid(hWndParent)) return nullptr;
  auto dialog = FromMemory(lpTemplate);
  return dialog ? CreateDialogCore(hInstance, *dialog, hWndParent, lpDialogFunc, dwInitParam, false) : nullptr;
}

HWND WINAPI CreateDialogParamW(HINSTANCE hInstance, LPCWSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc,
                               LPARAM dwInitParam) {
  UNIT_CALL("CreateDialogParamW");
  if (!ParentIsValid(hWndParent)) return nullptr;
  auto dialog = FromResource(hInstance, lpTemplateName);
  return dialog ? CreateDialogCore(hInstance, *dialog, hWndParent, lpDialogFunc, dwInitParam, false) : nullptr;
}

INT_PTR WINAPI DialogBoxIndirectParamW(HINSTANCE hInstance, LPCDLGTEMPLATEW hDialogTemplate, HWND hWndParent,
                                       DLGPROC lpDialogFunc, LPARAM dwInitParam) {
  UNIT_CALL("DialogBoxIndirectParamW");
  if (!ParentIsValid(hWndParent)) return 0;
  auto dialog = FromMemory(hDialogTemplate);
  HWND hwnd = dialog ? CreateDialogCore(hInstance, *dialog, hWndParent, lpDialogFunc, dwInitParam, true) : nullptr;
  return hwnd ? RunModal(hwnd, hWndParent) : -1;
}

INT_PTR WINAPI DialogBoxParamW(HINSTANCE hInstance, LPCWSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc,
                               LPARAM dwInitParam) {
  UNIT_CALL("DialogBoxParamW");
  if (!ParentIsValid(hWndParent)) return 0;
  auto dialog = FromResource(hInstance, lpTemplateName);
  HWND hwnd = dialog ? CreateDialogCore(hInstance, *dialog, hWndParent, lpDialogFunc, dwInitParam, true) : nullptr;
  return hwnd ? RunModal(hwnd, hWndParent) : -1;
}

BOOL WINAPI EndDialog(HWND hDlg, INT_PTR nResult) {
  UNIT_CALL("EndDialog");
  if (!EndDialogCore(hDlg, nResult)) {
    SetError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return TRUE;
}

BOOL WINAPI MapDialogRect(HWND hDlg, LPRECT lpRect) {
  UNIT_CALL("MapDialogRect");
  if (!IsDialog(hDlg)) {
    SetError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (!lpRect) {
    SetError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const SIZE base = DialogBaseUnits();
  lpRect->left = lpRect->left * base.cx / 4;
  lpRect->right = lpRect->right * base.cx / 4;
  lpRect->top = lpRect->top * base.cy / 8;
  lpRect->bottom = lpRect->bottom * base.cy / 8;
  return TRUE;
}

LONG WINAPI GetDialogBaseUnits(void) {
  UNIT_CALL("GetDialogBaseUnits");
  const SIZE base = DialogBaseUnits();
  return MAKELONG(base.cx, base.cy);
}

}  // extern "C"
