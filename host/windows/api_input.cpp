// Exported calls: the foreground window, focus and capture, and key input.
#include "wince.h"
#include "windows/core.h"

using namespace unit;
using namespace unit::windows;

namespace {

HWND HandleOf(const Window* window) { return window ? window->hwnd : nullptr; }

const HWND kFocusWindow = reinterpret_cast<HWND>(static_cast<intptr_t>(-1));

// Packs the lParam of a key message: repeat count 1, the scan code from bit 16, then flags for
// extended, previously down and released. Releasing a held key with scan code 0x1E gives
// 0xC01E0001.
LPARAM KeyParam(BYTE scan, bool up, bool wasDown, bool extended) {
  DWORD value = 1u | (static_cast<DWORD>(scan) << 16);
  if (extended) value |= 1u << 24;
  if (wasDown) value |= 1u << 30;
  if (up) value |= 1u << 31;
  return static_cast<LPARAM>(value);
}

// Tells the front end's observer, if there is one, what went into the keyboard input.
void Observe(uint8_t vk, bool down, uint32_t flags, std::u16string characters = {}) {
  WindowManager& wm = Manager();
  if (!wm.keyObserver) return;
  KeyInput input;
  input.time = TheKernel().Now();
  input.processId = CurrentThread()->process().id();
  input.vk = vk;
  input.down = down;
  input.flags = flags;
  input.characters = std::move(characters);
  wm.keyObserver(input);
}

}  // namespace

