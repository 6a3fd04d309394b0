// Exported calls: the message box.
#include "wince.h"
#include "windows/core.h"

extern "C" int WINAPI MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType) {
  UNIT_CALL("MessageBoxW");
  return unit::windows::MessageBoxCore(hWnd, lpText, lpCaption, uType);
}
