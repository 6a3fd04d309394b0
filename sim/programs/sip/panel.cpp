#include "panel.h"

#include <algorithm>

#include "protocol.h"

namespace sip {
namespace {

using GetClassObjectFn = HRESULT (*)(REFCLSID, REFIID, LPVOID*);
using CanUnloadNowFn = HRESULT (*)();

// The exports of an input-method DLL, by ordinal.
constexpr WORD kOrdinalGetClassObject = 1;
constexpr WORD kOrdinalCanUnloadNow = 3;

// A panel size for an input method that reports none.
constexpr int kFallbackWidth = 240;
constexpr int kFallbackHeight = 80;

// An export by ordinal, as the function type it has.
template <class Fn>
Fn Export(HMODULE module, WORD ordinal) {
  FARPROC proc = GetProcAddress(module, reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(ordinal)));
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(proc));
}

}  // namespace

Panel::Panel(HWND window)
    : window_(window), callback_([this](const IMINFO& info) {
        // The input method asks for another size: dock again if it differs.
        int width = info.rcSipRect.right - info.rcSipRect.left;
        int height = info.rcSipRect.bottom - info.rcSipRect.top;
        if (width > 0 && height > 0 && (width != dock_.right - dock_.left || height != dock_.bottom - dock_.top))
          Place(width, height);
      }) {}

void Panel::Close() {
  SwitchOff();
  UnloadLingering();
}

bool Panel::SwitchOn() {
  if (on()) return true;
  auto entry = ChooseInputMethod(FindInputMethods());
  if (!entry) {
    NKDbgPrintfW(u"[SIP] no input method registered\r\n");
    return false;
  }
  return Load(*entry);
}

bool Panel::Load(const InputMethodEntry& entry) {
  HMODULE module = LoadLibraryW(entry.server.c_str());
  if (!module) {
    NKDbgPrintfW(u"[SIP] %s: LoadLibrary failed, error %u\r\n", entry.server.c_str(), GetLastError());
    return false;
  }
  auto getClassObject = Export<GetClassObjectFn>(module, kOrdinalGetClassObject);
  IClassFactory* factory = nullptr;
  HRESULT hr = getClassObject ? getClassObject(entry.clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory))
                              : E_FAIL;
  IInputMethod* method = nullptr;
  if (SUCCEEDED(hr) && factory) {
    hr = factory->CreateInstance(nullptr, IID_IInputMethod, reinterpret_cast<void**>(&method));
    factory->Release();
  }
  if (FAILED(hr) || !method) {
    NKDbgPrintfW(u"[SIP] %s: no input method object, 0x%08X\r\n", entry.server.c_str(), static_cast<DWORD>(hr));
    FreeLibrary(module);
    return false;
  }

  hr = method->Select(window_);
  if (FAILED(hr)) {
    NKDbgPrintfW(u"[SIP] %s: Select failed, 0x%08X\r\n", entry.server.c_str(), static_cast<DWORD>(hr));
    method->Release();
    FreeLibrary(module);
    return false;
  }
  module_ = module;
  server_ = entry.server;
  method_ = method;
  NKDbgPrintfW(u"[SIP] input method %s from %s\r\n", entry.clsidText.c_str(), server_.c_str());

  Dock();
  method_->RegisterCallback(&callback_);
  return true;
}

void Panel::Dock() {
  IMINFO info{};
  info.cbSize = sizeof(info);
  int width = kFallbackWidth, height = kFallbackHeight;
  if (SUCCEEDED(method_->GetInfo(&info))) {
    int w = info.rcSipRect.right - info.rcSipRect.left;
    int h = info.rcSipRect.bottom - info.rcSipRect.top;
    if (w > 0 && h > 0) {
      width = w;
      height = h;
    }
  }
  Place(width, height);
}

// Docked: at the left edge, on the bottom of the screen; the desktop keeps what lies above.
void Panel::Place(int width, int height) {
  int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  dock_ = RECT{0, screenHeight - height, width, screenHeight};
  MoveWindow(window_, dock_.left, dock_.top, width, height, TRUE);

  SIPINFO info{};
  info.cbSize = sizeof(info);
  info.fdwFlags = SIPF_DOCKED | (shown_ ? SIPF_ON : 0);
  info.rcVisibleDesktop = RECT{0, 0, screenWidth, dock_.top};
  info.rcSipRect = dock_;
  method_->ReceiveSipInfo(&info);
  NKDbgPrintfW(u"[SIP] panel docked at %d,%d,%d,%d\r\n", dock_.left, dock_.top, dock_.right, dock_.bottom);
}

namespace {

constexpr UINT_PTR kDownTimer = 1;

// As the platform tells a change of the panel: to every top-level window, posted so that a program
// busy elsewhere holds up neither the panel nor the one who asked.
void TellSettingChange() { PostMessageW(HWND_BROADCAST, WM_SETTINGCHANGE, SPI_SETSIPINFO, 0); }

}  // namespace

bool Panel::Show() {
  Keep();
  if (!on()) return false;
  if (shown_) return true;
  shown_ = true;
  method_->Showing();
  // Shown without activation: the application being typed into keeps the focus.
  ShowWindow(window_, SW_SHOWNOACTIVATE);
  UpdateWindow(window_);
  TellSettingChange();
  return true;
}

bool Panel::Hide() {
  Keep();
  if (!shown_) return true;
  shown_ = false;
  if (method_) method_->Hiding();
  ShowWindow(window_, SW_HIDE);
  TellSettingChange();
  return true;
}

void Panel::HideLater(HWND asking) {
  std::erase_if(inputDialogs_, [](HWND dialog) { return !IsWindow(dialog); });
  if (std::find(inputDialogs_.begin(), inputDialogs_.end(), asking) != inputDialogs_.end()) return;
  if (!shown_ || lowering_) return;
  lowering_ = SetTimer(window_, kDownTimer, kDownDelayMs, nullptr) != 0;
}

void Panel::Keep() {
  if (!lowering_) return;
  lowering_ = false;
  KillTimer(window_, kDownTimer);
}

void Panel::MarkInputDialog(HWND dialog) {
  if (std::find(inputDialogs_.begin(), inputDialogs_.end(), dialog) == inputDialogs_.end())
    inputDialogs_.push_back(dialog);
}

void Panel::TimerWentOff(UINT_PTR id) {
  if (id == kDownTimer && lowering_) Hide();
}

void Panel::SwitchOff() {
  if (!on()) return;
  Hide();
  method_->Deselect();
  method_->Release();
  method_ = nullptr;
  lingering_.emplace_back(module_, server_);
  module_ = nullptr;
  server_.clear();
  UnloadLingering();
}

void Panel::UnloadLingering() {
  for (auto it = lingering_.begin(); it != lingering_.end();) {
    auto canUnloadNow = Export<CanUnloadNowFn>(it->first, kOrdinalCanUnloadNow);
    if (canUnloadNow && canUnloadNow() != S_OK) {
      NKDbgPrintfW(u"[SIP] %s still in use, kept loaded\r\n", it->second.c_str());
      ++it;
      continue;
    }
    FreeLibrary(it->first);
    NKDbgPrintfW(u"[SIP] %s unloaded\r\n", it->second.c_str());
    it = lingering_.erase(it);
  }
}

}  // namespace sip