extern "C" {

HWND WINAPI GetForegroundWindow(void) {
  UNIT_CALL("GetForegroundWindow");
  return HandleOf(Manager().foreground);
}

// Unlike SetActiveWindow this does not ask MayTakeForeground, so it can take the foreground from
// another program. A child window brings its top-level window forward.
BOOL WINAPI SetForegroundWindow(HWND hWnd) {
  UNIT_CALL("SetForegroundWindow");
  auto window = Manager().Resolve(hWnd);
  if (!window) return FALSE;
  if (!window->thread) {
    SetError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  Activate(&window->top());
  return TRUE;
}

HWND WINAPI GetActiveWindow(void) {
  UNIT_CALL("GetActiveWindow");
  return HandleOf(Manager().Current().active);
}

// The previous active window is returned even when MayTakeForeground refuses and nothing changes,
// so the result does not show that the window became active. Null only queries.
HWND WINAPI SetActiveWindow(HWND hWnd) {
  UNIT_CALL("SetActiveWindow");
  WindowManager& wm = Manager();
  ThreadState& state = wm.Current();
  HWND previous = HandleOf(state.active);
  if (!hWnd) return previous;
  auto window = wm.Resolve(hWnd);
  if (!window) return nullptr;
  if (window->thread != CurrentThread()) {
    SetError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  if (MayTakeForeground(window->top())) Activate(&window->top());
  return previous;
}

HWND WINAPI GetFocus(void) {
  UNIT_CALL("GetFocus");
  return HandleOf(Manager().Current().focus);
}

HWND WINAPI SetFocus(HWND hWnd) {
  UNIT_CALL("SetFocus");
  WindowManager& wm = Manager();
  ThreadState& state = wm.Current();
  HWND previous = HandleOf(state.focus);
  if (!hWnd) {
    SetFocusCore(state, nullptr);
    return previous;
  }
  auto window = wm.Resolve(hWnd);
  if (!window) return nullptr;
  if (window->thread != CurrentThread()) {
    SetError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  if (!window->enabled()) return nullptr;
  // The focus lies in the active window: a window of another top-level window activates that one.
  Window& top = window->top();
  // Activation comes first because it may put the focus on the top-level window itself;
  // SetFocusCore then moves it to the window asked for. If the foreground may not be taken, the
  // focus is still recorded for the thread.
  if (wm.foreground != &top && (top.exStyle & WS_EX_NOACTIVATE) == 0 && MayTakeForeground(top)) Activate(&top);
  SetFocusCore(state, window.get());
  return previous;
}

HWND WINAPI SetCapture(HWND hWnd) {
  UNIT_CALL("SetCapture");
  WindowManager& wm = Manager();
  Window* old = wm.capture;
  // A capture held by another thread is not reported, though the call below still takes it over.
  HWND previous = old && old->thread == CurrentThread() ? old->hwnd : nullptr;
  auto window = wm.Resolve(hWnd);
  if (!window) return nullptr;
  if (window->thread != CurrentThread()) {
    SetError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  SetCaptureCore(window.get());
  return previous;
}

BOOL WINAPI ReleaseCapture(void) {
  UNIT_CALL("ReleaseCapture");
  WindowManager& wm = Manager();
  if (wm.capture && wm.capture->thread == CurrentThread()) SetCaptureCore(nullptr);
  return TRUE;
}

HWND WINAPI GetCapture(void) {
  UNIT_CALL("GetCapture");
  Window* capture = Manager().capture;
  return capture && capture->thread == CurrentThread() ? capture->hwnd : nullptr;
}

void WINAPI keybd_event(BYTE bVk, BYTE bScan, DWORD dwFlags, ULONG_PTR) {
  UNIT_CALL("keybd_event");
  WindowManager& wm = Manager();
  const bool up = (dwFlags & KEYEVENTF_KEYUP) != 0;
  // Read before SetKeyDown overwrites it: a second press without a release between them sets bit
  // 30 of lParam, marking a repeat.
  const bool wasDown = (wm.keys[bVk] & 0x80) != 0;
  SetKeyDown(wm.keys, bVk, !up);
  Observe(bVk, !up, dwFlags);
  if (Window* target = KeyTarget())
    PostInput(*target, up ? WM_KEYUP : WM_KEYDOWN, bVk,
              KeyParam(bScan, up, wasDown, (dwFlags & KEYEVENTF_EXTENDEDKEY) != 0));
}

// The order is key message, observer, then characters. With no window to receive them the key
// state still changes, the observer is still told and the call returns TRUE.
BOOL WINAPI PostKeybdMessage(HWND hwnd, UINT VKey, KEY_STATE_FLAGS KeyStateFlags, UINT cCharacters,
                             UINT* pShiftStateBuffer, UINT* pCharacterBuffer) {
  UNIT_CALL("PostKeybdMessage");
  WindowManager& wm = Manager();
  if (cCharacters > 0 && !pCharacterBuffer) {
    SetError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::shared_ptr<Window> target;
  if (!hwnd || hwnd == kFocusWindow) {
    if (Window* focus = KeyTarget()) target = std::static_pointer_cast<Window>(focus->shared_from_this());
  } else {
    target = wm.Resolve(hwnd);
    if (!target) return FALSE;
  }
  const bool down = (KeyStateFlags & KeyStateDownFlag) != 0;
  // With VKey 0 or above 255 no key message is posted and no key state changes, but the characters
  // are still delivered.
  if (VKey != 0 && VKey < 256) {
    const BYTE vk = static_cast<BYTE>(VKey);
    const bool wasDown = (wm.keys[vk] & 0x80) != 0;
    SetKeyDown(wm.keys, vk, down);
    // Its characters come with it, so TranslateMessage makes none of its own.
    if (target) PostInput(*target, down ? WM_KEYDOWN : WM_KEYUP, vk, KeyParam(0, !down, wasDown, false), true);
  }
  if (wm.keyObserver) {
    std::u16string characters;
    for (UINT i = 0; i < cCharacters; ++i) {
      // Each character has its own shift flags if a buffer is given, otherwise KeyStateFlags
      // serves for all. Of three characters whose second has KeyShiftNoCharacterFlag, the first
      // and third pass; the posting loop below applies the same test.
      const UINT shift = pShiftStateBuffer ? pShiftStateBuffer[i] : KeyStateFlags;
      if (!(shift & KeyShiftNoCharacterFlag)) characters.push_back(static_cast<char16_t>(pCharacterBuffer[i]));
    }
    Observe(VKey < 256 ? static_cast<uint8_t>(VKey) : 0, down, KeyStateFlags, std::move(characters));
  }
  if (!target || !target->thread) return TRUE;
  for (UINT i = 0; i < cCharacters; ++i) {
    const UINT shift = pShiftStateBuffer ? pShiftStateBuffer[i] : KeyStateFlags;
    if (shift & KeyShiftNoCharacterFlag) continue;
    PostInput(*target, WM_CHAR, static_cast<WCHAR>(pCharacterBuffer[i]), KeyParam(0, false, false, false));
  }
  return TRUE;
}

// Reads the calling thread's own key table, which can differ from the shared one that keybd_event
// changes. Bit 0x80 becomes the sign bit and bit 0x01 stays, so 0x81 gives 0x8001.
short WINAPI GetKeyState(int nVirtKey) {
  UNIT_CALL("GetKeyState");
  if (nVirtKey < 0 || nVirtKey > 255) return 0;
  const uint8_t state = Manager().Current().keys[static_cast<size_t>(nVirtKey)];
  return static_cast<short>(((state & 0x80) ? 0x8000 : 0) | (state & 0x01));
}

// Reads the shared table, so a key change shows at once, before any thread retrieves its message.
// The low bit is not reported.
short WINAPI GetAsyncKeyState(int vKey) {
  UNIT_CALL("GetAsyncKeyState");
  if (vKey < 0 || vKey > 255) return 0;
  return static_cast<short>((Manager().keys[static_cast<size_t>(vKey)] & 0x80) ? 0x8000 : 0);
}

}  // extern "C"
