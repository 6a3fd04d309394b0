// Digipad on the desktop, loaded as the input-panel manager loads it: the class factory from the
// DLL's export at ordinal 1, the input method selected into a panel window, shown, and keys tapped
// through its window with the pen's messages. Each case checks the key events and characters that
// reach the panel's callback, in the unit's words (tests/keyboard/key_events_test.cpp).
#include <cstdio>
#include <string>
#include <vector>

#include "wince.h"

namespace {

// {A523DFC7-1A7E-4AF6-991A-510E75847828}
const CLSID kDigipad = {0xA523DFC7, 0x1A7E, 0x4AF6, {0x99, 0x1A, 0x51, 0x0E, 0x75, 0x84, 0x78, 0x28}};

std::string Hex(UINT value) {
  char text[16];
  snprintf(text, sizeof text, "0x%X", value);
  return text;
}

class Callback final : public IIMCallback {
 public:
  std::vector<std::string> events;

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IIMCallback)) {
      *ppv = this;
      return S_OK;
    }
    *ppv = NULL;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP SetImInfo(IMINFO*) override { return S_OK; }
  STDMETHODIMP SendVirtualKey(BYTE bVk, DWORD dwFlags) override {
    events.push_back("SendVirtualKey(" + std::to_string(bVk) + ", " + std::to_string(dwFlags) + ")");
    return S_OK;
  }
  STDMETHODIMP SendCharEvents(UINT uVk, UINT uKeyFlags, UINT uChars, UINT* puShift, UINT* puChars) override {
    std::string event = "SendCharEvents(" + std::to_string(uVk) + ", " + Hex(uKeyFlags);
    for (UINT i = 0; i < uChars; ++i) event += ", " + Hex(puChars[i]) + (puShift[i] != uKeyFlags ? "*" : "");
    events.push_back(event + ")");
    return S_OK;
  }
  STDMETHODIMP SendString(BSTR, DWORD dwChars) override {
    events.push_back("SendString(" + std::to_string(dwChars) + ")");
    return S_OK;
  }
};

LRESULT CALLBACK PanelProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Hands every message waiting for this thread to its window, then waits up to `ms` for more
// while fewer than `count` events have come (the latched keys are let go on a timer).
void Pump(const Callback& callback, size_t count, DWORD ms) {
  const DWORD start = GetTickCount();
  for (;;) {
    MSG msg;
    while (PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    DWORD elapsed = GetTickCount() - start;
    if (callback.events.size() >= count || elapsed >= ms) return;
    MsgWaitForMultipleObjectsEx(0, NULL, ms - elapsed, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  }
}

struct Key {
  int x, y;
};
constexpr Key kKeyA{49, 78}, kKeyC{115, 111}, kKeyShift{16, 111}, kKeyCtrl{16, 144};

void Tap(HWND keyboard, Key key) {
  PostMessageW(keyboard, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(key.x, key.y));
  PostMessageW(keyboard, WM_LBUTTONUP, 0, MAKELPARAM(key.x, key.y));
}

struct Case {
  const char* name;
  std::vector<Key> taps;
  std::vector<std::string> events;
};

}  // namespace

int wmain(int, wchar_t**) {
  HMODULE dll = LoadLibraryW(L"Digipad.dll");
  if (!dll) {
    fprintf(stderr, "digipad_check: Digipad.dll did not load (error %lu)\n", GetLastError());
    return 1;
  }
  typedef HRESULT(STDAPICALLTYPE * GetClassObject)(REFCLSID, REFIID, LPVOID*);
  auto getClassObject = reinterpret_cast<GetClassObject>(GetProcAddress(dll, MAKEINTRESOURCEA(1)));
  IClassFactory* factory = NULL;
  if (!getClassObject || FAILED(getClassObject(kDigipad, IID_IClassFactory, reinterpret_cast<void**>(&factory)))) {
    fprintf(stderr, "digipad_check: no class factory at ordinal 1\n");
    return 1;
  }
  IInputMethod* method = NULL;
  if (FAILED(factory->CreateInstance(NULL, IID_IInputMethod, reinterpret_cast<void**>(&method)))) {
    fprintf(stderr, "digipad_check: the factory made no input method\n");
    return 1;
  }
  factory->Release();

  IMINFO info = {};
  info.cbSize = sizeof info;
  WNDCLASSW wc = {};
  wc.lpfnWndProc = PanelProc;
  wc.lpszClassName = L"TestPanel";
  RegisterClassW(&wc);
  HWND panel = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, L"TestPanel", L"", WS_POPUP | WS_VISIBLE, 0, 319,
                               465, 161, NULL, NULL, NULL, NULL);
  Callback callback;
  if (!panel || method->Select(panel) != S_OK || method->GetInfo(&info) != S_OK) {
    fprintf(stderr, "digipad_check: Select or GetInfo failed\n");
    return 1;
  }
  SIPINFO sip = {};
  sip.cbSize = sizeof sip;
  sip.fdwFlags = SIPF_DOCKED | SIPF_ON;
  SetRect(&sip.rcSipRect, 0, 319, 465, 480);
  method->ReceiveSipInfo(&sip);
  method->RegisterCallback(&callback);
  method->Showing();
  HWND keyboard = FindWindowExW(panel, NULL, NULL, NULL);
  if (!keyboard) {
    fprintf(stderr, "digipad_check: no keyboard window in the panel\n");
    return 1;
  }
  Pump(callback, 0, 0);
  callback.events.clear();

  const Case cases[] = {
      {"a", {kKeyA}, {"SendCharEvents(65, 0x80, 0x61)", "SendCharEvents(65, 0x10000, 0x61)"}},
      {"ShiftThenA",
       {kKeyShift, kKeyA},
       {"SendVirtualKey(16, 4)", "SendCharEvents(65, 0x20000080, 0x41)", "SendCharEvents(65, 0x20010000, 0x41)",
        "SendVirtualKey(16, 6)"}},
      {"CtrlThenC",
       {kKeyCtrl, kKeyC},
       {"SendVirtualKey(17, 4)", "SendCharEvents(67, 0x40000080, 0x3)", "SendCharEvents(67, 0x40010000, 0x3)",
        "SendVirtualKey(17, 6)"}},
  };
  int failures = 0;
  for (const Case& c : cases) {
    callback.events.clear();
    for (Key key : c.taps) {
      Tap(keyboard, key);
      Pump(callback, 0, 0);
    }
    Pump(callback, c.events.size(), 5000);
    // A double tap needs a second tap within the double-click time: the next case waits it out.
    Pump(callback, SIZE_MAX, GetDoubleClickTime() + 50);
    if (callback.events != c.events) {
      ++failures;
      fprintf(stderr, "digipad_check: %s gave:\n", c.name);
      for (const auto& event : callback.events) fprintf(stderr, "  %s\n", event.c_str());
    }
  }
  method->Hiding();
  method->Deselect();
  method->Release();
  DestroyWindow(panel);
  typedef HRESULT(STDAPICALLTYPE * CanUnloadNow)();
  auto canUnloadNow = reinterpret_cast<CanUnloadNow>(GetProcAddress(dll, MAKEINTRESOURCEA(3)));
  if (!canUnloadNow || canUnloadNow() != S_OK) {
    fprintf(stderr, "digipad_check: the export at ordinal 3 keeps the DLL\n");
    ++failures;
  }
  FreeLibrary(dll);
  if (failures) return 1;
  printf("Digipad: %zu cases of key events as on the unit\n", sizeof cases / sizeof cases[0]);
  return 0;
}
