#include "digipad_fixture.h"

#include <cstdio>

#include "kernel/text.h"
#include "windows/input.h"

namespace digipad_test {

const CLSID kClsidDigipad = {0xA523DFC7, 0x1A7E, 0x4AF6, {0x99, 0x1A, 0x51, 0x0E, 0x75, 0x84, 0x78, 0x28}};

namespace {

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof(text), "0x%X", value);
  return text;
}

template <class Fn>
Fn Export(HMODULE module, WORD ordinal) {
  FARPROC proc = GetProcAddress(module, reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(ordinal)));
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(proc));
}

LRESULT CALLBACK PanelProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

void RecordingCallback::Add(const std::string& call) {
  events.push_back(call + " +" + std::to_string(GetTickCount() - origin_));
}

STDMETHODIMP RecordingCallback::SetImInfo(IMINFO*) {
  ++setImInfoCalls;
  return S_OK;
}

STDMETHODIMP RecordingCallback::SendVirtualKey(BYTE bVk, DWORD dwFlags) {
  Add("SendVirtualKey(" + std::to_string(bVk) + ", " + std::to_string(dwFlags) + ")");
  return result;
}

// The count is always one, and the shift-state array holds the key-state word again.
STDMETHODIMP RecordingCallback::SendCharEvents(UINT uVk, UINT uKeyFlags, UINT uChars, UINT* puShift, UINT* puChars) {
  EXPECT_EQ(uChars, 1u);
  EXPECT_EQ(*puShift, uKeyFlags);
  Add("SendCharEvents(" + std::to_string(uVk) + ", " + Hex(uKeyFlags) + ", " + Hex(*puChars) + ")");
  return result;
}

STDMETHODIMP RecordingCallback::SendString(BSTR ptszStr, DWORD dwChars) {
  Add("SendString(" + unit::ToUtf8(std::u16string_view(ptszStr, dwChars)) + ")");
  return result;
}

sim::UnitOptions DigipadTest::NoPanel() {
  sim::UnitOptions options;
  options.inputPanel = false;
  return options;
}

DigipadTest::DigipadTest(sim::UnitOptions options) : unit_(std::move(options)) {
  module_ = LoadLibraryW(u"Digipad.dll");
  if (module_) {
    getClassObject_ = Export<GetClassObjectFn>(module_, 1);
    canUnloadNow_ = Export<CanUnloadNowFn>(module_, 3);
  }
}

DigipadTest::~DigipadTest() {
  if (method_) {
    method_->Deselect();
    method_->Release();
  }
  if (panel_) DestroyWindow(panel_);
  if (module_) FreeLibrary(module_);
}

IInputMethod* DigipadTest::Create() {
  EXPECT_TRUE(module_ && getClassObject_) << "Digipad.dll not loaded, error " << GetLastError();
  if (!getClassObject_) return nullptr;
  IClassFactory* factory = nullptr;
  EXPECT_EQ(getClassObject_(kClsidDigipad, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
  if (!factory) return nullptr;
  IInputMethod* method = nullptr;
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_IInputMethod, reinterpret_cast<void**>(&method)), S_OK);
  factory->Release();
  return method;
}

void DigipadTest::SelectAndShow() {
  method_ = Create();
  ASSERT_NE(method_, nullptr);
  WNDCLASSW wc{};
  wc.lpfnWndProc = PanelProc;
  wc.lpszClassName = u"TestPanel";
  RegisterClassW(&wc);
  panel_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, u"TestPanel", u"", WS_POPUP | WS_VISIBLE, kDock.left,
                           kDock.top, kDock.right - kDock.left, kDock.bottom - kDock.top, nullptr, nullptr, nullptr,
                           nullptr);
  ASSERT_NE(panel_, nullptr);
  ASSERT_EQ(method_->Select(panel_), S_OK);
  SIPINFO info{};
  info.cbSize = sizeof(info);
  info.fdwFlags = SIPF_DOCKED | SIPF_ON;
  info.rcSipRect = kDock;
  method_->ReceiveSipInfo(&info);
  method_->RegisterCallback(&callback_);
  method_->Showing();
  Pump();
  callback_.Start();
}

HWND DigipadTest::KeyboardWindow() const {
  return WindowFromPoint(POINT{kDock.left + 1, kDock.top + 1});
}

// The pen goes through the window manager, which queues its messages for the keyboard window's
// thread, the test's own; Pump hands them to the window.
void DigipadTest::Pump() {
  for (;;) {
    unit_.RunUntilIdle();
    MSG msg;
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) return;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void DigipadTest::PenDown(int x, int y) {
  unit::windows::PenDown(kDock.left + x, kDock.top + y);
  Pump();
}

void DigipadTest::PenUp(int x, int y) {
  unit::windows::PenUp(kDock.left + x, kDock.top + y);
  Pump();
}

void DigipadTest::Tap(int x, int y) {
  unit::windows::Tap(kDock.left + x, kDock.top + y);
  Pump();
}

// The window class asks for double-clicks: the second press of a quick double tap arrives as one.
void DigipadTest::DoubleTap(int x, int y) {
  unit::windows::DoubleTap(kDock.left + x, kDock.top + y);
  Pump();
}

}  // namespace digipad_test
