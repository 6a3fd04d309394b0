// PostKeybdMessage on the desktop: the key and its characters posted to the window, as the
// handheld's keyboard driver queues them (the key first, then each character with it).
#include "wince.h"

namespace {

HWND FocusOfTheForeground() {
  HWND foreground = GetForegroundWindow();
  if (!foreground) return NULL;
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(foreground, NULL), &info)) return NULL;
  return info.hwndFocus;
}

}  // namespace

extern "C" BOOL WINAPI PostKeybdMessage(HWND hwnd, UINT VKey, KEY_STATE_FLAGS KeyStateFlags, UINT cCharacters,
                                        UINT* pShiftStateBuffer, UINT* pCharacterBuffer) {
  if (cCharacters > 0 && !pCharacterBuffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  HWND target = (hwnd == NULL || hwnd == (HWND)-1) ? FocusOfTheForeground() : hwnd;
  if (hwnd && hwnd != (HWND)-1 && !IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (!target) return TRUE;
  const bool down = (KeyStateFlags & KeyStateDownFlag) != 0;
  // The characters are the ones given: the key's own is posted with the scan code's key-up bit,
  // with which TranslateMessage (ToUnicode) makes no character of it.
  if (VKey != 0 && VKey < 256) PostMessageW(target, down ? WM_KEYDOWN : WM_KEYUP, VKey, down ? 0x80000001 : 0xC0000001);
  for (UINT i = 0; i < cCharacters; ++i) {
    const UINT shift = pShiftStateBuffer ? pShiftStateBuffer[i] : KeyStateFlags;
    if (shift & KeyShiftNoCharacterFlag) continue;
    PostMessageW(target, WM_CHAR, static_cast<WCHAR>(pCharacterBuffer[i]), 1);
  }
  return TRUE;
}
